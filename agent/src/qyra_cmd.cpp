#include "qyra_cmd.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "qyra_spawn.h"
#include "qyra_status.h"

namespace {

// Splits a byte stream into lines of at most line_max bytes.
class cLINE_SPLIT {
public:
    cLINE_SPLIT(const tQYRA_CMD_LINE_FN &on_line, size_t line_max)
        : m_on_line(on_line), m_line_max(line_max)
    {
    }
    void feed(const char *buf, size_t n)
    {
        for (size_t i = 0; i < n; i++) {
            char c = buf[i];
            if (c == '\n') {
                if (m_on_line)
                    m_on_line(m_line.c_str());
                m_line.clear();
                m_dropping = false;
            } else if (!m_dropping) {
                if (m_line.size() < m_line_max)
                    m_line.push_back(c);
                else
                    m_dropping = true;
            }
        }
    }
    // The last line, when it had no newline.
    void finish()
    {
        if ((!m_line.empty() || m_dropping) && m_on_line)
            m_on_line(m_line.c_str());
    }

private:
    const tQYRA_CMD_LINE_FN &m_on_line;
    size_t m_line_max;
    std::string m_line;
    bool m_dropping = false; // inside the over-long rest of a line
};

// Reads the output pipe and, when err_fd is not -1, the error pipe, both to
// their end: neither can fill up and stop the program while the other is read.
void read_lines(int out_fd, int err_fd, const tQYRA_CMD_LINE_FN &on_line,
                const tQYRA_CMD_LINE_FN &on_err_line, size_t line_max)
{
    cLINE_SPLIT split[2] = {{on_line, line_max}, {on_err_line, line_max}};
    struct pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    int open_fds = err_fd < 0 ? 1 : 2;
    char buf[4096];
    while (open_fds > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fds[i].fd = -1; // poll skips it from now on
                open_fds--;
                continue;
            }
            split[i].feed(buf, (size_t)n);
        }
    }
    split[0].finish();
    split[1].finish();
}

// The exit status, 128 + the signal number, or -1 when it cannot be told.
int wait_child(pid_t pid)
{
    int status = 0;
    if (qyra_spawn_wait(pid, &status) != 0)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Runs argv with its standard error joined to the output (apart false) or
// read on a pipe of its own and handed to on_err_line (apart true).
int cmd_run(const std::vector<std::string> &argv, const tQYRA_CMD_LINE_FN &on_line,
            const tQYRA_CMD_LINE_FN &on_err_line, bool apart, int *exit_code, size_t line_max)
{
    if (argv.empty() || argv[0].empty()) {
        errno = EINVAL;
        return QYRA_STATUS_FAILURE;
    }
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    sQYRA_SPAWN child;
    child.stdin_null = true;
    child.out_pipe = true;
    child.err = apart ? QYRA_SPAWN_ERR_PIPE : QYRA_SPAWN_ERR_JOINED;
    int rv = qyra_spawn_start(args.data(), &child);
    if (rv != 0) {
        errno = -rv;
        return QYRA_STATUS_FAILURE;
    }
    read_lines(child.out_fd, child.err_fd, on_line, on_err_line, line_max);
    close(child.out_fd);
    if (child.err_fd >= 0)
        close(child.err_fd);
    int code = wait_child(child.pid);
    if (exit_code)
        *exit_code = code;
    return QYRA_STATUS_OK;
}

} // namespace

int qyra_cmd_run(const std::vector<std::string> &argv, const tQYRA_CMD_LINE_FN &on_line,
                 int *exit_code, size_t line_max)
{
    return cmd_run(argv, on_line, nullptr, false, exit_code, line_max);
}

int qyra_cmd_run_out(const std::vector<std::string> &argv, const tQYRA_CMD_LINE_FN &on_line,
                     const tQYRA_CMD_LINE_FN &on_err_line, int *exit_code, size_t line_max)
{
    return cmd_run(argv, on_line, on_err_line, true, exit_code, line_max);
}

std::string qyra_cmd_quoted(const std::string &word)
{
    std::string q = "'";
    for (char c : word) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string qyra_cmd_text(const std::vector<std::string> &argv)
{
    static const char plain[] = "/-_.:=+,@%";
    std::string text;
    for (const std::string &a : argv) {
        if (!text.empty())
            text += ' ';
        bool quote = a.empty();
        for (char c : a) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || (c != '\0' && strchr(plain, c));
            if (!ok)
                quote = true;
        }
        text += quote ? qyra_cmd_quoted(a) : a;
    }
    return text;
}
