// Small helpers shared by the agent's unit tests.
#pragma once

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// A fresh directory under the build tree's temporary area, removed at the end.
class cTEMP_DIR {
public:
    cTEMP_DIR()
    {
        // Absolute, so that no file name is resolved against another directory.
        const char *base = getenv("TMPDIR");
        char cwd[4096];
        std::string dir = base && *base == '/' ? base : (getcwd(cwd, sizeof cwd) ? cwd : "/nonexistent");
        std::string tmpl = dir + "/qovix_agent_test.XXXXXX";
        char *p = mkdtemp(&tmpl[0]);
        if (p)
            m_path = p;
    }
    ~cTEMP_DIR()
    {
        if (!m_path.empty())
            system(("rm -rf '" + m_path + "'").c_str());
    }
    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline std::string file_read(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void file_write(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline long long file_size(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

inline bool file_exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Runs fn in a child process (whose standard output it may redirect freely)
// and returns its exit status, or -1 when it did not exit normally.
inline int run_in_child(const std::function<int()> &fn)
{
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0)
        _exit(fn());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
