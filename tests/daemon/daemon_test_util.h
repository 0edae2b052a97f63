// Helpers of the daemon's unit tests: a scratch directory, files, and the
// capture of the log lines the code writes to standard output.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

// A fresh directory, removed with its contents at the end.
class cTEST_DIR {
public:
    // Builds a unique scratch directory on construction; m_path stays empty when that fails, and
    // every other member then works against an empty path.
    cTEST_DIR()
    {
        const char *base = getenv("TMPDIR");
        // Any non-empty TMPDIR is used as it stands, even a relative one; otherwise /tmp. mkdtemp
        // needs a writable buffer ending in XXXXXX, hence the vector with its own terminating NUL.
        std::string templ = std::string(base && *base ? base : "/tmp") + "/qovixd_test.XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()))
            m_path = buf.data();
        // A failed mkdtemp marks the test failed but does not stop it, so the tests go on with an
        // empty path.
        EXPECT_FALSE(m_path.empty());
    }
    ~cTEST_DIR()
    {
        // Nothing is removed when creation failed; the path is single-quoted for the shell and the
        // command's result is ignored.
        if (!m_path.empty())
            (void)!system(("rm -rf '" + m_path + "'").c_str());
    }
    // Copying is deleted so that two objects never remove the same directory.
    cTEST_DIR(const cTEST_DIR &) = delete;
    cTEST_DIR &operator=(const cTEST_DIR &) = delete;

    const std::string &path() const { return m_path; }
    // Joins a name onto the directory, e.g. m_dir / "who" gives "<dir>/who".
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void file_write(const std::string &path, const std::string &text, mode_t mode = 0644)
{
    FILE *f = fopen(path.c_str(), "w");
    // ASSERT_NE in a void helper returns from file_write only; the calling test goes on.
    ASSERT_NE(f, nullptr) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    chmod(path.c_str(), mode);
}

inline std::string file_read(const std::string &path)
{
    std::string text;
    FILE *f = fopen(path.c_str(), "r");
    if (!f)
        return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    fclose(f);
    return text;
}

// Everything left to read on a descriptor, which is then closed.
inline std::string fd_read_all(int fd)
{
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, (size_t)n);
    close(fd);
    return out;
}

inline bool file_exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

inline mode_t file_mode(const std::string &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return (mode_t)-1;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type; (mode_t)-1
    // means the path is missing.
    return st.st_mode & 07777;
}

// Points standard output and standard error at a scratch file while it lives
// (or until stop); text() is what was written, lines() split at newlines.
class cLOG_CAPTURE {
public:
    cLOG_CAPTURE()
    {
        fflush(stdout);
        fflush(stderr);
        // The real descriptors are kept so that stop() can put them back.
        m_saved_out = dup(STDOUT_FILENO);
        m_saved_err = dup(STDERR_FILENO);
        char templ[] = "/tmp/qovixd_log.XXXXXX";
        m_fd = mkstemp(templ);
        // Unlinking at once leaves the file reachable only through m_fd, so nothing is left on
        // disk once it is closed.
        unlink(templ);
        // Both streams share one descriptor and one offset, so their lines land in the order they
        // were written.
        dup2(m_fd, STDOUT_FILENO);
        dup2(m_fd, STDERR_FILENO);
    }
    ~cLOG_CAPTURE()
    {
        stop();
        close(m_fd);
    }
    cLOG_CAPTURE(const cLOG_CAPTURE &) = delete;
    cLOG_CAPTURE &operator=(const cLOG_CAPTURE &) = delete;

    void stop()
    {
        // m_saved_out of -1 marks a capture already stopped, which makes stop safe to call again
        // from the destructor.
        if (m_saved_out < 0)
            return;
        // Buffered output is flushed first so that it lands in the capture and not on the restored
        // streams.
        fflush(stdout);
        fflush(stderr);
        dup2(m_saved_out, STDOUT_FILENO);
        dup2(m_saved_err, STDERR_FILENO);
        close(m_saved_out);
        close(m_saved_err);
        m_saved_out = m_saved_err = -1;
    }
    std::string text()
    {
        fflush(stdout);
        std::string all;
        char buf[4096];
        ssize_t n;
        off_t off = 0;
        // pread from offset 0 leaves the shared offset alone, so later writes still append and
        // text() can be called any number of times.
        while ((n = pread(m_fd, buf, sizeof buf, off)) > 0) {
            all.append(buf, (size_t)n);
            off += n;
        }
        return all;
    }
    // The text of each line after the "| " that ends the line's head.
    std::vector<std::string> messages()
    {
        std::vector<std::string> out;
        std::string all = text();
        size_t start = 0;
        while (start < all.size()) {
            // A closing newline sets start to the size and ends the loop without an empty last
            // entry; a blank line in the middle gives an empty one.
            size_t end = all.find('\n', start);
            if (end == std::string::npos)
                end = all.size();
            std::string line = all.substr(start, end - start);
            // Only the first " | " counts: "head | a | b" gives "a | b"; a line without it is kept
            // whole.
            size_t bar = line.find(" | ");
            out.push_back(bar == std::string::npos ? line : line.substr(bar + 3));
            start = end + 1;
        }
        return out;
    }
    bool has(const std::string &message)
    {
        for (const std::string &m : messages())
            if (m == message)
                return true;
        return false;
    }
    int count(const std::string &message)
    {
        int n = 0;
        for (const std::string &m : messages())
            n += m == message;
        return n;
    }

private:
    int m_fd = -1;
    int m_saved_out = -1;
    int m_saved_err = -1;
};
