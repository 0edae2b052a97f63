// The start command and the X authority script: argv exactly as built, the
// quoting of the su line, hostile values, run results and the SIGINT rule.
#include <algorithm>
#include <csignal>
#include <dlfcn.h>
#include <cstring>

#include "daemon_test_util.h"
#include "qovixhostswd.h"
#include "qovixhostswd_run.h"
#include "qyra_spawn.h"
#include "qyra_log.h"
#include "sim_client.h"

namespace {

sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT config_make(const char *path, const char *options,
                                              const char *log_dir)
{
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT c;
    memset(&c, 0, sizeof c);
    c.DaemonEnable = 1;
    snprintf(c.LogDirLocation, sizeof c.LogDirLocation, "%s", log_dir);
    c.LogFileSize = 2;
    c.DaemonLogLevel = 3;
    c.HostSWLogLevel = 4;
    snprintf(c.HostSWOptions, sizeof c.HostSWOptions, "%s", options);
    snprintf(c.HostSWPath, sizeof c.HostSWPath, "%s", path);
    c.HostSWLoginStartDelay = 10;
    c.HostSWRestartDelay = 1;
    c.DaemonXAuthDelay = 5;
    return c;
}

// What a POSIX shell makes of the line: its words, read back NUL-separated.
std::vector<std::string> shell_words(const std::string &line)
{
    std::string script = "printf '%s\\0' " + line;
    char sh[] = "/bin/sh";
    char opt[] = "-c";
    std::vector<char> text(script.begin(), script.end());
    text.push_back('\0');
    char *const argv[] = {sh, opt, text.data(), nullptr};
    pid_t pid = -1;
    int fd = -1;
    std::vector<std::string> words;
    if (qyra_spawn(argv, &pid, &fd) != 0)
        return words;
    std::string out = fd_read_all(fd);
    qyra_spawn_wait(pid, nullptr);
    size_t start = 0;
    for (size_t end; (end = out.find('\0', start)) != std::string::npos; start = end + 1)
        words.push_back(out.substr(start, end - start));
    return words;
}

// While set, sleep(3) of this program only records its argument.
std::vector<unsigned> *g_sleep_calls = nullptr;
// While set too, each recorded sleep also notes how many lines this file had
// then (the runs of a start script that counts them).
std::vector<size_t> *g_sleep_runs = nullptr;
std::string g_runs_file;

size_t line_count(const std::string &path);

} // namespace

// Stands in for the C library's sleep in this test program; passes through
// to it unless a test records.
extern "C" unsigned int sleep(unsigned int seconds)
{
    if (g_sleep_calls) {
        g_sleep_calls->push_back(seconds);
        if (g_sleep_runs)
            g_sleep_runs->push_back(line_count(g_runs_file));
        return 0;
    }
    using sleep_fn = unsigned int (*)(unsigned int);
    static sleep_fn real = (sleep_fn)dlsym(RTLD_NEXT, "sleep");
    return real(seconds);
}

namespace {

size_t line_count(const std::string &path)
{
    std::string text = file_read(path);
    return (size_t)std::count(text.begin(), text.end(), '\n');
}

const char *const k_hostile[] = {
    "plain",
    "it's",
    "say \"hi\"",
    "a;touch MARKER",
    "$(touch MARKER)",
    "`touch MARKER`",
    "two  blanks ",
    "-leading",
    "'\\''",
    "$HOME ${PATH} *",
    "",
};

class DaemonRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        qyra_log_init('d', QYRA_LOG_LEVEL_DEBUG);
        m_cwd = open(".", O_RDONLY | O_DIRECTORY);
        // Markers of injected commands would land here.
        ASSERT_EQ(chdir(m_dir.path().c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_FALSE(file_exists(m_dir / "MARKER"));
        (void)!fchdir(m_cwd);
        close(m_cwd);
    }
    cTEST_DIR m_dir;
    int m_cwd = -1;
};

} // namespace

TEST_F(DaemonRun, QuotedWordsSurviveTheShellByteForByte)
{
    std::vector<std::string> values(std::begin(k_hostile), std::end(k_hostile));
    EXPECT_EQ(shell_words(shell_join(values)), values);
    EXPECT_EQ(shell_quote("it's"), "'it'\\''s'");
}

