/*
 * Wraps one device file of the card's driver: init opens it read-write, and synch_ioctl passes a
 * request code and record to ioctl, turning the result into a QYRA_STATUS code. Until init
 * succeeds, every request returns QYRA_STATUS_NOT_INITIALIZED.
 */
#include "qyra_dev.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "qyra_log.h"
#include "qyra_status.h"

// A failed init here is logged only at debug level; the object stays uninitialized and a later
// init may retry.
cQYRA_DEV::cQYRA_DEV(const char *path) : m_fd(-1), m_initialized(0), m_ready(0)
{
    if (path) {
        int rv = init(path);
        if (rv != QYRA_STATUS_OK)
            QYRA_LOG_DBG("init of %s failed (rv=%d)", path, rv);
    }
}

cQYRA_DEV::~cQYRA_DEV()
{
    if (m_fd != -1)
        close(m_fd);
}

int cQYRA_DEV::init(const char *path)
{
    QYRA_LOG_DBG("start");
    if (!path)
        return QYRA_STATUS_INVALID_ARG;
    // A second init is a no-op returning OK, even with another path; the first device stays open.
    if (m_initialized) {
        QYRA_LOG_DBG("end, already initialized");
        return QYRA_STATUS_OK;
    }
    // Close-on-exec: the root daemon must not hand the card to what it runs.
    m_fd = open(path, O_RDWR | O_CLOEXEC);
    if (m_fd < 0) {
        // Kept at -1 so the destructor closes nothing.
        m_fd = -1;
        QYRA_LOG_DBG("end, open of %s failed", path);
        return QYRA_STATUS_OPEN_FAILED;
    }
    m_initialized = 1;
    m_ready = 1;
    QYRA_LOG_DBG("end");
    return QYRA_STATUS_OK;
}

bool cQYRA_DEV::is_ready() const
{
    QYRA_LOG_DBG("m_initialized=%d, m_ready=%d", m_initialized, m_ready);
    return m_initialized && m_ready;
}

int cQYRA_DEV::synch_ioctl(unsigned request, void *record, unsigned size, unsigned timeout_ms)
{
    (void)size;
    (void)timeout_ms;
    if (!m_initialized) {
        QYRA_LOG_ERR("not m_initialized");
        return QYRA_STATUS_NOT_INITIALIZED;
    }
    int rv = ioctl(m_fd, request, record);
    // Only a negative return counts as failure; errno is not reported, only the request code and
    // rv.
    if (rv < 0) {
        QYRA_LOG_ERR("ioctl 0x%08X failed (rv=%d)", request, rv);
        return QYRA_STATUS_FAILURE;
    }
    return QYRA_STATUS_OK;
}
