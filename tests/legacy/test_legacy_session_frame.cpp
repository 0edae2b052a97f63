// The legacy-X build's state machine in-process: a state past the five
// falls back to the disconnected state; the states carry their own numbers.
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
