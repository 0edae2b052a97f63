#include "qyra_local_login.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "qyra_spawn.h"
#include "qyra_log.h"

namespace {

constexpr size_t k_word_max = QYRA_USER_NAME_SIZE - 1;
// The display manager's login screen is listed as the user "(unknown)".
const char k_login_screen[] = "(unknown";

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// The line's first word (leading white space skipped) and its length.
const char *first_word(const char *line, size_t *len)
{
    while (*line && isspace((unsigned char)*line))
        line++;
    const char *end = line;
    while (*end && !isspace((unsigned char)*end))
        end++;
    *len = (size_t)(end - line);
    return line;
}

void word_copy(char *user, const char *word, size_t len)
{
    if (len > k_word_max)
        len = k_word_max;
    memcpy(user, word, len);
    user[len] = '\0';
}

// A login on a local X display: a word of at most 199 characters, at least one
// blank, a colon and the display number.
bool display_line_parse(const char *line, char *user, int *display)
{
    size_t len;
    const char *word = first_word(line, &len);
    if (len == 0 || len > k_word_max || !is_blank(word[len]))
        return false;
    const char *p = word + len;
    while (is_blank(*p))
        p++;
    if (p[0] != ':' || !isdigit((unsigned char)p[1]))
        return false;
    long number = 0;
    for (p++; isdigit((unsigned char)*p); p++)
        number = number < INT_MAX / 10 ? number * 10 + (*p - '0') : INT_MAX;
    word_copy(user, word, len);
    *display = (int)(number > INT_MAX ? INT_MAX : number);
    return true;
}

// A terminal opened from a local X display: its origin column is "(:N...)".
bool terminal_line_parse(const char *line, char *user)
{
    if (!strstr(line, " (:"))
        return false;
    size_t len;
    const char *word = first_word(line, &len);
    if (len == 0)
        return false;
    word_copy(user, word, len);
    return true;
}

const char k_func[] = "is_user_logged_in_locally";

long long now_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void who_failed_log()
{
    qyra_log_write(QYRA_LOG_LEVEL_ERROR, k_func,
                   "Unable to determine whether user logged in locally!");
}

} // namespace

int who_line_check(const char *line, char user[QYRA_USER_NAME_SIZE])
{
    int display = 0;
    if (display_line_parse(line, user, &display)) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "is_user_logged_in_locally",
                       "user %s logged in locally :%d", user, display);
        return strncmp(user, k_login_screen, sizeof k_login_screen - 1) == 0 ? 0 : 1;
    }
    if (terminal_line_parse(line, user)) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "is_user_logged_in_locally",
                       "user %s logged in locally", user);
        return 1;
    }
    return -1;
}

cQYRA_LOCAL_LOGIN_CHECK::~cQYRA_LOCAL_LOGIN_CHECK()
{
    // Nobody wants the answer of an abandoned `who` any more; its owner is
    // ending, so it is not waited for.
    if (m_fd >= 0)
        close(m_fd);
    child_stop();
}

int cQYRA_LOCAL_LOGIN_CHECK::start()
{
    if (m_pending)
        return 0;
    // Never two `who` at once: the previous one is reaped first, or killed
    // once it has overstayed the time-out.
    if (!child_reap(false) && expired())
        child_stop();
    if (m_pid > 0)
        return 1;
    // No shell: a `who` that cannot be run is an unknown state, not an empty
    // list (which would read as nobody logged in).
    char who[] = "who";
    char opt[] = "-u";
    char *const argv[] = {who, opt, nullptr};
    sQYRA_SPAWN child;
    child.path_search = true;
    child.out_pipe = true;
    child.out_nonblock = true; // the caller asks again until `who` has told
    int rv = qyra_spawn_start(argv, &child);
    if (rv != 0) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, k_func, "popen() failed, code=%d (%s)", -rv,
                       strerror(-rv));
        who_failed_log();
        return -1;
    }
    m_pid = child.pid;
    m_fd = child.out_fd;
    m_pending = true;
    m_started_ms = now_ms();
    m_piece_len = 0;
    m_decided = -1;
    return 0;
}

bool cQYRA_LOCAL_LOGIN_CHECK::piece_take(char c, char *user)
{
    m_piece[m_piece_len++] = c;
    // Lines are read up to 499 characters; the rest of a longer line comes as
    // a line of its own.
    if (c != '\n' && m_piece_len < sizeof m_piece - 1)
        return false;
    return piece_end(user);
}

