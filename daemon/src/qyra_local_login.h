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

// One run of `who -u` that a caller with an event loop of its own starts and
// then asks for its result without waiting. The results and log lines are
// those of is_user_logged_in_locally.
class cQYRA_LOCAL_LOGIN_CHECK {
public:
    cQYRA_LOCAL_LOGIN_CHECK() = default;
    // A check still running is abandoned: `who` killed and reaped.
    ~cQYRA_LOCAL_LOGIN_CHECK();
    cQYRA_LOCAL_LOGIN_CHECK(const cQYRA_LOCAL_LOGIN_CHECK &) = delete;
    cQYRA_LOCAL_LOGIN_CHECK &operator=(const cQYRA_LOCAL_LOGIN_CHECK &) = delete;

    // Starts `who -u` unless a check is running. Returns 0, or -1 when it
    // could not be started (logged; the result is then -1 and nothing runs).
    int start();
    // Whether a started check has not given its result yet.
    bool running() const { return m_pid > 0; }
    // Reads what `who` has written so far; with wait, until it has told.
    // Returns 1, 0 or -1 (as is_user_logged_in_locally, user filled the same
    // way) once, when the result is known, and QYRA_LOGIN_CHECK_PENDING until
    // then. After a deciding line it waits for `who` to end, which the closed
    // output makes quick.
    int result_take(char user[QYRA_USER_NAME_SIZE], bool wait);

private:
    bool piece_take(char c, char *user);
    bool piece_end(char *user);
    int output_read(char *user, bool wait);

    pid_t m_pid = -1;
    int m_fd = -1;             // the output, not blocking; -1 once read to its end
    int m_decided = -1;        // result of the deciding line, -1 while none
    char m_piece[500] = "";    // the line read so far, at most 499 characters
    size_t m_piece_len = 0;
};

// One line of `who -u` output as read (at most 499 characters): 1 a local X
// login of a user, 0 the login screen holds the display (the name in user in
// both cases), -1 the line decides nothing (user unchanged).
int who_line_check(const char *line, char user[QYRA_USER_NAME_SIZE]);
