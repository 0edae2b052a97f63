// Standard descriptors filled with /dev/null before anything else opens a
// file; open ones are left alone.
#include <climits>
#include <sys/wait.h>

#include "daemon_test_util.h"
#include "qyra_stdfds.h"

namespace {

std::string fd_target(int fd)
{
    char link[64];
    char target[PATH_MAX] = "";
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    return n < 0 ? "(closed)" : std::string(target, (size_t)n);
}

} // namespace

TEST(DaemonStdFds, ClosedStandardDescriptorsGetDevNull)
{
    // Each set of closed descriptors, in a child: bit n closes descriptor n.
    // The child reports over a pipe what 0, 1, 2 and the next open point to.
    for (int closed = 0; closed < 8; closed++) {
        SCOPED_TRACE(closed);
        int report[2];
        ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
        fflush(stdout);
        pid_t child = fork();
        if (child == 0) {
            int out = fcntl(report[1], F_DUPFD_CLOEXEC, 10);
            for (int fd = 0; fd <= 2; fd++)
                if (closed & (1 << fd))
                    close(fd);
            int rv = qyra_std_fds_ensure();
            std::string text = std::to_string(rv);
            for (int fd = 0; fd <= 2; fd++)
                text += " " + fd_target(fd);
            // The next file opened lands above 2.
            int next = open("/dev/zero", O_RDONLY);
            text += " " + std::to_string(next);
            (void)!write(out, text.data(), text.size());
            _exit(0);
        }
        close(report[1]);
        std::string got = fd_read_all(report[0]);
        waitpid(child, nullptr, 0);
        std::string expected = "0";
        for (int fd = 0; fd <= 2; fd++)
            expected += " " + ((closed & (1 << fd)) ? std::string("/dev/null") : fd_target(fd));
        EXPECT_EQ(got.substr(0, got.rfind(' ')), expected);
        EXPECT_GT(atoi(got.c_str() + got.rfind(' ') + 1), 2) << got;
    }
}
