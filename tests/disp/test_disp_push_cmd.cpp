// Running helper programs without a shell: argument vector, merged output,
// bounded lines, exit status, clean child state.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "qyra_cmd.h"

namespace {

struct sRUN {
    int rc;
    int code;
    std::vector<std::string> lines;
};

sRUN run(const std::vector<std::string> &argv, size_t line_max = QYRA_CMD_LINE_MAX)
{
    sRUN r{0, -99, {}};
    r.rc = qyra_cmd_run(argv, [&](const char *l) { r.lines.emplace_back(l); }, &r.code,
                        line_max);
    return r;
}

sRUN sh(const std::string &script, size_t line_max = QYRA_CMD_LINE_MAX)
{
    return run({"/bin/sh", "-c", script}, line_max);
}

TEST(QyraCmd, ArgumentsReachTheProgramWhole)
{
    const std::string odd = "a b'c;$(touch /nonexistent/x) \"q\" *";
    sRUN r = run({"/usr/bin/printf", "%s|%s\n", odd, ""});
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0], odd + "|");
}

TEST(QyraCmd, StdoutAndStderrShareOnePipeInOrder)
{
    sRUN r = sh("echo one; echo two >&2; echo three; printf last");
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"one", "two", "three", "last"}));
}

TEST(QyraCmd, StdoutAloneWithStderrApart)
{
    // More than a pipe's capacity on standard error before the first output
    // line: both pipes are read, neither blocks the program.
    std::vector<std::string> out, err;
    int code = -99;
    int rc = qyra_cmd_run_out(
        {"/bin/sh", "-c",
         "i=0; while [ $i -lt 20000 ]; do echo err$i >&2; i=$((i+1)); done; "
         "echo one; echo 'Display' >&2; echo two; printf 'abcdefgh' >&2; exit 4"},
        [&](const char *l) { out.emplace_back(l); }, [&](const char *l) { err.emplace_back(l); },
        &code, 6);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(out, (std::vector<std::string>{"one", "two"}));
    ASSERT_EQ(err.size(), 20002u);
    EXPECT_EQ(err[19999], "err199");
    EXPECT_EQ(err[20000], "Displa");
    EXPECT_EQ(err[20001], "abcdef");

    // Without a receiver the error lines are read and dropped.
    out.clear();
    EXPECT_EQ(qyra_cmd_run_out({"/bin/sh", "-c", "echo gone >&2; echo kept"},
                               [&](const char *l) { out.emplace_back(l); }, nullptr, nullptr),
              0);
    EXPECT_EQ(out, std::vector<std::string>{"kept"});
}

TEST(QyraCmd, LongLinesAreCutAndTheirRestDropped)
{
    // Lines of 5, 6, 7 and 12 bytes with a bound of 6; the last has no newline.
    sRUN r = sh("printf 'abcde\\nabcdef\\nabcdefg\\nxy\\nABCDEFGHIJKL'", 6);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"abcde", "abcdef", "abcdef", "xy", "ABCDEF"}));
}

TEST(QyraCmd, LongOutputIsReadToTheEnd)
{
    // More than a pipe's capacity: the child must not block on a full pipe.
    sRUN r = sh("i=0; while [ $i -lt 20000 ]; do echo line$i; i=$((i+1)); done");
    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.lines.size(), 20000u);
    EXPECT_EQ(r.lines.back(), "line19999");
}

TEST(QyraCmd, ExitStatusAndSignal)
{
    EXPECT_EQ(sh("exit 3").code, 3);
    EXPECT_EQ(sh("exit 0").code, 0);
    EXPECT_EQ(sh("kill -TERM $$").code, 128 + SIGTERM);
}

TEST(QyraCmd, MissingProgramIsNotStarted)
{
    int code = -99;
    int lines = 0;
    errno = 0;
    int rc = qyra_cmd_run({"/nonexistent/xrandr", "--help"}, [&](const char *) { lines++; },
                          &code);
    EXPECT_EQ(rc, -500);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(code, -99);

    EXPECT_EQ(qyra_cmd_run({}, nullptr, nullptr), -500);
    EXPECT_EQ(errno, EINVAL);
}

TEST(QyraCmd, NoShellSearchOrExpansion)
{
    // A bare name is not looked up on PATH and a command text is not a program.
    EXPECT_EQ(run({"sh", "-c", "true"}).rc, -500);
    EXPECT_EQ(run({"/bin/true; touch /nonexistent/x"}).rc, -500);
}

TEST(QyraCmd, ChildStartsWithDefaultSignalsNoMaskAndNoExtraDescriptors)
{
    // The caller ignores SIGINT and SIGPIPE, blocks SIGUSR1 and holds an
    // inheritable descriptor; the child sees none of it.
    struct sigaction ign = {};
    ign.sa_handler = SIG_IGN;
    struct sigaction old_int, old_pipe;
    sigaction(SIGINT, &ign, &old_int);
    sigaction(SIGPIPE, &ign, &old_pipe);
    sigset_t usr1, old_mask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigprocmask(SIG_BLOCK, &usr1, &old_mask);
    int fd = open("/dev/null", O_RDONLY); // no O_CLOEXEC

    sRUN r = sh("grep -E '^(SigIgn|SigBlk)' /proc/self/status; ls /proc/self/fd | tr '\\n' ' '; echo; "
                "read x; echo \"stdin=$?\"");

    close(fd);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGPIPE, &old_pipe, nullptr);

    ASSERT_EQ(r.rc, 0);
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[0], "SigBlk:\t0000000000000000");
    EXPECT_EQ(r.lines[1], "SigIgn:\t0000000000000000");
    // ls itself holds one more descriptor for the directory it lists.
    EXPECT_EQ(r.lines[2], "0 1 2 3 ");
    EXPECT_EQ(r.lines[3], "stdin=1"); // /dev/null: end of input at once
}

TEST(QyraCmd, TextForLogQuotesOnlyWhereNeeded)
{
    EXPECT_EQ(qyra_cmd_text({"/usr/bin/xrandr", "-display", ":0.0", "--mode", "1920x1080"}),
              "/usr/bin/xrandr -display :0.0 --mode 1920x1080");
    EXPECT_EQ(qyra_cmd_text({"a b'c;$(x)", ""}), "'a b'\\''c;$(x)' ''");
}

} // namespace