bool cQYRA_LOCAL_LOGIN_CHECK::piece_end(char *user)
{
    m_piece[m_piece_len] = '\0';
    m_piece_len = 0;
#ifdef QYRA_DAEMON_BUILD
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, k_func, "'who -u' data: %s", m_piece);
#endif
    m_decided = who_line_check(m_piece, user);
    return m_decided >= 0;
}

int cQYRA_LOCAL_LOGIN_CHECK::output_read(char *user, bool wait)
{
    char buf[512];
    for (;;) {
        ssize_t n = read(m_fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            if (!wait)
                return 0;
            struct pollfd pfd = {m_fd, POLLIN, 0};
            poll(&pfd, 1, -1);
            continue;
        }
        if (n <= 0)
            return m_piece_len > 0 && piece_end(user) ? 1 : -1;
        for (ssize_t i = 0; i < n; i++)
            if (piece_take(buf[i], user))
                return 1;
    }
}

int cQYRA_LOCAL_LOGIN_CHECK::result_take(char user[QYRA_USER_NAME_SIZE], bool wait)
{
    if (!m_pending) {
        // Only the check's own `who` is ever reaped here.
        child_reap(false);
        return -1;
    }
    if (m_fd >= 0) {
        int read_rv = output_read(user, wait);
        if (read_rv == 0)
            return expired() ? abandon() : QYRA_LOGIN_CHECK_PENDING;
        // Closed before the wait: `who` may still be writing after the
        // deciding line and end by SIGPIPE.
        close(m_fd);
        m_fd = -1;
    }
    // The first deciding line is the answer at once: `who` is reaped when it
    // has ended. Without one, its exit status tells.
    if (!child_reap(wait) && m_decided < 0)
        return expired() ? abandon() : QYRA_LOGIN_CHECK_PENDING;
    return result_give(user);
}

// Reaps `who` if it has ended (with block, once it has). True once it is gone.
bool cQYRA_LOCAL_LOGIN_CHECK::child_reap(bool block)
{
    if (m_pid <= 0)
        return true;
    int rv = qyra_spawn_wait(m_pid, &m_status, block);
    if (rv == QYRA_SPAWN_RUNNING)
        return false;
    m_pid = -1;
    m_wait_rv = rv;
    // The child may have been reaped already when SIGCHLD is ignored.
    if (rv != 0 && rv != -ECHILD)
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, k_func, "pclose() failed, code=%d (%s)", -rv,
                       strerror(-rv));
    return true;
}

// Kills `who` and reaps it if it has already ended; a later call reaps it
// otherwise.
void cQYRA_LOCAL_LOGIN_CHECK::child_stop()
{
    if (m_pid > 0)
        kill(m_pid, SIGKILL);
    child_reap(false);
}

bool cQYRA_LOCAL_LOGIN_CHECK::expired() const
{
    return now_ms() - m_started_ms >= m_timeout_ms;
}

int cQYRA_LOCAL_LOGIN_CHECK::result_give(char *user)
{
    m_pending = false;
    // The first deciding line stands, whatever `who` does after it. A `who`
    // that failed without naming anyone has not told us that nobody is
    // logged in.
    int result = m_decided;
    if (m_decided < 0)
        result = m_wait_rv == 0 && !(WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0) ? -1 : 0;
    if (result == 0)
        user[0] = '\0'; // the login screen's "(unknown)" is nobody's name
    if (result < 0)
        who_failed_log();
    return result;
}

// A `who` that has not told within the time-out: killed (reaped now or on a
// later call) and counted as one that could not tell.
int cQYRA_LOCAL_LOGIN_CHECK::abandon()
{
    qyra_log_write(QYRA_LOG_LEVEL_ERROR, k_func, "'who -u' has not answered in %d ms, stopped",
                   m_timeout_ms);
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    child_stop();
    m_pending = false;
    who_failed_log();
    return -1;
}

int is_user_logged_in_locally(char user[QYRA_USER_NAME_SIZE])
{
    cQYRA_LOCAL_LOGIN_CHECK check;
    if (check.start() != 0)
        return -1;
    return check.result_take(user, true);
}
