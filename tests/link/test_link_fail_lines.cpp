// The lines the HMI, image and topology operations leave in the log when the
// card does not offer them or refuses a request: each under the operation's
// own name and level, with the device's line naming the refused request.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link_test_util.h"
#include "qyra_qovix_link.h"
#include "sim_client.h"

namespace {

using cLINK = cQYRA_QOVIX_LINK;
// ALL_VARS sets bits 0 through 13, fourteen one bits, which covers every variable id the cases
// below use (the highest is 13).
constexpr uint32_t ALL_VARS = 0x3FFF;

// Variable maps without one variable.
constexpr uint32_t without(unsigned id) { return ALL_VARS & ~(1u << id); }

// One row of the table: the operation, how to call it, the maps the simulated card offers, the
// commands to run after the link exists, and what the call must return and log.
struct sLINE_CASE {
    const char *op;
    // Takes the link by reference, so each row runs on the fresh link built for it. The lambdas
    // capture the records declared in the test body, which outlive the loop.
    std::function<int(cLINK &)> call;
    // Loaded into the simulator before the link is built, because construction is when the link
    // reads its maps.
    uint32_t get_map, set_map;      // what the card offers
    // Run after construction, so a fault set here spares the map reads and hits only the call
    // under test.
    std::vector<std::string> setup; // simulator commands once the link is built
    int rv;
    const char *line;  // the operation's line
    char level;        // its level letter
    // Zero means the captured log must contain no "ioctl 0x" text at all.
    uint32_t refused;  // the request the driver refused (0: none reached it)
};

} // namespace

