// The settings store: the read rule over the local and the global file, the
// per-client groups, the setters' immediate writes, the monitor records, the
// kernel-version gate and the MAC texts that may name a group.
#include <functional>
#include <string>
#include <sys/utsname.h>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "qyra_cfg.h"
#include "test_util.h"

namespace {
// Two spellings of a client MAC: dashes with uppercase hex and colons with lowercase. MAC_A's text
// is the group name used in the files' [00-11-22-33-44-AA/...] sections.
const char MAC_A[] = "00-11-22-33-44-AA";
const char MAC_B[] = "00:11:22:33:44:bb";

// Binds a settings key to its getter and setter and to the value the getter gives when no file
// holds the key, so one loop can cover every feature key.
struct sGETTER {
    const char *key;
    void (cQYRA_CFG::*get)(const char *, int *);
    void (cQYRA_CFG::*set)(const char *, unsigned);
    int def;
};

// Tests index k_features[0] as the repeat rate and [1] as the repeat delay, so the order matters.
const sGETTER k_features[] = {
    {"ClientKeyboardRepeatRate", &cQYRA_CFG::get_repeat_rate_setting,
     &cQYRA_CFG::set_repeat_rate_setting, 100},
    {"ClientKeyboardRepeatDelay", &cQYRA_CFG::get_repeat_delay_setting,
     &cQYRA_CFG::set_repeat_delay_setting, 300},
    {"ClientKeyboardRepeatEnable", &cQYRA_CFG::get_repeat_en_setting,
     &cQYRA_CFG::set_repeat_en_setting, 0},
    {"LocalCursorFade", &cQYRA_CFG::get_lcur_fade_setting, &cQYRA_CFG::set_lcur_fade_setting, 1},
    {"LocalCursorVisibility", &cQYRA_CFG::get_lcur_vis_setting, &cQYRA_CFG::set_lcur_vis_setting,
     0},
    // The running kernel is newer than 2.6.30, so the tablet key is read.
    {"LocalTabletEnable", &cQYRA_CFG::get_ltab_en_setting, &cQYRA_CFG::set_ltab_en_setting, 1},
    {"LocalCursorKeyboardEnable", &cQYRA_CFG::get_lcur_lkbd_en_setting,
     &cQYRA_CFG::set_lcur_lkbd_en_setting, 1},
};
} // namespace

// Gives each test its own temporary directory with global and local file paths; no file exists
// until the test or a setter writes one.
class CfgStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_global = m_tmp.file("global.conf");
        m_local = m_tmp.file("local.conf");
    }
    void open_store(cQYRA_CFG &cfg) { cfg.init(m_global, m_local); }
    // v starts at -12345 so that a getter which leaves its output untouched shows up as a
    // mismatch.
    int get(cQYRA_CFG &cfg, const sGETTER &g, const char *mac)
    {
        int v = -12345;
        (cfg.*g.get)(mac, &v);
        return v;
    }

    cTEMP_DIR m_tmp;
    std::string m_global;
    std::string m_local;
};

TEST_F(CfgStore, NoFilesGiveTheDefaults)
{
    cQYRA_CFG cfg;
    open_store(cfg);
    for (const sGETTER &g : k_features)
        EXPECT_EQ(get(cfg, g, MAC_A), g.def) << g.key;
    EXPECT_FALSE(cfg.get_ws_lock());

    // Texts start non-empty and numbers at -1, so the checks see every output overwritten even
    // when nothing is stored.
    wxString vendor = "x", product = "x", serial = "x";
    int sx = -1, sy = -1, px = -1, py = -1, mon = -1;
    cfg.get_monitor_info(MAC_A, 1, vendor, product, serial, &sx, &sy, &px, &py, &mon);
    EXPECT_TRUE(vendor.empty() && product.empty() && serial.empty());
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    // Mon reads 255 when absent, while the other monitor numbers read 0.
    EXPECT_EQ(mon, 255);
    int monitors = -1, screens = -1;
    cfg.get_monitor_screen_counts(MAC_A, &monitors, &screens);
    EXPECT_EQ(monitors, 0);
    EXPECT_EQ(screens, 0);
    // Reading never writes.
    EXPECT_FALSE(file_exists(m_local));
}

