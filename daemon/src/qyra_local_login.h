// Whether a user is logged in on the workstation's local X display, read from
// `who -u`. Compiled into both programs; the daemon's build (QYRA_DAEMON_BUILD)
// also logs every line of the command's output at debug level.
#pragma once

constexpr int QYRA_USER_NAME_SIZE = 200;

// 1: a user is logged in locally, the name is in user (at most 199 characters);
// 0: nobody is (the login screen holds the display, or no local X login is
// listed), user is empty; -1: `who -u` could not be run, or failed without a
// line that decides, user is unchanged. The first line that decides stands,
// whatever `who` does after it.
int is_user_logged_in_locally(char user[QYRA_USER_NAME_SIZE]);

// One line of `who -u` output as read (at most 499 characters): 1 a local X
// login of a user, 0 the login screen holds the display (the name in user in
// both cases), -1 the line decides nothing (user unchanged).
int who_line_check(const char *line, char user[QYRA_USER_NAME_SIZE]);