TEST_F(DaemonRun, StartCommandArguments)
{
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT c = config_make("/opt/q", "-dt 1", "/var/log/qovix");
    std::vector<std::string> expected = {"/opt/q/qovix_starthostsw",
                                         "-e",
                                         "/opt/q/qovix_agent",
                                         "-x",
                                         "XA",
                                         "-o",
                                         "-ll4 -dt 1 -ld /var/log/qovix -ls 2",
                                         "-w",
                                         "10"};
    EXPECT_EQ(start_cmd_build(c, "XA", 10), expected);

    // Empty options leave two blanks between the level and -ld.
    c = config_make("/usr/bin", "", "logs");
    EXPECT_EQ(start_cmd_build(c, "not_found", 1)[6], "-ll4  -ld logs -ls 2");

    // As root the start command runs itself; for a user, through su -c with
    // one line that a shell turns back into the same arguments.
    std::vector<std::string> start = start_cmd_build(c, "not_found", 1);
    EXPECT_EQ(run_cmd_build(start, nullptr), start);
    EXPECT_EQ(run_cmd_build(start, ""), start);
    std::vector<std::string> su = run_cmd_build(start, "bob");
    ASSERT_EQ(su.size(), 4u);
    EXPECT_EQ(su[0], "su");
    EXPECT_EQ(su[1], "bob");
    EXPECT_EQ(su[2], "-c");
    EXPECT_EQ(shell_words(su[3]), start);
}

TEST_F(DaemonRun, HostileValuesReachTheScriptUnchanged)
{
    for (const char *value : k_hostile) {
        SCOPED_TRACE(value);
        std::string dir = std::string("/opt/") + value;
        sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT c = config_make(dir.c_str(), value, value);
        std::vector<std::string> start = start_cmd_build(c, value, 3);
        EXPECT_EQ(start[0], dir + "/qovix_starthostsw");
        EXPECT_EQ(start[4], value);
        EXPECT_EQ(start[6], "-ll4 " + std::string(value) + " -ld " + value + " -ls 2");
        EXPECT_EQ(shell_words(run_cmd_build(start, "bob")[3]), start);
    }
}

TEST_F(DaemonRun, CommandsLongerThanAnyBufferRunWhole)
{
    // A line far past 400 characters is built and run whole, never cut.
    std::string options(99, 'o');
    std::string dir = "/" + std::string(398, 'p');
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT c = config_make(dir.c_str(), options.c_str(), dir.c_str());
    std::string xauth(499, 'x');
    std::vector<std::string> start = start_cmd_build(c, xauth.c_str(), 1);
    std::string line = run_cmd_build(start, "bob")[3];
    EXPECT_GT(line.size(), 1400u);
    EXPECT_EQ(shell_words(line), start);
}

struct sRUN_CASE {
    const char *script;
    int result;
    const char *line; // expected log message, or null
};

TEST_F(DaemonRun, RunResults)
{
    const sRUN_CASE cases[] = {
        {"exit 0", 0, nullptr},
        {"exit 3", 0, "/bin/sh exited with status 3"},
        {"kill -INT $$", 1, "Host SW Received signal: qovix daemon exiting."},
        {"kill -QUIT $$", 1, "Host SW Received signal: qovix daemon exiting."},
        {"kill -TERM $$", 0, "/bin/sh ended by signal 15"},
        // SIGINT to the script's child only: the script ends normally.
        {"sh -c 'kill -INT $$'; exit 0", 0, nullptr},
    };
    for (const sRUN_CASE &c : cases) {
        SCOPED_TRACE(c.script);
        cLOG_CAPTURE log;
        EXPECT_EQ(run_cmd({"/bin/sh", "-c", c.script}, "shown text"), c.result);
        EXPECT_TRUE(log.has("Executing [shown text]"));
        if (c.line) {
            EXPECT_TRUE(log.has(c.line));
        }
    }
    cLOG_CAPTURE log;
    EXPECT_EQ(run_cmd({"/nonexistent/qovix_starthostsw"}, "x"), 0);
    EXPECT_TRUE(log.has(
        "unable to run /nonexistent/qovix_starthostsw, code=2 (No such file or directory)"));
}

