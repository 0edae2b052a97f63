// The daemon's lock file: a regular file holding the pid, locked; anything
// else in its place is refused and never written to.
#include <sys/stat.h>
#include <sys/wait.h>

#include "daemon_test_util.h"
#include "qovixhostswd_lock.h"
#include "qyra_log.h"

namespace {

class DaemonLock : public ::testing::Test {
protected:
    void SetUp() override { qyra_log_init('d', QYRA_LOG_LEVEL_DEBUG); }
    cTEST_DIR m_dir;
    std::string m_path = m_dir / "qovixhostswd.pid";
};

} // namespace

TEST_F(DaemonLock, RegularFileHoldsThePidAndTheLock)
{
    // A stale longer pid leaves no digits behind.
    file_write(m_path, "99999999999\n", 0600);
    int fd = daemon_lock_take(m_path.c_str());
    ASSERT_GT(fd, STDERR_FILENO);
    EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);

    // Another process cannot take it while this one holds it (read only
    // afterwards: closing any descriptor of the file drops the lock).
    pid_t child = fork();
    if (child == 0) {
        qyra_log_init('d', QYRA_LOG_LEVEL_NONE);
        _exit(daemon_lock_take(m_path.c_str()) < 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(file_read(m_path), std::to_string(getpid()) + "\n");
    close(fd);

    // Missing: created 0640.
    unlink(m_path.c_str());
    mode_t old = umask(0);
    fd = daemon_lock_take(m_path.c_str());
    umask(old);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(file_mode(m_path), 0640u);
    close(fd);
}

TEST_F(DaemonLock, WhatIsNotARegularFileIsRefused)
{
    // A FIFO with a reader waiting: nothing may reach the reader.
    ASSERT_EQ(mkfifo(m_path.c_str(), 0600), 0);
    int reader = open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    cLOG_CAPTURE log;
    int fd = daemon_lock_take(m_path.c_str());
    log.stop();
    EXPECT_EQ(fd, -1);
    EXPECT_TRUE(log.has("Unable to open lockfile " + m_path + ": not a regular file"));
    char buf[64];
    EXPECT_LE(read(reader, buf, sizeof buf), 0);
    close(reader);
    unlink(m_path.c_str());

    // A directory, and a link (to a regular file) in its place.
    ASSERT_EQ(mkdir(m_path.c_str(), 0700), 0);
    EXPECT_EQ(daemon_lock_take(m_path.c_str()), -1);
    rmdir(m_path.c_str());
    std::string target = m_dir / "target";
    file_write(target, "keep");
    ASSERT_EQ(symlink(target.c_str(), m_path.c_str()), 0);
    EXPECT_EQ(daemon_lock_take(m_path.c_str()), -1);
    EXPECT_EQ(file_read(target), "keep");

    // A device.
    EXPECT_EQ(daemon_lock_take("/dev/null"), -1);
}
