// Keyboard/mouse/pointer channel of the link against the simulated card:
// capabilities, channel open/close, request records, refusals and outputs.
#include <cstdio>
#include <functional>
#include <string>

#include "kmp_fixture.h"
#include "link_test_util.h"

namespace {

using cLINK = cQYRA_QOVIX_LINK;

// Every capability the client can report.
const char *const k_all_caps =
    "qovix_kmp_1_supported=1 cur_shape_bmp_alpha=1 kbd_client_auto_repeat_supported=1 "
    "cur_shape_fadeout_enable=1 cur_speed_update_enable=1 usb_supported=1 usb_enable=1 "
    "zumi_supported=1 zumi_enable=1";

// An empty subclass of cKMP_FIXTURE, so every TEST_F below runs under the suite name LinkKmp and
// uses the fixture's m_link, m_sim, restart, client and new_link.
class LinkKmp : public cKMP_FIXTURE {};

} // namespace

// Each case sets only the listed fields on the card, then checks the availability method three
// times: before any read, after kmp_pri_ctxt_get, and after kmp_pri_ctxt_reset. The -511 cases
// show which fields are not enough on their own. For example, cur_shape_bmp_supported with
// cur_shape_bmp_color but without cur_shape_bmp_alpha still answers -511. Likewise, a "supported"
// flag alone does not turn on idle hide, speed or disable, and zumi_enable alone does not turn on
// zumi.
TEST_F(LinkKmp, CapabilityTestsFollowTheContext)
{
    struct {
        const char *fields;
        // A pointer to a cLINK member taking no arguments, called through m_link.get()->*, so one
        // loop can drive every availability method.
        int (cLINK::*test)();
        // The answer once the context has been read: 0 for available, -511 for not.
        int expected;
    } cases[] = {
        {"qovix_kmp_1_supported=1", &cLINK::lcur_lkbd_avail, 0},
        {"cur_shape_bmp_alpha=1", &cLINK::lcur_shape_bmp_send_avail, 0},
        {"cur_shape_bmp_supported=1 cur_shape_bmp_color=1", &cLINK::lcur_shape_bmp_send_avail, -511},
        {"kbd_client_auto_repeat_supported=1", &cLINK::lkbd_client_auto_repeat_avail, 0},
        {"cur_shape_fadeout_enable=1", &cLINK::lcur_idle_hide_avail, 0},
        {"cur_shape_fadeout_supported=1", &cLINK::lcur_idle_hide_avail, -511},
        {"cur_speed_update_enable=1", &cLINK::lcur_spd_avail, 0},
        {"cur_speed_update_supported=1", &cLINK::lcur_spd_avail, -511},
        {"usb_supported=1 usb_enable=1", &cLINK::lcur_disable_avail, 0},
        {"usb_supported=1", &cLINK::lcur_disable_avail, -511},
        {"zumi_supported=1 zumi_enable=1", &cLINK::zumi_avail, 0},
        {"zumi_enable=1", &cLINK::zumi_avail, -511},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields);
        // Each case restarts before setting its fields, so no field from the previous case's
        // context can leak in; the first EXPECT below relies on this.
        restart("");
        // The card holds these fields now, but the link only sees them after the read.
        m_sim.cmd(std::string("set kmp ") + c.fields);
        // Nothing read yet: every test answers -511 and sends nothing.
        EXPECT_EQ((m_link.get()->*c.test)(), -511);
        m_link->kmp_pri_ctxt_get();
        EXPECT_EQ((m_link.get()->*c.test)(), c.expected);
        // After the reset, the cached context is gone and every method falls back to -511.
        m_link->kmp_pri_ctxt_reset();
        EXPECT_EQ((m_link.get()->*c.test)(), -511);
        // Only one context request is logged even though the method ran three times. The
        // availability methods therefore answer from the cached context and never ask the card
        // themselves.
        EXPECT_EQ(m_sim.log(HCC_IOCTL_KMP_PRI_CTXT_GET).size(), 1u);
    }
}

