/*
 * Builds and runs the daemon's outside commands without a root shell. start_cmd_build lays out the
 * start script's arguments, run_cmd_build wraps them in su when a user is named, and run_cmd
 * spawns the result and waits for it. get_xauthority spawns the X authority script with its output
 * on a pipe and reads it one line at a time through xauth_line_read. xauth_line_take then copies
 * each nonempty value that fits into the caller's buffer, so the last such line wins.
 */
#include "qovixhostswd_run.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qyra_spawn.h"
#include "qyra_log.h"

namespace {

// The text sought anywhere in a line; its length excludes the terminating zero, so it is 11
// characters.
const char k_xauth_key[] = "XAUTHORITY=";
constexpr size_t k_xauth_key_len = sizeof k_xauth_key - 1;

// The pointers point into the strings owned by args, so args must outlive the result and stay
// unchanged while it is used; the trailing null ends the list as exec expects.
std::vector<char *> argv_make(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

} // namespace

// Every field is reset first, so one struct can be reused for each line. len and value_len keep
// counting past what the buffers hold, which lets the caller tell a cut line from a whole one.
bool xauth_line_read(FILE *in, sQYRA_HOSTSW_XAUTH_LINE *line)
{
    line->len = 0;
    line->key = false;
    line->eq = false;
    line->value_len = 0;
    line->head[0] = '\0';
    line->value[0] = '\0';
    size_t matched = 0; // characters of the key matched so far
    int c;
    while ((c = getc_unlocked(in)) != EOF && c != '\n') {
        if (line->len < sizeof line->head - 1)
            line->head[line->len] = (char)c;
        line->len++;
        // Only text after the first '=' is value; any later '=' belongs to it.
        if (line->eq) {
            if (line->value_len < sizeof line->value - 1)
                line->value[line->value_len] = (char)c;
            line->value_len++;
        } else if (c == '=') {
            line->eq = true;
        }
        // The key's first character comes nowhere else in it: a mismatch
        // starts the match again at this character.
        if (!line->key) {
            // Example: in "XXAUTHORITY=" the second X fails against 'A', but it is itself the
            // key's first character, so matching resumes at 1 rather than 0 and the key is still
            // found.
            matched = c == k_xauth_key[matched] ? matched + 1 : c == k_xauth_key[0] ? 1 : 0;
            // Once found, the key stays found for the rest of the line, since this block runs only
            // while key is false.
            line->key = matched == k_xauth_key_len;
        }
    }
    // A last line without a newline is still returned; only a read that finds nothing at all ends
    // the stream.
    if (c == EOF && line->len == 0)
        return false;
    line->head[line->len < sizeof line->head ? line->len : sizeof line->head - 1] = '\0';
    // A value too long for its buffer is left empty, while value_len still gives its full length
    // to the caller.
    line->value[line->value_len < sizeof line->value ? line->value_len : 0] = '\0';
    return true;
}

namespace {

// Keeps only the X authority lines' length out of the log: the value may be
// a secret cookie.
void xauth_line_take(const sQYRA_HOSTSW_XAUTH_LINE &line, char *xauth)
{
    if (!line.key) {
        if (line.len < sizeof line.head)
            qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "get_xauthority", "%s", line.head);
        else
            qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "get_xauthority",
                           "line of %zu characters dropped", line.len);
        return;
    }
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "get_xauthority",
                   "X authority line of %zu characters", line.len);
    // An empty value leaves xauth as it was, so an earlier line's value stands.
    if (line.value_len == 0)
        return;
    // A value that does not fit is refused whole, never handed on cut short.
    if (line.value_len >= (size_t)QYRA_HOSTSW_XAUTH_SIZE) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, "get_xauthority",
                       "XAUTHORITY value of %zu characters is too long, ignored", line.value_len);
        return;
    }
    // value_len is below QYRA_HOSTSW_XAUTH_SIZE here, so the value and its zero fit in xauth.
    memcpy(xauth, line.value, line.value_len + 1);
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "get_xauthority",
                   "XAUTHORITY cookie found, %zu characters", line.value_len);
}

} // namespace

