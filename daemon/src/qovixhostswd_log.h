// The daemon's log file (shared with the agent) and the driver's cursor mode.
#pragma once

#include "qyra_log.h"
#include "qyra_qovix_link.h"

#define QYRA_HOSTSW_AGENT_LOCK_FILE "/tmp/qovixhostsw.pid"

// Sets the log level (above 4 acts as 2) and, unless it is 0, points standard
// output and standard error at /<dir>/<name>.0.log, rotating the chain first
// when the file is past max_mb. Returns 0; -500 when the directory text is
// shorter than 3 characters; -1 when the file could not be opened.
int init_logging(int level, const char *dir, const char *name, int max_mb);

// Size of the file in MB of 1048576 bytes, rounded up; 0 when missing or empty.
int filesize(const char *path);

// Sets the driver's cursor event mode. Returns 1 on success, 0 on failure.
int update_driver_cfg(cQYRA_QOVIX_LINK &link, eQYRA_QOVIX_HDC_LCUR_EVT_ALG_TYPE mode);

// Switches the client's local cursor and keyboard off.
void disable_local_cursor(cQYRA_QOVIX_LINK &link);

// Up to 20 tries to open the channel, enable the local cursor, hide the
// client's pointer and set relative reports. Returns 1 on success; 0 after 20
// failed tries, with the mode set back to absolute.
int enable_local_cursor_with_relative_reports(cQYRA_QOVIX_LINK &link);

// A user's logout during an active session: a software client keeps its local
// cursor in relative mode, a zero client's is switched off; then the agent's
// lock file goes. Returns the removal's result (0 removed, -1 not).
int user_session_end(cQYRA_QOVIX_LINK &link);