// Each client(...) call leaves the link holding a different read context. A context with
// qovix_kmp_1_supported gives 1, while one with cur_shape_fadeout_enable gives 0 again.
TEST_F(LinkKmp, SoftwareClientIsOneOnlyWithAReadContextWithoutIdleHide)
{
    EXPECT_EQ(m_link->is_client_sc(), 0); // nothing read
    client("qovix_kmp_1_supported=1");
    EXPECT_EQ(m_link->is_client_sc(), 1);
    client("cur_shape_fadeout_enable=1");
    EXPECT_EQ(m_link->is_client_sc(), 0);
}

// The first context is read successfully. The card is then changed to advertise speed update and
// faulted, so the second read fails. The link must keep the first context rather than take the
// card's new fields.
TEST_F(LinkKmp, ContextRequestAndFailedReadKeepTheOldContext)
{
    client("qovix_kmp_1_supported=1");
    m_sim.cmd("set kmp cur_speed_update_enable=1");
    // 0x7822 is the context request's code; the log test below pairs it with kmp_pri_ctxt_get.
    m_sim.cmd("fault 0x7822 fail=1 scribble");
    m_link->kmp_pri_ctxt_get();

    auto reqs = m_sim.log(HCC_IOCTL_KMP_PRI_CTXT_GET);
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].dev, 0);
    // 292 bytes is the whole KmpCtxt record, as fixed in the record layout test. The same buffer
    // carries the request out and the answer back.
    EXPECT_EQ(reqs[0].size, 292u);
    std::vector<uint8_t> expected_in(292, 0);
    // Byte 0 lies inside req_type, the 4-byte field at offset 0. Every other byte, pri_num
    // included, goes out as zero.
    expected_in[0] = 2;
    EXPECT_EQ(reqs[0].in, expected_in);
    // The scribbled answer was not taken: still the first client's context.
    EXPECT_EQ(m_link->lcur_lkbd_avail(), 0);
    // If the faulted answer had been taken, this would answer 0, because the card now has
    // cur_speed_update_enable set.
    EXPECT_EQ(m_link->lcur_spd_avail(), -511);
}

