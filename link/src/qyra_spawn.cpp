#include "qyra_spawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void fd_close(int *fd)
{
    if (*fd >= 0)
        close(*fd);
    *fd = -1;
}

// fd as the child's target descriptor; one that already is it only loses its
// close-on-exec flag.
int fd_place(int fd, int target)
{
    return fd == target ? fcntl(fd, F_SETFD, 0) : dup2(fd, target);
}

// In the child of vfork, which shares the caller's memory until its exec:
// only system calls, nothing allocated, the caller's data left alone (but for
// errno and the exec result). The caller's handlers are replaced first; every
// signal was blocked across vfork so that none of them runs here.
[[noreturn]] void child_exec(char *const argv[], const sQYRA_SPAWN &s, int out_w, int err_w,
                             volatile int *exec_err)
{
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; sig++)
        sigaction(sig, &dfl, nullptr); // SIGKILL, SIGSTOP and reserved ones refuse
    if (s.umask_value >= 0)
        umask((mode_t)s.umask_value);
    // The pipes' writing ends on 1 and 2 first (one of them may itself be 0,
    // 1 or 2), then /dev/null on 0, then nothing else.
    bool ok = out_w < 0 || fd_place(out_w, STDOUT_FILENO) >= 0;
    if (ok && s.err == QYRA_SPAWN_ERR_JOINED)
        ok = fd_place(out_w, STDERR_FILENO) >= 0;
    if (ok && err_w >= 0)
        ok = fd_place(err_w, STDERR_FILENO) >= 0;
    if (ok && s.stdin_null) {
        int null_fd = open("/dev/null", O_RDONLY);
        ok = null_fd >= 0 && fd_place(null_fd, STDIN_FILENO) >= 0;
    }
    if (ok) {
        close_range(STDERR_FILENO + 1, ~0U, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (s.path_search)
            execvp(argv[0], argv);
        else
            execv(argv[0], argv);
    }
    *exec_err = errno ? errno : EIO;
    _exit(127);
}

// Starts the child; 0, or the errno of the failed start or exec (that child
// reaped).
int spawn_run(char *const argv[], const sQYRA_SPAWN &s, int out_w, int err_w, pid_t *pid)
{
    sigset_t all, old_mask;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old_mask);
    volatile int exec_err = 0;
    pid_t child = vfork();
    if (child == 0)
        child_exec(argv, s, out_w, err_w, &exec_err);
    int err = child < 0 ? errno : exec_err;
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    if (child > 0 && err != 0)
        qyra_spawn_wait(child, nullptr);
    if (err == 0)
        *pid = child;
    return err;
}

} // namespace

int qyra_spawn_start(char *const argv[], sQYRA_SPAWN *spawn)
{
    spawn->pid = -1;
    spawn->out_fd = spawn->err_fd = -1;
    if (!argv || !argv[0] || !argv[0][0] ||
        (spawn->err == QYRA_SPAWN_ERR_JOINED && !spawn->out_pipe))
        return -EINVAL;
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int rv = 0;
    if (spawn->out_pipe && pipe2(out, O_CLOEXEC) != 0)
        rv = errno;
    // Only the caller's end: the child writes to a pipe that blocks.
    if (rv == 0 && spawn->out_pipe && spawn->out_nonblock &&
        fcntl(out[0], F_SETFL, O_NONBLOCK) != 0)
        rv = errno;
    if (rv == 0 && spawn->err == QYRA_SPAWN_ERR_PIPE && pipe2(err, O_CLOEXEC) != 0)
        rv = errno;
    pid_t pid = -1;
    if (rv == 0)
        rv = spawn_run(argv, *spawn, out[1], err[1], &pid);
    // The writing ends are the child's alone.
    fd_close(&out[1]);
    fd_close(&err[1]);
    if (rv != 0) {
        fd_close(&out[0]);
        fd_close(&err[0]);
        return -rv;
    }
    spawn->pid = pid;
    spawn->out_fd = out[0];
    spawn->err_fd = err[0];
    return 0;
}

int qyra_spawn_wait(pid_t pid, int *status, bool block)
{
    int st = 0;
    pid_t got;
    while ((got = waitpid(pid, &st, block ? 0 : WNOHANG)) < 0) {
        if (errno != EINTR)
            return -errno;
    }
    if (got == 0)
        return QYRA_SPAWN_RUNNING;
    if (status)
        *status = st;
    return 0;
}

int qyra_spawn(char *const argv[], pid_t *pid, int *out_fd)
{
    sQYRA_SPAWN s;
    s.path_search = true;
    s.out_pipe = out_fd != nullptr;
    s.umask_value = 022;
    int rv = qyra_spawn_start(argv, &s);
    if (rv != 0)
        return rv;
    *pid = s.pid;
    if (out_fd)
        *out_fd = s.out_fd;
    return 0;
}