TEST_F(DaemonRun, DaemonIgnoresInterruptsOnlyWhileItWaits)
{
    struct sigaction before;
    sigaction(SIGINT, nullptr, &before);
    // The command interrupts its parent, the waiting daemon, which survives.
    EXPECT_EQ(run_cmd({"/bin/sh", "-c", "kill -INT $PPID; kill -QUIT $PPID; exit 0"}, "x"), 0);
    struct sigaction after;
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(DaemonRun, XAuthorityValue)
{
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT c = config_make(m_dir.path().c_str(), "", "logs");
    std::string script = m_dir / "qovix_xauthority";
    char xauth[QYRA_HOSTSW_XAUTH_SIZE] = QYRA_HOSTSW_XAUTH_UNKNOWN;

    // The last line wins; a last line without a newline keeps its last character.
    file_write(script,
               "#!/bin/sh\necho other\necho XAUTHORITY=/first\n"
               "printf 'export XAUTHORITY=/home/u/.Xauthority'\n",
               0755);
    cLOG_CAPTURE log;
    get_xauthority(0, xauth, c);
    EXPECT_STREQ(xauth, "/home/u/.Xauthority");
    EXPECT_TRUE(log.has("sleep 0 seconds"));
    EXPECT_TRUE(log.has("other"));
    EXPECT_TRUE(log.has("XAUTHORITY cookie found, 19 characters"));
    EXPECT_TRUE(log.has("Done."));
    // The value may be a secret cookie: never in the log in the clear.
    EXPECT_EQ(log.text().find("/home/u/.Xauthority"), std::string::npos);
    EXPECT_EQ(log.text().find("/first"), std::string::npos);

    // The value is what follows the line's first '=', whatever comes later.
    file_write(script, "#!/bin/sh\necho 'A=b XAUTHORITY=/x'\n", 0755);
    get_xauthority(0, xauth, c);
    EXPECT_STREQ(xauth, "b XAUTHORITY=/x");

    // Nothing after the '=': the value stays.
    file_write(script, "#!/bin/sh\necho XAUTHORITY=\n", 0755);
    get_xauthority(-1, xauth, c);
    EXPECT_STREQ(xauth, "b XAUTHORITY=/x");

    // Hostile text arrives byte for byte and runs nothing.
    file_write(script, "#!/bin/sh\necho 'XAUTHORITY=-x $(touch MARKER);`touch MARKER`'\"'\"' \"'\n",
               0755);
    get_xauthority(0, xauth, c);
    EXPECT_STREQ(xauth, "-x $(touch MARKER);`touch MARKER`' \"");

    // A value too long to hand on is refused whole, and no part of it is logged.
    std::string secret = "S" + std::string(600, 'k') + "TAIL";
    file_write(script, "#!/bin/sh\necho 'XAUTHORITY=" + secret + "'\n", 0755);
    get_xauthority(0, xauth, c);
    EXPECT_STREQ(xauth, "-x $(touch MARKER);`touch MARKER`' \"");
    EXPECT_TRUE(log.has("XAUTHORITY value of 605 characters is too long, ignored"));
    EXPECT_EQ(log.text().find("kkkkkkkk"), std::string::npos);
    EXPECT_EQ(log.text().find("TAIL"), std::string::npos);

    // A line longer than any buffer with the key well past its start: the
    // value is handed on whole.
    std::string value = "/run/" + std::string(440, 'c') + "TAIL";
    file_write(script, "#!/bin/sh\necho '" + std::string(588, '#') + " XAUTHORITY=" + value + "'\n",
               0755);
    get_xauthority(0, xauth, c);
    EXPECT_EQ(std::string(xauth), value);
    EXPECT_TRUE(log.has("XAUTHORITY cookie found, 449 characters"));
    EXPECT_EQ(log.text().find("ccccccccc"), std::string::npos);

    // A script that cannot run keeps the value.
    unlink(script.c_str());
    get_xauthority(0, xauth, c);
    EXPECT_TRUE(log.has("Command failed."));
    EXPECT_EQ(std::string(xauth), value);
}

// Peak resident memory of this process in kB since the last reset.
long peak_rss_kb()
{
    std::string status = file_read("/proc/self/status");
    size_t at = status.find("VmHWM:");
    return at == std::string::npos ? -1 : strtol(status.c_str() + at + 6, nullptr, 10);
}

TEST_F(DaemonRun, HugeXAuthorityLineIsReadInBoundedPieces)
{
    // 50 MB on one line, once with the key and once without: refused or
    // dropped, never held whole, and the next line is still read.
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT c = config_make(m_dir.path().c_str(), "", "logs");
    file_write(m_dir / "qovix_xauthority",
               "#!/bin/sh\n"
               "printf 'XAUTHORITY=S'; head -c 52428800 /dev/zero | tr '\\0' k; echo TAIL\n"
               "head -c 52428800 /dev/zero | tr '\\0' j; echo\n"
               "echo XAUTHORITY=/ok\n",
               0755);
    char xauth[QYRA_HOSTSW_XAUTH_SIZE] = QYRA_HOSTSW_XAUTH_UNKNOWN;
    // Resets the peak to the current resident size.
    file_write("/proc/self/clear_refs", "5");
    long before = peak_rss_kb();
    cLOG_CAPTURE log;
    get_xauthority(0, xauth, c);
    log.stop();
    long grown = peak_rss_kb() - before;
    EXPECT_STREQ(xauth, "/ok");
    EXPECT_TRUE(log.has("XAUTHORITY value of 52428805 characters is too long, ignored"));
    EXPECT_TRUE(log.has("line of 52428800 characters dropped"));
    EXPECT_EQ(log.text().find("kkkk"), std::string::npos);
    EXPECT_EQ(log.text().find("jjjj"), std::string::npos);
    EXPECT_GE(before, 0);
    EXPECT_LT(grown, 4096) << "peak resident memory grew by " << grown << " kB";
}

TEST(DaemonRead, XAuthorityLineRead)
{
    // The head holds 999 characters; the value after the line's first '='
    // 499, wherever it stands in the line. Longer parts are only counted.
    const std::string k = "XAUTHORITY=";
    const std::string v450(450, 'v'), v499(499, 'v'), v500(500, 'v');
    const std::string p588(588, 'p'), p999(999, 'p'), p1200(1200, 'p');
    const struct {
        const char *name;
        std::string input;
        size_t head_len, len;
        bool key, eq;
        size_t value_len;
        std::string value;
    } cases[] = {
        {"empty line", "\n", 0, 0, false, false, 0, ""},
        {"plain", "abc\n", 3, 3, false, false, 0, ""},
        {"no newline at the end", "abc", 3, 3, false, false, 0, ""},
        {"head full", p999 + "\n", 999, 999, false, false, 0, ""},
        {"head overflows", p999 + "qq\n", 999, 1001, false, false, 0, ""},
        {"key and value", k + "/x\n", 13, 13, true, true, 2, "/x"},
        {"first '=' decides", "A=b " + k + "/x\n", 17, 17, true, true, 15, "b " + k + "/x"},
        {"'=' without the key", "A=b\n", 3, 3, false, true, 1, "b"},
        {"key broken by a repeat", "XXAUTHORITY=1\n", 13, 13, true, true, 1, "1"},
        {"value of 499", k + v499 + "\n", 510, 510, true, true, 499, v499},
        {"value of 500", k + v500 + "\n", 511, 511, true, true, 500, ""},
        // A key past the start of a line longer than the head: the value whole.
        {"value crossing the head's end", p588 + k + v450 + "\n", 999, 1049, true, true, 450, v450},
        {"key beyond the head", p1200 + k + "/far\n", 999, 1215, true, true, 4, "/far"},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.name);
        bool ended = t.input.back() == '\n';
        std::string text = t.input + (ended ? "next\n" : "");
        FILE *in = fmemopen(text.data(), text.size(), "r");
        ASSERT_NE(in, nullptr);
        sQYRA_HOSTSW_XAUTH_LINE line;
        ASSERT_TRUE(xauth_line_read(in, &line));
        EXPECT_EQ(strlen(line.head), t.head_len);
        EXPECT_EQ(std::string(line.head), t.input.substr(0, t.head_len));
        EXPECT_EQ(line.len, t.len);
        EXPECT_EQ(line.key, t.key);
        EXPECT_EQ(line.eq, t.eq);
        EXPECT_EQ(line.value_len, t.value_len);
        EXPECT_EQ(std::string(line.value), t.value);
        // The rest of the stream is untouched: the next line, then the end.
        if (ended) {
            ASSERT_TRUE(xauth_line_read(in, &line));
            EXPECT_STREQ(line.head, "next");
        }
        EXPECT_FALSE(xauth_line_read(in, &line));
        fclose(in);
    }
}

