// Local login detection from `who -u`, with a stand-in `who` found on PATH,
// and the child set-up every command of the daemon runs with.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/syscall.h>
#include <sys/wait.h>

#include "daemon_test_util.h"
#include "qovixhostswd.h"
#include "qyra_spawn.h"
#include "qyra_local_login.h"
#include "qyra_log.h"

namespace {
// Counts the waits that block, while a test asks for it.
std::atomic<bool> g_blocking_waits_watch{false};
std::atomic<int> g_blocking_waits{0};
} // namespace

// Every waitpid of this program passes here, so that a test can tell whether
// a caller that must never block waited for a child.
extern "C" pid_t waitpid(pid_t pid, int *status, int options)
{
    if (g_blocking_waits_watch && !(options & WNOHANG))
        g_blocking_waits++;
    return (pid_t)syscall(SYS_wait4, pid, status, options, nullptr);
}

namespace {

// The state letter of /proc/PID/stat ('Z' for a child not reaped yet), or 0
// when the process is gone.
char proc_state(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t paren = text.rfind(')');
    return paren == std::string::npos || paren + 2 >= text.size() ? 0 : text[paren + 2];
}

// A shell loop that ends once the file exists.
std::string until_exists(const std::string &path)
{
    return "while [ ! -e '" + path + "' ]; do sleep 0.02; done\n";
}

// Asks until done() holds, at most about 10 s; its last answer.
template <typename F> bool poll_until(F done)
{
    for (int i = 0; i < 1000; i++) {
        if (done())
            return true;
        usleep(10000);
    }
    return done();
}

// Asks until the check has answered, at most about 10 s.
int result_await(cQYRA_LOCAL_LOGIN_CHECK &check, char *user)
{
    int result = QYRA_LOGIN_CHECK_PENDING;
    for (int i = 0; i < 1000 && result == QYRA_LOGIN_CHECK_PENDING; i++) {
        usleep(10000);
        result = check.result_take(user, false);
    }
    return result;
}

// Starts a check until one starts (the previous `who` gone), at most about 10 s.
int start_await(cQYRA_LOCAL_LOGIN_CHECK &check)
{
    int rv = check.start();
    for (int i = 0; i < 1000 && rv == 1; i++) {
        usleep(10000);
        rv = check.start();
    }
    return rv;
}

// Reaps every child the tests left behind on purpose.
void children_reap()
{
    while (waitpid(-1, nullptr, 0) > 0) {
    }
}

// A `who` that a check's destructor ended: killed, and either reaped by the
// destructor already (gone) or left for its owner, who then finds it ended by
// SIGKILL. Whichever it is depends on how quickly the child died.
void expect_who_killed(pid_t pid)
{
    ASSERT_GT(pid, 0);
    int status = 0;
    pid_t got = waitpid(pid, &status, 0);
    if (got == -1 && errno == ECHILD) {
        EXPECT_EQ(proc_state(pid), 0) << "reaped by the destructor, so gone";
        return;
    }
    ASSERT_EQ(got, pid) << strerror(errno);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "who ended by itself, status " << status;
}

class DaemonLocalLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *path = getenv("PATH");
        m_saved_path = path ? path : "";
        setenv("PATH", (m_dir.path() + ":/usr/bin:/bin").c_str(), 1);
        qyra_log_init('d', QYRA_LOG_LEVEL_DEBUG);
    }
    // A check may leave its killed `who` for its owner: the test is the owner,
    // and no test hands a child on to the next.
    void TearDown() override
    {
        setenv("PATH", m_saved_path.c_str(), 1);
        children_reap();
    }

    // A `who` that notes its pid in who.pid and then runs the script's body
    // in its own process (exec keeps the pid).
    void who_script_set(const std::string &body)
    {
        file_write(m_dir / "who", "#!/bin/sh\necho $$ >'" + (m_dir / "who.pid") + "'\n" + body,
                   0755);
    }
    pid_t who_pid() { return (pid_t)atoi(file_read(m_dir / "who.pid").c_str()); }
    // Waits until `who` has noted its pid (at most about 10 s; 0 if never).
    pid_t who_pid_await()
    {
        pid_t pid = 0;
        poll_until([&] { return (pid = file_exists(m_dir / "who.pid") ? who_pid() : 0) > 0; });
        return pid;
    }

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
    who_script_set(until_exists(go) +
                   "echo 'tester   :0           2026-01-01 10:00   ?          1234 (:0)'\n");
    char user[QYRA_USER_NAME_SIZE] = "";
    {
        cQYRA_LOCAL_LOGIN_CHECK check;
        EXPECT_FALSE(check.running());
        ASSERT_EQ(check.start(), 0);
        EXPECT_TRUE(check.running());
        EXPECT_EQ(check.result_take(user, false), QYRA_LOGIN_CHECK_PENDING);
        EXPECT_EQ(check.result_take(user, false), QYRA_LOGIN_CHECK_PENDING);
        file_write(go, "");
        EXPECT_EQ(result_await(check, user), 1);
        EXPECT_STREQ(user, "tester");
        EXPECT_FALSE(check.running());
    }
    children_reap();
    // A check given up while `who` still runs kills it and does not wait.
    unlink(go.c_str());
    unlink((m_dir / "who.pid").c_str());
    pid_t waiting = 0;
    g_blocking_waits = 0;
    g_blocking_waits_watch = true;
    {
        cQYRA_LOCAL_LOGIN_CHECK check;
        ASSERT_EQ(check.start(), 0);
        EXPECT_EQ(check.result_take(user, false), QYRA_LOGIN_CHECK_PENDING);
        waiting = who_pid_await();
    }
    g_blocking_waits_watch = false;
    EXPECT_EQ(g_blocking_waits, 0);
    // A `who` left running would now go on and end by itself.
    file_write(go, "");
    expect_who_killed(waiting);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "nothing else left";
}

