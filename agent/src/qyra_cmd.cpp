#include "qyra_cmd.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "qyra_status.h"

namespace {

// In the child, between fork and exec: only async-signal-safe calls.
// Reports a failed exec through err_fd (close-on-exec, so a successful exec
// closes it with nothing written) and ends the child.
[[noreturn]] void child_exec(char *const *argv, int out_fd, int stderr_fd, int err_fd)
{
    for (int sig = 1; sig < NSIG; sig++)
        signal(sig, SIG_DFL); // fails harmlessly for SIGKILL, SIGSTOP, gaps
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd < 0 || dup2(null_fd, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0 ||
        dup2(stderr_fd, STDERR_FILENO) < 0) {
        int e = errno;
        (void)!write(err_fd, &e, sizeof e);
        _exit(127);
    }
    // Everything else of the caller (X connection, card device, log file)
    // stays with the caller; err_fd closes itself at exec.
    int keep = err_fd;
    for (int fd = STDERR_FILENO + 1; fd < keep; fd++)
        close(fd);
    close_range(keep + 1, ~0U, 0);

    execv(argv[0], argv);
    int e = errno;
    (void)!write(err_fd, &e, sizeof e);
    _exit(127);
}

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

int wait_child(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

namespace {

// Closes each descriptor of the list that is open; errno is kept.
void fds_close(std::initializer_list<int> fds)
{
    int e = errno;
    for (int fd : fds)
        if (fd >= 0)
            close(fd);
    errno = e;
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
    // Built before fork: the child may not allocate.
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    int out[2] = {-1, -1};
    int serr[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) < 0 || (apart && pipe2(serr, O_CLOEXEC) < 0) ||
        pipe2(err, O_CLOEXEC) < 0) {
        fds_close({out[0], out[1], serr[0], serr[1]});
        return QYRA_STATUS_FAILURE;
    }

    pid_t pid = fork();
    if (pid < 0) {
        fds_close({out[0], out[1], serr[0], serr[1], err[0], err[1]});
        return QYRA_STATUS_FAILURE;
    }
    if (pid == 0)
        child_exec(args.data(), out[1], apart ? serr[1] : out[1], err[1]);

    fds_close({out[1], serr[1], err[1]});

    int exec_errno = 0;
    ssize_t n;
    do {
        n = read(err[0], &exec_errno, sizeof exec_errno);
    } while (n < 0 && errno == EINTR);
    close(err[0]);

    if (n == (ssize_t)sizeof exec_errno) {
        fds_close({out[0], serr[0]});
        wait_child(pid);
        errno = exec_errno;
        return QYRA_STATUS_FAILURE;
    }

    read_lines(out[0], serr[0], on_line, on_err_line, line_max);
    fds_close({out[0], serr[0]});
    int code = wait_child(pid);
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
