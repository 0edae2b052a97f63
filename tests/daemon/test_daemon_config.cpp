// The daemon's configuration file: line rule, defaults, accumulation, record.
#include <climits>
#include <cstddef>
#include <cstring>

#include "daemon_test_util.h"
#include "qovixhostswd_config.h"
#include "qyra_log.h"

namespace {

// The table as the program starts with it (constant-initialized, so this copy
// is taken before any test changes it).
struct sTABLE_COPY {
    sQYRA_HOSTSW_DAEMON_CONFIG_ENTRY_STRUCT e[QYRA_HOSTSW_DAEMON_CONFIG_ENTRIES];
};
const sTABLE_COPY k_defaults = [] {
    sTABLE_COPY c;
    memcpy(c.e, config_lookup_table, sizeof c.e);
    return c;
}();

class DaemonConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        memcpy(config_lookup_table, k_defaults.e, sizeof k_defaults.e);
        qyra_log_init('d', QYRA_LOG_LEVEL_DEBUG);
    }
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT read(const std::string &text)
    {
        std::string path = m_dir / "qovixhostswd.conf";
        file_write(path, text);
        sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT config;
        memset(&config, 0xA5, sizeof config);
        get_config(&config, path.c_str());
        return config;
    }
    cTEST_DIR m_dir;
};

void expect_defaults(const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &c)
{
    EXPECT_EQ(c.DaemonEnable, 1);
    EXPECT_STREQ(c.LogDirLocation, "/var/log/qovix");
    EXPECT_EQ(c.LogFileSize, 2);
    EXPECT_EQ(c.DaemonLogLevel, 3);
    EXPECT_EQ(c.DaemonStartDelay, 1);
    EXPECT_EQ(c.HostSWLogLevel, 3);
    EXPECT_STREQ(c.HostSWOptions, "");
    EXPECT_STREQ(c.HostSWPath, "/usr/bin");
    EXPECT_EQ(c.HostSWLoginStartDelay, 10);
    EXPECT_EQ(c.HostSWRestartDelay, 1);
    EXPECT_EQ(c.DaemonXAuthDelay, 5);
    EXPECT_EQ(c.DaemonRootQovixAgent, 0);
}

} // namespace

TEST_F(DaemonConfig, MissingOrEmptyFileGivesTheDefaults)
{
    cLOG_CAPTURE log;
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT config;
    std::string missing = m_dir / "none.conf";
    get_config(&config, missing.c_str());
    EXPECT_TRUE(log.has("Unable to open daemon config file " + missing));
    log.stop();
    expect_defaults(config);
    expect_defaults(read(""));
    expect_defaults(read("\n   \n#DaemonEnable=0\n"));
}

// One line, the entry it sets and the value it reads as.
struct sLINE_CASE {
    const char *line;
    const char *key;
    const char *text; // expected text entry, or null for an integer entry
    int value;
};

TEST_F(DaemonConfig, LineRule)
{
    const std::string long_line = "HostSWOptions=" + std::string(485, 'o') + "HostSWRestartDelay=9";
    const sLINE_CASE cases[] = {
        {"HostSWRestartDelay = 7\n", "HostSWRestartDelay", nullptr, 7},
        {"HostSWPath = /opt/x\n", "HostSWPath", " /opt/x", 0},
        {"HostSWOptions=a=b\n", "HostSWOptions", "a", 0},
        {"HostSWOptions=-dt 1 -x  \n", "HostSWOptions", "-dt 1 -x  ", 0},
        {"==HostSWRestartDelay==7\n", "HostSWRestartDelay", nullptr, 7},
        {"\tHostSWRestartDelay\t7\n", "HostSWRestartDelay", nullptr, 7},
        {"HostSWRestartDelay=7", "HostSWRestartDelay", nullptr, 7}, // no newline at the end
        {"LogFileSize=abc\n", "LogFileSize", nullptr, 0},
        {"LogFileSize=5MB\n", "LogFileSize", nullptr, 5},
        {"LogFileSize= -3\n", "LogFileSize", nullptr, -3},
        {"LogFileSize=99999999999\n", "LogFileSize", nullptr, INT_MAX},
        // Comments, unknown keys and keys in other case change nothing.
        {"#DaemonEnable=0\n", "DaemonEnable", nullptr, 1},
        {" #DaemonEnable=0\n", "DaemonEnable", nullptr, 1},
        {"daemonenable=0\n", "DaemonEnable", nullptr, 1},
        {"DAEMONENABLE=0\n", "DaemonEnable", nullptr, 1},
        // An integer key without a value keeps its entry; a text key empties.
        {"DaemonEnable\n", "DaemonEnable", nullptr, 1},
        {"DaemonEnable=\n", "DaemonEnable", nullptr, 1},
        {"DaemonEnable = \n", "DaemonEnable", nullptr, 1},
        {"DaemonEnable=x\n", "DaemonEnable", nullptr, 0},
        {"HostSWPath=\n", "HostSWPath", "", 0},
        // The last line of a key wins.
        {"HostSWRestartDelay=3\nHostSWRestartDelay=4\n", "HostSWRestartDelay", nullptr, 4},
    };
    for (const sLINE_CASE &c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        read(c.line);
        int idx = get_field_name_index(c.key);
        ASSERT_GE(idx, 0);
        if (c.text)
            EXPECT_STREQ(config_lookup_table[idx].text, c.text);
        else
            EXPECT_EQ(config_lookup_table[idx].value, c.value);
    }

    // A line longer than 499 characters: the rest is a line of its own.
    SetUp();
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT config = read(long_line + "\n");
    EXPECT_EQ(config.HostSWRestartDelay, 9);
    EXPECT_EQ(std::string(config.HostSWOptions), std::string(99, 'o'));

}