// Example: it's becomes 'it'\''s', and an empty text becomes '', which a shell still reads as one
// empty argument.
std::string shell_quote(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

// Example: {"a b", "c"} gives 'a b' 'c'; an empty vector gives an empty line.
std::string shell_join(const std::vector<std::string> &argv)
{
    std::string line;
    for (const std::string &arg : argv) {
        if (!line.empty())
            line += ' ';
        line += shell_quote(arg);
    }
    return line;
}

std::vector<std::string> start_cmd_build(const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config,
                                         const char *xauth, int start_delay)
{
    const std::string path = config.HostSWPath;
    // All options go into one argument, so the start script gets them as a single -o value; a log
    // level of 3 gives "-ll3 ".
    std::string options = "-ll" + std::to_string(config.HostSWLogLevel) + " " +
                          config.HostSWOptions + " -ld " + config.LogDirLocation + " -ls " +
                          std::to_string(config.LogFileSize);
    return {path + "/qovix_starthostsw",
            "-e",
            path + "/qovix_agent",
            "-x",
            xauth,
            "-o",
            options,
            "-w",
            std::to_string(start_delay)};
}

std::vector<std::string> run_cmd_build(const std::vector<std::string> &start_cmd,
                                       const char *user)
{
    // A null or empty user runs the start command directly, as the daemon's own user.
    if (!user || user[0] == '\0')
        return start_cmd;
    // shell_join quotes every argument, so no value in su's -c line can split or expand when the
    // shell parses it.
    return {"su", user, "-c", shell_join(start_cmd)};
}

int run_cmd(const std::vector<std::string> &args, const std::string &shown)
{
    QYRA_LOG_DBG("----");
    QYRA_LOG_DBG("Executing [%s]", shown.c_str());
    QYRA_LOG_DBG("----");
    if (args.empty())
        return 0;
    std::vector<char *> argv = argv_make(args);

    // As system() does: the daemon ignores SIGINT and SIGQUIT while it waits,
    // so that they end only the command; the command starts with defaults.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction old_int, old_quit;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    pid_t pid = -1;
    int status = 0;
    // The handlers are swapped before the spawn, so there is no moment in which the daemon, rather
    // than the running command, takes SIGINT or SIGQUIT.
    int rv = qyra_spawn(argv.data(), &pid, nullptr);
    if (rv == 0)
        rv = qyra_spawn_wait(pid, &status);
    // Restored whether or not the spawn or the wait succeeded.
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);

    // Both calls return -errno, hence the negation. A command that could not run counts as 0, not
    // as a reason for the daemon to exit.
    if (rv != 0) {
        QYRA_LOG_ERR("unable to run %s, code=%d (%s)", argv[0], -rv, strerror(-rv));
        return 0;
    }
    if (WIFSIGNALED(status)) {
        int sig = WTERMSIG(status);
        // Only these two signals ask the daemon to end; any other signal or nonzero exit is logged
        // and the daemon goes on.
        if (sig == SIGINT || sig == SIGQUIT) {
            QYRA_LOG_INFO("Host SW Received signal: qovix daemon exiting.");
            return 1;
        }
        QYRA_LOG_ERR("%s ended by signal %d", argv[0], sig);
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        QYRA_LOG_ERR("%s exited with status %d", argv[0], WEXITSTATUS(status));
    }
    return 0;
}

void get_xauthority(int seconds, char xauth[QYRA_HOSTSW_XAUTH_SIZE],
                    const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config)
{
    QYRA_LOG_DBG("Trying XAUTHORITY.");
    QYRA_LOG_DBG("sleep %d seconds", seconds);
    daemon_sleep(seconds);

    const std::vector<std::string> args = {std::string(config.HostSWPath) + "/qovix_xauthority"};
    QYRA_LOG_DBG("%s", shell_join(args).c_str());
    std::vector<char *> argv = argv_make(args);
    pid_t pid = -1;
    int fd = -1;
    // When the script cannot start, xauth keeps whatever value it had.
    if (qyra_spawn(argv.data(), &pid, &fd) != 0) {
        QYRA_LOG_ERR("Command failed.");
        return;
    }
    FILE *out = fdopen(fd, "r");
    if (out) {
        // However long a line, no more than its head and one value are held.
        sQYRA_HOSTSW_XAUTH_LINE line;
        // The output is read to its end before the wait, so the script never blocks on a full pipe
        // while the daemon waits for it.
        while (xauth_line_read(out, &line))
            xauth_line_take(line, xauth);
        // fclose also closes fd; the close below is needed only when fdopen failed.
        fclose(out);
    } else {
        close(fd);
    }
    qyra_spawn_wait(pid, nullptr);
    QYRA_LOG_DBG("Done.");
}

void daemon_sleep(int seconds)
{
    if (seconds <= 0)
        return;
    // When a signal handler interrupts sleep, it returns the seconds left; sleep(10) stopped after
    // 4 returns 6, and the loop sleeps those. The check above keeps negative values from this
    // cast.
    unsigned left = (unsigned)seconds;
    while (left > 0)
        left = sleep(left);
}