TEST_F(CfgStore, GlobalValueForAllClientsLocalValuePerClient)
{
    // A root key in the global file applies to every MAC; LockWorkstation sits in the plain
    // [Features] group.
    file_write(m_global, "ClientKeyboardRepeatRate=50\n[Features]\nLockWorkstation=1\n");
    cQYRA_CFG cfg;
    open_store(cfg);
    EXPECT_EQ(get(cfg, k_features[0], MAC_A), 50);
    EXPECT_EQ(get(cfg, k_features[0], MAC_B), 50);
    EXPECT_TRUE(cfg.get_ws_lock());

    // The setter writes only into MAC_A's group, so MAC_B still falls back to the global root
    // value.
    cfg.set_repeat_rate_setting(MAC_A, 80);
    EXPECT_EQ(get(cfg, k_features[0], MAC_A), 80);
    EXPECT_EQ(get(cfg, k_features[0], MAC_B), 50);
    // The global file is never written.
    EXPECT_EQ(file_read(m_global), "ClientKeyboardRepeatRate=50\n[Features]\nLockWorkstation=1\n");
}

TEST_F(CfgStore, LocalRootEntryWinsOverGlobal)
{
    // Both files hold a root entry; the local one is taken.
    file_write(m_global, "ClientKeyboardRepeatDelay=400\n");
    file_write(m_local, "ClientKeyboardRepeatDelay=500\n");
    cQYRA_CFG cfg;
    open_store(cfg);
    EXPECT_EQ(get(cfg, k_features[1], MAC_A), 500);
}

struct sFALLBACK_CASE {
    const char *name;
    const char *local;
    int expected;
    // Cases that name no getter use the local cursor fade getter.
    void (cQYRA_CFG::*get)(const char *, int *) = &cQYRA_CFG::get_lcur_fade_setting;
};

// A case shows as its name in the test's output.
void PrintTo(const sFALLBACK_CASE &c, std::ostream *os)
{
    *os << c.name;
}

// Reuses CfgStore's temporary files and adds the case as a parameter.
class CfgFallback : public CfgStore, public ::testing::WithParamInterface<sFALLBACK_CASE> {};

TEST_P(CfgFallback, StoredValueCountsAsMissing)
{
    file_write(m_local, GetParam().local);
    cQYRA_CFG cfg;
    open_store(cfg);
    int v = -1;
    (cfg.*GetParam().get)(MAC_A, &v);
    EXPECT_EQ(v, GetParam().expected);
}

// The cases trace the read order: client group, then local root, then built-in default. A stored
// sentinel (255 for fade, 10000000 for the rate) or a text that is not a whole number is skipped
// to the next level. Example: "SentinelToRoot" has 255 in the group and 0 at the root, so it reads
// 0.
INSTANTIATE_TEST_SUITE_P(
    ReadRule, CfgFallback,
    ::testing::Values(
        sFALLBACK_CASE{"SentinelToDefault", "[00-11-22-33-44-AA/Features]\nLocalCursorFade=255\n", 1},
        sFALLBACK_CASE{"SentinelToRoot",
                       "LocalCursorFade=0\n[00-11-22-33-44-AA/Features]\nLocalCursorFade=255\n", 0},
        sFALLBACK_CASE{"NotANumberToRoot",
                       "LocalCursorFade=0\n[00-11-22-33-44-AA/Features]\nLocalCursorFade=abc\n", 0},
        sFALLBACK_CASE{"NotANumberToDefault", "[00-11-22-33-44-AA/Features]\nLocalCursorFade=1x\n",
                       1},
        sFALLBACK_CASE{"ClientValueWins",
                       "LocalCursorFade=1\n[00-11-22-33-44-AA/Features]\nLocalCursorFade=0\n", 0},
        // The repeat rate's sentinel is 10000000: a stored 255 is a real rate.
        sFALLBACK_CASE{"RateOf255IsKept",
                       "ClientKeyboardRepeatRate=50\n"
                       "[00-11-22-33-44-AA/Features]\nClientKeyboardRepeatRate=255\n",
                       255, &cQYRA_CFG::get_repeat_rate_setting},
        sFALLBACK_CASE{"RateSentinelToRoot",
                       "ClientKeyboardRepeatRate=50\n"
                       "[00-11-22-33-44-AA/Features]\nClientKeyboardRepeatRate=10000000\n",
                       50, &cQYRA_CFG::get_repeat_rate_setting},
        sFALLBACK_CASE{"RateSentinelToDefault",
                       "[00-11-22-33-44-AA/Features]\nClientKeyboardRepeatRate=10000000\n", 100,
                       &cQYRA_CFG::get_repeat_rate_setting}),
    [](const ::testing::TestParamInfo<sFALLBACK_CASE> &i) { return std::string(i.param.name); });

