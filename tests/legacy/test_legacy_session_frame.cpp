// The legacy-X build's state machine in-process: a state past the five
// falls back to the disconnected state; the states carry their own numbers;
// a host screen change puts a session that sends or checks back to sending;
// one host screen and one client display.
#include <cstring>
#include <string>

#include "dialog_fixture.h"

using LegacySessionTest = DialogFixture;

TEST_F(LegacySessionTest, StateNumbersOfTheLegacyBuild)
{
    EXPECT_EQ(3, (int)QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE);
    EXPECT_EQ(4, (int)QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE);
}

TEST_F(LegacySessionTest, StateFiveIsUnsupported)
{
    m_frame->m_state = 5;
    std::string log = logged([&] { m_frame->heartbeat(); });
    EXPECT_NE(std::string::npos, log.find("invalid agent state = 5"));
    EXPECT_NE(std::string::npos, log.find("Unsupported state 5"));
    EXPECT_EQ(QYRA_AGENT_GUI_DISCONNECTED_STATE, m_frame->m_state);

    m_frame->m_state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE;
    log = logged([&] { m_frame->heartbeat(); });
    EXPECT_NE(std::string::npos, log.find("start state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE"));
}

// A changed host screen count during a session: in the send and check states
// the machine sends again with six retries; other states are left alone.
TEST_F(LegacySessionTest, HostScreenChangeRestartsTheSendWithSixRetries)
{
    const struct {
        int state, retry;
        int want_state, want_retry;
    } rows[] = {
        {QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE, 0, 3, 6},
        {QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE, 1, 3, 6},
        {QYRA_AGENT_GUI_READ_CLIENT_TOPO_STATE, 2, 2, 2},
    };
    for (const auto &r : rows) {
        m_frame->m_connected = 1;
        m_frame->m_screen_count = 3; // the X server has one screen
        m_frame->m_state = r.state;
        m_frame->m_client_send_topo_retry = r.retry;
        EXPECT_TRUE(m_frame->screen_topology_changed()) << "state " << r.state;
        EXPECT_EQ(r.want_state, m_frame->m_state) << "state " << r.state;
        EXPECT_EQ(r.want_retry, m_frame->m_client_send_topo_retry) << "state " << r.state;
        EXPECT_EQ(1u, m_frame->m_screen_count) << "state " << r.state;
    }
}

// One host screen and a client with one display plus a slot with a width but
// no height (the card counts it): the client has one display, so the host
// screen is sent in its slot when no mapping is stored, and a change of the
// host screens keeps the stored mapping.
TEST_F(LegacySessionTest, OneScreenAndAHalfEmptyClientSlot)
{
    m_sim.cmd("session connect mac=00-11-22-33-44-55");
    auto &c = m_frame->m_client_topo;
    memset(&c, 0, sizeof c);
    c.num_disp = 2;
    c.disp[0].width = 1920;
    c.disp[0].height = 1080;
    c.disp[1].pos_x = 1920;
    c.disp[1].width = 1280;
    m_frame->m_client_topo_status = 0;
    m_frame->m_screen_count = 1;
    m_frame->m_primary_width = 1920;
    m_frame->m_primary_height = 1080;

    EXPECT_TRUE(m_frame->display_topology_send());
    EXPECT_EQ("0,0,1920,1080,0", m_sim.get("host_topo", "slot0"));
    EXPECT_EQ("0,0,0,0,0", m_sim.get("host_topo", "slot1"));

    std::string log = logged([&] { m_frame->screen_mapping_check("test", true); });
    EXPECT_EQ(std::string::npos, log.find("Deleting monitor config data from config file"));
}