// Open sends the control request with open=1 and then the HDC open. If the HDC open fails, it
// undoes both with a control request carrying 0 followed by the HDC close. If the HCC step fails,
// open stops there. If the HDC is absent, open sends no HDC request, closes the control side and
// returns -503. Close always sends the control request first and goes on to the HDC close even
// when the control request failed.
TEST_F(LinkKmp, ChannelOpenAndCloseSequences)
{
    const uint32_t ctrl = QYRA_QOVIX_HCC_IOCTL_KMP_HDC_COMM_CTRL;
    const uint32_t open = QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN;
    const uint32_t close = QYRA_QOVIX_HDC_IOCTL_KMP_HDC_CLOSE;
    struct step {
        uint32_t code;
        // For example, {ctrl, 1} is checked below as the record u32(1).u32(1).
        int arg; // second word of 0x7821
    };
    struct {
        const char *name;
        // Card commands run after the reset and before the link is built.
        std::vector<std::string> setup;
        bool do_open;
        int expected;
        // Every logged request in order; the count must match exactly, so an extra request fails
        // the case.
        std::vector<step> sent;
        // The card's expected channel state after the call, or nullptr to leave it unchecked.
        const char *channel;
    } cases[] = {
        {"open", {}, true, 0, {{ctrl, 1}, {open, 0}}, "hcc=open hdc=open"},
        {"open, HCC fails", {"fault 0x7821 fail=1"}, true, -500, {{ctrl, 1}}, nullptr},
        {"open, HDC fails", {"fault 0x7900 fail=1"}, true, -500,
         {{ctrl, 1}, {open, 0}, {ctrl, 0}, {close, 0}}, "hcc=closed hdc=closed"},
        // The open's own status comes back, not the close sequence's.
        {"open, HDC absent", {"absent hdc on"}, true, -503, {{ctrl, 1}, {ctrl, 0}}, nullptr},
        {"close", {}, false, 0, {{ctrl, 0}, {close, 0}}, "hcc=closed hdc=closed"},
        {"close, HCC fails", {"fault 0x7821 fail=1"}, false, -500, {{ctrl, 0}, {close, 0}},
         nullptr},
        {"close, HDC fails", {"fault 0x7901 fail=1"}, false, -500, {{ctrl, 0}, {close, 0}},
         nullptr},
        {"close, HDC absent", {"absent hdc on"}, false, -503, {{ctrl, 0}}, nullptr},
        // Both fail: the first failure is the result.
        {"close, HCC fails, HDC absent", {"fault 0x7821 fail=1", "absent hdc on"}, false, -500,
         {{ctrl, 0}}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The reset clears faults and absences from the previous case before this case's own setup
        // is applied.
        m_sim.cmd("reset");
        for (const auto &line : c.setup)
            m_sim.cmd(line);
        // The link is made after the card is configured, so it starts against exactly this card
        // state.
        new_link();
        int rv = c.do_open ? m_link->hdc_open() : m_link->hdc_close();
        EXPECT_EQ(rv, c.expected);

        auto reqs = m_sim.log();
        ASSERT_EQ(reqs.size(), c.sent.size());
        for (size_t i = 0; i < reqs.size(); i++) {
            EXPECT_EQ(reqs[i].code, c.sent[i].code) << i;
            // Control requests go to device 0 with the CommCtrl record: channel word 1, then the
            // open flag, which is 1 for open and 0 for close. HDC open and close go to device 1
            // with no input bytes.
            if (c.sent[i].code == ctrl) {
                EXPECT_EQ(reqs[i].dev, 0);
                EXPECT_EQ(reqs[i].in, cREC().u32(1).u32(c.sent[i].arg).b);
            } else {
                EXPECT_EQ(reqs[i].dev, 1);
                EXPECT_EQ(reqs[i].size, 0u);
            }
        }
        if (c.channel) {
            EXPECT_EQ(m_sim.cmd("get channel"), c.channel);
        }
    }
}

// The control request succeeds and only the HDC close fails. The result is still -500, and the
// failure is logged at error level or higher, since the capture keeps nothing below error.
TEST_F(LinkKmp, CloseReportsAFailedHdcCloseAfterAGoodHccClose)
{
    m_sim.cmd("fault 0x7901 fail=1");
    cLOG_CAPTURE cap(QYRA_LOG_LEVEL_ERROR);
    EXPECT_EQ(m_link->hdc_close(), -500);
    EXPECT_TRUE(cap.has("QYRA_QOVIX_HDC_IOCTL_KMP_HDC_CLOSE failed (ret=-500)")) << cap.text();
}

// Each call must send exactly one request to device 1 with the listed code, and its byte count
// must equal the expected input. The bytes follow the record layouts. Setters lead with their
// message id, such as 0xA000F for speed. Position-if-new, driver config and the zumi requests
// carry no id. The zumi requests carry no bytes at all.
TEST_F(LinkKmp, RequestRecordsReachTheCardAsTabled)
{
    // All capabilities are on, so no call here is refused before it reaches the card.
    client(k_all_caps);
    // Receives the getters' outputs; their values are checked in the outputs test, not here.
    uint32_t out[4] = {};
    struct {
        const char *name;
        // std::function lets calls with different argument lists share one table. The getters
        // capture out by reference.
        std::function<int(cLINK &)> call;
        uint32_t code;
        std::vector<uint8_t> in;
    } cases[] = {
        {"enable", [](cLINK &l) { return l.lcur_lkbd_enable(); }, HDC_IOCTL_KMP_FEAT_EN,
         cREC().u32(0xA0000).u32(1).b},
        {"disable", [](cLINK &l) { return l.lcur_lkbd_disable(); }, HDC_IOCTL_KMP_FEAT_EN,
         cREC().u32(0xA0000).u32(0).b},
        {"position", [](cLINK &l) { return l.lcur_pointer_location_set(0, 1919, 1079); },
         QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS, cREC().u32(0xA0005).u32(0).u16(1919).u16(1079).b},
        {"position if new", [](cLINK &l) { return l.lcur_pointer_location_set_if_new(5, 65535); },
         QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS_IF_NEW, cREC().u16(5).u16(65535).b},
        {"visible 7", [](cLINK &l) { return l.lcur_pointer_visibility_set(0, 7); },
         QYRA_QOVIX_HDC_IOCTL_KMP_CUR_VIS, cREC().u32(0xA0008).u32(0).u32(1).b},
        {"hidden", [](cLINK &l) { return l.lcur_pointer_visibility_set(0, 0); },
         QYRA_QOVIX_HDC_IOCTL_KMP_CUR_VIS, cREC().u32(0xA0008).u32(0).u32(0).b},
        {"repeat", [](cLINK &l) { return l.lkbd_repeat_rates_set(500, 33); },
         HDC_IOCTL_KMP_KBD_REPEAT, cREC().u32(0xA0006).u32(0).u16(33).u16(500).b},
        {"speed 10", [](cLINK &l) { return l.lcur_spd_set(10); }, HDC_IOCTL_KMP_CUR_SPD_SET,
         cREC().u32(0xA000F).u32(10).b},
        {"speed 250", [](cLINK &l) { return l.lcur_spd_set(250); }, HDC_IOCTL_KMP_CUR_SPD_SET,
         cREC().u32(0xA000F).u32(250).b},
        {"idle hide", [](cLINK &l) { return l.lcur_idle_hide_set(30); },
         HDC_IOCTL_KMP_CUR_IDLE_HIDE, cREC().u32(0xA000D).u32(30).b},
        {"relative", [](cLINK &l) { return l.kmp_driver_cfg_set({0, 1}); },
         HDC_IOCTL_KMP_DRIVER_CFG_SET, cREC().u32(0).u32(1).b},
        {"tablet", [](cLINK &l) { return l.kmp_driver_cfg_set({1, 1}); },
         HDC_IOCTL_KMP_DRIVER_CFG_SET, cREC().u32(1).u32(1).b},
        {"new tablets", [](cLINK &l) { return l.proc_new_zumi_tablets(); },
         HDC_IOCTL_KMP_ZUMI_PROC_NEW_TAB, {}},
        {"host ready", [](cLINK &l) { return l.send_zumi_host_ready(); },
         HDC_IOCTL_KMP_ZUMI_HOST_RDY, {}},
        // Requests that only read carry no message id: all zero on input.
        {"feature status", [&](cLINK &l) { return l.lcur_lkbd_dev_feat_stat_get(&out[0]); },
         0x7903, cREC().u32(0).u32(0).b},
        {"speed get", [&](cLINK &l) { return l.lcur_spd_get(&out[0]); }, 0x790B,
         cREC().u32(0).u32(0).b},
        {"last status",
         [&](cLINK &l) { return l.lcur_lkbd_last_stat_get(&out[0], &out[1], &out[2], &out[3]); },
         0x790D, cREC().u32(0).u32(0).u32(0).u32(0).b},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log lets each case see only its own request.
        m_sim.log_clear();
        EXPECT_EQ(c.call(*m_link), 0);
        auto reqs = m_sim.log();
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(reqs[0].code, c.code);
        EXPECT_EQ(reqs[0].dev, 1);
        EXPECT_EQ(reqs[0].size, c.in.size());
        EXPECT_EQ(reqs[0].in, c.in);
    }
    // The card decoded the repeat record as interval 33 and delay 500, which confirms the swapped
    // order against the arguments.
    EXPECT_EQ(m_sim.get("kbd_repeat", "interval"), "33");
    EXPECT_EQ(m_sim.get("kbd_repeat", "delay"), "500");
}

TEST_F(LinkKmp, FailedRequestReturnsTheStatusAndLogsIt)
{
    client(k_all_caps);
    // Only the speed-set code 0x790C is faulted, so the driver-config request below still
    // succeeds.
    m_sim.cmd("fault 0x790C fail=1");
    cLOG_CAPTURE cap(QYRA_LOG_LEVEL_DEBUG);
    EXPECT_EQ(m_link->lcur_spd_set(100), -500);
    // The failure line carries both the requested speed and the driver's status.
    EXPECT_TRUE(cap.has("HDC_IOCTL_KMP_CUR_SPD_SET failed, speed=100 (ret=-500)")) << cap.text();
    EXPECT_EQ(m_link->kmp_driver_cfg_set({0, 1}), 0);
    EXPECT_TRUE(cap.has("cursor event processing mode: Relative")) << cap.text();
}

// Each request operation logs one line under its own name: the failure line
// (error level) with the driver's status, or the success line (debug level).
TEST_F(LinkKmp, EachRequestLogsItsOwnFailureOrSuccessLine)
{
    // Output targets for the getters; their values are not examined.
    uint32_t u = 0, c = 0, z = 0, t = 0;
    uint16_t d16 = 0, i16 = 0;
    struct {
        const char *op;
        uint32_t code;
        std::function<int(cLINK &)> call;
        const char *fail; // the failure line
        const char *ok;   // the success line ("" none)
    } cases[] = {
        {"lcur_lkbd_enable", 0x7902, [](cLINK &l) { return l.lcur_lkbd_enable(); },
         "HDC_IOCTL_KMP_FEAT_EN failed (ret=-500)", "enabled local cursor and keyboard"},
        {"lcur_lkbd_disable", 0x7902, [](cLINK &l) { return l.lcur_lkbd_disable(); },
         "HDC_IOCTL_KMP_FEAT_EN failed (ret=-500)", "disabled local cursor and keyboard"},
        {"lcur_lkbd_dev_feat_stat_get", 0x7903,
         [&](cLINK &l) { return l.lcur_lkbd_dev_feat_stat_get(&u); },
         "HDC_IOCTL_KMP_FEAT_STAT_GET failed (ret=-500)", "HDC_IOCTL_KMP_FEAT_STAT_GET ok, stat=0x"},
        {"lcur_lkbd_last_stat_get", 0x790D,
         [&](cLINK &l) { return l.lcur_lkbd_last_stat_get(&u, &c, &z, &t); },
         "HDC_IOCTL_KMP_LAST_STAT failed (ret=-500)", "HDC_IOCTL_KMP_LAST_STAT_GET ok, stat=0x"},
        {"lcur_pointer_location_set", 0x7908,
         [](cLINK &l) { return l.lcur_pointer_location_set(0, 10, 20); },
         "QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS failed (ret=-500)",
         "QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS set okay, tstamp=0, x,y=10,20"},
        {"lcur_pointer_location_set_if_new", 0x790F,
         [](cLINK &l) { return l.lcur_pointer_location_set_if_new(10, 20); },
         "QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS_IF_NEW failed (ret=-500)", ""},
        {"lcur_pointer_visibility_set", 0x7909,
         [](cLINK &l) { return l.lcur_pointer_visibility_set(0, 1); },
         "QYRA_QOVIX_HDC_IOCTL_KMP_CUR_VIS failed (ret=-500)",
         "QYRA_QOVIX_HDC_IOCTL_KMP_CUR_VIS set okay, tstamp=0, vis=1"},
        {"lkbd_repeat_rates_set", 0x7904, [](cLINK &l) { return l.lkbd_repeat_rates_set(500, 33); },
         "HDC_IOCTL_KMP_KBD_REPEAT failed (ret=-500)",
         "HDC_IOCTL_KMP_KBD_REPEAT set okay, delay=500, int=33"},
        {"lkbd_repeat_rates_get", 0x790E,
         [&](cLINK &l) { return l.lkbd_repeat_rates_get(&d16, &i16); },
         "HDC_IOCTL_KMP_KBD_REPEAT_GET failed (ret=-500)", "HDC_IOCTL_KMP_KBD_REPEAT_GET ok, delay="},
        {"lcur_spd_get", 0x790B, [&](cLINK &l) { return l.lcur_spd_get(&u); },
         "HDC_IOCTL_KMP_CUR_SPD_GET failed (ret=-500)", "HDC_IOCTL_KMP_CUR_SPD_GET ok, speed="},
        {"lcur_spd_set", 0x790C, [](cLINK &l) { return l.lcur_spd_set(100); },
         "HDC_IOCTL_KMP_CUR_SPD_SET failed, speed=100 (ret=-500)",
         "HDC_IOCTL_KMP_CUR_SPD_SET ok, speed=100"},
        {"lcur_idle_hide_set", 0x790A, [](cLINK &l) { return l.lcur_idle_hide_set(1); },
         "HDC_IOCTL_KMP_CUR_IDLE_HIDE failed (ret=-500)", "local cursor idle hide set successfully"},
        {"kmp_driver_cfg_set", 0x7911, [](cLINK &l) { return l.kmp_driver_cfg_set({1, 1}); },
         "HDC_IOCTL_KMP_DRIVER_CFG_SET type 1 failed (ret=-500)", "local tablet enable mode: 1"},
        {"proc_new_zumi_tablets", 0x7912, [](cLINK &l) { return l.proc_new_zumi_tablets(); },
         "HDC_IOCTL_KMP_ZUMI_PROC_NEW_TAB failed (ret=-500)",
         "Sent command to process new Zumi tablets"},
        {"send_zumi_host_ready", 0x7913, [](cLINK &l) { return l.send_zumi_host_ready(); },
         "HDC_IOCTL_KMP_ZUMI_HOST_RDY failed (ret=-500)", "Sent Zumi Host Ready TLV to client"},
        {"lcur_change_shape_send", 0x7907, [](cLINK &l) { return l.lcur_change_shape_send(1); },
         "HDC_IOCTL_KMP_CUR_SHAPE failed, index=1 (ret=-500)", ""},
        {"kmp_pri_ctxt_get", 0x7822,
         [](cLINK &l) {
             // kmp_pri_ctxt_get's own result is not used. The reset drops the context from
             // restart, so lcur_lkbd_avail answers 0 only if this read succeeded, which turns the
             // read into a 0 or -500 status.
             l.kmp_pri_ctxt_reset();
             l.kmp_pri_ctxt_get();
             return l.lcur_lkbd_avail() == 0 ? 0 : -500;
         },
         "HCC_IOCTL_KMP_PRI_CTXT_GET failed (ret=-500)", "pri_num=0"},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.op);
        char fault[64];
        // For example, code 0x7902 gives "fault 0x7902 fail=1": four uppercase hex digits.
        snprintf(fault, sizeof fault, "fault 0x%04X fail=1", cs.code);
        // Each case restarts, so its fault and log lines start fresh.
        restart(k_all_caps + std::string(" cur_shape_caches=4"));
        {
            m_sim.cmd(fault);
            // This capture lives only inside the block, so the capture for the successful call
            // below starts empty.
            cLOG_CAPTURE cap(QYRA_LOG_LEVEL_DEBUG);
            EXPECT_EQ(cs.call(*m_link), -500);
            // Log lines read "function | text", as the log format test shows. Matching the op name
            // followed by " | " and the text proves the named method wrote the line, and "[E]"
            // shows it logged at error level.
            EXPECT_NE(line_of(cap.text(), std::string(cs.op) + " | " + cs.fail).find("[E]"),
                      std::string::npos)
                << cap.text();
        }
        cLOG_CAPTURE cap(QYRA_LOG_LEVEL_DEBUG);
        // The same link and card now succeed without the fault being cleared, so a fail=1 fault
        // does not outlast the first call.
        EXPECT_EQ(cs.call(*m_link), 0);
        if (*cs.ok) {
            EXPECT_NE(line_of(cap.text(), std::string(cs.op) + " | " + cs.ok).find("[D]"),
                      std::string::npos)
                << cap.text();
        }
        // A successful call must log no error line at all, not even from a helper.
        EXPECT_FALSE(cap.has("[E]")) << cap.text();
    }
}

