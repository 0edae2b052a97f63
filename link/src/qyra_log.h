// One log line format for every program:
//   "MM/DD hh:mm:ss tL  <function, 36 columns> | text"
// t is the program tag (u agent, d daemon), L the level letter (C, E, I, D).
#pragma once

#include <cstddef>

enum eQYRA_LOG_LEVEL {
    QYRA_LOG_LEVEL_NONE = 0,
    QYRA_LOG_LEVEL_CRITICAL = 1,
    QYRA_LOG_LEVEL_ERROR = 2,
    QYRA_LOG_LEVEL_INFO = 3,
    QYRA_LOG_LEVEL_DEBUG = 4,
};

// Process log level: a line of level L is written when m_log_level >= L.
extern int m_log_level;

// Sets the one-letter program tag ('u' agent, 'd' daemon) and the level.
void qyra_log_init(char program_tag, int level);

// Formats one line into a 400-byte buffer and writes it to standard output
// with a single write. The text is never used as a format a second time.
void qyra_log_write(int level, const char *func, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));

// Writes a finished line to standard output, whole (write(2) only, so a
// signal handler may use it too).
void qyra_log_line_out(const char *line, size_t len);

// A card text may fill its field without a terminating NUL: qyra_text(field).s
// is a terminated copy of at most the field's width, for printing.
template <size_t N> struct sQYRA_TEXT {
    char s[N + 1];
};
template <size_t N> sQYRA_TEXT<N> qyra_text(const char (&field)[N])
{
    sQYRA_TEXT<N> t;
    size_t i = 0;
    for (; i < N && field[i] != '\0'; i++)
        t.s[i] = field[i];
    t.s[i] = '\0';
    return t;
}

#define QYRA_LOG_CRIT(...) qyra_log_write(QYRA_LOG_LEVEL_CRITICAL, __func__, __VA_ARGS__)
#define QYRA_LOG_ERR(...) qyra_log_write(QYRA_LOG_LEVEL_ERROR, __func__, __VA_ARGS__)
#define QYRA_LOG_INFO(...) qyra_log_write(QYRA_LOG_LEVEL_INFO, __func__, __VA_ARGS__)
#define QYRA_LOG_DBG(...) qyra_log_write(QYRA_LOG_LEVEL_DEBUG, __func__, __VA_ARGS__)
// The critical line that reports a broken precondition.
#define QYRA_LOG_ASSERT()                                                        \
    qyra_log_write(QYRA_LOG_LEVEL_CRITICAL, __func__,                            \
                   "assertion in file %s, function %s, line %d", __FILE__, __func__, \
                   __LINE__)
