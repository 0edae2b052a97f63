// Whether a user is logged in on the workstation's local X display, read from
// `who -u`. Compiled into both programs; the daemon's build (QYRA_DAEMON_BUILD)
// also logs every line of the command's output at debug level.
#pragma once

#include <cstddef>
#include <sys/types.h>

constexpr int QYRA_USER_NAME_SIZE = 200;
// The result of a check whose `who -u` has not told yet.
constexpr int QYRA_LOGIN_CHECK_PENDING = -2;

// 1: a user is logged in locally, the name is in user (at most 199 characters);
// 0: nobody is (the login screen holds the display, or no local X login is
// listed), user is empty; -1: `who -u` could not be run, or failed without a
// line that decides, user is unchanged. The first line that decides stands,
// whatever `who` does after it.
// Starts `who -u` and waits until it has told.
int is_user_logged_in_locally(char user[QYRA_USER_NAME_SIZE]);

// How long the check's `who -u` may take before it is given up.
constexpr int QYRA_LOGIN_CHECK_TIMEOUT_MS = 10000;

// One run of `who -u` that a caller with an event loop of its own starts and
// then asks for its result without waiting. The results and log lines are
// those of is_user_logged_in_locally. Without wait, nothing here ever blocks:
// a `who` still running after its deciding line is reaped on a later call, and
// one that has not answered within the time-out is killed and counts as "who
// could not tell" (-1). Never more than one `who` runs at a time.
class cQYRA_LOCAL_LOGIN_CHECK {
public:
    explicit cQYRA_LOCAL_LOGIN_CHECK(int timeout_ms = QYRA_LOGIN_CHECK_TIMEOUT_MS)
        : m_timeout_ms(timeout_ms)
    {
    }
    // A `who` still running is killed and reaped if it has already ended.
    ~cQYRA_LOCAL_LOGIN_CHECK();
    cQYRA_LOCAL_LOGIN_CHECK(const cQYRA_LOCAL_LOGIN_CHECK &) = delete;
    cQYRA_LOCAL_LOGIN_CHECK &operator=(const cQYRA_LOCAL_LOGIN_CHECK &) = delete;

    // Starts `who -u` unless a check is running. Returns 0 when a check is
    // running (started now or before); 1 when the previous check's `who` has
    // not ended yet (nothing started: it is reaped, or killed once past the
    // time-out, on a later call); -1 when it could not be started (logged; the
    // result is then -1 and nothing runs).
    int start();
    // Whether a started check has not given its result yet.
    bool running() const { return m_pending; }
    // Reads what `who` has written so far; with wait, until it has told.
    // Returns 1, 0 or -1 (as is_user_logged_in_locally, user filled the same
    // way) once, when the result is known, and QYRA_LOGIN_CHECK_PENDING until
    // then; -1 also, quietly, when no check is running. With wait, `who` is
    // waited for after its deciding line too, and there is no time-out.
    int result_take(char user[QYRA_USER_NAME_SIZE], bool wait);

private:
    bool piece_take(char c, char *user);
    bool piece_end(char *user);
    int output_read(char *user, bool wait);
    bool child_reap(bool block);
    void child_stop();
    bool expired() const;
    int result_give(char *user);
    int abandon();

    int m_timeout_ms;
    pid_t m_pid = -1;          // `who` until it is reaped
    int m_fd = -1;             // its output, not blocking; -1 once read to its end
    bool m_pending = false;    // started and its result not given yet
    int m_wait_rv = 0;         // qyra_spawn_wait's answer when `who` was reaped
    int m_status = 0;          // and its wait status
    long long m_started_ms = 0; // when `who` was started (monotonic clock)
    int m_decided = -1;        // result of the deciding line, -1 while none
    char m_piece[500] = "";    // the line read so far, at most 499 characters
    size_t m_piece_len = 0;
};

// One line of `who -u` output as read (at most 499 characters): 1 a local X
// login of a user, 0 the login screen holds the display (the name in user in
// both cases), -1 the line decides nothing (user unchanged).
int who_line_check(const char *line, char user[QYRA_USER_NAME_SIZE]);