// Every refusal returns its status, logs a line naming the reason, and sends no request to the
// card. The cases also fix the order of checks. Speed 9 with update only supported answers -511,
// not -501, so support is checked before the range. A null output with no context read answers
// -501, so the null check comes before the support check.
TEST_F(LinkKmp, RefusalsSendNothing)
{
    uint32_t u = 0, s = 0, c = 0, z = 0, t = 0;
    uint16_t d16 = 0, i16 = 0;
    struct {
        const char *name;
        // restart with these capabilities; the fields decide which availability checks pass.
        const char *caps; // "" = no context read
        std::function<int(cLINK &)> call;
        int expected;
        const char *line; // a line the refusal logs
    } cases[] = {
        {"speed 9", k_all_caps, [](cLINK &l) { return l.lcur_spd_set(9); }, -501,
         "error setting speed equal to 9, must be >= 10 and <= 250"},
        {"speed 251", k_all_caps, [](cLINK &l) { return l.lcur_spd_set(251); }, -501,
         "error setting speed equal to 251, must be >= 10 and <= 250"},
        {"speed 9 unsupported", "cur_speed_update_supported=1",
         [](cLINK &l) { return l.lcur_spd_set(9); }, -511, "not supported"},
        {"speed get unsupported", "", [&](cLINK &l) { return l.lcur_spd_get(&u); }, -511,
         "not supported"},
        {"speed get null", "", [](cLINK &l) { return l.lcur_spd_get(nullptr); }, -501,
         "invalid arguments"},
        {"repeat get null delay", "", [&](cLINK &l) { return l.lkbd_repeat_rates_get(nullptr, &i16); },
         -501, "invalid arguments"},
        {"repeat get null interval", k_all_caps,
         [&](cLINK &l) { return l.lkbd_repeat_rates_get(&d16, nullptr); }, -501,
         "invalid arguments"},
        {"repeat get unsupported", "", [&](cLINK &l) { return l.lkbd_repeat_rates_get(&d16, &i16); },
         -511, "not supported"},
        {"enable unsupported", "", [](cLINK &l) { return l.lcur_lkbd_enable(); }, -511,
         "not supported"},
        {"disable unsupported", "", [](cLINK &l) { return l.lcur_lkbd_disable(); }, -511,
         "not supported"},
        {"idle hide unsupported", "", [](cLINK &l) { return l.lcur_idle_hide_set(1); }, -511,
         "not supported"},
        {"cfg {2,0}", k_all_caps, [](cLINK &l) { return l.kmp_driver_cfg_set({2, 0}); }, -501,
         "invalid input: type 2 setting 0"},
        {"cfg {0,2}", k_all_caps, [](cLINK &l) { return l.kmp_driver_cfg_set({0, 2}); }, -501,
         "invalid input: type 0 setting 2"},
        {"cfg {0,-1}", k_all_caps,
         [](cLINK &l) { return l.kmp_driver_cfg_set({0, (uint32_t)-1}); }, -501,
         "invalid input: type 0 setting -1"},
        {"feat stat null", k_all_caps,
         [](cLINK &l) { return l.lcur_lkbd_dev_feat_stat_get(nullptr); }, -501,
         "assertion in file"},
        {"last stat null stat", k_all_caps,
         [&](cLINK &l) { return l.lcur_lkbd_last_stat_get(nullptr, &c, &z, &t); }, -501,
         "assertion in file"},
        {"last stat null cnt", k_all_caps,
         [&](cLINK &l) { return l.lcur_lkbd_last_stat_get(&s, nullptr, &z, &t); }, -501,
         "assertion in file"},
        {"last stat null devs", k_all_caps,
         [&](cLINK &l) { return l.lcur_lkbd_last_stat_get(&s, &c, nullptr, &t); }, -501,
         "assertion in file"},
        {"last stat null ack", k_all_caps,
         [&](cLINK &l) { return l.lcur_lkbd_last_stat_get(&s, &c, &z, nullptr); }, -501,
         "assertion in file"},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.name);
        restart(cs.caps);
        cLOG_CAPTURE cap(QYRA_LOG_LEVEL_DEBUG);
        EXPECT_EQ(cs.call(*m_link), cs.expected);
        EXPECT_TRUE(cap.has(cs.line)) << cap.text();
        // An empty log shows the refusal happened before any request was built.
        EXPECT_TRUE(m_sim.log().empty());
    }
}

