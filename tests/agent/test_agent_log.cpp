// The agent's log file: rotation at the size limit, the directory as given,
// the level rules and the hand-over of buffered output at a rotation. Each
// case runs the log object in a child process, since it takes over standard
// output and standard error.
#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "qovix_agent_log.h"
#include "qyra_log.h"
#include "test_util.h"

namespace {
constexpr long long MB = 1048576;

std::string chain_file(const std::string &dir, int n)
{
    return dir + "/qovixhostsw." + std::to_string(n) + ".log";
}

// .0 of the given size (sparse), .1 to .4 holding their own number.
void chain_make(const std::string &dir, long long size0)
{
    int fd = open(chain_file(dir, 0).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size0), 0);
    close(fd);
    for (int n = 1; n <= 4; n++)
        file_write(chain_file(dir, n), std::to_string(n));
}

// Silences the child's own terminal output before the log object exists.
void quiet()
{
    int fd = open("/dev/null", O_WRONLY);
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
}
} // namespace

struct sROTATION_CASE {
    const char *name;
    long long size0;
    bool rotates;
};

class AgentLogRotation : public ::testing::TestWithParam<sROTATION_CASE> {};

TEST_P(AgentLogRotation, ShiftsTheChainOnlyPastTheLimit)
{
    const sROTATION_CASE &c = GetParam();
    cTEMP_DIR tmp;
    // A directory holding a blank and both kinds of quote is moved and opened
    // as it is.
    std::string dir = tmp.file("log dir 'q\" x");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    chain_make(dir, c.size0);

    int rc = run_in_child([&] {
        quiet();
        cQOVIX_AGENT_LOG log(QYRA_LOG_LEVEL_INFO, dir.c_str(), 2);
        QYRA_LOG_INFO("marker line");
        return 0;
    });
    ASSERT_EQ(rc, 0);

    std::string current = file_read(chain_file(dir, 0));
    EXPECT_NE(current.find("marker line"), std::string::npos);
    if (c.rotates) {
        EXPECT_EQ(file_size(chain_file(dir, 1)), c.size0); // the old .0
        EXPECT_EQ(file_read(chain_file(dir, 2)), "1");
        EXPECT_EQ(file_read(chain_file(dir, 3)), "2");
        EXPECT_EQ(file_read(chain_file(dir, 4)), "3"); // the old .4 is gone
        EXPECT_LT(current.size(), 4096u);               // a fresh .0
    } else {
        EXPECT_GT(file_size(chain_file(dir, 0)), c.size0); // appended to
        for (int n = 1; n <= 4; n++)
            EXPECT_EQ(file_read(chain_file(dir, n)), std::to_string(n));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boundary, AgentLogRotation,
    ::testing::Values(sROTATION_CASE{"Empty", 0, false}, sROTATION_CASE{"ExactlyTheLimit", 2 * MB, false},
                      sROTATION_CASE{"OneByteOver", 2 * MB + 1, true},
                      sROTATION_CASE{"ThreeMB", 3 * MB, true}),
    [](const ::testing::TestParamInfo<sROTATION_CASE> &i) { return std::string(i.param.name); });

TEST(AgentLog, SizeInMegabytesRoundsUp)
{
    cTEMP_DIR tmp;
    const long long sizes[] = {0, 1, MB, MB + 1, 5 * MB};
    const int expected[] = {0, 1, 1, 2, 5};
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; i++) {
        int mb = run_in_child([&] {
            quiet();
            // A limit that never rotates; level 3 opens the file.
            cQOVIX_AGENT_LOG log(QYRA_LOG_LEVEL_INFO, tmp.path().c_str(), 100);
            truncate(log.log_file(), sizes[i]);
            return log.logsize();
        });
        EXPECT_EQ(mb, expected[i]) << "size " << sizes[i];
    }
}