TEST_F(DaemonConfig, DirectoryLongerThanItsFieldIsRefused)
{
    // A directory cut short would name another one: a value of more than 399
    // characters is refused, the entry keeps its previous value and an error
    // line names the key. 399 characters still fit.
    const struct {
        const char *key;
        size_t offset; // of the record field
    } keys[] = {
        {"LogDirLocation", offsetof(sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT, LogDirLocation)},
        {"HostSWPath", offsetof(sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT, HostSWPath)},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.key);
        SetUp();
        const std::string fits = "/" + std::string(398, 'f');
        const std::string key = k.key;
        sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT config = read(key + "=" + fits + "\n");
        EXPECT_EQ(std::string((const char *)&config + k.offset), fits);

        for (size_t len : {400, 450}) {
            std::string value = "/" + std::string(len - 1, 'x');
            cLOG_CAPTURE log;
            config = read(key + "=" + value + "\n");
            log.stop();
            EXPECT_EQ(std::string((const char *)&config + k.offset), fits);
            EXPECT_TRUE(log.has(key + " value of " + std::to_string(len) +
                                " characters is longer than 399, previous value kept"));
        }
        // Refused from the start: the default stays.
        SetUp();
        config = read(key + "=" + std::string(450, 'x') + "\n");
        EXPECT_EQ(std::string((const char *)&config + k.offset),
                  k_defaults.e[get_field_name_index(k.key)].text);
    }
    // HostSWOptions is still cut to its field (see LineRule).
}

TEST_F(DaemonConfig, RemovedKeysKeepTheirLastValue)
{
    read("HostSWOptions=-dt 1\nHostSWRestartDelay=6\nDaemonXAuthDelay=2\n");
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT config = read("DaemonXAuthDelay=3\n");
    EXPECT_STREQ(config.HostSWOptions, "-dt 1");
    EXPECT_EQ(config.HostSWRestartDelay, 6);
    EXPECT_EQ(config.DaemonXAuthDelay, 3);

    // A file that cannot be read keeps everything too.
    std::string missing = m_dir / "none.conf";
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT again;
    get_config(&again, missing.c_str());
    EXPECT_EQ(memcmp(&again, &config, sizeof config), 0);
}

TEST_F(DaemonConfig, RecordsOfTheSameTableCompareEqual)
{
    // Text fields are zero-filled after the text, whatever the record held.
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT a = read("HostSWPath=/opt/x\n");
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT b;
    memset(&b, 0x5A, sizeof b);
    std::string path = m_dir / "qovixhostswd.conf";
    get_config(&b, path.c_str());
    EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(a.HostSWPath[sizeof a.HostSWPath - 1], '\0');
    EXPECT_EQ(a.HostSWPath[8], '\0');
}

TEST_F(DaemonConfig, FieldIndexAndItsLogLines)
{
    cLOG_CAPTURE log;
    EXPECT_EQ(get_field_name_index("DaemonEnable"), 0);
    EXPECT_EQ(get_field_name_index("DaemonRootQovixAgent"), 11);
    EXPECT_EQ(get_field_name_index("HostSWPath"), 7);
    EXPECT_EQ(get_field_name_index("HostSWPat"), -1);
    EXPECT_TRUE(log.has("matched field 'DaemonRootQovixAgent' at index 11"));
    EXPECT_TRUE(log.has("failed to find 'HostSWPat'"));
    read("Unknown=1\nHostSWPath=/x\n");
    EXPECT_TRUE(log.has("Processing field name: Unknown"));
    EXPECT_TRUE(log.has("returned idx -1, skipping line: Unknown"));
    EXPECT_TRUE(log.has("value = /x"));
}

TEST_F(DaemonConfig, DumpLogsThreeLines)
{
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT config =
        read("HostSWOptions=-dt 1\nHostSWPath=/opt/q\nDaemonRootQovixAgent=1\n");
    qyra_log_init('d', QYRA_LOG_LEVEL_INFO);
    cLOG_CAPTURE log;
    dump_config(&config);
    std::vector<std::string> lines = log.messages();
    log.stop();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Log Directory: /var/log/qovix, Max Size: 2 MB");
    EXPECT_EQ(lines[1], "Daemon: Log level 3, Enable 1, Delay 1, xAuth 5 ");
    EXPECT_EQ(lines[2], "/opt/q/qovix_agent: start delay 10/1, log level 3, Options: -dt 1");

    qyra_log_init('d', QYRA_LOG_LEVEL_ERROR);
    cLOG_CAPTURE quiet;
    dump_config(&config);
    EXPECT_EQ(quiet.text(), "");
}
