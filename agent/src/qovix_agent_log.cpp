#include "qovix_agent_log.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "qyra_log.h"
#include "qyra_logfile.h"

namespace {
constexpr long long k_bytes_per_mb = 1048576;
}

cQOVIX_AGENT_LOG::cQOVIX_AGENT_LOG(int level, const char *log_dir, int log_file_size)
    : m_log_file_size(log_file_size)
{
    m_log_file[0] = '\0';
    // A directory that does not fit is kept cut here, but then no path built
    // from it fits either, so nothing is ever opened under a cut name.
    snprintf(m_log_dir, sizeof m_log_dir, "%s", log_dir ? log_dir : "");
    init_log(level);
    QYRA_LOG_INFO("version: %s", QOVIX_HOSTSW_VERSION);
}

int cQOVIX_AGENT_LOG::logsize()
{
    long long size = m_log_file[0] ? qyra_logfile_size(m_log_file) : -1;
    int mb = 0;
    if (size > 0) {
        long long rounded = (size - 1) / k_bytes_per_mb + 1;
        mb = rounded > INT_MAX ? INT_MAX : (int)rounded;
    }
    QYRA_LOG_INFO("Logfile: %s is =< %d MB", m_log_file, mb);
    return mb;
}

void cQOVIX_AGENT_LOG::rotate(const char *caller)
{
    // The files are renamed directly; the lines show the equivalent commands.
    for (int c = QYRA_LOGFILE_CHAIN - 1; c >= 1; c--) {
        char from[400];
        char to[400];
        if (qyra_logfile_path(from, sizeof from, m_log_dir, c - 1, QYRA_LOGFILE_NAME,
                              caller) == 0 &&
            qyra_logfile_path(to, sizeof to, m_log_dir, c, QYRA_LOGFILE_NAME, caller) == 0)
            qyra_log_write(QYRA_LOG_LEVEL_DEBUG, caller, "mv \"%s\" \"%s\"", from, to);
    }
    qyra_logfile_rotate(m_log_dir, QYRA_LOGFILE_NAME, caller);
}

int cQOVIX_AGENT_LOG::init_log(int level)
{
    if (level > QYRA_LOG_LEVEL_DEBUG) {
        m_log_level = QYRA_LOG_LEVEL_ERROR;
    } else {
        m_log_level = level;
        if (level <= QYRA_LOG_LEVEL_NONE)
            return 0;
    }

    if (qyra_logfile_path(m_log_file, sizeof m_log_file, m_log_dir, 0) != 0) {
        m_log_file[0] = '\0';
        return -1;
    }

    if (logsize() > m_log_file_size) {
        QYRA_LOG_DBG("logfile: %s exceeds max size, recreating.", m_log_file);
        rotate(__func__);
    }

    int fd = qyra_logfile_open(m_log_file);
    if (fd < 0) {
        QYRA_LOG_ERR("Error opening logfile %s (ret %d)", m_log_file, -1);
        return -1;
    }
    // Agents of other users (and the daemon) append to the same file.
    qyra_logfile_share(fd);
    int r = qyra_logfile_redirect(fd);
    close(fd);
    if (r != 0)
        return -1;
    QYRA_LOG_INFO("success: level %d, file %s", m_log_level, m_log_file);
    return 0;
}

void cQOVIX_AGENT_LOG::check_log()
{
    QYRA_LOG_DBG("Checking logfile size.");
    if (logsize() <= m_log_file_size)
        return;
    QYRA_LOG_DBG("Starting new logfile.");
    init_log(m_log_level);
}