TEST_F(LinkKmp, OutputsAreWrittenOnlyOnSuccess)
{
    // Sentinel placed in every output slot; a slot still holding it afterwards was not written.
    const uint32_t untouched = 0xDEADBEEF;
    struct {
        const char *name;
        const char *card;
        const char *fault;
        // Runs the getter into out[]; returns its status.
        std::function<int(cLINK &, uint32_t *)> call;
        // The values the card was set to, expected in out[] in the getter's argument order.
        std::vector<uint32_t> expected;
    } cases[] = {
        {"feature status", "set feat_stat value=0x1234", "fault 0x7903 fail=1 scribble",
         [](cLINK &l, uint32_t *o) { return l.lcur_lkbd_dev_feat_stat_get(&o[0]); }, {0x1234}},
        {"last status", "set last_stat stat=0x81 cnt=2 zumi_devs=3 tab_ack=4",
         "fault 0x790D fail=1 scribble",
         [](cLINK &l, uint32_t *o) { return l.lcur_lkbd_last_stat_get(&o[0], &o[1], &o[2], &o[3]); },
         {0x81, 2, 3, 4}},
        {"speed", "set speed value=77", "fault 0x790B fail=1 scribble",
         [](cLINK &l, uint32_t *o) { return l.lcur_spd_get(&o[0]); }, {77}},
        {"repeat", "set kbd_repeat interval=33 delay=500", "fault 0x790E fail=1 scribble",
         [](cLINK &l, uint32_t *o) {
             // The repeat getter has 16-bit outputs, so they are seeded with their own sentinel.
             // They are copied into o[] only if either changed, which leaves o[] at the sentinel
             // when nothing was written.
             uint16_t delay = 0xBEEF, interval = 0xBEEF;
             int rv = l.lkbd_repeat_rates_get(&delay, &interval);
             if (delay != 0xBEEF || interval != 0xBEEF) {
                 o[0] = delay;
                 o[1] = interval;
             }
             return rv;
         },
         {500, 33}},
    };
    client(k_all_caps);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the card's values first, so a successful read must return exactly them, for example
        // speed 77.
        m_sim.cmd(c.card);
        uint32_t out[4] = {untouched, untouched, untouched, untouched};
        EXPECT_EQ(c.call(*m_link, out), 0);
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_EQ(out[i], c.expected[i]) << i;

        m_sim.cmd(c.fault);
        uint32_t after[4] = {untouched, untouched, untouched, untouched};
        EXPECT_EQ(c.call(*m_link, after), -500);
        // All four slots are checked, including those the getter does not take.
        for (uint32_t v : after)
            EXPECT_EQ(v, untouched);
    }
    // A read request carries no message id: all zero on input.
    auto reqs = m_sim.log(HDC_IOCTL_KMP_KBD_REPEAT_GET);
    // reqs[0] is the first logged repeat read. Its 12 bytes are the whole KbdRepeat record, so the
    // id, the gap and both values go out zero.
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(reqs[0].in, std::vector<uint8_t>(12, 0));
}
