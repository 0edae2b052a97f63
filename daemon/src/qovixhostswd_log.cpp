#include "qovixhostswd_log.h"

#include <climits>
#include <string>
#include <cstring>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "qovixhostswd_run.h"
#include "qyra_logfile.h"

namespace {

constexpr long long k_mb = 1048576;
// A log directory text shorter than this is refused.
constexpr size_t k_dir_min = 3;
constexpr int k_relative_tries = 20;
constexpr int k_relative_settle_s = 2;

} // namespace

namespace {

// With logging off the daemon opens no log, but an existing current file is
// still opened up to the agent: read-only, never through a link, never
// blocking on a FIFO, and only a regular file with one link.
void existing_file_share(const char *path)
{
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
        qyra_logfile_share(fd);
    close(fd);
}

// The directory the agent of every user appends to and rotates in. Only a
// directory made here is opened up to all (0777): an existing one (/tmp, /run,
// "/" through "tmp/..") keeps its mode. When other users cannot write to it
// the agent of a logged-in user cannot log there: said once per directory.
void log_dir_share(const char *dir, bool created)
{
    static std::string s_warned;
    if (created) {
        qyra_logfile_dir_share(dir);
        return;
    }
    std::string path = std::string("/") + dir;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & S_IWOTH)) {
        s_warned.clear();
        return;
    }
    if (s_warned == path)
        return;
    s_warned = path;
    qyra_log_write(QYRA_LOG_LEVEL_ERROR, "init_logging",
                   "Warning: log directory %s is not writable by other users; create it "
                   "with mode 0777 or let the daemon create it",
                   path.c_str());
}

} // namespace

int init_logging(int level, const char *dir, const char *name, int max_mb)
{
    if (!dir || strlen(dir) < k_dir_min) {
        QYRA_LOG_ERR("Error using log directory %s", dir ? dir : "");
        return QYRA_STATUS_FAILURE;
    }
    // Parents 0755; the directory itself is opened up below when made here.
    bool created = false;
    qyra_logfile_dir_make(dir, &created);
    m_log_level = level > QYRA_LOG_LEVEL_DEBUG ? QYRA_LOG_LEVEL_ERROR : level;

    char path[PATH_MAX];
    int path_rv = qyra_logfile_path(path, sizeof path, dir, 0, name);
    if (level != QYRA_LOG_LEVEL_NONE) {
        if (path_rv != 0) {
            QYRA_LOG_ERR("Error opening logfile /%s/%s.0.log (ret %d)", dir, name, -1);
            return -1;
        }
        if (filesize(path) > max_mb) {
            QYRA_LOG_INFO("Daemon logfile: %s exceeds max size, recreating.", path);
            qyra_logfile_rotate(dir, name);
        }
        // Never through a link or into a FIFO planted in the shared directory.
        int fd = qyra_logfile_open(path);
        if (fd < 0) {
            QYRA_LOG_ERR("Error opening logfile %s (ret %d)", path, -1);
            return -1;
        }
        // The agent, running as the logged-in user, appends to the same file.
        qyra_logfile_share(fd);
        int rv = qyra_logfile_redirect(fd);
        if (fd != STDOUT_FILENO && fd != STDERR_FILENO)
            close(fd);
        if (rv != 0) {
            QYRA_LOG_ERR("Error opening logfile %s (ret %d)", path, -1);
            return -1;
        }
    }
    else if (path_rv == 0)
        existing_file_share(path);
    // The agent rotates the chain too.
    log_dir_share(dir, created);
    QYRA_LOG_INFO("success: level %d, file %s", level, path_rv == 0 ? path : dir);
    return 0;
}

int filesize(const char *path)
{
    long long size = qyra_logfile_size(path);
    long long mb = size <= 0 ? 0 : (size - 1) / k_mb + 1;
    int result = mb > INT_MAX ? INT_MAX : (int)mb;
    QYRA_LOG_INFO("Logfile: %s is =< %d MB", path, result);
    return result;
}

int update_driver_cfg(cQYRA_QOVIX_LINK &link, eQYRA_QOVIX_HDC_LCUR_EVT_ALG_TYPE mode)
{
    sQYRA_QOVIX_HDC_KMP_DRIVER_CFG_CTRL_STRUCT cfg = {};
    cfg.type = QYRA_QOVIX_HDC_KMP_DRIVER_CFG_CUR_EVT_ALG;
    cfg.setting = (uint32_t)mode;
    if (link.kmp_driver_cfg_set(cfg) == QYRA_STATUS_OK)
        return 1;
    QYRA_LOG_ERR("failed to configure cursor mode %d in driver", (int)mode);
    return 0;
}

void disable_local_cursor(cQYRA_QOVIX_LINK &link)
{
    // The daemon's link is never polled: without reading the client's
    // capabilities first, the request would always be refused.
    link.kmp_pri_ctxt_get();
    link.lcur_lkbd_disable();
}

int enable_local_cursor_with_relative_reports(cQYRA_QOVIX_LINK &link)
{
    link.kmp_pri_ctxt_get();
    for (int attempt = 0; attempt < k_relative_tries; attempt++) {
        if (link.hdc_open() != QYRA_STATUS_OK) {
            QYRA_LOG_ERR("hdc_open() failed");
            continue;
        }
        daemon_sleep(k_relative_settle_s);
        if (link.lcur_lkbd_enable() != QYRA_STATUS_OK) {
            QYRA_LOG_ERR("lcur_lkbd_enable() failed");
            continue;
        }
        bool hidden = link.lcur_pointer_visibility_set(0, 0) == QYRA_STATUS_OK;
        if (!hidden)
            QYRA_LOG_ERR("failed to hide local cursor");
        if (update_driver_cfg(link, QYRA_QOVIX_HDC_LCUR_EVT_ALG_RELATIVE) && hidden)
            return 1;
    }
    update_driver_cfg(link, QYRA_QOVIX_HDC_LCUR_EVT_ALG_ABSOLUTE);
    return 0;
}

int user_session_end(cQYRA_QOVIX_LINK &link)
{
    link.kmp_pri_ctxt_get();
    if (link.is_client_sc() == 1) {
        QYRA_LOG_DBG("Enable local cursor in relative mode: SC logout while session active");
        enable_local_cursor_with_relative_reports(link);
    } else {
        QYRA_LOG_DBG("Disable local cursor: ZC logout while session active");
        disable_local_cursor(link);
    }
    return unlink(QYRA_HOSTSW_AGENT_LOCK_FILE) == 0 ? 0 : -1;
}
