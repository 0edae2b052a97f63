/*
 * Builds, opens, rotates and measures the files of the shared log chain, and points standard
 * output and error at the open file. Each file is opened or renamed without following links. Open
 * checks what it got before use. The directory helpers create "/<dir>" and then make it and the
 * file writable by everyone.
 */
#include "qyra_logfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "qyra_log.h"

int qyra_logfile_path(char *out, size_t out_size, const char *dir, int n, const char *name,
                      const char *caller)
{
    if (!out || out_size == 0 || !dir || !name) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "invalid arguments");
        return -1;
    }
    // The leading "/" is added here, so dir has none. For example, dir "var/log" and n 0 give
    // "/var/log/qovixhostsw.0.log".
    int len = snprintf(out, out_size, "/%s/%s.%d.log", dir, name, n);
    if (len < 0 || (size_t)len >= out_size) {
        // On overflow out is left empty rather than holding a partial path.
        out[0] = '\0';
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller,
                       "log file path over directory %s does not fit in %zu bytes", dir, out_size);
        return -1;
    }
    return 0;
}

int qyra_logfile_open(const char *path, const char *caller)
{
    // O_NOFOLLOW: a link planted in the shared directory is refused;
    // O_NONBLOCK: a FIFO planted there cannot block the open.
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0666);
    if (fd < 0) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "open of %s failed, code=%d (%s)", path,
                       errno, strerror(errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "fstat of %s failed, code=%d (%s)", path,
                       errno, strerror(errno));
        close(fd);
        return -1;
    }
    // Rejects a FIFO, device or directory, and a regular file that has another hard link.
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "%s is not a regular file with one link",
                       path);
        close(fd);
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    // Once the file is known to be regular, blocking writes are restored.
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "fcntl of %s failed, code=%d (%s)", path,
                       errno, strerror(errno));
        close(fd);
        return -1;
    }
    return fd;
}

int qyra_logfile_rotate(const char *dir, const char *name, const char *caller)
{
    char from[PATH_MAX];
    char to[PATH_MAX];
    // Runs from the oldest pair down, c = 4 to 1, so each file moves before its name is taken. .3
    // goes to .4 first, replacing the old .4, and .0 moves last.
    for (int c = QYRA_LOGFILE_CHAIN - 1; c >= 1; c--) {
        if (qyra_logfile_path(from, sizeof from, dir, c - 1, name, caller) != 0 ||
            qyra_logfile_path(to, sizeof to, dir, c, name, caller) != 0)
            return -1;
        // rename(2) moves a planted link itself, never what it points at. A
        // missing file is skipped.
        if (rename(from, to) != 0 && errno != ENOENT)
            qyra_log_write(QYRA_LOG_LEVEL_DEBUG, caller, "rename of %s to %s failed, code=%d (%s)",
                           from, to, errno, strerror(errno));
    }
    return 0;
}

long long qyra_logfile_size(const char *path)
{
    struct stat st;
    if (lstat(path, &st) != 0)
        return -1;
    return (long long)st.st_size;
}

int qyra_logfile_redirect(int fd, const char *caller)
{
    // Pending buffered output goes to the old targets before the descriptors change.
    fflush(stdout);
    fflush(stderr);
    const int targets[] = {STDOUT_FILENO, STDERR_FILENO};
    for (int target : targets) {
        // dup2 onto itself would keep the close-on-exec flag of the open.
        int rv = fd == target ? fcntl(target, F_SETFD, 0) : dup2(fd, target);
        if (rv < 0) {
            qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller,
                           "redirect of descriptor %d to %d failed, code=%d (%s)", target, fd,
                           errno, strerror(errno));
            return -1;
        }
    }
    return 0;
}

int qyra_logfile_dir_make(const char *dir, bool *created)
{
    if (created)
        *created = false;
    if (!dir)
        return -1;
    std::string path = std::string("/") + dir;
    // Every missing component, parents included, is created 0755; the
    // directory itself is opened up afterwards by qyra_logfile_dir_share.
    for (size_t pos = 1; pos <= path.size(); pos++) {
        // Stops at each '/' and at the end of the path. "/var/log/x" makes "/var", "/var/log",
        // then "/var/log/x".
        if (pos != path.size() && path[pos] != '/')
            continue;
        // Skips the empty component of a doubled or trailing slash, as in "a//b".
        if (path[pos - 1] == '/')
            continue;
        std::string part = path.substr(0, pos);
        bool made = mkdir(part.c_str(), 0755) == 0;
        // EEXIST also covers a non-directory in that place; the final stat decides.
        if (!made && errno != EEXIST)
            return -1;
        // The last part tried is "/<dir>" itself.
        if (created)
            *created = made;
    }
    struct stat st;
    // Succeeds only if "/<dir>" is now a directory, whether made here or already present.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : -1;
}

int qyra_logfile_dir_share(const char *dir)
{
    if (!dir)
        return -1;
    std::string path = std::string("/") + dir;
    // A trailing slash would make the open follow a link in the last place.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // chmod through the open descriptor acts on the directory just checked.
    int rv = fchmod(fd, 0777);
    close(fd);
    return rv == 0 ? 0 : -1;
}

int qyra_logfile_share(int fd)
{
    return fchmod(fd, 0666) == 0 ? 0 : -1;
}
