// The unit test programs' main: GoogleTest's, and a failure is also written to
// the standard output the program started with whenever a test has standard
// output redirected at that moment (the log captures do), so that the reason
// of a failure is never lost in a capture file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class cFAILURE_ECHO : public ::testing::EmptyTestEventListener {
public:
    explicit cFAILURE_ECHO(int out) : m_out(out) {}

    void OnTestPartResult(const ::testing::TestPartResult &r) override
    {
        if (!r.failed() || !redirected())
            return;
        dprintf(m_out, "%s:%d: Failure (while standard output was redirected)\n%s\n",
                r.file_name() ? r.file_name() : "unknown file", r.line_number(), r.summary());
    }

private:
    // Standard output is no longer the file the program started with.
    bool redirected() const
    {
        struct stat now, start;
        if (fstat(STDOUT_FILENO, &now) != 0 || fstat(m_out, &start) != 0)
            return true;
        return now.st_dev != start.st_dev || now.st_ino != start.st_ino;
    }

    int m_out;
};

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    int out = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (out >= 0)
        ::testing::UnitTest::GetInstance()->listeners().Append(new cFAILURE_ECHO(out));
    return RUN_ALL_TESTS();
}
