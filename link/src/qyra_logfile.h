// The shared log file chain of both programs: /<dir>/qovixhostsw.0.log (current)
// to /<dir>/qovixhostsw.4.log (oldest). Both programs append to the same file
// and rotate it when it passes their size limit. The directory is shared and may
// be world-writable, so files are opened without following links or blocking.
//
// The helpers that log write their lines under the name of the operation that
// called them (`caller`, by default the calling function's name).
#pragma once

#include <cstddef>

#define QYRA_LOGFILE_NAME "qovixhostsw"
constexpr int QYRA_LOGFILE_CHAIN = 5;

// Writes "/<dir>/qovixhostsw.<n>.log" (or "/<dir>/<name>.<n>.log") into out.
// Returns 0, or -1 with an error line when the path would not fit (a path is
// never cut short).
int qyra_logfile_path(char *out, size_t out_size, const char *dir, int n,
                      const char *name = QYRA_LOGFILE_NAME,
                      const char *caller = __builtin_FUNCTION());

// Opens the file for appending, creating it: O_WRONLY|O_APPEND|O_CREAT|
// O_NOFOLLOW|O_NONBLOCK|O_CLOEXEC; it must be a regular file with one link;
// O_NONBLOCK is then cleared. Returns the descriptor, or -1 with an error line.
int qyra_logfile_open(const char *path, const char *caller = __builtin_FUNCTION());

// Shifts .3 to .4, .2 to .3, .1 to .2 and .0 to .1 with rename(2) (the old .4
// goes); a missing file is skipped. Returns 0, or -1 when a path does not fit.
int qyra_logfile_rotate(const char *dir, const char *name = QYRA_LOGFILE_NAME,
                        const char *caller = __builtin_FUNCTION());

// Size of the file in bytes (64-bit), or -1 when it cannot be read. A link in
// its place is not followed (its own size is returned).
long long qyra_logfile_size(const char *path);

// Flushes stdout and points standard output and standard error at fd.
// Returns 0, or -1 with an error line.
int qyra_logfile_redirect(int fd, const char *caller = __builtin_FUNCTION());

// Creates the directory "/<dir>" and every missing parent with mode 0755 (an
// existing directory is fine). Returns 0 when "/<dir>" is then a directory,
// else -1; with created, says whether "/<dir>" itself was made by this call.
// Nothing is logged: the open of the file decides.
int qyra_logfile_dir_make(const char *dir, bool *created = nullptr);

// Gives "/<dir>" mode 0777 through a descriptor opened O_DIRECTORY|O_NOFOLLOW,
// so that both programs can rotate the chain; a link in its place is left
// alone. Returns 0 or -1.
int qyra_logfile_dir_share(const char *dir);

// Gives the open log file mode 0666 through its descriptor. Returns 0 or -1.
int qyra_logfile_share(int fd);
