// The legacy-X build with one host head (Xorg's dummy driver, one X screen):
// a resize that the server already shows but the toolkit has not followed yet
// (its RandR events still wait for the event loop) reaches the client at the
// new size, the size the change check read.
#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/display.h>

#include "dialog_fixture.h"

namespace {

// Runs an xrandr command line on the test's X server.
void xrandr(const std::string &args)
{
    std::string cmd = "xrandr " + args;
    ASSERT_EQ(0, system(cmd.c_str())) << cmd;
}

wxRect toolkit_display0()
{
    return wxDisplay(0u).GetGeometry();
}

// The one head at 1920x1080, and the event loop run until the toolkit's
// display 0 shows it too (at most about 10 s; the caller checks the outcome).
void head_1920x1080()
{
    xrandr("--output DUMMY0 --mode 1920x1080 --pos 0x0 --fb 1920x1080");
    wxStopWatch waited;
    while (waited.Time() < 10000 && toolkit_display0() != wxRect(0, 0, 1920, 1080)) {
        wxTheApp->Yield();
        wxMilliSleep(10);
    }
}

class LegacyScreenResize : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        head_1920x1080();
        ASSERT_EQ(wxRect(0, 0, 1920, 1080), toolkit_display0());
    }
    void TearDown() override
    {
        head_1920x1080(); // for the tests after
        EXPECT_EQ(wxRect(0, 0, 1920, 1080), toolkit_display0());
        DialogFixture::TearDown();
    }
};

} // namespace

// A session in the check state, one host head and one client display, no
// stored mapping: the head is resized while the timer is away (nothing of the
// toolkit runs in between); the change check reads the new size and the
// one-screen default sends it, not the toolkit's stale display 0.
TEST_F(LegacyScreenResize, ResizeSeenBeforeTheToolkitIsSentAtTheNewSize)
{
    m_sim.cmd("session connect mac=00-11-22-33-44-55");
    auto &c = m_frame->m_client_topo;
    memset(&c, 0, sizeof c);
    c.num_disp = 1;
    c.disp[0].width = 1920;
    c.disp[0].height = 1080;
    m_frame->m_client_topo_status = 0;
    m_frame->m_connected = 1;
    m_frame->screen_topology_init();
    ASSERT_EQ(1u, m_frame->m_screen_count);
    m_frame->m_state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE;
    EXPECT_FALSE(m_frame->screen_topology_changed()) << "nothing changed yet";

    xrandr("--newmode qx1280x1024 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync");
    xrandr("--addmode DUMMY0 qx1280x1024");
    xrandr("--output DUMMY0 --mode qx1280x1024 --fb 1280x1024");
    // The race this is about: the toolkit has not seen the resize.
    ASSERT_EQ(wxRect(0, 0, 1920, 1080), toolkit_display0());

    EXPECT_TRUE(m_frame->screen_topology_changed());
    EXPECT_EQ(QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE, m_frame->m_state);
    EXPECT_EQ(1, m_frame->m_mon_info_ok);
    EXPECT_EQ("0,0,1280,1024,0", m_sim.get("host_topo", "slot0"));
    EXPECT_EQ("0,0,0,0,0", m_sim.get("host_topo", "slot1"));
    // The next check finds what was sent: no change.
    EXPECT_FALSE(m_frame->screen_topology_changed());
}
