// Local login detection from `who -u`, with a stand-in `who` found on PATH,
// and the child set-up every command of the daemon runs with.
#include <csignal>
#include <cstring>
#include <sys/wait.h>

#include "daemon_test_util.h"
#include "qovixhostswd.h"
#include "qyra_spawn.h"
#include "qyra_local_login.h"
#include "qyra_log.h"

namespace {

class DaemonLocalLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *path = getenv("PATH");
        m_saved_path = path ? path : "";
        setenv("PATH", (m_dir.path() + ":/usr/bin:/bin").c_str(), 1);
        qyra_log_init('d', QYRA_LOG_LEVEL_DEBUG);
    }
    void TearDown() override { setenv("PATH", m_saved_path.c_str(), 1); }

    // A `who` that prints the text (and ignores its arguments).
    void who_set(const std::string &text)
    {
        file_write(m_dir / "who.out", text);
        file_write(m_dir / "who", "#!/bin/sh\ncat '" + (m_dir / "who.out") + "'\n", 0755);
    }
    cTEST_DIR m_dir;
    std::string m_saved_path;
};

struct sWHO_CASE {
    const char *name;
    std::string output;
    int result;
    std::string user;
};

} // namespace

TEST_F(DaemonLocalLogin, WhoTable)
{
    const std::string w250(250, 'w');
    const sWHO_CASE cases[] = {
        {"login screen first, then a terminal line",
         "(unknown) :0           2026-01-01 10:00   ?          1111 (:0)\n"
         "name2    pts/1        2026-01-01 10:01   .          2222 (:0)\n",
         0, ""},
        {"display login", "name1    :0           2026-01-01 10:00   ?          1234 (:0)\n", 1,
         "name1"},
        {"terminal from a local display",
         "name2    pts/1        2026-01-01 10:00   .          2345 (:0.0)\n", 1, "name2"},
        {"remote logins only",
         "rem1     pts/2        2026-01-01 10:00 00:05        3456 (192.168.1.5)\n"
         "rem2     pts/3        2026-01-01 10:00 00:05        3457 (host.example)\n",
         0, ""},
        {"empty output", "", 0, ""},
        {"display after a tab", "tab\t:12\n", 1, "tab"},
        {"no blank before the colon", "glued:0 2026-01-01 10:00\n", 0, ""},
        {"word only", "lonely\n", 0, ""},
        {"leading dash is still a name", "-dash    :0   2026-01-01 10:00 ? 1 (:0)\n", 1, "-dash"},
        // A word of 250 characters is no display word; the terminal test takes
        // its first 199 characters.
        {"long word on a display line", w250 + " :0   2026-01-01 10:00 ? 1 (:0)\n", 1,
         std::string(199, 'w')},
        {"long word without an origin", w250 + " :0   2026-01-01 10:00 ? 1\n", 0, ""},
        {"second line decides", "rem1 pts/2 x (10.0.0.1)\nname3 :1 x\n", 1, "name3"},
    };
    for (const sWHO_CASE &c : cases) {
        SCOPED_TRACE(c.name);
        who_set(c.output);
        // A name from an earlier check does not outlive a result of 0.
        char user[QYRA_USER_NAME_SIZE] = "earlier";
        int result = is_user_logged_in_locally(user);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(std::string(user), c.user);
    }
}

