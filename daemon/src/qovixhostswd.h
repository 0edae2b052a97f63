// qovixhostswd: the root daemon that keeps the agent running for the user
// logged in on the local X display (or for root at the login screen).
#pragma once

#include "qovixhostswd_config.h"
#include "qyra_qovix_link.h"
#include "qyra_version.h"

#define QYRA_HOSTSW_DAEMON_LOCK_FILE "/var/run/qovixhostswd.pid"

// Turns the process into a daemon: the parent waits until the child is ready
// and ends (0) or until it failed (1); the child holds the lock file, runs in a
// new session in "/" and returns. Returns at once when already a daemon.
void daemonize();
void daemon_handler(int signum);

// The login state of a pass from `who -u` (1 logged in, 0 not, -1 unknown),
// the name in user. confirmed (QYRA_USER_NAME_SIZE bytes) is the last user
// seen logged in and cleared when nobody is: an unknown state falls back on
// it (1 with that name); with none confirmed it stays -1.
int login_state_get(char *user, char *confirmed);
// Start delay and X authority delay of a pass from the previous and the
// current login state (1 logged in, 0 not).
void pass_delays_get(int prev, int now, const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config,
                     int *start_delay, int *xauth_delay);
// 0 when su may run as this user; -1 (with an error line) for an empty name, a
// name starting with '-' or the login screen's "(unknown".
int run_user_check(const char *user);
// Whether the user counts as root: the name root or a passwd entry with uid 0.
bool is_root_user(const char *user);

// The supervision loop: runs the start script pass after pass until it is
// ended by SIGINT or SIGQUIT or the daemon is disabled; each pass reads the
// configuration file anew. Returns 0.
int supervise(cQYRA_QOVIX_LINK &link, sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config,
              char *xauth, const char *config_path = QYRA_HOSTSW_DAEMON_CONFIG_FILE);
