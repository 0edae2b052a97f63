#include "qovixhostswd_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qyra_log.h"

namespace {

// The lock is taken while the daemon starts.
const char k_func[] = "daemonize";

} // namespace

int daemon_lock_take(const char *path)
{
    // O_NONBLOCK: a FIFO in its place cannot block the open; O_NOCTTY: a
    // terminal in its place does not become the daemon's.
    int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0640);
    if (fd < 0) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, k_func, "Unable to open lockfile %s, code %d (%s)",
                       path, errno, strerror(errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, k_func,
                       "Unable to open lockfile %s: not a regular file", path);
        close(fd);
        return -1;
    }
    if (lockf(fd, F_TLOCK, 0) < 0) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, k_func, "Unable to lock lockfile %s, code %d (%s)",
                       path, errno, strerror(errno));
        close(fd);
        return -1;
    }
    // A stale longer pid must not leave digits behind.
    char text[32];
    int len = snprintf(text, sizeof text, "%d\n", (int)getpid());
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text, (size_t)len, 0) != len)
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, k_func, "Unable to write lockfile %s, code %d (%s)",
                       path, errno, strerror(errno));
    return fd;
}