// Without wait the deciding line is the answer at once: a `who` that lingers
// after it is neither waited for nor joined by a second one, and is reaped
// later, or killed once past the time-out; the destructor does not wait.
TEST_F(DaemonLocalLogin, CheckNeverWaitsForAWhoThatLingers)
{
    // `who` writes its line, notes that in the file SAID, and lingers until
    // the file GO exists.
    const std::string go = m_dir / "GO";
    const std::string said = m_dir / "SAID";
    who_script_set("echo 'tester   :0           2026-01-01 10:00   ?          1234 (:0)'\n"
                   ": >'" + said + "'\n" + until_exists(go));
    char user[QYRA_USER_NAME_SIZE] = "";
    // The answer once the line is there to read: it must not depend on how
    // quickly `who` got to write it, whatever the time-out.
    auto said_take = [&](cQYRA_LOCAL_LOGIN_CHECK &check) {
        poll_until([&] { return file_exists(said); });
        return check.result_take(user, false);
    };
    g_blocking_waits = 0;
    g_blocking_waits_watch = true;
    pid_t first;
    {
        cQYRA_LOCAL_LOGIN_CHECK check(60000);
        ASSERT_EQ(check.start(), 0);
        EXPECT_EQ(result_await(check, user), 1);
        EXPECT_STREQ(user, "tester");
        EXPECT_FALSE(check.running());
        first = who_pid();
        char state = proc_state(first);
        EXPECT_TRUE(state != 0 && state != 'Z') << "who still lingers after the answer: " << state;
        EXPECT_EQ(check.start(), 1) << "never two who at once";
        EXPECT_EQ(check.result_take(user, false), -1) << "no check running";
    }
    g_blocking_waits_watch = false;
    EXPECT_EQ(g_blocking_waits, 0);
    file_write(go, "");
    expect_who_killed(first);
    unlink(go.c_str());

    // Past the time-out the lingering `who` is killed and reaped, and the
    // next check starts.
    unlink(said.c_str());
    {
        cQYRA_LOCAL_LOGIN_CHECK check(300);
        ASSERT_EQ(check.start(), 0);
        EXPECT_EQ(said_take(check), 1);
        first = who_pid();
        unlink(said.c_str()); // the first who has said its line: SAID is the next one's
        EXPECT_EQ(start_await(check), 0);
        EXPECT_EQ(proc_state(first), 0) << "the first who is reaped";
        EXPECT_EQ(said_take(check), 1);
    }
    file_write(go, ""); // nothing left lingering for the end's reap to wait on
}