TEST(AgentLog, LevelZeroOpensNothing)
{
    cTEMP_DIR tmp;
    int rc = run_in_child([&] {
        quiet();
        cQOVIX_AGENT_LOG log(QYRA_LOG_LEVEL_NONE, tmp.path().c_str(), 2);
        return m_log_level;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(file_exists(chain_file(tmp.path(), 0)));
}

TEST(AgentLog, FileIsSharedWithAgentsOfOtherUsers)
{
    cTEMP_DIR tmp;
    int rc = run_in_child([&] {
        quiet();
        umask(022);
        cQOVIX_AGENT_LOG log(QYRA_LOG_LEVEL_INFO, tmp.path().c_str(), 2);
        return 0;
    });
    EXPECT_EQ(rc, 0);
    struct stat st;
    ASSERT_EQ(stat(chain_file(tmp.path(), 0).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
}

TEST(AgentLog, LevelAboveFourLogsErrors)
{
    cTEMP_DIR tmp;
    int rc = run_in_child([&] {
        quiet();
        cQOVIX_AGENT_LOG log(9, tmp.path().c_str(), 2);
        QYRA_LOG_ERR("an error line");
        QYRA_LOG_INFO("an info line");
        return m_log_level;
    });
    EXPECT_EQ(rc, QYRA_LOG_LEVEL_ERROR);
    std::string text = file_read(chain_file(tmp.path(), 0));
    EXPECT_NE(text.find("an error line"), std::string::npos);
    EXPECT_EQ(text.find("an info line"), std::string::npos);
}

TEST(AgentLog, DirectoryGetsALeadingSlash)
{
    int rc = run_in_child([&] {
        quiet();
        // No such directory: the open fails, the path is still the one built.
        cQOVIX_AGENT_LOG log(QYRA_LOG_LEVEL_INFO, "qovix-no-such-logs", 2);
        return strcmp(log.log_file(), "/qovix-no-such-logs/qovixhostsw.0.log") == 0 ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
}

TEST(AgentLog, TooLongDirectoryIsRefusedNotCut)
{
    cTEMP_DIR tmp;
    // The directory fits the 400-byte buffer but the file path over it does
    // not: nothing may be opened under a shortened name.
    std::string dir = tmp.path();
    while (dir.size() < 389)
        dir += "/" + std::string(std::min<size_t>(100, 388 - dir.size()), 'd');
    ASSERT_EQ(dir.size(), 389u);
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    int rc = run_in_child([&] {
        quiet();
        cQOVIX_AGENT_LOG log(QYRA_LOG_LEVEL_INFO, dir.c_str(), 2);
        return log.init_log(QYRA_LOG_LEVEL_INFO) == -1 ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(system(("test -z \"$(ls -A '" + dir + "')\"").c_str()), 0);
}

TEST(AgentLog, CheckLogRotatesAndKeepsBufferedOutputInTheOldFile)
{
    cTEMP_DIR tmp;
    int rc = run_in_child([&] {
        quiet();
        // Critical level: no line of the log object itself flushes stdout.
        cQOVIX_AGENT_LOG log(QYRA_LOG_LEVEL_CRITICAL, tmp.path().c_str(), 1);
        setvbuf(stdout, nullptr, _IOFBF, 8192);
        log.check_log(); // under the limit: nothing happens
        if (file_exists(chain_file(tmp.path(), 1)))
            return 1;
        truncate(log.log_file(), MB + 1);
        // Output still in the stdio buffer belongs to the file it was
        // written for.
        printf("buffered before rotation\n");
        log.check_log();
        QYRA_LOG_CRIT("after rotation");
        return 0;
    });
    ASSERT_EQ(rc, 0);
    std::string new_file = file_read(chain_file(tmp.path(), 0));
    EXPECT_EQ(file_size(chain_file(tmp.path(), 1)), MB + 1 + (long long)strlen("buffered before rotation\n"));
    EXPECT_EQ(new_file.find("buffered before rotation"), std::string::npos);
    EXPECT_NE(new_file.find("after rotation"), std::string::npos);
}

// Lines of the shared log-file helpers carry the operation that called them.
TEST(AgentLog, FailureLinesNameInitLog)
{
    cTEMP_DIR tmp;
    std::string too_long = tmp.path();
    while (too_long.size() < 389)
        too_long += "/d";
    const std::string out = tmp.file("out");
    for (const std::string &dir : {std::string("qovix-no-such-logs"), too_long}) {
        int rc = run_in_child([&] {
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
            close(fd);
            cQOVIX_AGENT_LOG log(QYRA_LOG_LEVEL_ERROR, dir.c_str(), 2);
            return 0;
        });
        ASSERT_EQ(rc, 0);
        std::string text = file_read(out);
        EXPECT_FALSE(text.empty()) << dir;
        size_t lines = 0;
        for (size_t pos = 0; pos < text.size(); pos = text.find('\n', pos) + 1, lines++)
            EXPECT_EQ(text.compare(pos + 20, 36 + 3, std::string(28, ' ') + "init_log | "), 0)
                << text.substr(pos, text.find('\n', pos) - pos);
        EXPECT_GT(lines, 0u);
    }
}
