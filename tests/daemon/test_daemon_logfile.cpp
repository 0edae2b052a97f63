// The shared log file chain (link/src/qyra_logfile) and the daemon's
// init_logging and filesize on top of it.
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>

#include "daemon_test_util.h"
#include "qovixhostswd_log.h"
#include "qyra_logfile.h"

namespace {

constexpr long long k_mb = 1048576;

// The process's standard output and error and its level are put back after
// each test (init_logging moves them).
class DaemonLogfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        fflush(stdout);
        m_out = dup(STDOUT_FILENO);
        m_err = dup(STDERR_FILENO);
        m_umask = umask(022);
        qyra_log_init('d', QYRA_LOG_LEVEL_INFO);
        // Directory texts are given without their leading slash, as the
        // configuration holds them after the "/" the path puts in front.
        m_rel = m_dir.path().substr(1);
    }
    void TearDown() override
    {
        fflush(stdout);
        dup2(m_out, STDOUT_FILENO);
        dup2(m_err, STDERR_FILENO);
        close(m_out);
        close(m_err);
        umask(m_umask);
    }
    void file_of_size(const std::string &path, long long size)
    {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        close(fd);
    }
    std::string chain(int n) { return m_dir / ("qovixhostsw." + std::to_string(n) + ".log"); }

    cTEST_DIR m_dir;
    std::string m_rel;
    int m_out = -1;
    int m_err = -1;
    mode_t m_umask = 0;
};

} // namespace

TEST_F(DaemonLogfile, PathIsNeverCut)
{
    char buf[64];
    EXPECT_EQ(qyra_logfile_path(buf, sizeof buf, "var/log/qovix", 0), 0);
    EXPECT_STREQ(buf, "/var/log/qovix/qovixhostsw.0.log");
    EXPECT_EQ(qyra_logfile_path(buf, sizeof buf, "/var/log/qovix", 4), 0);
    EXPECT_STREQ(buf, "//var/log/qovix/qovixhostsw.4.log");

    // "/abc/qovixhostsw.0.log" is 22 characters: 23 bytes fit, 22 do not.
    EXPECT_EQ(qyra_logfile_path(buf, 23, "abc", 0), 0);
    cLOG_CAPTURE log;
    EXPECT_EQ(qyra_logfile_path(buf, 22, "abc", 0), -1);
    EXPECT_STREQ(buf, "");
    EXPECT_NE(log.text().find("does not fit"), std::string::npos);
}

