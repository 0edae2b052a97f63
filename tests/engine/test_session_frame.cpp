// The session operations of the frame driven in-process against the simulated
// card: the host screens handed to the Monitors page, the empty host topology
// of host_mon_info_invalidate, a send without a session, an unknown state,
// the feature status taken once, a client slot with a width only, the client
// topology's reads, the monitor information of a matching host, the dialog
// refreshed on a host screen change and the Zumi host-ready send.
// Run by tests/integration/lib/inproc_run.sh inside private namespaces with Xvfb on :0.
#include <gtest/gtest.h>

#include <wx/bookctrl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "qovix_agent_gui_prop_mon.h"

namespace {

// Request codes as the card knows them.
constexpr uint32_t k_topo_send = 0x7841;
constexpr uint32_t k_cache_topo_get = 0x7843;
constexpr uint32_t k_ptr_layout = 0x7910;
constexpr uint32_t k_zumi_host_ready = 0x7913;

void mon_set(sQYRA_QOVIX_LINK_MON_ID_STRUCT *m, const char *name, const char *serial)
{
    memset(m, 0, sizeof *m);
    memcpy(m->vid, "ACR", 3);
    memcpy(m->pid, "1234", 4);
    strncpy(m->serial, serial, sizeof m->serial - 1);
    strncpy(m->name, name, sizeof m->name - 1);
}

void disp_set(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *t, unsigned slot, int x, int y, int w, int h)
{
    t->disp[slot].pos_x = x;
    t->disp[slot].pos_y = y;
    t->disp[slot].width = (uint16_t)w;
    t->disp[slot].height = (uint16_t)h;
    t->disp[slot].rate = 60;
}

// Runs the EDID tool of the test build on the output of the X server.
void edid_tool(const std::string &args)
{
    const char *tool = getenv("QX_SET_EDID");
    ASSERT_NE(tool, nullptr) << "QX_SET_EDID is not set";
    std::string cmd = std::string("'") + tool + "' screen " + args;
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
}

class SessionFrameTest : public DialogFixture {
protected:
    void TearDown() override
    {
        DialogFixture::TearDown();
        if (m_host_edid)
            edid_tool("--delete");
    }

    // The X server's one output ("screen", 1920x1080 at 0,0) shows monitor A
    // (its EDID: ACR, product 0x1234, serial 1001, MonA); returns its refresh
    // rate as the host reads it.
    unsigned host_shows_a()
    {
        m_host_edid = true;
        edid_tool("--vendor ACR --product 4660 --serial 1001 --name MonA");
        uint32_t changed = 0;
        m_frame->m_disp.get_os_topology(&m_frame->m_host_topo, &changed);
        EXPECT_EQ(m_frame->m_host_topo.num_disp, 1u);
        EXPECT_STREQ(std::string(m_frame->m_host_topo.mon[0].serial, 4).c_str(), "1001");
        return m_frame->m_host_topo.disp[0].rate;
    }

    // The states after each of `n` heartbeats.
    std::vector<int> heartbeats(int n)
    {
        std::vector<int> states;
        for (int i = 0; i < n; i++) {
            m_frame->heartbeat();
            states.push_back(m_frame->m_state);
        }
        return states;
    }

