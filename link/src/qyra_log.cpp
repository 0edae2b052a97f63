/*
 * Writes each log line to standard output in one write: a timestamped, tagged header, then the
 * formatted text, cut to fit 400 bytes and always ending in exactly one newline.
 */
#include "qyra_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <unistd.h>

// Starts at NONE, so nothing is written until qyra_log_init raises the level.
int m_log_level = QYRA_LOG_LEVEL_NONE;

namespace {
char g_program_tag = 'u';
const char k_level_letter[] = {'?', 'C', 'E', 'I', 'D'};
constexpr size_t k_line_size = 400;
} // namespace

void qyra_log_init(char program_tag, int level)
{
    g_program_tag = program_tag;
    m_log_level = level;
}

void qyra_log_write(int level, const char *func, const char *fmt, ...)
{
    // Also keeps k_level_letter's index within 1..4.
    if (level < QYRA_LOG_LEVEL_CRITICAL || level > QYRA_LOG_LEVEL_DEBUG || m_log_level < level)
        return;

    char line[k_line_size];
    time_t now = time(nullptr);
    struct tm tm_now;
    localtime_r(&now, &tm_now);
    int n = snprintf(line, sizeof line, "%02d/%02d %02d:%02d:%02d %c[%c] %36s | ",
                     tm_now.tm_mon + 1, tm_now.tm_mday, tm_now.tm_hour, tm_now.tm_min,
                     tm_now.tm_sec, g_program_tag, k_level_letter[level], func ? func : "");
    if (n < 0)
        return;
    // snprintf returns the length it wanted; clamping to 399 keeps len inside the buffer.
    size_t len = (size_t)n < sizeof line ? (size_t)n : sizeof line - 1;
    if (len < sizeof line - 1) {
        va_list ap;
        va_start(ap, fmt);
        int m = vsnprintf(line + len, sizeof line - len, fmt, ap);
        va_end(ap);
        if (m > 0)
            len += (size_t)m < sizeof line - len ? (size_t)m : sizeof line - len - 1;
    }
    // A text that already ends in a newline gets no second one; a line cut at
    // the buffer's end still ends in one, so the next line starts on its own.
    if (len > 0 && line[len - 1] == '\n')
        len--;
    // A full buffer gives up its last character to the newline. For example, a 60-byte header and
    // 500 bytes of text: vsnprintf returns 500, len becomes 60 + 339 = 399, then 398, and the
    // newline makes 399.
    if (len == sizeof line - 1)
        len--;
    line[len++] = '\n';

    // Flushes stdio's pending output first, so it comes out before this direct write.
    fflush(stdout);
    qyra_log_line_out(line, len);
}

void qyra_log_line_out(const char *line, size_t len)
{
    while (len > 0) {
        ssize_t w = write(STDOUT_FILENO, line, len);
        if (w <= 0)
            break;
        line += w;
        len -= (size_t)w;
    }
}
