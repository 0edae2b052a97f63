// Running a helper program (xrandr, nvidia-settings, ...) without a shell.
//
// The program is started with an argument vector (qyra_spawn_start), so no
// text of an argument is ever read by a shell. Its standard output is read
// back line by line, with its standard error joined to it (qyra_cmd_run) or
// apart (qyra_cmd_run_out); its standard input is /dev/null. The child starts
// with every signal at its default disposition, an empty signal mask and none
// of the caller's other descriptors.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Longest output line handed to the caller, in bytes (without the newline).
constexpr size_t QYRA_CMD_LINE_MAX = 2000;

// Receives one output line, NUL-terminated, without its newline.
using tQYRA_CMD_LINE_FN = std::function<void(const char *line)>;

// Runs the program argv[0] (a full path; no PATH search) with the arguments
// argv. Each output line goes to on_line (may be empty); a line longer than
// line_max bytes is handed on cut to line_max bytes and the rest of it, up to
// its newline, is dropped. A last line without a newline is handed on too.
// Returns 0 when the program ran and was waited for, with *exit_code (may be
// null) set to its exit status, or 128 + the signal number when a signal
// ended it (-1 when it could not be waited for). Returns -500 when it could not
// be started (a pipe or the start failed, the exec included) with errno set to
// the cause; nothing is handed to on_line then.
int qyra_cmd_run(const std::vector<std::string> &argv, const tQYRA_CMD_LINE_FN &on_line,
                 int *exit_code, size_t line_max = QYRA_CMD_LINE_MAX);

// As qyra_cmd_run, for a program whose answer is its standard output alone:
// only those lines go to on_line; the lines of its standard error go to
// on_err_line (may be empty), cut the same way.
int qyra_cmd_run_out(const std::vector<std::string> &argv, const tQYRA_CMD_LINE_FN &on_line,
                     const tQYRA_CMD_LINE_FN &on_err_line, int *exit_code,
                     size_t line_max = QYRA_CMD_LINE_MAX);

// A single-quoted shell word, a single quote inside written as '\''.
std::string qyra_cmd_quoted(const std::string &word);

// The argument vector as one text for a log line: each argument in single
// quotes when it holds anything but letters, digits and "/-_.:=+,@%",
// a single quote inside written as '\''. For reading only: it is never run.
std::string qyra_cmd_text(const std::vector<std::string> &argv);