    bool m_host_edid = false;
};

// Every host slot is looked at: a switched-off output in slot 0 and a gap in
// slot 2 give two screens, from slots 1 and 3, each with the client monitor
// it shows (numbered from 1 among the client's displays) and its port name.
TEST_F(SessionFrameTest, HostScreensFromEveryPresentSlot)
{
    auto &host = m_frame->m_host_topo;
    auto &client = m_frame->m_client_topo;
    memset(&host, 0, sizeof host);
    memset(&client, 0, sizeof client);
    mon_set(&host.mon[0], "Off", "9");
    mon_set(&host.mon[1], "MonB", "2");
    disp_set(&host, 1, 0, 0, 1280, 1024);
    mon_set(&host.mon[3], "MonA", "1");
    disp_set(&host, 3, 1280, 0, 1920, 1080);
    strcpy(host.port[0].port_name, "DUMMY0");
    strcpy(host.port[1].port_name, "DUMMY1");
    memset(host.port[3].port_name, 'P', sizeof host.port[3].port_name); // no terminator
    host.num_disp = 2;
    mon_set(&client.mon[0], "MonA", "1");
    disp_set(&client, 0, 0, 0, 1920, 1080);
    mon_set(&client.mon[1], "MonB", "2");
    disp_set(&client, 1, 1920, 0, 1280, 1024);
    client.num_disp = 2;

    m_frame->init_screen_list_from_topo();

    const auto &page = *m_frame->m_prop_sheet.get_page_mon();
    ASSERT_EQ(page.m_screen_count, 2);
    const sQOVIX_AGENT_SCREEN_STRUCT &s0 = page.m_screen_list[0];
    EXPECT_EQ(s0.width, 1280u);
    EXPECT_EQ(s0.height, 1024u);
    EXPECT_EQ(s0.x, 0);
    EXPECT_EQ(s0.mon, 2u);
    EXPECT_STREQ(s0.port, "DUMMY1");
    const sQOVIX_AGENT_SCREEN_STRUCT &s1 = page.m_screen_list[1];
    EXPECT_EQ(s1.width, 1920u);
    EXPECT_EQ(s1.x, 1280);
    EXPECT_EQ(s1.mon, 1u);
    EXPECT_EQ(std::string(s1.port), std::string(19, 'P'));
}

TEST_F(SessionFrameTest, UninitialisedHostRecordIsNotHandedOver)
{
    m_frame->m_prop_sheet.get_page_mon()->m_screen_count = 3;
    m_frame->m_host_topo.num_disp = 5;
    m_frame->init_screen_list_from_topo();
    EXPECT_EQ(m_frame->m_prop_sheet.get_page_mon()->m_screen_count, 3);
}

// Before any topology was sent the primary size is 0 and the card is not
// asked; afterwards the empty topology goes out with the last primary size.
TEST_F(SessionFrameTest, HostMonInfoInvalidateUsesTheLastPrimarySize)
{
    m_sim.cmd("session connect");
    m_sim.log_clear();
    m_frame->host_mon_info_invalidate();
    EXPECT_TRUE(m_sim.log(k_topo_send).empty());

    m_frame->m_primary_width = 1600;
    m_frame->m_primary_height = 900;
    m_frame->host_mon_info_invalidate();
    ASSERT_EQ(m_sim.log(k_topo_send).size(), 1u);
    EXPECT_EQ(m_sim.get("host_topo", "slot0"), "0,0,0,0,0");
    auto layout = m_sim.log(k_ptr_layout);
    ASSERT_EQ(layout.size(), 1u);
    int32_t words[60];
    ASSERT_EQ(layout[0].in.size(), sizeof words);
    memcpy(words, layout[0].in.data(), sizeof words);
    EXPECT_EQ(words[8], 1600); // primary width at byte 32
    EXPECT_EQ(words[9], 900);  // primary height at byte 36
    EXPECT_EQ(words[1], 0);    // no active display
}

TEST_F(SessionFrameTest, SendWithoutASessionClearsTheMonitorInfo)
{
    m_sim.cmd("session disconnect");
    m_frame->m_mon_info_ok = 1;
    EXPECT_FALSE(m_frame->display_topology_send());
    EXPECT_EQ(m_frame->m_mon_info_ok, 0);
    EXPECT_TRUE(m_sim.log(k_topo_send).empty());
}

TEST_F(SessionFrameTest, UnknownStateFallsBackToDisconnected)
{
    m_frame->m_state = 9;
    m_frame->heartbeat();
    EXPECT_EQ(m_frame->m_state, 0);
    m_frame->m_state = -1;
    m_frame->heartbeat();
    EXPECT_EQ(m_frame->m_state, 0);
}

// connect_proc after the session went away returns to the disconnected state.
TEST_F(SessionFrameTest, FeatureStatusStepWithoutConnection)
{
    m_frame->m_connected = 0;
    m_frame->m_state = 6;
    m_frame->m_client_send_topo_retry = 5;
    m_frame->connect_proc();
    EXPECT_EQ(m_frame->m_state, 0);
    EXPECT_EQ(m_frame->m_client_send_topo_retry, 5);
}

// A status the card reports is taken once: the stored count is one more than
// the card's, so the same report is not new at the next look, also at the
// top of the count's range.
TEST_F(SessionFrameTest, FeatureStatusIsNewOnce)
{
    struct {
        uint32_t cnt, stored;
    } cases[] = {{0, 1}, {7, 8}, {0xFFFFFFFEu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto &c : cases) {
        m_sim.cmd("set last_stat stat=5 cnt=" + std::to_string(c.cnt));
        m_frame->m_client_topo_status = -511; // no client topology read
        m_frame->m_last_feat_stat = 0;
        m_frame->m_last_feat_cnt = 0;
        m_frame->m_state = 7;
        m_frame->feature_status_check(false);
        EXPECT_EQ(m_frame->m_state, 6) << c.cnt;
        EXPECT_EQ(m_frame->m_last_feat_stat, 5u) << c.cnt;
        EXPECT_EQ(m_frame->m_last_feat_cnt, c.stored) << c.cnt;

        m_frame->m_state = 7;
        m_frame->feature_status_check(false);
        EXPECT_EQ(m_frame->m_state, 7) << "seen again at count " << c.cnt;
    }
}

// A client slot with a width but no height is no display: a client showing
// A where the host shows it, plus such a slot, finds the host matching. The
// session goes through the push step without waiting for a second host
// display, a push (forced, as after a connection) does not count as failed,
// and the host topology is sent with no push pending.
TEST_F(SessionFrameTest, HalfEmptyClientSlotIsNoDisplay)
{
    // One Hz above the host's: the X server's mode has no refresh rate, a
    // client display needs one, and one Hz apart still matches.
    unsigned rate = host_shows_a() + 1;
    m_sim.cmd("session connect");
    m_sim.cmd("slot cache 0 x=0 y=0 w=1920 h=1080 rot=0 rate=" + std::to_string(rate) +
              " vid=ACR pid=1234 serial=1001 name=MonA");
    m_sim.cmd("slot cache 1 x=1920 y=0 w=1280 h=0 rot=0 rate=60");
    m_sim.cmd("set cache_topo primary=0");
    m_frame->m_connected = 1;
    m_frame->m_push_type = 0x01; // libXrandr

    struct {
        int force_push;
        int push_retry_left; // each push made counts it down from 4
    } cases[] = {{0, 4}, {1, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.force_push ? "forced push" : "no push");
        m_sim.cmd("set host_topo slot0=0,0,0,0,0");
        m_frame->m_force_push = c.force_push;
        m_frame->m_state = 1;
        std::vector<int> states;
        std::string log = logged([&] { states = heartbeats(6); });
        bool reset = log.find("Trying topo reset...") != std::string::npos;
        // The send state counts down once, then the card's good status ends it.
        EXPECT_EQ(states, (std::vector<int>{3, 4, 5, 6, 6, 7}));
        EXPECT_FALSE(reset) << "a reset push was made";
        EXPECT_EQ(m_frame->m_client_topo.num_disp, 2u); // the card's count
        EXPECT_EQ(m_frame->m_host_topo_read_cnt, 1);
        EXPECT_EQ(m_frame->m_host_push_retry, c.push_retry_left);
        EXPECT_EQ(m_frame->m_client_push_pending, 0);
        EXPECT_EQ(m_sim.get("host_topo", "slot0"), "0,0,1920,1080,0");
        EXPECT_EQ(m_sim.get("host_topo", "slot1"), "0,0,0,0,0");
    }
}

// A client topology that is not active yet is read at the session's start
// and again at most five times more before the last read gives up and the
// host topology is sent; each read asks the card three times.
TEST_F(SessionFrameTest, ClientTopologyReadAgainFiveTimes)
{
    m_sim.cmd("session connect");
    m_sim.cmd("slot cache 0 x=0 y=0 w=0 h=0 rot=0 rate=255"); // not active: -519
    m_frame->m_connected = 1;
    m_frame->m_state = 1;
    EXPECT_EQ(heartbeats(7), (std::vector<int>{2, 2, 2, 2, 2, 2, 6}));
    EXPECT_EQ(m_frame->m_client_topo_status, -519);
    EXPECT_EQ(m_sim.log(k_cache_topo_get).size(), 7u * 3u);
}

// State 4 with a client topology that is not pushed (no push method here):
// the monitor information is good when the host already shows the client's
// layout, and left as it was otherwise.
TEST_F(SessionFrameTest, HostMatchingInStateFourMakesTheMonitorInfoGood)
{
    unsigned rate = host_shows_a() + 1; // the X server's mode has no rate
    m_sim.cmd("session connect");
    m_frame->m_push_type = 0;
    struct {
        int width, height, mon_info_ok;
    } cases[] = {{1920, 1080, 1}, {1280, 1024, 0}};
    for (const auto &c : cases) {
        auto &client = m_frame->m_client_topo;
        memset(&client, 0, sizeof client);
        mon_set(&client.mon[0], "MonA", "1001");
        disp_set(&client, 0, 0, 0, c.width, c.height);
        client.disp[0].rate = (uint8_t)rate;
        client.num_disp = 1;
        client.normalized = 1;
        m_frame->m_mon_info_ok = 0;
        m_frame->m_state = 4;
        m_frame->heartbeat();
        EXPECT_EQ(m_frame->m_state, 7) << c.width;
        EXPECT_EQ(m_frame->m_mon_info_ok, c.mon_info_ok) << c.width;
        EXPECT_TRUE(m_sim.log(k_topo_send).empty()) << "nothing is sent on the way to 7";
    }
}

// A change of the host screens seen by the timer during a session refreshes
// an open settings dialog (every page closed and initialised again); without
// a change the dialog is left alone.
TEST_F(SessionFrameTest, HostScreenChangeRefreshesTheOpenDialog)
{
    m_frame->m_rcs_period = 1000; // every tick is the once-a-second one
    wxTimerEvent tick(m_frame->m_timer);
    m_frame->evt_timer(tick); // the first look at the card: no session
    wxWindow *page = m_frame->m_prop_sheet.GetBookCtrl()->GetPage(0);
    int inits = 0, closes = 0;
    page->Bind(wxEVT_INIT_DIALOG, [&inits](wxInitDialogEvent &e) {
        inits++;
        e.Skip();
    });
    page->Bind(wxEVT_CLOSE_WINDOW, [&closes](wxCloseEvent &e) {
        closes++;
        e.Skip();
    });
    m_frame->prop_sheet_show();
    m_frame->m_connected = 1;

    struct {
        uint32_t changed;
        int refreshes;
    } cases[] = {{0, 0}, {1, 1}};
    for (const auto &c : cases) {
        inits = closes = 0;
        m_frame->m_os_topo_changed = c.changed;
        m_frame->evt_timer(tick);
        EXPECT_EQ(closes, c.refreshes) << c.changed;
        EXPECT_EQ(inits, c.refreshes) << c.changed;
        EXPECT_TRUE(m_frame->is_prop_sheet_shown());
        EXPECT_EQ(m_frame->m_os_topo_changed, 0u);
    }
}

// A new session tells a client with Zumi tablets that the host is ready, and
// only such a client.
TEST_F(SessionFrameTest, ZumiClientIsToldTheHostIsReady)
{
    struct {
        const char *kmp;
        size_t sends;
    } cases[] = {{"zumi_supported=1 zumi_enable=1", 1},
                 {"zumi_supported=1 zumi_enable=0", 0},
                 {"zumi_supported=0 zumi_enable=1", 0}};
    for (const auto &c : cases) {
        m_sim.cmd(std::string("set kmp ") + c.kmp);
        m_sim.cmd("session connect");
        int changed = 0;
        sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess;
        m_frame->m_qovix_link.link_heartbeat(&changed, &sess);
        ASSERT_EQ(changed, 1) << c.kmp;
        m_sim.log_clear();
        m_frame->link_state_change_proc(sess.flags & 1);
        EXPECT_EQ(m_frame->m_state, 1) << c.kmp;
        EXPECT_EQ(m_sim.log(k_zumi_host_ready).size(), c.sends) << c.kmp;

        m_sim.cmd("session disconnect");
        m_frame->m_qovix_link.link_heartbeat(&changed, &sess);
        m_frame->link_state_change_proc(0);
    }
}

} // namespace