TEST_F(DaemonLogfile, OpenRefusesWhatIsNotAPlainFile)
{
    std::string target = m_dir / "target";
    file_write(target, "keep");
    std::string path = chain(0);

    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    cLOG_CAPTURE log;
    EXPECT_EQ(qyra_logfile_open(path.c_str()), -1);
    unlink(path.c_str());

    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    EXPECT_EQ(qyra_logfile_open(path.c_str()), -1); // and does not block
    unlink(path.c_str());

    ASSERT_EQ(link(target.c_str(), path.c_str()), 0);
    EXPECT_EQ(qyra_logfile_open(path.c_str()), -1);
    unlink(path.c_str());

    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    EXPECT_EQ(qyra_logfile_open(path.c_str()), -1);
    rmdir(path.c_str());
    log.stop();
    EXPECT_EQ(file_read(target), "keep");

    int fd = qyra_logfile_open(path.c_str());
    ASSERT_GE(fd, 0);
    int flags = fcntl(fd, F_GETFL);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    EXPECT_NE(flags & O_APPEND, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(qyra_logfile_share(fd), 0);
    EXPECT_EQ(file_mode(path), 0666u);
    close(fd);
}

TEST_F(DaemonLogfile, RotateShiftsTheChainByRename)
{
    for (int n = 0; n < 5; n++)
        file_write(chain(n), std::to_string(n));
    EXPECT_EQ(qyra_logfile_rotate(m_rel.c_str()), 0);
    EXPECT_FALSE(file_exists(chain(0)));
    for (int n = 1; n < 5; n++)
        EXPECT_EQ(file_read(chain(n)), std::to_string(n - 1));

    // Gaps are skipped; a link is moved itself, never what it points at.
    std::string target = m_dir / "target";
    file_write(target, "t");
    ASSERT_EQ(symlink(target.c_str(), chain(0).c_str()), 0);
    unlink(chain(2).c_str());
    EXPECT_EQ(qyra_logfile_rotate(m_rel.c_str()), 0);
    struct stat st;
    ASSERT_EQ(lstat(chain(1).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(file_read(chain(2)), "0");
    EXPECT_FALSE(file_exists(chain(3)));
    EXPECT_EQ(file_read(chain(4)), "2");
    EXPECT_EQ(file_read(target), "t");
}

TEST_F(DaemonLogfile, SizesAre64Bit)
{
    std::string path = chain(0);
    EXPECT_EQ(qyra_logfile_size(path.c_str()), -1);
    EXPECT_EQ(filesize(path.c_str()), 0);
    // A sparse file past 4 GB: 5 GB and one byte.
    file_of_size(path, 5 * 1024 * k_mb + 1);
    EXPECT_EQ(qyra_logfile_size(path.c_str()), 5 * 1024 * k_mb + 1);
    EXPECT_EQ(filesize(path.c_str()), 5121);
    // The MB boundary: exactly 2 MB is 2, one byte more is 3; empty is 0.
    const struct {
        long long size;
        int mb;
    } cases[] = {{0, 0}, {1, 1}, {k_mb, 1}, {k_mb + 1, 2}, {2 * k_mb, 2}, {2 * k_mb + 1, 3}};
    for (const auto &c : cases) {
        file_of_size(path, c.size);
        EXPECT_EQ(filesize(path.c_str()), c.mb) << c.size;
    }
    cLOG_CAPTURE log;
    filesize(path.c_str());
    EXPECT_TRUE(log.has("Logfile: " + path + " is =< 3 MB"));
}

TEST_F(DaemonLogfile, RedirectFlushesFirst)
{
    std::string a = m_dir / "a";
    std::string b = m_dir / "b";
    int fa = open(a.c_str(), O_WRONLY | O_CREAT, 0644);
    int fb = open(b.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(qyra_logfile_redirect(fa), 0);
    printf("before"); // still in stdio's buffer when the output moves
    ASSERT_EQ(qyra_logfile_redirect(fb), 0);
    printf("after");
    fflush(stdout);
    close(fa);
    close(fb);
    EXPECT_EQ(file_read(a), "before");
    EXPECT_EQ(file_read(b), "after");
}

TEST_F(DaemonLogfile, DirectoryIsMadeAndSharedWithoutFollowingLinks)
{
    umask(0);
    std::string rel = m_rel + "/p1/p2/logs";
    EXPECT_EQ(qyra_logfile_dir_make(rel.c_str()), 0);
    EXPECT_EQ(file_mode(m_dir / "p1"), 0755u);
    EXPECT_EQ(file_mode(m_dir / "p1/p2"), 0755u);
    EXPECT_EQ(qyra_logfile_dir_make(rel.c_str()), 0); // existing is fine
    EXPECT_EQ(qyra_logfile_dir_share(rel.c_str()), 0);
    EXPECT_EQ(file_mode(m_dir / "p1/p2/logs"), 0777u);

    std::string elsewhere = m_dir / "elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), (m_dir / "link").c_str()), 0);
    EXPECT_EQ(qyra_logfile_dir_share((m_rel + "/link").c_str()), -1);
    EXPECT_EQ(qyra_logfile_dir_share((m_rel + "/link/").c_str()), -1);
    EXPECT_EQ(file_mode(elsewhere), 0700u);
}

TEST_F(DaemonLogfile, InitLoggingOpensSharesAndRedirects)
{
    std::string rel = m_rel + "/made/logs";
    std::string path = m_dir / "made/logs/qovixhostsw.0.log";
    EXPECT_EQ(init_logging(3, rel.c_str(), QYRA_LOGFILE_NAME, 2), 0);
    EXPECT_EQ(m_log_level, 3);
    QYRA_LOG_INFO("into the file");
    fflush(stdout);
    std::string text = file_read(path);
    EXPECT_NE(text.find("| success: level 3, file /" + rel + "/qovixhostsw.0.log\n"),
              std::string::npos);
    EXPECT_NE(text.find("| into the file\n"), std::string::npos);
    EXPECT_EQ(file_mode(m_dir / "made"), 0755u);
    EXPECT_EQ(file_mode(m_dir / "made/logs"), 0777u);
    EXPECT_EQ(file_mode(path), 0666u);
}

TEST_F(DaemonLogfile, InitLoggingLevels)
{
    // Level 7 acts as 2: the file is opened, info lines are no longer written.
    std::string path = chain(0);
    EXPECT_EQ(init_logging(7, m_rel.c_str(), QYRA_LOGFILE_NAME, 2), 0);
    EXPECT_EQ(m_log_level, 2);
    EXPECT_TRUE(file_exists(path));
    QYRA_LOG_ERR("error line");
    fflush(stdout);
    EXPECT_NE(file_read(path).find("| error line\n"), std::string::npos);
    dup2(m_out, STDOUT_FILENO);
    unlink(path.c_str());

    // Level 0: no file, output unchanged, the directory still made and shared.
    std::string rel = m_rel + "/zero";
    cLOG_CAPTURE log;
    EXPECT_EQ(init_logging(0, rel.c_str(), QYRA_LOGFILE_NAME, 2), 0);
    EXPECT_EQ(m_log_level, 0);
    EXPECT_FALSE(file_exists(m_dir / "zero/qovixhostsw.0.log"));
    EXPECT_EQ(file_mode(m_dir / "zero"), 0777u);
    printf("still here");
    fflush(stdout);
    EXPECT_EQ(log.text(), "still here");

    // ... and an existing current file is opened up to the agent all the same.
    std::string zero = m_dir / "zero/qovixhostsw.0.log";
    file_write(zero, "old\n");
    chmod(zero.c_str(), 0644);
    EXPECT_EQ(init_logging(0, rel.c_str(), QYRA_LOGFILE_NAME, 2), 0);
    EXPECT_EQ(file_mode(zero), 0666u);
    EXPECT_EQ(file_read(zero), "old\n");
}

TEST_F(DaemonLogfile, InitLoggingRefusals)
{
    // A directory text of two characters: -500, nothing made, level kept.
    qyra_log_init('d', QYRA_LOG_LEVEL_DEBUG);
    cLOG_CAPTURE log;
    EXPECT_EQ(init_logging(3, "ab", QYRA_LOGFILE_NAME, 2), -500);
    EXPECT_EQ(m_log_level, 4);
    EXPECT_TRUE(log.has("Error using log directory ab"));
    EXPECT_FALSE(file_exists("/ab"));

    // A link or a FIFO planted in place of the file: -1, output unchanged,
    // nothing written through the link.
    std::string target = m_dir / "target";
    file_write(target, "");
    std::string path = chain(0);
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    EXPECT_EQ(init_logging(3, m_rel.c_str(), QYRA_LOGFILE_NAME, 2), -1);
    EXPECT_TRUE(log.has("Error opening logfile " + path + " (ret -1)"));
    EXPECT_EQ(file_read(target), "");
    unlink(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    EXPECT_EQ(init_logging(3, m_rel.c_str(), QYRA_LOGFILE_NAME, 2), -1);
    QYRA_LOG_INFO("still captured");
    EXPECT_TRUE(log.has("still captured"));
}

TEST_F(DaemonLogfile, InitLoggingRotatesPastTheLimit)
{
    // Exactly the limit: no rotation.
    file_of_size(chain(0), 2 * k_mb);
    EXPECT_EQ(init_logging(3, m_rel.c_str(), QYRA_LOGFILE_NAME, 2), 0);
    EXPECT_FALSE(file_exists(chain(1)));

    // One byte more (the success line did that): .0 becomes .1, a new .0.
    for (int n = 1; n < 5; n++)
        file_write(chain(n), std::to_string(n));
    EXPECT_EQ(init_logging(3, m_rel.c_str(), QYRA_LOGFILE_NAME, 2), 0);
    fflush(stdout);
    EXPECT_GT(qyra_logfile_size(chain(1).c_str()), 2 * k_mb);
    EXPECT_EQ(file_read(chain(2)), "1");
    EXPECT_EQ(file_read(chain(4)), "3");
    std::string fresh = file_read(chain(0));
    EXPECT_NE(fresh.find("| success: level 3"), std::string::npos);
    EXPECT_LT(fresh.size(), 1000u);
    // The rotation notice went to the old file, before the switch.
    std::string old_tail = file_read(chain(1)).substr(2 * k_mb);
    EXPECT_NE(old_tail.find("exceeds max size, recreating."), std::string::npos);
}

TEST_F(DaemonLogfile, ExistingDirectoryKeepsItsMode)
{
    // Only a directory the daemon makes is opened up: /tmp-like 1777, a
    // private 0755 and a parent reached through ".." keep their modes.
    const struct {
        const char *name;
        const char *rel; // under the scratch directory
        mode_t mode;
        bool warned;
    } cases[] = {
        {"sticky shared", "sticky", 01777, false},
        {"private", "private", 0755, true},
        {"parent through ..", "up/..", 0700, true},
    };
    ASSERT_EQ(mkdir((m_dir / "up").c_str(), 0755), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = m_dir / c.rel;
        mkdir(dir.c_str(), 0700);
        ASSERT_EQ(chmod(dir.c_str(), c.mode), 0);
        std::string rel = m_rel + "/" + c.rel;
        std::string line = "Warning: log directory /" + rel +
                           " is not writable by other users; create it with mode 0777 or let "
                           "the daemon create it";
        // Twice: a warning is said once, not on every pass; it goes to the log.
        int rv0 = init_logging(3, rel.c_str(), QYRA_LOGFILE_NAME, 2);
        int rv1 = init_logging(3, rel.c_str(), QYRA_LOGFILE_NAME, 2);
        fflush(stdout);
        dup2(m_out, STDOUT_FILENO);
        EXPECT_EQ(rv0, 0);
        EXPECT_EQ(rv1, 0);
        std::string text = file_read(dir + "/qovixhostsw.0.log");
        size_t at = text.find("| " + line + "\n");
        EXPECT_EQ(at != std::string::npos, c.warned) << text;
        if (at != std::string::npos) {
            EXPECT_EQ(text.find(line, at + 2 + line.size()), std::string::npos);
        }
        EXPECT_EQ(file_mode(dir), c.mode);
    }
    EXPECT_EQ(file_mode(m_dir.path()), 0700u);

    // A directory made here, parents included, is opened up to all.
    umask(0);
    std::string rel = m_rel + "/new/logs";
    cLOG_CAPTURE log;
    int rv = init_logging(0, rel.c_str(), QYRA_LOGFILE_NAME, 2);
    log.stop();
    EXPECT_EQ(rv, 0);
    EXPECT_EQ(file_mode(m_dir / "new/logs"), 0777u);
    EXPECT_EQ(file_mode(m_dir / "new"), 0755u);
    EXPECT_EQ(log.text().find("Warning"), std::string::npos);
}
