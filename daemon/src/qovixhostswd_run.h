// Running the outside commands of the daemon: the start script (as root, or as
// the logged-in user through su) and the X authority script. Nothing is run
// through a root shell: su's -c text is the only line a shell parses, and
// every value in it is quoted.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "qovixhostswd_config.h"

constexpr int QYRA_HOSTSW_XAUTH_SIZE = 500;
#define QYRA_HOSTSW_XAUTH_UNKNOWN "not_found"

// The text in POSIX single quotes ("'" becomes "'\''").
std::string shell_quote(const std::string &text);
// Every argument quoted, joined by blanks: one line a shell runs as argv.
std::string shell_join(const std::vector<std::string> &argv);

// The start script and its arguments: -e <agent>, -x <X authority value>,
// -o "-ll<level> <options> -ld <log dir> -ls <size>", -w <start delay>.
std::vector<std::string> start_cmd_build(const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config,
                                         const char *xauth, int start_delay);
// What runs: the start command itself (no user), or su <user> -c <quoted start command>.
std::vector<std::string> run_cmd_build(const std::vector<std::string> &start_cmd,
                                       const char *user);

// Runs argv and waits for it, ignoring SIGINT and SIGQUIT meanwhile as
// system() does; shown is the command as the log may show it. Returns 1 when
// the command was ended by SIGINT or SIGQUIT, else 0.
int run_cmd(const std::vector<std::string> &argv, const std::string &shown);

// Sleeps, then runs HostSWPath/qovix_xauthority and keeps the value of its last
// "XAUTHORITY=" line in xauth; a failed run keeps the previous value.
void get_xauthority(int seconds, char xauth[QYRA_HOSTSW_XAUTH_SIZE],
                    const sQYRA_HOSTSW_DAEMON_CONFIG_STRUCT &config);

// One line of the X authority script's output as the daemon holds it: however
// long the line, no more than its first characters and one value.
struct sQYRA_HOSTSW_XAUTH_LINE {
    char head[2 * QYRA_HOSTSW_XAUTH_SIZE]; // the line's first characters, zero-terminated
    size_t len;                            // the whole line's length, newline excluded
    bool key;                              // the line holds "XAUTHORITY="
    bool eq;                               // the line holds a '='
    size_t value_len; // length of the text after the line's first '=', to the line's end
    char value[QYRA_HOSTSW_XAUTH_SIZE]; // that text, zero-terminated, when value_len fits
};

// Reads one line (its newline dropped) into line. Returns false at the end of
// the stream.
bool xauth_line_read(FILE *in, sQYRA_HOSTSW_XAUTH_LINE *line);

// Sleeps that many seconds; 0 or less sleeps not at all.
void daemon_sleep(int seconds);
