// The card model: state reaching answers, requests reaching state, faults,
// the session transition count and the client's cursor cache.
#include <gtest/gtest.h>

#include <string>

#include "sim_client.h"
#include "sim_proto.h"
#include "sim_test_util.h"

namespace {

class SimCard : public testing::Test {
protected:
    cQOVIX_SIM sim;
    sDEV hcc{QYRA_QOVIX_HCC_DEV_PATH};
    sDEV hdc{QYRA_QOVIX_HDC_DEV_PATH};

    int fd_of(uint32_t code) const
    {
        // The catalogue entry's dev field picks the HCC or HDC descriptor. The lookup result is
        // dereferenced without a check, so callers pass only codes the catalogue lists.
        return qyra_qovix_req_find(code)->dev == QYRA_QOVIX_DEV_HCC ? hcc.fd : hdc.fd;
    }
};

// One field to write into a request record: the first `width` bytes of `value` go at byte `off`.
// On a little-endian host these are its low-order bytes, so {0, 5, 4} writes 5 as a 32-bit word at
// offset 0.
struct sPATCH {
    uint32_t off;
    uint64_t value;
    unsigned width;
};

// A record of the catalogue's size for `code` with some fields written.
std::vector<uint8_t> record(uint32_t code, std::initializer_list<sPATCH> patches)
{
    // The vector starts zero-filled at the catalogue size, and patches are applied in list order,
    // so a later overlapping patch wins. A code whose catalogue size is zero gives an empty
    // record, which callers turn into a null pointer.
    std::vector<uint8_t> rec(qyra_qovix_req_find(code)->size);
    for (const sPATCH &p : patches)
        memcpy(&rec[p.off], &p.value, p.width);
    return rec;
}

// This mirrors a patch: it reads `width` bytes into a zeroed 64-bit value, so a 6-byte field such
// as a MAC compares only those six bytes.
uint64_t field(const std::vector<uint8_t> &rec, uint32_t off, unsigned width)
{
    uint64_t v = 0;
    memcpy(&v, &rec[off], width);
    return v;
}

// This is the offset of the payload in the HMI envelope. The variable id sits at offset 0, as the
// {0, id, 4} patches below show.
constexpr uint32_t D = offsetof(sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT, data);

TEST_F(SimCard, AnswersCarryTheState)
{
    // In each case, `setup` is one control line and `in` patches the request. `expect` names a
    // single answer field. For example, x=-1920 comes back as the 32-bit two's complement
    // 0xFFFFF880. The cache slot serial case reads slot 3 at 80 + 3 * 48, then 16 bytes in, and
    // then the second eight characters of the serial.
    struct {
        const char *setup;
        uint32_t code;
        std::initializer_list<sPATCH> in;
        sPATCH expect;
    } cases[] = {
        {"map cmd 0x5", HCC_IOCTL_HMI_AVAIL_CMD_GET, {}, {0, 0x5, 4}},
        {"map get 0x1FF 0 7", QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, {}, {D + 8, 7, 4}},
        {"map set 0xF0", QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET, {}, {D, 0xF0, 4}},
        {"set conn_port port=4172", QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, {{0, 5, 4}}, {D, 4172, 4}},
        {"set sess_stat rx_byte_cnt=0x100000001", QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, {{0, 6, 4}}, {D + 32, 0x100000001, 8}},
        {"set link_info mac=00:11:22:33:44:55", QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, {{0, 1, 4}}, {D + 12, 0x3a31313a3030, 6}},
        {"set local info=1", HCC_IOCTL_HMI_LOCAL_VAR_GET, {{0, 1, 4}}, {4, 1, 4}},
        {"set kmp cur_shape_caches=3", HCC_IOCTL_KMP_PRI_CTXT_GET, {{0, 2, 4}}, {14, 3, 2}},
        {"set kmp pri_num=9", HCC_IOCTL_KMP_PRI_CTXT_GET, {{0, 2, 4}}, {0, 2, 4}}, // request type kept
        {"set kmp zumi_enable=1", HCC_IOCTL_KMP_PRI_CTXT_GET, {{0, 2, 4}}, {41, 1, 1}},
        {"slot cache 1 rate=0xFF", HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET, {{0, 16, 4}}, {73, 0xFF, 1}},
        {"slot cache 0 x=-1920 w=1920", HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET, {{0, 16, 4}}, {8, 0xFFFFF880, 4}},
        {"slot cache 3 serial=ABCDEFGHIJKLMNOP", HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET, {}, {80 + 3 * 48 + 16 + 8, 0x504F4E4D4C4B4A49, 8}},
        {"set cache_topo primary=2", HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET, {{0, 16, 4}}, {0, 16, 4}}, // type kept
        {"set cache_topo primary=2", HCC_IOCTL_IMG_CACHE_DISP_TOPO_GET, {{0, 16, 4}}, {76, 2, 4}},
        {"set async_topo id=7", HCC_IOCTL_IMG_ASYNC_DISP_TOPO_GET, {}, {72, 7, 4}},
        {"slot async 2 h=600", HCC_IOCTL_IMG_ASYNC_DISP_TOPO_GET, {}, {8 + 2 * 16 + 10, 600, 2}},
        {"set img qual=55 b2l=1", HCC_IOCTL_IMG_USER_CFG_REQ_GET, {{0, 23, 4}}, {8, 55, 4}},
        {"set feat_stat value=0x33", HDC_IOCTL_KMP_FEAT_STAT_GET, {}, {4, 0x33, 4}},
        {"set last_stat zumi_devs=2", HDC_IOCTL_KMP_LAST_STAT, {}, {8, 2, 4}},
        {"set kbd_repeat interval=33 delay=500", HDC_IOCTL_KMP_KBD_REPEAT_GET, {}, {10, 500, 2}},
        {"set speed value=120", HDC_IOCTL_KMP_CUR_SPD_GET, {}, {4, 120, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setup);
        // Each case resets first, so state set by an earlier case cannot leak into the next
        // answer. The two cache_topo primary=2 cases are separate, one checking that the request
        // type word at offset 0 survives and one checking the primary field.
        sim.cmd("reset");
        sim.cmd(c.setup);
        std::vector<uint8_t> rec = record(c.code, c.in);
        // The result is asserted before the field check, because a failed request leaves the field
        // meaningless.
        ASSERT_EQ(card_req(fd_of(c.code), c.code, rec.data()).result, 0);
        EXPECT_EQ(field(rec, c.expect.off, c.expect.width), c.expect.value);
    }
}

TEST_F(SimCard, RequestsReachTheState)
{
    // Each case sends one request and then reads one simulator state key as text. `what` and `key`
    // name the state entry, and `value` is its printed form. In the ptr_layout words, the 32-bit
    // pattern of -1920 reads back as a signed word.
    struct {
        uint32_t code;
        std::initializer_list<sPATCH> in;
        const char *what;
        const char *key;
        const char *value;
    } cases[] = {
        {HCC_IOCTL_IMG_DISP_TOPO_SEND, {{0, 12, 4}, {8 + 16, 1920, 4}, {8 + 16 + 8, 1280, 2}}, "host_topo", "slot1", "1920,0,1280,0,0"},
        {HCC_IOCTL_IMG_DISP_TOPO_SEND, {{0, 12, 4}}, "host_topo", "dev", "hcc"},
        {HDC_IOCTL_KMP_DISP_TOPO_SET, {{4, 2, 4}, {8, (uint32_t)-1920, 4}}, "ptr_layout", "dev", "hcc"},
        {HDC_IOCTL_KMP_DISP_TOPO_SET, {{4, 2, 4}, {8, (uint32_t)-1920, 4}}, "ptr_layout", "words",
         "0,2,-1920,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {QYRA_QOVIX_HCC_IOCTL_KMP_HDC_COMM_CTRL, {{0, 1, 4}, {4, 1, 4}}, "channel", "hcc", "open"},
        {QYRA_QOVIX_HDC_IOCTL_KMP_HDC_OPEN, {}, "channel", "hdc", "open"},
        {HCC_IOCTL_IMG_USER_CFG_SET, {{0, 22, 4}, {8, 80, 4}}, "img", "qual", "80"},
        {HCC_IOCTL_IMG_USER_CFG_CACHE_SET, {{0, 24, 4}, {8, 70, 4}}, "img", "cache_value", "70"},
        {HDC_IOCTL_KMP_FEAT_EN, {{0, 0xA0000, 4}, {4, 1, 4}}, "feat_en", "value", "1"},
        {HDC_IOCTL_KMP_DRIVER_CFG_SET, {{0, 0, 4}, {4, 1, 4}}, "driver_cfg", "evt_alg", "1"},
        {HDC_IOCTL_KMP_DRIVER_CFG_SET, {{0, 1, 4}, {4, 1, 4}}, "driver_cfg", "tablet", "1"},
        {HDC_IOCTL_KMP_ZUMI_HOST_RDY, {}, "zumi", "host_ready", "1"},
        {HDC_IOCTL_KMP_ZUMI_PROC_NEW_TAB, {}, "zumi", "proc_new_tab", "1"},
        {QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS, {{8, 640, 2}, {10, 480, 2}}, "pos", "y", "480"},
        {QYRA_QOVIX_HDC_IOCTL_KMP_CUR_POS_IF_NEW, {{0, 17, 2}}, "pos_if_new", "x", "17"},
        {QYRA_QOVIX_HDC_IOCTL_KMP_CUR_VIS, {{8, 1, 1}}, "vis", "visible", "1"},
        {HDC_IOCTL_KMP_CUR_IDLE_HIDE, {{4, 5, 4}}, "idle_hide", "value", "5"},
        {HDC_IOCTL_KMP_CUR_SPD_SET, {{4, 250, 4}}, "speed", "value", "250"},
        {HDC_IOCTL_KMP_KBD_REPEAT, {{8, 33, 2}, {10, 500, 2}}, "kbd_repeat", "interval", "33"},
        {QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET, {{0, 12, 4}, {D, 1, 4}}, "unicode", "value", "1"},
        {QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET, {{0, 8, 4}, {D + 4, 0x41, 1}}, "wol", "mac", "A"},
        {QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET, {{0, 4, 4}, {D, 1, 1}, {D + 4, 0x4242, 2}}, "sess_tag", "len", "2"},
        {QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET, {{0, 6, 4}}, "stat_resets", "count", "1"},
        {HCC_IOCTL_HMI_LOCAL_VAR_SET, {{0, 0, 4}, {4, 8, 4}}, "local", "host_state", "8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + "." + c.key);
        sim.cmd("reset");
        std::vector<uint8_t> rec = record(c.code, c.in);
        // Codes with an empty catalogue record, such as the HDC channel open, are sent with a null
        // pointer rather than a pointer into an empty vector.
        ASSERT_EQ(card_req(fd_of(c.code), c.code, rec.empty() ? nullptr : rec.data()).result, 0);
        EXPECT_EQ(sim.get(c.what, c.key), c.value);
    }
}

TEST_F(SimCard, FaultsPerCodeAndPerVariable)
{
    // A step is a control command or a request (code, variable id) with the
    // result and errno it must get.
    struct sSTEP {
        // A non-null `cmd` makes the step a control line and the other fields are unused. The
        // defaults of zero let {"..."} name a command alone.
        const char *cmd;
        uint32_t code = 0;
        uint32_t var = 0;
        int result = 0;
        int err = 0;
    };
    // A fault names its code by number or by catalogue name, as the third case shows. It fails
    // with EIO unless errno= is given.
    const uint32_t GET = QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, SET = QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET;
    struct {
        const char *what;
        // In "variable first, then the code", the first SET of variable 9 gets the variable
        // fault's EIO and the second gets the code-wide errno 7. A variable fault is therefore
        // used before a code-wide one, and each fail=1 is spent after one request.
        std::vector<sSTEP> steps;
    } cases[] = {
        {"next two", {{"fault 0x7802 fail=2"}, {nullptr, GET, 3, -1, EIO}, {nullptr, GET, 3, -1, EIO}, {nullptr, GET, 3, 0, 0}}},
        {"one variable, all",
         {{"fault 0x7802 var=4 fail=all errno=ENODEV"},
          {nullptr, GET, 3, 0, 0},
          {nullptr, GET, 4, -1, ENODEV},
          {nullptr, GET, 4, -1, ENODEV},
          {nullptr, SET, 4, 0, 0}}},
        {"variable first, then the code",
         {{"fault 0x7803 var=9 fail=1"}, {"fault QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET fail=1 errno=7"},
          {nullptr, SET, 9, -1, EIO}, {nullptr, SET, 9, -1, 7}, {nullptr, SET, 9, 0, 0}}},
        {"positive return", {{"fault 0x7801 ret=5"}, {nullptr, HCC_IOCTL_HMI_AVAIL_CMD_GET, 0, 5, 0}}},
        {"clear", {{"fault 0x7913 fail=all"}, {nullptr, HDC_IOCTL_KMP_ZUMI_HOST_RDY, 0, -1, EIO}, {"fault clear"},
                   {nullptr, HDC_IOCTL_KMP_ZUMI_HOST_RDY, 0, 0, 0}}},
        {"local variable id", {{"fault 0x7804 var=1 fail=1"}, {nullptr, HCC_IOCTL_HMI_LOCAL_VAR_GET, 0, 0, 0},
                               {nullptr, HCC_IOCTL_HMI_LOCAL_VAR_GET, 1, -1, EIO}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        sim.cmd("reset");
        int n = 0;
        for (const sSTEP &s : c.steps) {
            SCOPED_TRACE(n++);
            if (s.cmd) {
                sim.cmd(s.cmd);
                continue;
            }
            // The variable id goes into the first four bytes whenever the record has room, so a
            // local-variable request is keyed the same way as an HMI envelope.
            std::vector<uint8_t> rec = record(s.code, {});
            if (rec.size() >= 4)
                memcpy(rec.data(), &s.var, 4);
            sRES r = card_req(fd_of(s.code), s.code, rec.empty() ? nullptr : rec.data());
            EXPECT_EQ(r.result, s.result);
            EXPECT_EQ(r.err, s.err);
        }
    }
    // A failed request changes no state.
    sim.cmd("reset");
    // Variable 6 is the statistics reset. Its SET is made to fail once and its result is ignored,
    // and then the count must still be zero. A fault on a code the catalogue lacks, 0x1234, is
    // refused with ERR.
    sim.cmd("fault 0x7803 var=6 fail=1");
    std::vector<uint8_t> rec = record(SET, {{0, 6, 4}});
    card_req(hcc.fd, SET, rec.data());
    EXPECT_EQ(sim.get_num("stat_resets", "count"), 0);
    EXPECT_EQ(sim.raw("fault 0x1234 fail=1").substr(0, 3), "ERR");
}

TEST_F(SimCard, SessionTransitionCountWraps)
{
    // A step is a control command or a disconnect through variable 9 / 3.
    struct {
        const char *cmd;
        uint32_t disc_var;
        int flags;
        // Each step lists the flags byte and the one-byte transition count expected in variable 3
        // afterwards. From 254, a connect gives 255, and a disconnect wraps to 0 because the count
        // is kept modulo 256.
        int trans;
    } steps[] = {
        {"session trans=254 flags=0", 0, 0, 254},
        {"session connect ip=10.1.1.2 mac=00:aa", 0, 1, 255},
        {"session disconnect", 0, 0, 0},
        {"session reconnect", 0, 1, 1},
        {nullptr, HMI_VAR_SESS_DISC, 0, 2},
        {"session connect", 0, 1, 3},
        {nullptr, HMI_VAR_SESS_LINK, 0, 4},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.cmd ? s.cmd : std::to_string(s.disc_var));
        if (s.cmd) {
            sim.cmd(s.cmd);
        } else {
            sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT env = hmi_env(s.disc_var);
            // Variable 9 carries a disconnect reason in its payload, while variable 3 is sent with
            // an all-zero payload. The simulator records the variable and the reason of each.
            uint32_t reason = s.disc_var == HMI_VAR_SESS_DISC ? QOVIX_AGENT_DISC_REASON : 0;
            memcpy(env.data, &reason, 4);
            ASSERT_EQ(card_req(hcc.fd, QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET, &env).result, 0);
            EXPECT_EQ(sim.get_num("disc", "var"), (long)s.disc_var);
            EXPECT_EQ(sim.get_num("disc", "reason"), (long)reason);
        }
        // After every step, variable 3 is read back: byte 0 holds the flags and byte 1 holds the
        // transition count.
        sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT env = hmi_env(HMI_VAR_SESS_LINK);
        ASSERT_EQ(card_req(hcc.fd, QYRA_QOVIX_HCC_IOCTL_HMI_VAR_GET, &env).result, 0);
        EXPECT_EQ(env.data[0], s.flags);
        EXPECT_EQ(env.data[1], s.trans);
    }
    // The peer address from the first connect is still reported after the later disconnects. The
    // disc count of 2 covers only the two requests made through variables 9 and 3, not the
    // control-line disconnect.
    EXPECT_EQ(sim.get("sess_link", "peer_ip"), "10.1.1.2");
    EXPECT_EQ(sim.get_num("disc", "count"), 2);
    // A set of variable 3 with data is not a disconnect.
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_STRUCT env = hmi_env(HMI_VAR_SESS_LINK);
    env.data[0] = 1;
    // Setting variable 3 with a non-zero payload byte is refused with EINVAL instead of counting
    // as a disconnect.
    EXPECT_EQ(card_req(hcc.fd, QYRA_QOVIX_HCC_IOCTL_HMI_VAR_SET, &env).err, EINVAL);
}

TEST_F(SimCard, ClientCursorCacheShowsTheRightShape)
{
    // A step sends a bitmap (slot byte, fill byte) or selects a slot; then the
    // shape the client shows is checked.
    struct {
        bool select;
        uint8_t slot;
        uint8_t fill;
        const char *shown;
        // A bitmap slot byte with 0x80 set stores into the slot in its low bits, so 0x81 fills
        // slot 1. Slot byte 0x00 shows the bitmap without storing it. Selecting slot 3, which was
        // never filled, or slot 0 shows "none". Refilling slot 1 with 0xD4 replaces what a later
        // select of slot 1 shows.
        uint8_t shown_fill;
    } steps[] = {
        {false, 0x81, 0xA1, "slot:1", 0xA1},
        {false, 0x82, 0xB2, "slot:2", 0xB2},
        {true, 1, 0, "slot:1", 0xA1},
        {false, 0x00, 0xC3, "bitmap", 0xC3}, // shown, not stored
        {true, 2, 0, "slot:2", 0xB2},
        {true, 3, 0, "none", 0},              // never filled
        {false, 0x81, 0xD4, "slot:1", 0xD4}, // slot reused
        {true, 0, 0, "none", 0},
        {true, 1, 0, "slot:1", 0xD4},
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; i++) {
        const auto &s = steps[i];
        SCOPED_TRACE(i);
        if (s.select) {
            sQYRA_QOVIX_HDC_KMP_CUR_SHAPE_STRUCT rec = {QYRA_QOVIX_KMP_MSG_CUR_SHAPE, 0, s.slot, {}};
            ASSERT_EQ(card_req(hdc.fd, HDC_IOCTL_KMP_CUR_SHAPE, &rec).result, 0);
        } else {
            std::vector<uint8_t> buf = cursor_bmp(s.slot, 1024, s.fill);
            ASSERT_EQ(card_req(hdc.fd, HDC_IOCTL_KMP_CUR_SHAPE_BMP, buf.data()).result, 0);
        }
        EXPECT_EQ(sim.get("cursor", "shown"), s.shown);
        if (s.shown_fill) {
            // The expected hash is computed the same way as the simulator's, over 1024 bytes of
            // the fill. The length checked is the 1024-byte bitmap, without its header.
            std::vector<uint8_t> bits(1024, s.shown_fill);
            char hash[16];
            snprintf(hash, sizeof hash, "0x%08x", qovix_sim_bmp_hash(bits.data(), bits.size()));
            EXPECT_EQ(sim.get("cursor", "hash"), hash);
            EXPECT_EQ(sim.get_num("cursor", "len"), 1024);
        }
    }
    EXPECT_EQ(sim.get_num("client_slot 2", "filled"), 1);
    EXPECT_EQ(sim.get_num("client_slot 3", "filled"), 0);
}

TEST_F(SimCard, ControlLanguageRefusesNonsense)
{
    // Each line must be answered with the "ERR " prefix. The lines include an unknown verb and
    // keys, a flags value above 255, a 21-character MAC, slot index 4 and trailing arguments.
    for (const char *bad : {"bogus", "set nosuch x=1", "set sess_link nosuch=1", "set sess_link flags=256",
                            "set link_info mac=012345678901234567890", "slot cache 4 x=1", "map other 1",
                            "wait count=2", "absent hcc maybe", "get sess_tag len=1 extra", "set sess_tag len=3"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(sim.raw(bad).substr(0, 4), "ERR ");
    }
    // Texts travel with %20 for a blank and may fill their whole field.
    sim.cmd("set ipv4 ip=a%20b gw=0123456789abcdef");
    EXPECT_EQ(sim.get("ipv4", "ip"), "a b");
    // The 16-character gateway text comes back whole, so a text as long as its field is not cut
    // short.
    EXPECT_EQ(sim.get("ipv4", "gw"), "0123456789abcdef");
}

} // namespace