TEST_F(DaemonLocalLogin, DecidingLineStandsWhateverWhoDoesAfterIt)
{
    // `who` failing, or ended by SIGPIPE when the reading end closes after
    // the deciding line with much more output to come.
    const std::string screen = "echo '(unknown) :0          2026-01-01 10:00   ?          1111 (:0)'\n";
    const std::string user = "echo 'tester   :0           2026-01-01 10:00   ?          1234 (:0)'\n";
    const struct {
        const char *name;
        std::string script;
        int result;
        const char *user;
    } cases[] = {
        {"login screen, then exit 1", screen + "exit 1\n", 0, ""},
        {"login screen, then SIGPIPE", screen + "exec yes 0123456789abcdef\n", 0, ""},
        {"login screen, then killed", screen + "kill -KILL $$\n", 0, ""},
        {"user, then SIGPIPE", user + "exec yes 0123456789abcdef\n", 1, "tester"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        file_write(m_dir / "who", "#!/bin/sh\n" + c.script, 0755);
        char name[QYRA_USER_NAME_SIZE] = "earlier";
        cLOG_CAPTURE log;
        EXPECT_EQ(is_user_logged_in_locally(name), c.result);
        EXPECT_STREQ(name, c.user);
        EXPECT_FALSE(log.has("Unable to determine whether user logged in locally!"));
    }
}

TEST_F(DaemonLocalLogin, FirstDecidingLineEndsTheReadAndIsLogged)
{
    who_set("rem1 pts/2 x (10.0.0.1)\n"
            "name1    :0           2026-01-01 10:00   ?          1234 (:0)\n"
            "name2    :1           2026-01-01 10:00   ?          1235 (:1)\n");
    cLOG_CAPTURE log;
    char user[QYRA_USER_NAME_SIZE] = "";
    EXPECT_EQ(is_user_logged_in_locally(user), 1);
    EXPECT_STREQ(user, "name1");
    EXPECT_TRUE(log.has("'who -u' data: rem1 pts/2 x (10.0.0.1)"));
    EXPECT_TRUE(log.has("user name1 logged in locally :0"));
    EXPECT_EQ(log.text().find("name2"), std::string::npos);

    who_set("name2    pts/1        2026-01-01 10:00   .          2345 (:0.0)\n");
    EXPECT_EQ(is_user_logged_in_locally(user), 1);
    EXPECT_TRUE(log.has("user name2 logged in locally"));
}

TEST_F(DaemonLocalLogin, WhoThatCannotRunIsUnknown)
{
    char user[QYRA_USER_NAME_SIZE] = "before";
    cLOG_CAPTURE log;
    // No `who` on PATH at all.
    setenv("PATH", m_dir.path().c_str(), 1);
    EXPECT_EQ(is_user_logged_in_locally(user), -1);
    EXPECT_TRUE(log.has("popen() failed, code=2 (No such file or directory)"));
    EXPECT_TRUE(log.has("Unable to determine whether user logged in locally!"));
    // A `who` that is there but cannot be executed.
    file_write(m_dir / "who", "#!/bin/sh\necho 'x :0'\n", 0644);
    EXPECT_EQ(is_user_logged_in_locally(user), -1);
    EXPECT_STREQ(user, "before");
    // A `who` that fails without naming anyone (unreadable login records, say)
    // has not said that nobody is logged in.
    file_write(m_dir / "who", "#!/bin/sh\nexit 1\n", 0755);
    EXPECT_EQ(is_user_logged_in_locally(user), -1);
    file_write(m_dir / "who", "#!/bin/sh\nkill -KILL $$\n", 0755);
    EXPECT_EQ(is_user_logged_in_locally(user), -1);
    // A line that decides stands, whatever the status after it.
    file_write(m_dir / "who", "#!/bin/sh\necho 'named :0'\nexit 1\n", 0755);
    EXPECT_EQ(is_user_logged_in_locally(user), 1);
    EXPECT_STREQ(user, "named");
}

TEST_F(DaemonLocalLogin, CheckAnswersWithoutWaitingForWho)
{
    // `who` answers once the file GO exists: until then the check is pending.
    const std::string go = m_dir / "GO";
    file_write(m_dir / "who",
               "#!/bin/sh\nwhile [ ! -e '" + go + "' ]; do sleep 0.02; done\n"
               "echo 'tester   :0           2026-01-01 10:00   ?          1234 (:0)'\n",
               0755);
    char user[QYRA_USER_NAME_SIZE] = "";
    {
        cQYRA_LOCAL_LOGIN_CHECK check;
        EXPECT_FALSE(check.running());
        ASSERT_EQ(check.start(), 0);
        EXPECT_TRUE(check.running());
        EXPECT_EQ(check.result_take(user, false), QYRA_LOGIN_CHECK_PENDING);
        EXPECT_EQ(check.result_take(user, false), QYRA_LOGIN_CHECK_PENDING);
        file_write(go, "");
        int result = QYRA_LOGIN_CHECK_PENDING;
        for (int i = 0; i < 1000 && result == QYRA_LOGIN_CHECK_PENDING; i++) {
            usleep(10000);
            result = check.result_take(user, false);
        }
        EXPECT_EQ(result, 1);
        EXPECT_STREQ(user, "tester");
        EXPECT_FALSE(check.running());
    }
    // A check given up while `who` still runs leaves no process behind.
    unlink(go.c_str());
    {
        cQYRA_LOCAL_LOGIN_CHECK check;
        ASSERT_EQ(check.start(), 0);
        EXPECT_EQ(check.result_take(user, false), QYRA_LOGIN_CHECK_PENDING);
    }
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(DaemonLocalLogin, ChildrenStartWithDefaultsWhateverTheDaemonRunsWith)
{
    // The daemon runs with umask 0 and ignores SIGHUP, SIGTSTP, SIGTTIN and
    // SIGTTOU; a blocked signal must not reach the child blocked either.
    mode_t old_mask = umask(0);
    struct sigaction ign = {};
    ign.sa_handler = SIG_IGN;
    struct sigaction old_hup, old_tstp;
    sigaction(SIGHUP, &ign, &old_hup);
    sigaction(SIGTSTP, &ign, &old_tstp);
    sigset_t block, old_set;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR2);
    sigprocmask(SIG_BLOCK, &block, &old_set);

    char sh[] = "/bin/sh";
    char opt[] = "-c";
    char script[] = "umask; grep -E '^Sig(Blk|Ign)' /proc/self/status";
    char *const argv[] = {sh, opt, script, nullptr};
    pid_t pid = -1;
    int fd = -1;
    ASSERT_EQ(qyra_spawn(argv, &pid, &fd), 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    std::string out = fd_read_all(fd);
    int status = -1;
    EXPECT_EQ(qyra_spawn_wait(pid, &status), 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    sigprocmask(SIG_SETMASK, &old_set, nullptr);
    sigaction(SIGHUP, &old_hup, nullptr);
    sigaction(SIGTSTP, &old_tstp, nullptr);
    umask(old_mask);
    EXPECT_EQ(out, "0022\nSigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");

    // An exec failure is reported by the spawn itself, and the child reaped.
    char missing[] = "/nonexistent/qovix_none";
    char *const bad[] = {missing, nullptr};
    EXPECT_EQ(qyra_spawn(bad, &pid, nullptr), -ENOENT);
    EXPECT_EQ(qyra_spawn_wait(-1, nullptr), -ECHILD);
}

TEST_F(DaemonLocalLogin, UnknownStateBringsBackOnlyAUserStillConfirmed)
{
    // Pass after pass of the supervision loop: what `who -u` does, and the
    // state and user the pass goes on with. A logout, whether to the login
    // screen or to an empty `who` output, leaves nobody to fall back on.
    const std::string login = "tester   :0           2026-01-01 10:00   ?          1234 (:0)\n";
    const std::string screen = "(unknown) :0          2026-01-01 10:00   ?          1111 (:0)\n";
    const std::string fails = "#!/bin/sh\nexit 1\n";
    const struct {
        const char *name;
        std::vector<std::pair<std::string, bool>> passes; // output, or script when true
        int state;
        const char *user; // checked when the state is 1
    } cases[] = {
        {"logged in, then unknown", {{login, false}, {fails, true}}, 1, "tester"},
        {"logout by an empty output, then unknown",
         {{login, false}, {"", false}, {fails, true}},
         -1,
         nullptr},
        {"logout to the login screen, then unknown",
         {{login, false}, {screen, false}, {fails, true}},
         -1,
         nullptr},
        {"unknown from the start", {{fails, true}}, -1, nullptr},
        {"empty output, then logged in again", {{login, false}, {"", false}, {login, false}}, 1,
         "tester"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        char user[QYRA_USER_NAME_SIZE] = "";
        char confirmed[QYRA_USER_NAME_SIZE] = "";
        int state = -7;
        cLOG_CAPTURE log;
        for (const auto &pass : c.passes) {
            if (pass.second)
                file_write(m_dir / "who", pass.first, 0755);
            else
                who_set(pass.first);
            state = login_state_get(user, confirmed);
        }
        log.stop();
        EXPECT_EQ(state, c.state);
        if (c.user) {
            EXPECT_STREQ(user, c.user);
        }
    }
}
