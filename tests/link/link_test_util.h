// Small helpers shared by the link tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "qyra_log.h"

// The whole log line that holds `needle`, or "".
inline std::string line_of(const std::string &log, const std::string &needle)
{
    // Only the first match counts. The line starts just after the newline before it, or at the
    // start of the log. It ends at the next newline; when the needle is on the last line, find
    // returns npos, so npos minus begin makes substr take the rest.
    size_t at = log.find(needle);
    if (at == std::string::npos)
        return "";
    size_t begin = log.rfind('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return log.substr(begin, log.find('\n', at) - begin);
}

// Captures what the log writes to standard output while it is alive.
class cLOG_CAPTURE {
public:
    // Points stdout at a fresh temporary file and sets the log to `level`, saving the old level
    // for restore(). If the file cannot be made, the test fails and m_saved stays -1, so restore()
    // later does nothing.
    explicit cLOG_CAPTURE(int level = QYRA_LOG_LEVEL_DEBUG)
    {
        const char *tmp = getenv("TMPDIR");
        std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/qovix_log_XXXXXX";
        m_fd = mkstemp(&path[0]);
        if (m_fd < 0) {
            ADD_FAILURE() << "cannot create a file to capture the log in";
            m_saved = -1;
            return;
        }
        // Unlinking at once leaves the file reachable only through m_fd, so no named file stays in
        // the temporary directory.
        unlink(path.c_str());
        // Flushes pending output so that text written before the capture does not land in the
        // file.
        fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        dup2(m_fd, STDOUT_FILENO);
        m_level = m_log_level;
        qyra_log_init('t', level);
    }
    ~cLOG_CAPTURE() { restore(); }

    // Everything logged so far.
    std::string text()
    {
        fflush(stdout);
        std::string out;
        char buf[4096];
        ssize_t n;
        // pread reads from offset 0 without moving the file position that stdout shares through
        // dup2. Because of this, text() can be called any number of times while later log writes
        // keep appending at the end.
        for (off_t off = 0; (n = pread(m_fd, buf, sizeof buf, off)) > 0; off += n)
            out.append(buf, (size_t)n);
        return out;
    }

    bool has(const std::string &needle) { return text().find(needle) != std::string::npos; }

    void restore()
    {
        // m_saved at -1 means the capture was never redirected or is already restored, so the
        // destructor after an explicit restore() does nothing.
        if (m_saved < 0)
            return;
        fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
        m_saved = -1;
        m_log_level = m_level;
    }

private:
    int m_fd;
    int m_saved;
    int m_level;
};