TEST(DaemonLoop, DelayTable)
{
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT c = config_make("/usr/bin", "", "logs");
    const struct {
        int prev, now, start, xauth;
    } cases[] = {
        {1, 1, 1, 0},  // still logged in: restart delay, no X authority wait
        {0, 0, 1, 5},  // still nobody: restart delay, X authority wait
        {0, 1, 10, 5}, // fresh login: login delay, X authority wait
        {1, 0, 1, 5},  // logout: restart delay, X authority wait
        {-1, 1, 10, 5},
    };
    for (const auto &t : cases) {
        int start = -7, xauth = -7;
        pass_delays_get(t.prev, t.now, c, &start, &xauth);
        EXPECT_EQ(start, t.start) << t.prev << "->" << t.now;
        EXPECT_EQ(xauth, t.xauth) << t.prev << "->" << t.now;
    }
}

TEST(DaemonLoop, UsersSuMayRunAs)
{
    qyra_log_init('d', QYRA_LOG_LEVEL_ERROR);
    const struct {
        const char *user;
        int result;
    } cases[] = {{"", -1},          {"-", -1},       {"-c", -1},    {"(unknown)", -1},
                 {"(unknownx", -1}, {"bob", 0},      {"bob-x", 0},  {"(bob)", 0}};
    cLOG_CAPTURE log;
    for (const auto &t : cases)
        EXPECT_EQ(run_user_check(t.user), t.result) << t.user;
    EXPECT_TRUE(log.has("refusing to run the agent as user '-c'"));
    EXPECT_EQ(run_user_check(nullptr), -1);

    EXPECT_TRUE(is_root_user("root"));
    EXPECT_FALSE(is_root_user("nobody"));
    EXPECT_FALSE(is_root_user("qovix_no_such_user"));
}

