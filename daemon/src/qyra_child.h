// Running an outside command without a shell. Header only: the local login
// check that uses it is compiled into the agent as a single source file.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// In a new child before exec: the file-mode mask 022 and every signal at its
// default action and unblocked, whatever the parent runs with (the daemon has
// umask 0 and ignores SIGHUP, SIGTSTP, SIGTTIN and SIGTTOU). Only
// async-signal-safe calls.
inline void qyra_child_setup()
{
    umask(022);
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig = 1; sig < NSIG; sig++)
        sigaction(sig, &dfl, nullptr); // SIGKILL, SIGSTOP and reserved ones refuse
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Starts argv[0] (searched on PATH when it holds no slash) with argv as its
// arguments. With out_fd, the child's standard output is a pipe whose reading
// end is returned there (close-on-exec). Returns 0 with the child's pid, or
// -errno when the pipe, the fork or the exec failed; a child whose exec failed
// has been reaped.
inline int qyra_spawn(char *const argv[], pid_t *pid, int *out_fd)
{
    int out[2] = {-1, -1};
    int status_pipe[2];
    if (out_fd && pipe2(out, O_CLOEXEC) != 0)
        return -errno;
    if (pipe2(status_pipe, O_CLOEXEC) != 0) {
        int err = errno;
        if (out_fd) {
            close(out[0]);
            close(out[1]);
        }
        return -err;
    }
    pid_t child = fork();
    if (child == 0) {
        qyra_child_setup();
        if (out_fd) {
            int rv = out[1] == STDOUT_FILENO ? fcntl(out[1], F_SETFD, 0)
                                             : dup2(out[1], STDOUT_FILENO);
            if (rv < 0) {
                int err = errno;
                (void)!write(status_pipe[1], &err, sizeof err);
                _exit(127);
            }
        }
        execvp(argv[0], argv);
        int err = errno;
        (void)!write(status_pipe[1], &err, sizeof err);
        _exit(127);
    }
    int fork_err = errno;
    close(status_pipe[1]);
    if (out_fd)
        close(out[1]);
    if (child < 0) {
        close(status_pipe[0]);
        if (out_fd)
            close(out[0]);
        return -fork_err;
    }
    // The status pipe closes at a successful exec; otherwise it carries errno.
    int exec_err = 0;
    ssize_t got;
    do {
        got = read(status_pipe[0], &exec_err, sizeof exec_err);
    } while (got < 0 && errno == EINTR);
    close(status_pipe[0]);
    if (got == (ssize_t)sizeof exec_err) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        if (out_fd)
            close(out[0]);
        return -(exec_err ? exec_err : EIO);
    }
    *pid = child;
    if (out_fd)
        *out_fd = out[0];
    return 0;
}

// Waits for the child. Returns 0 with its wait status, or -errno (-ECHILD when
// it was already reaped elsewhere).
inline int qyra_spawn_wait(pid_t pid, int *status)
{
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR)
            return -errno;
    }
    if (status)
        *status = st;
    return 0;
}
