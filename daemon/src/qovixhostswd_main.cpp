#include "qovixhostswd.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qovixhostswd_lock.h"
#include "qovixhostswd_log.h"
#include "qovixhostswd_run.h"
#include "qovixhostswd_sigsafe.h"
#include "qyra_logfile.h"
#include "qyra_stdfds.h"

namespace {

// The parent waits this long for the child to report that it is ready.
constexpr unsigned k_ready_wait_s = 2;
const int k_handled_signals[] = {SIGCHLD, SIGUSR1, SIGALRM, SIGTERM, SIGHUP};

void signal_set(int sig, void (*handler)(int))
{
    struct sigaction act = {};
    act.sa_handler = handler;
    sigemptyset(&act.sa_mask);
    sigaction(sig, &act, nullptr);
}

[[noreturn]] void daemon_parent_wait(const sigset_t &old_mask)
{
    // The signals were blocked before the fork, so none is lost between the
    // fork and this wait; the handler ends the process.
    alarm(k_ready_wait_s);
    sigset_t wait_mask = old_mask;
    for (int sig : k_handled_signals)
        sigdelset(&wait_mask, sig);
    sigsuspend(&wait_mask);
    exit(0);
}

// The lock file holds the daemon's pid for as long as it runs; the descriptor
// stays open (and locked) for the life of the daemon.
void daemon_lock_hold()
{
    if (daemon_lock_take(QYRA_HOSTSW_DAEMON_LOCK_FILE) < 0)
        exit(1);
}

void daemon_stdio_set()
{
    int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null_fd < 0)
        return;
    dup2(null_fd, STDIN_FILENO);
    if (m_log_level == QYRA_LOG_LEVEL_NONE) {
        fflush(stdout);
        fflush(stderr);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
    }
    if (null_fd > STDERR_FILENO)
        close(null_fd);
}

} // namespace

void daemon_handler(int signum)
{
    // Inside a signal handler: only async-signal-safe calls, and _exit.
    int saved_errno = errno;
    sigsafe_log_info(__func__, "daemon_handler(): signum=", signum, " pid=", (long)getpid());
    switch (signum) {
    case SIGHUP:
        errno = saved_errno;
        return;
    case SIGUSR1:
        _exit(0);
    default:
        _exit(1);
    }
}

void daemonize()
{
    if (getppid() == 1) {
        // Started by init or a service manager: no fork, but still one daemon
        // at a time, and the start script's status must reach the loop.
        daemon_lock_hold();
        signal_set(SIGCHLD, SIG_DFL);
        return;
    }
    sigsafe_log_prepare();
    sigset_t handled;
    sigset_t old_mask;
    sigemptyset(&handled);
    for (int sig : k_handled_signals)
        sigaddset(&handled, sig);
    sigprocmask(SIG_BLOCK, &handled, &old_mask);
    for (int sig : k_handled_signals)
        signal_set(sig, daemon_handler);

    // Nothing buffered may be written twice, by the parent and the child.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        QYRA_LOG_ERR("Unable to fork daemon, code=%d (%s)", errno, strerror(errno));
        exit(1);
    }
    if (pid > 0)
        daemon_parent_wait(old_mask);

    pid_t parent = getppid();
    daemon_lock_hold();
    // SIGCHLD stays at its default: the stop path needs the start script's
    // status. SIGUSR1 and SIGALRM keep the handler.
    signal_set(SIGCHLD, SIG_DFL);
    signal_set(SIGTSTP, SIG_IGN);
    signal_set(SIGTTOU, SIG_IGN);
    signal_set(SIGTTIN, SIG_IGN);
    signal_set(SIGHUP, SIG_IGN);
    signal_set(SIGTERM, SIG_DFL);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    umask(0);
    if (setsid() < 0) {
        QYRA_LOG_ERR("Unable to create a new session, code %d (%s)", errno, strerror(errno));
        exit(1);
    }
    if (chdir("/") < 0) {
        QYRA_LOG_ERR("Unable to change directory to %s, code %d (%s)", "/", errno,
                     strerror(errno));
        exit(1);
    }
    daemon_stdio_set();
    kill(parent, SIGUSR1);
    QYRA_LOG_INFO("sent signal %d to parent process", SIGUSR1);
}

int main()
{
    // Before anything opens a file: a closed standard output would make the
    // card's device descriptor 1, and every log line would go into it.
    int fds_rv = qyra_std_fds_ensure();
    qyra_log_init('d', QYRA_LOG_LEVEL_INFO);
    if (fds_rv != QYRA_STATUS_OK)
        QYRA_LOG_ERR("unable to open /dev/null on the standard descriptors");
    cQYRA_QOVIX_LINK link;
    QYRA_LOG_INFO("qovixhostswd daemon version %s", QOVIX_HOSTSW_VERSION);
    char xauth[QYRA_HOSTSW_XAUTH_SIZE] = QYRA_HOSTSW_XAUTH_UNKNOWN;

    if (getuid() != 0) {
        QYRA_LOG_ERR("The daemon must be run by root, exiting!");
        return 1;
    }
    sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT config;
    get_config(&config);
    if (config.DaemonEnable == 0) {
        QYRA_LOG_INFO("The qovixhostswd daemon is disabled");
        return 0;
    }
    if (init_logging(config.DaemonLogLevel, config.LogDirLocation, QYRA_LOGFILE_NAME,
                     config.LogFileSize) == -1) {
        QYRA_LOG_ERR("init_logging() failed, exiting!");
        return 1;
    }
    daemonize();
    // Only the instance that holds the daemon's lock removes the agent's lock
    // file: a refused second instance leaves the running agent's alone.
    unlink(QYRA_HOSTSW_AGENT_LOCK_FILE);
    QYRA_LOG_INFO("qovixhostswd daemon version %s running!", QOVIX_HOSTSW_VERSION);
    daemon_sleep(config.DaemonStartDelay);
    return supervise(link, config, xauth);
}
