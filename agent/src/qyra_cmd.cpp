#include "qyra_cmd.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "qyra_status.h"

namespace {

// In the child, between fork and exec: only async-signal-safe calls.
// Reports a failed exec through err_fd (close-on-exec, so a successful exec
// closes it with nothing written) and ends the child.
[[noreturn]] void child_exec(char *const *argv, int out_fd, int err_fd)
{
    for (int sig = 1; sig < NSIG; sig++)
        signal(sig, SIG_DFL); // fails harmlessly for SIGKILL, SIGSTOP, gaps
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd < 0 || dup2(null_fd, STDIN_FILENO) < 0 || dup2(out_fd, STDOUT_FILENO) < 0 ||
        dup2(out_fd, STDERR_FILENO) < 0) {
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

// Splits the byte stream of fd into lines of at most line_max bytes.
void read_lines(int fd, const tQYRA_CMD_LINE_FN &on_line, size_t line_max)
{
    std::string line;
    bool dropping = false; // inside the over-long rest of a line
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; i++) {
            char c = buf[i];
            if (c == '\n') {
                if (on_line)
                    on_line(line.c_str());
                line.clear();
                dropping = false;
            } else if (!dropping) {
                if (line.size() < line_max)
                    line.push_back(c);
                else
                    dropping = true;
            }
        }
    }
    if ((!line.empty() || dropping) && on_line)
        on_line(line.c_str());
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

int qyra_cmd_run(const std::vector<std::string> &argv, const tQYRA_CMD_LINE_FN &on_line,
                 int *exit_code, size_t line_max)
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

    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) < 0)
        return QYRA_STATUS_FAILURE;
    if (pipe2(err, O_CLOEXEC) < 0) {
        int e = errno;
        close(out[0]);
        close(out[1]);
        errno = e;
        return QYRA_STATUS_FAILURE;
    }

    pid_t pid = fork();
    if (pid < 0) {
        int e = errno;
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        errno = e;
        return QYRA_STATUS_FAILURE;
    }
    if (pid == 0)
        child_exec(args.data(), out[1], err[1]);

    close(out[1]);
    close(err[1]);

    int exec_errno = 0;
    ssize_t n;
    do {
        n = read(err[0], &exec_errno, sizeof exec_errno);
    } while (n < 0 && errno == EINTR);
    close(err[0]);

    if (n == (ssize_t)sizeof exec_errno) {
        close(out[0]);
        wait_child(pid);
        errno = exec_errno;
        return QYRA_STATUS_FAILURE;
    }

    read_lines(out[0], on_line, line_max);
    close(out[0]);
    int code = wait_child(pid);
    if (exit_code)
        *exit_code = code;
    return QYRA_STATUS_OK;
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
