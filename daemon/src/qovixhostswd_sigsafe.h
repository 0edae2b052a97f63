// A log line written from a signal handler: formatted by hand with only
// async-signal-safe calls (no stdio, no localtime), in the same format as
// every other line of the daemon.
#pragma once

#include <cstddef>
#include <ctime>

// Records the local time's offset from UTC for the handler (call it outside
// the handler, again whenever the offset may have changed).
void sigsafe_log_prepare();

// Formats "<time> d[I] <func, 36 columns> | <text><n1><text2><n2>\n" into buf
// for the time now; returns the length. Safe inside a signal handler.
size_t sigsafe_log_format(char *buf, size_t size, time_t now, const char *func,
                          const char *text, long n1, const char *text2, long n2);

// Writes such an info line to standard output when the log level allows it.
void sigsafe_log_info(const char *func, const char *text, long n1, const char *text2, long n2);
