// Whether a user is logged in on the workstation's local X display, read from
// `who -u`. Compiled into both programs; the daemon's build (QYRA_DAEMON_BUILD)
// also logs every line of the command's output at debug level.
#pragma once

constexpr int QYRA_USER_NAME_SIZE = 200;

// 1: a user is logged in locally, the name is in user (at most 199 characters);
// 0: nobody is (the login screen holds the display, or no local X login is
// listed); -1: `who -u` could not be run, user is unchanged.
int is_user_logged_in_locally(char user[QYRA_USER_NAME_SIZE]);