// A `who` that never tells is given up after the time-out: killed, reaped, an
// unknown state logged, and the next check starts.
TEST_F(DaemonLocalLogin, CheckGivesUpAWhoThatHangs)
{
    who_script_set("exec sleep 20\n");
    char user[QYRA_USER_NAME_SIZE] = "before";
    cQYRA_LOCAL_LOGIN_CHECK check(300);
    pid_t hung;
    {
        cLOG_CAPTURE log;
        ASSERT_EQ(check.start(), 0);
        // Its pid is known before it is given up, however slowly it started.
        hung = who_pid_await();
        ASSERT_GT(hung, 0);
        EXPECT_EQ(result_await(check, user), -1);
        EXPECT_STREQ(user, "before");
        EXPECT_FALSE(check.running());
        EXPECT_TRUE(log.has("'who -u' has not answered in 300 ms, stopped"));
        EXPECT_TRUE(log.has("Unable to determine whether user logged in locally!"));
    }
    // Given up is killed then, not at the next start: it ends (reaped, or left
    // for the next call) long before its 20 s.
    char state = 0;
    EXPECT_TRUE(poll_until([&] { return (state = proc_state(hung)) == 0 || state == 'Z'; }))
        << "the hung who still runs: " << state;
    who_set("(unknown) :0          2026-01-01 10:00   ?          1111 (:0)\n");
    EXPECT_EQ(start_await(check), 0);
    EXPECT_EQ(proc_state(hung), 0) << "the hung who is reaped";
    // The next check's answer is not about the time-out: taken with wait.
    EXPECT_EQ(check.result_take(user, true), 0);
}

// With no check running, nothing is reaped: another child of the caller (the
// lock utility, say) stays its owner's to wait for.
TEST_F(DaemonLocalLogin, CheckReapsOnlyItsOwnWho)
{
    char tru[] = "/bin/true";
    char *const argv[] = {tru, nullptr};
    pid_t other = -1;
    ASSERT_EQ(qyra_spawn(argv, &other, nullptr), 0);
    for (int i = 0; i < 1000 && proc_state(other) != 'Z'; i++)
        usleep(10000);
    ASSERT_EQ(proc_state(other), 'Z');
    char user[QYRA_USER_NAME_SIZE] = "";
    cQYRA_LOCAL_LOGIN_CHECK check;
    EXPECT_EQ(check.result_take(user, false), -1);
    EXPECT_EQ(qyra_spawn_wait(other, nullptr), 0);
}

// The login check reads without blocking: only its own end of the pipe is
// non-blocking, the child writes to one that blocks.
TEST_F(DaemonLocalLogin, NonBlockingOutputIsTheReadersEndOnly)
{
    char sh[] = "/bin/sh";
    char opt[] = "-c";
    char script[] = "grep '^flags' /proc/self/fdinfo/1";
    char *const argv[] = {sh, opt, script, nullptr};
    sQYRA_SPAWN child;
    child.out_pipe = true;
    child.out_nonblock = true;
    ASSERT_EQ(qyra_spawn_start(argv, &child), 0);
    EXPECT_NE(fcntl(child.out_fd, F_GETFL) & O_NONBLOCK, 0);
    // Waited for first: its output is all in the pipe then.
    EXPECT_EQ(qyra_spawn_wait(child.pid, nullptr), 0);
    std::string out = fd_read_all(child.out_fd);
    // The octal flags of the child's standard output: O_NONBLOCK is 04000.
    unsigned long flags = strtoul(out.c_str() + out.find_first_of("0123456789"), nullptr, 8);
    EXPECT_EQ(flags & 04000, 0u) << out;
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
