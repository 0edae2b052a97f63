/*
 * The daemon's supervision loop. Each pass rereads the configuration, reopens the log when its
 * settings changed, reads the login state, picks the start and X authority delays, then runs the
 * start script: as the logged-in user, or with no user when nobody is logged in. login_state_get
 * keeps a confirmed user across passes, so an unknown state does not end a running session. The
 * loop ends when the daemon is disabled, or when the script was ended by SIGINT or SIGQUIT; that
 * second case also sets the driver back to absolute cursor reports and stops the link.
 */
#include "qovixhostswd.h"

#include <climits>
#include <cstring>
#include <pwd.h>

#include "qovixhostswd_log.h"
#include "qovixhostswd_run.h"
#include "qovixhostswd_sigsafe.h"
#include "qyra_local_login.h"
#include "qyra_logfile.h"

namespace {

// The supervision loop's lines are the daemon's main loop's.
const char k_main[] = "main";

// What the log shows in place of the X authority value.
const char k_xauth_mask[] = "********";
// This is a prefix without its closing parenthesis, compared with strncmp over its length minus
// the terminating NUL, so any name starting "(unknown" is refused.
const char k_login_screen[] = "(unknown";

int log_open(const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config)
{
    return init_logging(config.DaemonLogLevel, config.LogDirLocation, QYRA_LOGFILE_NAME,
                        config.LogFileSize);
}

// Once the daemon runs, a log that cannot be re-opened (a link planted in the
// shared directory, say) keeps the current output instead of ending it.
void log_reopen(const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config)
{
    if (log_open(config) == -1)
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, k_main,
                       "init_logging() failed, keeping the current log output");
}

// Returns true only when the level and directory are unchanged and the current file still fits the
// limit. Example: the limit is lowered from 5 to 2 with a 3 MB file; filesize gives 3, the result
// is false, and log_reopen rotates the chain.
bool log_settings_kept(const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &old,
                       const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config)
{
    if (old.DaemonLogLevel != config.DaemonLogLevel ||
        strcmp(old.LogDirLocation, config.LogDirLocation) != 0)
        return false;
    char path[PATH_MAX];
    if (qyra_logfile_path(path, sizeof path, config.LogDirLocation, 0) != 0)
        return false;
    return filesize(path) <= config.LogFileSize;
}

// One run of the start script for the login state now. Returns 1 when the
// script was ended by SIGINT or SIGQUIT.
int agent_run(int now, const char *user, const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config,
              const char *xauth, int start_delay)
{
    const char *run_as = nullptr;
    if (now == 1) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, k_main, "user %s is logged in", user);
        if (run_user_check(user) != 0)
            return 0;
        if (is_root_user(user) && config.DaemonRootQovixAgent == 0) {
            qyra_log_write(QYRA_LOG_LEVEL_INFO, k_main,
                           "The qovix agent cannot run under root permissions");
            return 0;
        }
        run_as = user;
    }
    // argv carries the real X authority; the second build, with the mask, is only the text run_cmd
    // is given to show.
    std::vector<std::string> argv = run_cmd_build(start_cmd_build(config, xauth, start_delay),
                                                  run_as);
    std::string shown =
        shell_join(run_cmd_build(start_cmd_build(config, k_xauth_mask, start_delay), run_as));
    return run_cmd(argv, shown);
}

} // namespace

int login_state_get(char *user, char *confirmed)
{
    int now = is_user_logged_in_locally(user);
    if (now == 1) {
        snprintf(confirmed, QYRA_USER_NAME_SIZE, "%s", user);
        return 1;
    }
    // After a logout nobody is confirmed any more: an unknown state must not
    // bring back a user who has left the display.
    if (now == 0)
        confirmed[0] = '\0';
    // Example: one pass confirms alice, then a pass reads -1, which returns 1 with user alice. A 0
    // in between clears confirmed, so a later -1 stays -1.
    if (now < 0 && confirmed[0] != '\0') {
        snprintf(user, QYRA_USER_NAME_SIZE, "%s", confirmed);
        qyra_log_write(QYRA_LOG_LEVEL_INFO, k_main,
                       "login state unknown, keeping the last user logged in: %s", user);
        return 1;
    }
    return now;
}

void pass_delays_get(int prev, int now, const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config,
                     int *start_delay, int *xauth_delay)
{
    // Example with the default table: from 0 to 1 gives HostSWLoginStartDelay 10 and
    // DaemonXAuthDelay 5. From 1 to 1 gives HostSWRestartDelay 1 and no X authority wait.
    if (now == prev) {
        *start_delay = config.HostSWRestartDelay;
        *xauth_delay = now == 1 ? 0 : config.DaemonXAuthDelay;
    } else {
        *start_delay = now == 1 ? config.HostSWLoginStartDelay : config.HostSWRestartDelay;
        *xauth_delay = config.DaemonXAuthDelay;
    }
}

int run_user_check(const char *user)
{
    if (!user || user[0] == '\0' || user[0] == '-' ||
        strncmp(user, k_login_screen, sizeof k_login_screen - 1) == 0) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, k_main,
                       "refusing to run the agent as user '%s'", user ? user : "");
        return -1;
    }
    return 0;
}

bool is_root_user(const char *user)
{
    if (strcmp(user, "root") == 0)
        return true;
    const struct passwd *pw = getpwnam(user);
    return pw && pw->pw_uid == 0;
}

int supervise(cQYRA_QOVIX_LINK &link, sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config, char *xauth,
              const char *config_path)
{
    char user[QYRA_USER_NAME_SIZE] = "";
    char confirmed[QYRA_USER_NAME_SIZE] = "";
    // The state read before the loop becomes the first pass's prev. A user already logged in at
    // start therefore gets the restart delay, not the login delay.
    int prev = login_state_get(user, confirmed);
    dump_config(&config);
    link.start();
    bool first_pass = true;

    for (;;) {
        sigsafe_log_prepare();
        // old is the record before rereading. first_pass forces the enable check and the log
        // settings check even when the reread record matches the one the caller passed in.
        sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT old = config;
        get_config(&config, config_path);
        if (first_pass || memcmp(&old, &config, sizeof config) != 0) {
            if (config.DaemonEnable == 0) {
                qyra_log_write(QYRA_LOG_LEVEL_INFO, k_main, "The qovixhostswd daemon is disabled");
                break;
            }
            if (!log_settings_kept(old, config))
                log_reopen(config);
            dump_config(&config);
            first_pass = false;
        }

        int now = login_state_get(user, confirmed);
        // A -1 with nobody confirmed skips the run and leaves prev unchanged.
        if (now >= 0) {
            int start_delay = 0;
            int xauth_delay = 0;
            pass_delays_get(prev, now, config, &start_delay, &xauth_delay);
            prev = now;
            get_xauthority(xauth_delay, xauth, config);
            if (agent_run(now, user, config, xauth, start_delay) == 1) {
                update_driver_cfg(link, QYRA_QOVIX_HDC_LCUR_EVT_ALG_ABSOLUTE);
                link.stop();
                qyra_log_write(QYRA_LOG_LEVEL_INFO, k_main, "Terminated");
                break;
            }
        }
        // Reopening on every pass rotates the chain once the file passes LogFileSize. A failed
        // reopen keeps the current output.
        log_reopen(config);
        daemon_sleep(1);
    }
    return 0;
}
