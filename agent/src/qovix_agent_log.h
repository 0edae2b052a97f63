// The agent's log file: standard output and standard error go to
// /<dir>/qovixhostsw.0.log, which is rotated down a chain of five files when it
// grows past its size limit. The daemon shares the file and the chain.
#pragma once

#include "qyra_version.h"

class cQOVIX_AGENT_LOG {
public:
    // Stores the directory (at most 399 characters kept) and the limit in MB,
    // then init_log(level).
    cQOVIX_AGENT_LOG(int level, const char *log_dir, int log_file_size);

    // Sets the process log level (above 4: 2), rotates the chain when the
    // current file is over the limit, opens it and points standard output and
    // standard error at it. 0 on success or when logging is off, -1 when the
    // file cannot be opened (output then stays where it was).
    int init_log(int level);
    // Size of the current file in MB, rounded up; 0 when missing or empty.
    int logsize();
    // Rotates and reopens when the file has grown past the limit.
    void check_log();

    const char *log_file() const { return m_log_file; }

private:
    // Shifts the chain down; lines are logged under `caller`.
    void rotate(const char *caller);

    char m_log_file[400];
    char m_log_dir[400];
    int m_log_file_size;
};