// Every row is checked in the same order. The return value comes first, then the operation's own
// line at its level, then either the device's line for the refused request or the absence of any
// request line.
TEST(LinkFailLines, EachOperationLogsItsOwnLine)
{
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_LINK_INFO_STRUCT info;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_IPV4_CFG_STRUCT ipv4;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess_link;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_CONN_PORT_STRUCT port;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT stat;
    // wol, tag, card and value start zeroed because the setters read them. The records left
    // uninitialized are only written by their getters.
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_WOL_CFG_STRUCT wol = {};
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_TAG_STRUCT tag = {};
    uint32_t value = 0;
    eQYRA_QOVIX_HMI_HOST_SESSION_STATE state;
    sQYRA_QOVIX_LINK_IMG_USER_CFG_STRUCT img;
    sQYRA_QOVIX_HCC_APDU_IMG_DISP_TOPO_STRUCT card = {};
    // A count of 1 and one entry whose 1920 and 1080 match the width and height that topo_send
    // passes to disp_topology_send.
    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT topo = {1, {{0, 0, 1920, 1080, 0}}};
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO cache;

    auto link_info = [&](cLINK &l) { return l.link_info_get(&info); };
    auto ipv4_cfg = [&](cLINK &l) { return l.ipv4_cfg_get(&ipv4); };
    auto sess_link_get = [&](cLINK &l) { return l.sess_link_get(&sess_link); };
    auto conn_port = [&](cLINK &l) { return l.conn_port_get(&port); };
    auto stat_get = [&](cLINK &l) { return l.sess_stat_get(&stat); };
    auto stat_reset = [](cLINK &l) { return l.sess_stat_reset(); };
    auto wol_get = [&](cLINK &l) { return l.wol_cfg_get(&wol); };
    auto wol_set = [&](cLINK &l) { return l.wol_cfg_set(&wol); };
    auto tag_get = [&](cLINK &l) { return l.sess_tag_get(&tag); };
    auto tag_set = [&](cLINK &l) { return l.sess_tag_set(&tag); };
    auto unicode = [](cLINK &l) { return l.unicode_set(1); };
    // 512 is the reason that test_link_hmi.cpp shows sent as the second word of variable 9.
    auto disc = [](cLINK &l) { return l.sess_link_disc(512); };
    auto local_info = [&](cLINK &l) { return l.local_info_get(&value); };
    auto state_get = [&](cLINK &l) { return l.host_sess_state_get(&state); };
    // Value 2 gets past the local check that rejects 9 without a request, so the call reaches the
    // driver, where the 0x7805 fault refuses it.
    auto state_set = [](cLINK &l) {
        return l.host_sess_state_set((eQYRA_QOVIX_HMI_HOST_SESSION_STATE)2);
    };
    auto img_set = [](cLINK &l) { return l.img_user_cfg_set(50); };
    auto img_cache_set = [](cLINK &l) { return l.img_user_cfg_cache_set(50); };
    auto img_get = [&](cLINK &l) { return l.img_user_cfg_req_get(&img); };
    auto topo_get = [&](cLINK &l) { return l.disp_topology_get(&card); };
    auto async_get = [&](cLINK &l) { return l.async_disp_topology_get(&topo, &value); };
    auto topo_send = [&](cLINK &l) { return l.disp_topology_send(&topo, 1920, 1080, 0); };
    auto cache_get = [&](cLINK &l) { return l.cache_disp_topology_get(&cache); };

    // Short name so every row can say "offer everything" in one letter.
    const uint32_t A = ALL_VARS;
    // The rows form three groups: not offered, refused by the driver, and the cached topology's
    // empty-slot results. sess_link_disc clears both bit 3 and bit 9, and its refused row faults
    // both, because the link tries variable 9 before variable 3. disp_topology_send has two
    // refused rows, one per request it makes, and both connect a session first.
    const sLINE_CASE cases[] = {
        // Not offered by the card: nothing reaches the driver.
        {"link_info_get", link_info, without(1), A, {}, -511, "not supported", 'E', 0},
        {"ipv4_cfg_get", ipv4_cfg, without(2), A, {}, -511, "not supported", 'E', 0},
        {"sess_link_get", sess_link_get, without(3), A, {}, -511, "not supported", 'E', 0},
        {"conn_port_get", conn_port, without(5), A, {}, -511, "not supported", 'E', 0},
        {"sess_stat_get", stat_get, without(6), A, {}, -511, "not supported", 'E', 0},
        {"sess_stat_reset", stat_reset, A, without(6), {}, -511, "not supported", 'E', 0},
        {"wol_cfg_get", wol_get, without(8), A, {}, -511, "not supported", 'E', 0},
        {"wol_cfg_set", wol_set, A, without(8), {}, -511, "not supported", 'E', 0},
        {"sess_tag_set", tag_set, A, without(4), {}, -511, "not supported", 'E', 0},
        {"unicode_set", unicode, A, without(12), {}, -511, "not supported", 'E', 0},
        {"sess_link_disc", disc, A, without(3) & without(9), {}, -511, "not supported", 'E', 0},
        {"img_user_cfg_set", img_set, A, without(13), {}, -511,
         "HCC_IOCTL_IMG_USER_CFG_REQ_SET ioctl not supported", 'D', 0},
        {"img_user_cfg_cache_set", img_cache_set, A, without(13), {}, -511,
         "HCC_IOCTL_IMG_USER_CFG_CACHE_SET ioctl not supported", 'D', 0},
        {"img_user_cfg_req_get", img_get, without(13), A, {}, -511,
         "HCC_IOCTL_IMG_USER_CFG_REQ_GET ioctl not supported", 'D', 0},
        {"cache_disp_topology_get", cache_get, without(11), A, {}, -511,
         "FW does not support get cached topology", 'D', 0},

        // Refused by the driver.
        {"link_info_get", link_info, A, A, {"fault 0x7802 var=1 fail=1"}, -500,
         "HCC_IOCTL_HMI_VAR_GET ioctl failed (ret=-500)", 'E', 0x7802},
        {"ipv4_cfg_get", ipv4_cfg, A, A, {"fault 0x7802 var=2 fail=1"}, -500,
         "QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET ioctl failed -500", 'E', 0x7802},
        {"sess_link_get", sess_link_get, A, A, {"fault 0x7802 var=3 fail=1"}, -500,
         "QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET ioctl failed -500", 'E', 0x7802},
        {"conn_port_get", conn_port, A, A, {"fault 0x7802 var=5 fail=1"}, -500,
         "QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET ioctl failed -500", 'E', 0x7802},
        {"sess_stat_get", stat_get, A, A, {"fault 0x7802 var=6 fail=1"}, -500,
         "HCC_IOCTL_HMI_VAR_GET ioctl failed (ret=-500)", 'E', 0x7802},
        {"sess_stat_reset", stat_reset, A, A, {"fault 0x7803 var=6 fail=1"}, -500,
         "QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET ioctl failed -500", 'E', 0x7803},
        {"wol_cfg_get", wol_get, A, A, {"fault 0x7802 var=8 fail=1"}, -500,
         "HCC_IOCTL_HMI_VAR_GET ioctl failed (ret=-500)", 'E', 0x7802},
        {"wol_cfg_set", wol_set, A, A, {"fault 0x7803 var=8 fail=1"}, -500,
         "HCC_IOCTL_HMI_VAR_SET ioctl failed (ret=-500)", 'E', 0x7803},
        {"sess_tag_get", tag_get, A, A, {"fault 0x7802 var=4 fail=1"}, -500,
         "HCC_IOCTL_HMI_VAR_GET ioctl failed (ret=-500)", 'E', 0x7802},
        {"sess_tag_set", tag_set, A, A, {"fault 0x7803 var=4 fail=1"}, -500,
         "QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET ioctl failed -500", 'E', 0x7803},
        {"unicode_set", unicode, A, A, {"fault 0x7803 var=12 fail=1"}, -500,
         "HCC_IOCTL_HMI_VAR_SET ioctl failed (ret=-500)", 'E', 0x7803},
        {"sess_link_disc", disc, A, A, {"fault 0x7803 var=9 fail=1", "fault 0x7803 var=3 fail=1"},
         -500, "HCC_IOCTL_HMI_VAR_SET ioctl failed -500", 'E', 0x7803},
        {"local_info_get", local_info, A, A, {"fault 0x7804 fail=1"}, -500,
         "HCC_IOCTL_HMI_LOCAL_VAR_GET ioctl failed (ret=-500)", 'E', 0x7804},
        {"host_sess_state_get", state_get, A, A, {"fault 0x7804 fail=1"}, -500,
         "HCC_IOCTL_HMI_LOCAL_VAR_GET ioctl failed -500", 'E', 0x7804},
        {"host_sess_state_set", state_set, A, A, {"fault 0x7805 fail=1"}, -500,
         "HCC_IOCTL_HMI_LOCAL_VAR_SET ioctl failed -500", 'E', 0x7805},
        {"img_user_cfg_set", img_set, A, A, {"fault 0x7845 fail=1"}, -500,
         "HCC_IOCTL_IMG_USER_CFG_SET ioctl failed (ret=-500)", 'E', 0x7845},
        {"img_user_cfg_cache_set", img_cache_set, A, A, {"fault 0x7847 fail=1"}, -500,
         "HCC_IOCTL_IMG_USER_CFG_CACHE_SET ioctl failed (ret=-500)", 'E', 0x7847},
        {"img_user_cfg_req_get", img_get, A, A, {"fault 0x7846 fail=1"}, -500,
         "HCC_IOCTL_IMG_USER_CFG_REQ_GET ioctl failed (ret=-500)", 'E', 0x7846},
        {"disp_topology_get", topo_get, A, A, {"fault 0x7840 fail=1"}, -500,
         "HCC_IOCTL_IMG_DISP_TOPO_GET ioctl failed (ret=-500)", 'E', 0x7840},
        {"async_disp_topology_get", async_get, A, A, {"fault 0x7842 fail=1"}, -500,
         "HCC_IOCTL_IMG_ASYNC_DISP_TOPO_GET ioctl failed (ret=-500)", 'E', 0x7842},
        {"disp_topology_send", topo_send, A, A, {"session connect", "fault 0x7841 fail=1"}, -500,
         "HCC_IOCTL_IMG_DISP_TOPO_SEND ioctl failed (ret=-500)", 'E', 0x7841},
        {"disp_topology_send", topo_send, A, A, {"session connect", "fault 0x7910 fail=1"}, -500,
         "HDC_IOCTL_KMP_DISP_TOPO_SET ioctl failed (ret=-500)", 'E', 0x7910},
        {"cache_disp_topology_get", cache_get, A, A, {"fault 0x7843 fail=1"}, -500,
         "HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET ioctl failed (ret=-500)", 'E', 0x7843},

        // The cached topology's sentinels in an empty slot.
        {"cache_disp_topology_get", cache_get, A, A, {"slot cache 2 rate=254"}, -506,
         "FW returned QYRA_QOVIX_HCC_HOST_TOPOLOGY_RATE_NO_CACHING", 'D', 0},
        {"cache_disp_topology_get", cache_get, A, A, {"slot cache 2 rate=255"}, -519,
         "FW returned QYRA_QOVIX_HCC_HOST_TOPOLOGY_RATE_NOT_ACTIVE", 'D', 0},
    };

    // One simulator serves every row. The reset on each pass removes the faults and maps the
    // previous row left.
    cQOVIX_SIM sim;
    for (const sLINE_CASE &c : cases) {
        // Tags any failure with the row's operation and expected line, since the same operation
        // appears in several rows.
        SCOPED_TRACE(std::string(c.op) + ": " + c.line);
        sim.cmd("reset");
        sim.cmd("map get " + std::to_string(c.get_map));
        sim.cmd("map set " + std::to_string(c.set_map));
        // Built after the maps and before the setup commands. Reordering either step would change
        // what the link reads at construction.
        cLINK link;
        for (const std::string &cmd : c.setup)
            sim.cmd(cmd);
        // Clears the map reads made during construction, so the later empty-log check for -511
        // rows sees only what the call itself sent.
        sim.log_clear();

        // Captured at debug level because some expected lines are logged at 'D'.
        cLOG_CAPTURE cap(QYRA_LOG_LEVEL_DEBUG);
        int rv = c.call(link);
        std::string text = cap.text();
        // Restored before the checks, so the text printed with a failed expectation reaches
        // standard output.
        cap.restore(); // failures are reported on standard output too
        EXPECT_EQ(rv, c.rv);
        // For example, 'E' becomes "[E]", which is searched for on the operation's line.
        std::string level = std::string("[") + c.level + "]";
        EXPECT_NE(line_of(text, std::string(c.op) + " | " + c.line).find(level), std::string::npos)
            << text;

        // 64 bytes is ample: the formatted line is 45 characters with its eight hex digits.
        char device_line[64];
        // For example, 0x7802 gives "synch_ioctl | ioctl 0x00007802 failed (rv=-1)". The text is
        // built even when refused is 0 but is only used otherwise.
        snprintf(device_line, sizeof device_line, "synch_ioctl | ioctl 0x%08X failed (rv=-1)",
                 c.refused);
        if (c.refused) {
            EXPECT_NE(line_of(text, device_line).find("[E]"), std::string::npos) << text;
        } else {
            // No request was refused, so no device line of any kind may appear.
            EXPECT_EQ(text.find("ioctl 0x"), std::string::npos) << text;
            // Only the not-offered rows must send nothing. The sentinel rows return -506 or -519
            // after a request has been answered, so their log is not empty.
            if (c.rv == -511) {
                EXPECT_TRUE(sim.log().empty());
            }
        }
    }
}
