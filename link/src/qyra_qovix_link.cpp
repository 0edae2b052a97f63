/*
 * Implements the link's construction, start/stop, session polling and request dispatch. Each
 * request's device comes from the catalogue. link_heartbeat polls the session variable, compares
 * its transition counter with the process-wide last value, and on a change resets the
 * keyboard/mouse/pointer context, then rereads it and the bitmap cache for an active session.
 */
#include "qyra_qovix_link.h"

#include <cstring>

#include "qyra_log.h"

namespace {
// Session-poll memory, shared by every link object of the process.
uint8_t transition_cnt = 0;
// Makes the first successful poll count as a change even when its trans_cnt equals the initial 0.
int first_time = 1;
} // namespace

cQYRA_QOVIX_LINK::cQYRA_QOVIX_LINK() : m_started(0)
{
    // A device that fails to open is logged and left uninitialized; construction goes on, and
    // is_ready then reports false.
    int rv = m_hcc.init(QYRA_QOVIX_HCC_DEV_PATH);
    if (rv != QYRA_STATUS_OK)
        QYRA_LOG_ERR("failed to initialize Qovix HCC device object (ret=%d)", rv);
    rv = m_hdc.init(QYRA_QOVIX_HDC_DEV_PATH);
    if (rv != QYRA_STATUS_OK)
        QYRA_LOG_ERR("failed to initialize Qovix HDC device object (ret=%d)", rv);

    memset(&m_kmp_pri_ctxt, 0, sizeof m_kmp_pri_ctxt);
    m_kmp_pri_ctxt_valid = 0;
    m_kmp_pri_ctxt_lost = 0;
    m_bmp_cache_count = 0;
    m_bmp_cache_last = 0;
    memset(m_bmp_cache, 0, sizeof m_bmp_cache);

    hmi_avail_cmd_reset();
    // The availability maps are read once here, before start.
    hmi_avail_cmd_get();
}

cQYRA_QOVIX_LINK::~cQYRA_QOVIX_LINK()
{
    flush_bitmap_cache();
    // m_hdc is destroyed (closed) before m_hcc: members go in reverse order.
}

int cQYRA_QOVIX_LINK::start()
{
    if (m_started)
        QYRA_LOG_ERR("already started");
    else
        m_started = 1;
    return QYRA_STATUS_OK;
}

void cQYRA_QOVIX_LINK::stop()
{
    if (!m_started)
        return;
    hdc_close();
    m_started = 0;
}

bool cQYRA_QOVIX_LINK::is_ready()
{
    return m_hcc.is_ready() && m_hdc.is_ready();
}

void cQYRA_QOVIX_LINK::link_heartbeat(int *changed,
                                      sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT *sess_link)
{
    *changed = 0;
    // On a failed poll, *changed stays 0 and a valid context is dropped but marked lost.
    if (sess_link_get(sess_link) != QYRA_STATUS_OK) {
        if (m_kmp_pri_ctxt_valid)
            m_kmp_pri_ctxt_lost = 1;
        kmp_pri_ctxt_reset();
        return;
    }

    // Bit 0 of flags is taken as the session being active.
    bool active = sess_link->flags & 0x01;
    if (sess_link->trans_cnt == transition_cnt && !first_time) {
        // Same session as before: restore a context that a failed poll threw
        // away, keeping the client's bitmap cache as it is.
        if (m_kmp_pri_ctxt_lost && active && !m_kmp_pri_ctxt_valid) {
            kmp_pri_ctxt_get();
            if (m_kmp_pri_ctxt_valid)
                m_kmp_pri_ctxt_lost = 0;
        }
        return;
    }

    first_time = 0;
    transition_cnt = sess_link->trans_cnt;
    m_kmp_pri_ctxt_lost = 0;
    // The old session's context is cleared first, so an inactive session ends with none.
    kmp_pri_ctxt_reset();
    if (active) {
        kmp_pri_ctxt_get();
        init_bitmap_cache();
    }
    *changed = 1;
    QYRA_LOG_DBG("sess link state changed - flags: 0x%08X, trans_cnt=%d, IP=%s",
                 sess_link->flags, sess_link->trans_cnt, qyra_text(sess_link->peer_ip).s);
}

int cQYRA_QOVIX_LINK::qovix_ioctl(uint32_t code, void *record, uint32_t size, uint32_t timeout_ms)
{
    const sQYRA_QOVIX_REQ_STRUCT *req = qyra_qovix_req_find(code);
    if (!req) {
        QYRA_LOG_ERR("request 0x%08X is not in the catalogue", code);
        return QYRA_STATUS_INVALID_ARG;
    }
    // The device comes from the catalogue entry, never from the caller.
    cQYRA_DEV &dev = req->dev == QYRA_QOVIX_DEV_HCC ? m_hcc : m_hdc;
    // A size or time-out of 0 takes the catalogue's value; for example size 0 sends req->size.
    return dev.synch_ioctl(code, record, size ? size : req->size,
                           timeout_ms ? timeout_ms : req->timeout_ms);
}
