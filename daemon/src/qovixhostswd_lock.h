// The daemon's lock file (/var/run/qovixhostswd.pid): one daemon at a time,
// holding its process id.
#pragma once

// Opens the lock file (created 0640 when missing), locks it without waiting
// and writes the process id and a newline. Only a regular file is taken: a
// FIFO, device or directory in its place is refused without writing to it,
// and a link is not followed. Returns the descriptor (close-on-exec, kept open
// and locked for the life of the process), or -1 after an error line.
int daemon_lock_take(const char *path);