TEST_F(CfgStore, EverySetterIsOnDiskAtOnce)
{
    // Each setter is checked through a second store that reads the files again, so a value held
    // only in memory would fail. value grows from 7, giving each key a distinct number.
    cQYRA_CFG writer;
    open_store(writer);
    unsigned value = 7;
    for (const sGETTER &g : k_features) {
        (writer.*g.set)(MAC_A, value);
        // A second store reads the files afresh.
        cQYRA_CFG reader;
        open_store(reader);
        EXPECT_EQ(get(reader, g, MAC_A), (int)value) << g.key;
        // MAC_B still reads the default: the write went only into MAC_A's group.
        EXPECT_EQ(get(reader, g, MAC_B), g.def) << g.key;
        value++;
    }

    writer.set_ws_lock(true);
    {
        cQYRA_CFG reader;
        open_store(reader);
        EXPECT_TRUE(reader.get_ws_lock());
    }

    writer.set_monitor_screen_counts(MAC_A, 2, 1);
    // Monitor texts come from the monitors themselves: a '$' is no variable.
    writer.set_monitor_info(MAC_A, 1, "VEN", "1234", "SN $HOME${USER}5", 1920, 1080, -10, 20, 2);
    cQYRA_CFG reader;
    open_store(reader);
    int monitors = 0, screens = 0;
    reader.get_monitor_screen_counts(MAC_A, &monitors, &screens);
    EXPECT_EQ(monitors, 2);
    EXPECT_EQ(screens, 1);
    wxString vendor, product, serial;
    int sx, sy, px, py, mon;
    reader.get_monitor_info(MAC_A, 1, vendor, product, serial, &sx, &sy, &px, &py, &mon);
    EXPECT_EQ(vendor, "VEN");
    EXPECT_EQ(product, "1234");
    EXPECT_EQ(serial, "SN $HOME${USER}5");
    EXPECT_EQ(sx, 1920);
    EXPECT_EQ(sy, 1080);
    // Negative positions are stored and read back with their sign.
    EXPECT_EQ(px, -10);
    EXPECT_EQ(py, 20);
    EXPECT_EQ(mon, 2);
}

TEST_F(CfgStore, DeleteMonitorDataRemovesOnlyThatClient)
{
    cQYRA_CFG cfg;
    open_store(cfg);
    // MAC_B gets the same monitor data, so the test sees that delete_mon_data touches only MAC_A.
    for (const char *mac : {MAC_A, MAC_B}) {
        cfg.set_monitor_screen_counts(mac, 2, 2);
        cfg.set_monitor_info(mac, 1, "A", "B", "C", 800, 600, 0, 0, 1);
        cfg.set_monitor_info(mac, 2, "D", "E", "F", 800, 600, 800, 0, 2);
    }
    cfg.set_repeat_rate_setting(MAC_A, 90);
    cfg.delete_mon_data(MAC_A, 4);

    cQYRA_CFG reader;
    open_store(reader);
    int monitors = -1, screens = -1;
    // Afterwards MAC_A reads as having no monitors, and its monitor 2 reads the empty defaults
    // with Mon 255.
    reader.get_monitor_screen_counts(MAC_A, &monitors, &screens);
    EXPECT_EQ(monitors, 0);
    EXPECT_EQ(screens, 0);
    wxString v, p, s;
    int sx, sy, px, py, mon;
    reader.get_monitor_info(MAC_A, 2, v, p, s, &sx, &sy, &px, &py, &mon);
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(mon, 255);
    reader.get_monitor_screen_counts(MAC_B, &monitors, &screens);
    EXPECT_EQ(monitors, 2);
    // The repeat rate in MAC_A's Features group survives, so the delete reaches monitor data only.
    EXPECT_EQ(get(reader, k_features[0], MAC_A), 90);
}

