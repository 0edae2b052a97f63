// The signal handler's log line has the same form as every other line.
#include <cstdlib>
#include <ctime>

#include "daemon_test_util.h"
#include "qovixhostswd_sigsafe.h"

namespace {

// Builds the expected line with localtime_r and snprintf, so the signal-safe formatter is checked
// against ordinary library formatting: two-digit month and day, and the function name
// right-aligned in 36 columns.
std::string expected_line(time_t t, const char *func, long signum, long pid)
{
    struct tm tm_t;
    localtime_r(&t, &tm_t);
    char buf[400];
    snprintf(buf, sizeof buf,
             "%02d/%02d %02d:%02d:%02d d[I] %36s | daemon_handler(): signum=%ld pid=%ld\n",
             tm_t.tm_mon + 1, tm_t.tm_mday, tm_t.tm_hour, tm_t.tm_min, tm_t.tm_sec, func, signum,
             pid);
    return buf;
}

class TZ_GUARD {
public:
    explicit TZ_GUARD(const char *tz)
    {
        const char *old = getenv("TZ");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", tz, 1);
        tzset();
        // Called after tzset so the preparation sees the zone just set, not the earlier one.
        sigsafe_log_prepare();
    }
    ~TZ_GUARD()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        // Restoring TZ and preparing again keeps later tests on the zone they started with.
        sigsafe_log_prepare();
    }

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST(DaemonSigsafe, LineMatchesTheLogFormat)
{
    // Fixed offsets (no summer time), so one prepared offset holds for all.
    const char *const zones[] = {"UTC0", "EST5", "IST-5:30"};
    const time_t times[] = {0,          951782400 /* 2000-02-29 */, 1735689599,
                            1709164800 /* 2024-02-29 */, 4102444799, 1234567890};
    for (const char *zone : zones) {
        // The guard lives for one zone's inner loop, so TZ is restored before the next zone is
        // set.
        TZ_GUARD tz(zone);
        for (time_t t : times) {
            char line[400];
            size_t len = sigsafe_log_format(line, sizeof line, t, "daemon_handler",
                                            "daemon_handler(): signum=", 10, " pid=", 4242);
            EXPECT_EQ(std::string(line, len), expected_line(t, "daemon_handler", 10, 4242))
                << zone << " " << t;
        }
    }
}

TEST(DaemonSigsafe, ShortBufferStillEndsTheLine)
{
    char line[20];
    size_t len = sigsafe_log_format(line, sizeof line, 0, "f", "text", 1, "", 2);
    // A 20-byte buffer gives 19 characters, the last of them the newline, with the NUL after it.
    EXPECT_EQ(len, sizeof line - 1);
    EXPECT_EQ(line[len - 1], '\n');
    EXPECT_EQ(line[len], '\0');
    // A one-byte buffer has room only for the NUL, so the expected length is 0.
    EXPECT_EQ(sigsafe_log_format(line, 1, 0, "f", "t", 1, "", 2), 0u);
}
