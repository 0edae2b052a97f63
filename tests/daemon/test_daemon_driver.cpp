// The daemon's cursor-mode operations against the simulated card. The
// daemon's link is never polled, so each operation reads the client's
// capabilities itself.
#include "daemon_test_util.h"
#include "qovixhostswd_log.h"
#include "sim_client.h"

namespace {

class DaemonDriver : public ::testing::Test {
protected:
    // Debug level, so that the failure lines the tests look for are written.
    void SetUp() override { qyra_log_init('d', QYRA_LOG_LEVEL_DEBUG); }
    // A fresh simulated card for each test.
    cQOVIX_SIM m_sim;
};

} // namespace

TEST_F(DaemonDriver, UpdateDriverCfgSendsTheCursorMode)
{
    cQYRA_QOVIX_LINK link;
    // Cleared so that log(0x7911) holds only this call's request.
    m_sim.log_clear();
    EXPECT_EQ(update_driver_cfg(link, QYRA_QOVIX_HDC_LCUR_EVT_ALG_RELATIVE), 1);
    std::vector<sQOVIX_SIM_REQ> reqs = m_sim.log(0x7911);
    ASSERT_EQ(reqs.size(), 1u);
    // Eight bytes, with the mode at byte 4: 1 here for Relative, and 0 for Absolute in a later
    // test.
    const std::vector<uint8_t> relative = {0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(reqs[0].in, relative);
    EXPECT_EQ(m_sim.get_num("driver_cfg", "evt_alg"), 1);

    // With request 0x7911 made to fail, the call returns 0 and logs the mode as a number, 0 for
    // Absolute.
    m_sim.cmd("fault 0x7911 fail=1");
    cLOG_CAPTURE log;
    EXPECT_EQ(update_driver_cfg(link, QYRA_QOVIX_HDC_LCUR_EVT_ALG_ABSOLUTE), 0);
    EXPECT_TRUE(log.has("failed to configure cursor mode 0 in driver"));
}

TEST_F(DaemonDriver, DisableLocalCursorReachesTheCard)
{
    // With fade-out enabled, disabling sends one 0x7902 request and leaves feat_en at 0.
    m_sim.cmd("set kmp qovix_kmp_1_supported=1 cur_shape_fadeout_enable=1");
    m_sim.cmd("session connect");
    m_sim.cmd("set feat_en value=1");
    cQYRA_QOVIX_LINK link;
    disable_local_cursor(link);
    EXPECT_EQ(m_sim.get_num("feat_en", "value"), 0);
    EXPECT_EQ(m_sim.log(0x7902).size(), 1u);
}

TEST_F(DaemonDriver, EnableWithRelativeReports)
{
    m_sim.cmd("set kmp qovix_kmp_1_supported=1");
    m_sim.cmd("session connect");
    cQYRA_QOVIX_LINK link;
    EXPECT_EQ(enable_local_cursor_with_relative_reports(link), 1);
    EXPECT_EQ(m_sim.get("channel", "hdc"), "open");
    EXPECT_EQ(m_sim.get_num("feat_en", "value"), 1);
    EXPECT_EQ(m_sim.get_num("vis", "visible"), 0);
    EXPECT_EQ(m_sim.get_num("vis", "count"), 1);
    EXPECT_EQ(m_sim.get_num("driver_cfg", "evt_alg"), 1);
}

TEST_F(DaemonDriver, EnableGivesUpAfterTwentyTriesAndSetsAbsolute)
{
    // The channel never opens: twenty tries at once, then Absolute.
    m_sim.cmd("set kmp qovix_kmp_1_supported=1");
    // fail=all makes every open fail, so twenty failures are logged before a single Absolute
    // request on 0x7911.
    m_sim.cmd("fault 0x7821 fail=all");
    cQYRA_QOVIX_LINK link;
    cLOG_CAPTURE log;
    EXPECT_EQ(enable_local_cursor_with_relative_reports(link), 0);
    EXPECT_EQ(log.count("hdc_open() failed"), 20);
    std::vector<sQOVIX_SIM_REQ> cfg = m_sim.log(0x7911);
    ASSERT_EQ(cfg.size(), 1u);
    EXPECT_EQ(cfg[0].in[4], 0); // Absolute
}

TEST_F(DaemonDriver, UserSessionEnd)
{
    // A zero client (idle hiding on): the local cursor is switched off.
    m_sim.cmd("set kmp qovix_kmp_1_supported=1 cur_shape_fadeout_enable=1");
    m_sim.cmd("set feat_en value=1");
    // A lock file is made first so that its removal by the zero-client path can be seen.
    file_write(QYRA_HOSTSW_AGENT_LOCK_FILE, "123\n");
    {
        cQYRA_QOVIX_LINK link;
        cLOG_CAPTURE log;
        EXPECT_EQ(user_session_end(link), 0);
        EXPECT_TRUE(log.has("Disable local cursor: ZC logout while session active"));
    }
    EXPECT_EQ(m_sim.get_num("feat_en", "value"), 0);
    EXPECT_FALSE(file_exists(QYRA_HOSTSW_AGENT_LOCK_FILE));

    // A software client: relative reports; no lock file left to remove.
    m_sim.cmd("set kmp qovix_kmp_1_supported=1 cur_shape_fadeout_enable=0");
    {
        // Each block has its own link and capture, so both are gone before the card's state is
        // checked.
        cQYRA_QOVIX_LINK link;
        cLOG_CAPTURE log;
        // The software-client path returns -1, leaves feat_en on and sets Relative mode.
        EXPECT_EQ(user_session_end(link), -1);
        EXPECT_TRUE(log.has("Enable local cursor in relative mode: SC logout while session active"));
    }
    EXPECT_EQ(m_sim.get_num("feat_en", "value"), 1);
    EXPECT_EQ(m_sim.get_num("driver_cfg", "evt_alg"), 1);
}