TEST_F(DaemonRun, NextPassComesOneSecondAfterTheAgentEnds)
{
    // Nobody logged in; the start script counts its runs and ends by SIGINT
    // on its second, which ends the loop. The sleeps are recorded, with the
    // runs the script had made by then.
    cQOVIX_SIM sim;
    const std::string saved_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (m_dir.path() + ":/usr/bin:/bin").c_str(), 1);
    file_write(m_dir / "who", "#!/bin/sh\nexit 0\n", 0755);
    file_write(m_dir / "qovix_xauthority", "#!/bin/sh\necho XAUTHORITY=/x\n", 0755);
    g_runs_file = m_dir / "runs";
    file_write(m_dir / "qovix_starthostsw",
               "#!/bin/sh\necho \"$*\" >>'" + g_runs_file +
                   "'\n[ $(wc -l <'" + g_runs_file + "') -lt 2 ] || kill -INT $$\n",
               0755);
    const std::string conf = m_dir / "qovixhostswd.conf";
    file_write(conf, "DaemonLogLevel=0\nLogDirLocation=" + (m_dir / "logs") + "\nHostSWPath=" +
                         m_dir.path() + "\nDaemonXAuthDelay=5\nHostSWRestartDelay=7\n");
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT config;
    get_config(&config, conf.c_str());
    char xauth[QYRA_HOSTSW_XAUTH_SIZE] = QYRA_HOSTSW_XAUTH_UNKNOWN;

    std::vector<unsigned> calls;
    std::vector<size_t> runs;
    g_sleep_calls = &calls;
    g_sleep_runs = &runs;
    cLOG_CAPTURE log;
    int rv;
    {
        cQYRA_QOVIX_LINK link;
        rv = supervise(link, config, xauth, conf.c_str());
    }
    log.stop();
    g_sleep_calls = nullptr;
    g_sleep_runs = nullptr;
    setenv("PATH", saved_path.c_str(), 1);

    EXPECT_EQ(rv, 0);
    EXPECT_EQ(line_count(g_runs_file), 2u);
    // Each pass waits for the X authority value; between the first run's end
    // and the second pass, one second.
    EXPECT_EQ(calls, (std::vector<unsigned>{5, 1, 5}));
    EXPECT_EQ(runs, (std::vector<size_t>{0, 1, 1}));
    // The start delay the script was given is the restart delay, not a sleep.
    EXPECT_NE(file_read(g_runs_file).find("-w 7\n"), std::string::npos) << file_read(g_runs_file);
}

TEST(DaemonLoop, SleepOfZeroOrLessSleepsNotAtAll)
{
    // -1 read as unsigned would sleep for 136 years. The calls of sleep(3)
    // are recorded, not slept.
    std::vector<unsigned> calls;
    g_sleep_calls = &calls;
    daemon_sleep(-1);
    daemon_sleep(INT32_MIN);
    daemon_sleep(0);
    std::vector<unsigned> none = calls;
    daemon_sleep(3);
    g_sleep_calls = nullptr;
    EXPECT_EQ(none, std::vector<unsigned>{});
    EXPECT_EQ(calls, std::vector<unsigned>{3});
}