struct sMAC_CASE {
    const char *mac;
    bool ok;
};

TEST(CfgMac, OnlyPlainMacTextsNameAGroup)
{
    // Accepted: six pairs of hex digits in either case, joined by '-' or ':' in any mix. Refused:
    // empty text, five groups, a three-digit group, a non-hex digit, '_' or '/' separators, a
    // trailing '/', a leading blank and a path-climbing text.
    const sMAC_CASE cases[] = {
        {"00-11-22-33-44-55", true},  {"aa:BB:cc:DD:ee:FF", true}, {"00-11:22-33:44-55", true},
        {"", false},                  {"00-11-22-33-44", false},   {"00-11-22-33-44-555", false},
        {"00-11-22-33-44-5G", false}, {"00_11_22_33_44_55", false}, {"../../../../x", false},
        {"00-11-22/33-44-55", false}, {"00-11-22-33-44-55/", false}, {" 0-11-22-33-44-55", false},
    };
    for (const sMAC_CASE &c : cases)
        EXPECT_EQ(cQYRA_CFG::is_client_mac_ok(c.mac), c.ok) << "'" << c.mac << "'";
    EXPECT_FALSE(cQYRA_CFG::is_client_mac_ok(nullptr));
}

TEST_F(CfgStore, BadMacNeitherReadsNorWritesClientKeys)
{
    // A group that a crafted MAC text could reach.
    file_write(m_local, "LocalCursorFade=0\n[Features]\nLockWorkstation=0\n"
                        "[x/Features]\nLocalCursorFade=7\n");
    // The text is kept to show later that no setter or delete changed the file.
    const std::string before = file_read(m_local);
    cQYRA_CFG cfg;
    open_store(cfg);
    // "x" names a group present in the file, "../x" and "/" could leave a group's path, and ""
    // names none; each must be refused for both reading and writing.
    for (const char *mac : {"x", "../x", "/", ""}) {
        int v = -1;
        cfg.get_lcur_fade_setting(mac, &v);
        EXPECT_EQ(v, 0) << mac; // the root value, never the group's
        cfg.set_lcur_fade_setting(mac, 9);
        cfg.set_monitor_screen_counts(mac, 1, 1);
        cfg.set_monitor_info(mac, 1, "A", "B", "C", 1, 1, 0, 0, 1);
        cfg.delete_mon_data(mac, 4);
    }
    EXPECT_EQ(file_read(m_local), before);
    // LockWorkstation=0 in the plain [Features] group still reads false.
    EXPECT_FALSE(cfg.get_ws_lock());
}

struct sKERNEL_CASE {
    const char *release;
    bool at_least_2_6_30;
};

TEST(CfgKernel, ReleaseTextGate)
{
    const sKERNEL_CASE cases[] = {
        {"2.6.29", false},        {"2.6.30", true},         {"2.6.32-5-amd64", true},
        {"3.0.0", true},          {"2.7", true},            {"2.6", false},
        {"2.5.99", false},        {"1.99.99", false},       {"6.1.0-18-amd64", true},
        {"2.6.30-rc1", true},     {"", false},              {"abc", false},
        {"2.6.29.99", false},     {"99999999999.0.0", true},
    };
    for (const sKERNEL_CASE &c : cases)
        EXPECT_EQ(cQYRA_CFG::is_release_equal_or_newer(c.release, 2, 6, 30), c.at_least_2_6_30)
            << c.release;

    // The optional last argument receives the numbers parsed from the release text: 2, 6 and 32
    // here.
    int host[3] = {0, 0, 0};
    cQYRA_CFG::is_release_equal_or_newer("2.6.32-5-amd64", 2, 6, 30, host);
    EXPECT_EQ(host[0], 2);
    EXPECT_EQ(host[1], 6);
    EXPECT_EQ(host[2], 32);
}

TEST(CfgKernel, RunningKernelMatchesItsReleaseText)
{
    struct utsname u;
    ASSERT_EQ(uname(&u), 0);
    cQYRA_CFG cfg;
    // The member check must agree with the static check on uname's release for each patch level,
    // including levels below and above 30.
    for (int patch : {0, 6, 30, 99})
        EXPECT_EQ(cfg.is_kernel_version_equal_or_newer(2, 6, patch),
                  cQYRA_CFG::is_release_equal_or_newer(u.release, 2, 6, patch));
}

