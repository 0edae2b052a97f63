#include "qyra_stdfds.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "qyra_status.h"

int qyra_std_fds_ensure()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; fd++) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one: the lower ones are open.
        int null_fd = open("/dev/null", O_RDWR | O_NOCTTY);
        if (null_fd != fd) {
            if (null_fd >= 0)
                close(null_fd);
            return QYRA_STATUS_FAILURE;
        }
    }
    return QYRA_STATUS_OK;
}
