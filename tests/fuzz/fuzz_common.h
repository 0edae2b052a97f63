// Shared by the fuzz targets: quiet logging and lines as the readers make them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "qyra_log.h"

// Every log line is formatted (debug level) but goes to /dev/null.
inline void fuzz_log_quiet()
{
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
        dup2(null_fd, STDOUT_FILENO);
        close(null_fd);
    }
    qyra_log_init('d', QYRA_LOG_LEVEL_DEBUG);
}

// What fgets hands over from a buffer of this size: at most size - 1 bytes,
// zero-terminated.
inline void fuzz_line_make(char *line, size_t size, const uint8_t *data, size_t len)
{
    size_t n = len < size - 1 ? len : size - 1;
    memcpy(line, data, n);
    line[n] = '\0';
}