// Every integer key, on every read path, takes a stored number only when it
// fits an int; anything else reads as missing.
struct sRANGE_CASE {
    const char *what;
    std::string local;
    // Runs one getter on a freshly opened store and returns the value under test.
    std::function<int(cQYRA_CFG &)> read;
    int expected;
};

TEST_F(CfgStore, IntegersOutsideTheIntRangeReadAsMissing)
{
    // delay builds a reader for one MAC's repeat delay; counts and monitor pick one output of the
    // two-count and five-number getters.
    auto delay = [](const char *mac) {
        return [mac](cQYRA_CFG &c) { int v = -1; c.get_repeat_delay_setting(mac, &v); return v; };
    };
    auto counts = [](int which) {
        return [which](cQYRA_CFG &c) {
            int m = -1, s = -1;
            c.get_monitor_screen_counts(MAC_A, &m, &s);
            return which == 0 ? m : s;
        };
    };
    auto monitor = [](int which) {
        return [which](cQYRA_CFG &c) {
            wxString v, p, s;
            int f[5] = {-1, -1, -1, -1, -1};
            c.get_monitor_info(MAC_A, 1, v, p, s, &f[0], &f[1], &f[2], &f[3], &f[4]);
            return f[which];
        };
    };
    const std::string mon_a = "[00-11-22-33-44-AA/Monitors]\n";
    const std::string mon_a1 = "[00-11-22-33-44-AA/Monitors/Monitor1]\n";
    // 2^31-1 and -2^31 are the accepted limits, while 2^31 and -2^31-1 read as missing. An
    // out-of-range client value falls to the root entry (50), an out-of-range root value to the
    // default 300, monitor fields to 0 and Mon to 255. -2^31 is written as -2147483647 - 1 because
    // the literal 2147483648 does not fit an int.
    const sRANGE_CASE cases[] = {
        // A MAC text that names no group: only the root entry or the default.
        {"root 2^32, bad MAC", "ClientKeyboardRepeatDelay=4294967296\n", delay("x"), 300},
        {"root -2^31-1, bad MAC", "ClientKeyboardRepeatDelay=-2147483649\n", delay("x"), 300},
        {"root 2^31-1, bad MAC", "ClientKeyboardRepeatDelay=2147483647\n", delay("x"), 2147483647},
        // A client value out of range falls back to the root entry.
        {"client 2^32", "ClientKeyboardRepeatDelay=50\n[00-11-22-33-44-AA/Features]\n"
                        "ClientKeyboardRepeatDelay=4294967296\n", delay(MAC_A), 50},
        {"root 2^32, good MAC", "ClientKeyboardRepeatDelay=4294967296\n", delay(MAC_A), 300},
        {"MonitorCount", (mon_a + "MonitorCount=99999999999\n"), counts(0), 0},
        {"ScreenCount", (mon_a + "ScreenCount=-4294967297\n"), counts(1), 0},
        {"MonitorCount -2^31", (mon_a + "MonitorCount=-2147483648\n"), counts(0),
         -2147483647 - 1},
        {"SizeX", (mon_a1 + "SizeX=4294967297\n"), monitor(0), 0},
        {"SizeY", (mon_a1 + "SizeY=99999999999999999999\n"), monitor(1), 0},
        {"PositionX", (mon_a1 + "PositionX=-2147483649\n"), monitor(2), 0},
        {"PositionY", (mon_a1 + "PositionY=2147483648\n"), monitor(3), 0},
        {"Mon", (mon_a1 + "Mon=4294967296\n"), monitor(4), 255},
        {"Mon in range", (mon_a1 + "Mon=3\n"), monitor(4), 3},
    };
    // Each case rewrites the local file and opens a new store, so no case sees an earlier case's
    // data.
    for (const sRANGE_CASE &c : cases) {
        file_write(m_local, c.local);
        cQYRA_CFG cfg;
        open_store(cfg);
        EXPECT_EQ(c.read(cfg), c.expected) << c.what;
    }
}
