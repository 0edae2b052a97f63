/*
 * Formats log lines by hand so that a signal handler can write them. A UTC offset recorded earlier
 * by sigsafe_log_prepare turns wall-clock seconds into local time, and civil_from_days gives the
 * month and day. put_char, put_text and put_number fill a bounded buffer that always keeps room
 * for the final newline and zero.
 */
#include "qovixhostswd_sigsafe.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

#include "qyra_log.h"

namespace {

// Written only outside handlers and read inside them; sig_atomic_t makes each access whole. It
// stays 0, meaning UTC, until sigsafe_log_prepare succeeds.
volatile sig_atomic_t g_utc_offset_s = 0;
// The function name is right-aligned to this width; a longer name is written whole, without
// padding.
constexpr int k_func_width = 36;
constexpr size_t k_line_size = 400;

// left counts the bytes from p to the buffer's end; put_char always leaves the last one free for
// the terminator.
struct sSIGSAFE_BUF {
    char *p;
    size_t left;
};

void put_char(sSIGSAFE_BUF &b, char c)
{
    if (b.left > 1) {
        *b.p++ = c;
        b.left--;
    }
}

void put_text(sSIGSAFE_BUF &b, const char *text)
{
    while (text && *text)
        put_char(b, *text++);
}

void put_number(sSIGSAFE_BUF &b, long n, int width)
{
    char digits[24];
    int len = 0;
    // The negation is done in unsigned arithmetic, so even LONG_MIN gets its magnitude.
    unsigned long u = n < 0 ? 0UL - (unsigned long)n : (unsigned long)n;
    do {
        digits[len++] = (char)('0' + u % 10);
        u /= 10;
    } while (u > 0);
    if (n < 0)
        put_char(b, '-');
    // Zero-pads after the sign: 7 with width 2 gives "07", and -5 gives "-05"; width 1 pads
    // nothing.
    for (int i = len; i < width; i++)
        put_char(b, '0');
    while (len > 0)
        put_char(b, digits[--len]);
}

// Month and day of a count of days since 1970-01-01 (proleptic Gregorian).
void civil_from_days(long days, int *month, int *day)
{
    // Counts days from 0000-03-01, so each year starts in March and a leap day falls at its end;
    // era is a 400-year cycle of 146097 days, floored for negative z. Example: days 0 gives doe
    // 135080, yoe 369, doy 306 and mp 10, hence day 1, month 1.
    long z = days + 719468;
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    *day = (int)(doy - (153 * mp + 2) / 5 + 1);
    *month = (int)(mp < 10 ? mp + 3 : mp - 9);
}

} // namespace

void sigsafe_log_prepare()
{
    time_t now = time(nullptr);
    struct tm tm_now;
    // The offset is taken here, outside any handler, because localtime_r is not async-signal-safe;
    // on failure the previous offset stays.
    if (localtime_r(&now, &tm_now))
        g_utc_offset_s = (sig_atomic_t)tm_now.tm_gmtoff;
}

size_t sigsafe_log_format(char *buf, size_t size, time_t now, const char *func,
                          const char *text, long n1, const char *text2, long n2)
{
    if (size < 2)
        return 0;
    sSIGSAFE_BUF b = {buf, size};
    long local = (long)now + g_utc_offset_s;
    // Floor division puts a time before midnight on the previous day: local -1 gives day -1 and
    // secs 86399, that is 23:59:59.
    long days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    long secs = local - days * 86400;
    int month = 0;
    int day = 0;
    civil_from_days(days, &month, &day);
    put_number(b, month, 2);
    put_char(b, '/');
    put_number(b, day, 2);
    put_char(b, ' ');
    put_number(b, secs / 3600, 2);
    put_char(b, ':');
    put_number(b, secs / 60 % 60, 2);
    put_char(b, ':');
    put_number(b, secs % 60, 2);
    put_text(b, " d[I] ");
    for (int pad = k_func_width - (int)strlen(func); pad > 0; pad--)
        put_char(b, ' ');
    put_text(b, func);
    put_text(b, " | ");
    put_text(b, text);
    put_number(b, n1, 1);
    put_text(b, text2);
    put_number(b, n2, 1);
    // The newline always fits: the buffer keeps room for it and the zero.
    if (b.left == 1 && b.p > buf)
        b.p--;
    *b.p++ = '\n';
    *b.p = '\0';
    return (size_t)(b.p - buf);
}

void sigsafe_log_info(const char *func, const char *text, long n1, const char *text2, long n2)
{
    // Checked first, so a disabled level costs no formatting inside the handler.
    if (m_log_level < QYRA_LOG_LEVEL_INFO)
        return;
    // A line longer than 399 characters is cut, but it still ends in a newline.
    char line[k_line_size];
    struct timespec ts = {};
    clock_gettime(CLOCK_REALTIME, &ts);
    size_t len = sigsafe_log_format(line, sizeof line, ts.tv_sec, func, text, n1, text2, n2);
    qyra_log_line_out(line, len);
}
