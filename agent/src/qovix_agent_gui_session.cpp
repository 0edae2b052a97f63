// The session engine's steps that both agent builds share: the session link
// test, the client's topology read from the card, the empty host topology
// sent to the card and the send state's step with its feature-status check. Each build
// has its own state machine and topology send (qovix_agent_gui_session_randr.cpp
// and the legacy-X build's sources).
#include <cstring>

#include "qovix_agent_gui.h"
#include "qovix_agent_log.h"
#include "qovix_agent_topo.h"
#include "qyra_log.h"
#include "qyra_status.h"

namespace {
// heartbeat_start checks the log file's size on every 600th call.
constexpr int HEARTBEAT_CHECK_LOG_PERIOD = 600; // heartbeats between log rotation checks
}

bool cQOVIX_AGENT_GUI::is_session_active(int *rv)
{
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sl;
    memset(&sl, 0, sizeof sl);
    *rv = m_qovix_link.sess_link_get(&sl);
    // Active means the read succeeded and bit 0 of the flags is set. *rv keeps the read status, so
    // callers can tell a failed read from an inactive session.
    return *rv == QYRA_STATUS_OK && (sl.flags & 1);
}

bool cQOVIX_AGENT_GUI::heartbeat_start(const char *const *state_names, int state_count)
{
    const char *op = "heartbeat";
    m_heartbeat_cnt++;
    // The count is raised before the test, so the first check comes on call 600. No check is made
    // with logging off or with no log object.
    if (m_heartbeat_cnt % HEARTBEAT_CHECK_LOG_PERIOD == 0 && m_log_level != QYRA_LOG_LEVEL_NONE &&
        m_log)
        m_log->check_log();

    // Checked before indexing state_names, so an out-of-range state is logged as a number.
    if (m_state >= 0 && m_state < state_count)
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op, "start state = %s", state_names[m_state]);
    else
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, op, "invalid agent state = %d", m_state);
    // The heartbeat goes on only when login_tray_watch returns false.
    return !login_tray_watch();
}

// ---------------------------------------------------------------- client topology
int cQOVIX_AGENT_GUI::client_cache_topology_get()
{
    int rv;
    if (!is_session_active(&rv))
        return QYRA_STATUS_NOT_SUPPORTED;

    rv = m_qovix_link.cached_topo_get_avail();
    QYRA_LOG_DBG("m_qovix_link.cached_topo_get_avail() returned %d", rv);
    if (rv != QYRA_STATUS_OK)
        return rv;

    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO topo;
    // Up to three reads are made; rv holds the last result.
    for (int attempt = 0; attempt < 3; attempt++) {
        rv = m_qovix_link.cache_disp_topology_get(&topo);
        if (rv == QYRA_STATUS_OK)
            break;
    }
    if (rv != QYRA_STATUS_OK)
        return rv;
    // With no present display the call reports OK, but m_client_topo keeps its previous contents.
    if (qovix_topo_present_count(topo) == 0)
        return QYRA_STATUS_OK;

    m_client_topo = topo;
    qovix_topo_log("  Cache", &m_client_topo);
    // Only a record the card has not already marked normalized is shifted and given a primary.
    if (m_client_topo.normalized == 0) {
        qovix_topo_normalize_client(&m_client_topo);
        qovix_topo_log("Normal:", &m_client_topo);
    }
    return QYRA_STATUS_OK;
}

// ---------------------------------------------------------------- host topology to the card
void cQOVIX_AGENT_GUI::host_mon_info_invalidate()
{
    QYRA_LOG_DBG("start");
    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT empty;
    memset(&empty, 0, sizeof empty);
    // A zeroed record with no displays is sent with the current primary size and twinview flag.
    m_qovix_link.disp_topology_send(&empty, (int)m_primary_width, (int)m_primary_height,
                                    m_twinview_active);
    QYRA_LOG_DBG("end");
}

// ---------------------------------------------------------------- feature status
void cQOVIX_AGENT_GUI::feature_status_check(bool send_on_zero)
{
    const char *op = "heartbeat";
    uint32_t stat = 0, cnt = 0, zumi_devs = 0, tab_ack = 0;
    if (m_qovix_link.lcur_lkbd_last_stat_get(&stat, &cnt, &zumi_devs, &tab_ack) != QYRA_STATUS_OK)
        return;
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op,
                   "Looking for new status cnt(%d -> %d) stat(0x%08X -> 0x%08X)", (int)cnt,
                   (int)m_last_feat_cnt, stat, m_last_feat_stat);
    // The status is new when the count grew or the status value changed.
    if (qovix_sess_feat_status_new(m_last_feat_cnt, m_last_feat_stat, cnt, stat)) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op,
                       "Rcvd new status (0x%08X => 0x%08X)- start topo chg (cnt %d)",
                       m_last_feat_stat, stat, (int)cnt);
        // Once the read has returned NOT_SUPPORTED, it is not tried again here.
        if (m_client_topo_status != QYRA_STATUS_NOT_SUPPORTED)
            m_client_topo_status = client_cache_topology_get();
        // 1 is odd, so the next send_topo_step calls connect_proc.
        m_client_send_topo_retry = 1;
        // With send_on_zero, a change seen only through the count, while the status stays 0, also
        // resends the topology.
        if (send_on_zero && stat == m_last_feat_stat && stat == 0)
            display_topology_send();
        m_last_feat_stat = stat;
        // Stored one past the card's count: after count 5 the stored value is 6, so a later 6 is
        // not new and a 7 is.
        m_last_feat_cnt = qovix_sess_feat_cnt_stored(cnt);
        if (is_prop_sheet_shown()) {
            prop_sheet_close();
            qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op, "Closing GUI");
        }
        m_state = QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE;
    }
    // Tablet acknowledgements are handled whether or not the status was new.
    if (tab_ack != 0) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op, "Driver reports client has reported %d Zumi devices",
                       (int)zumi_devs);
        m_qovix_link.proc_new_zumi_tablets();
    }
}

void cQOVIX_AGENT_GUI::send_topo_to_client()
{
    m_state = QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE;
    m_client_send_topo_retry = QOVIX_SESS_SEND_TOPO_RETRY;
    display_topology_send();
}

void cQOVIX_AGENT_GUI::send_topo_step()
{
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "heartbeat", "m_client_send_topo_retry=%d",
                   m_client_send_topo_retry);
    // Odd counts run connect_proc, which may set the count to 0 or lower it by one, and the dialog
    // check then sees that new value: 5 becomes 4 and the dialog refreshes. Even counts are only
    // lowered: 2 becomes 1 and the next step is odd, while 0 becomes -1 and the state moves to the
    // topology check.
    if (m_client_send_topo_retry % 2 != 0) {
        connect_proc();
        if (is_prop_sheet_shown() && qovix_sess_send_refresh_dialog(m_client_send_topo_retry))
            prop_sheet_refresh();
    } else if (qovix_sess_send_countdown_even(&m_client_send_topo_retry)) {
        m_state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE;
    }
}

void cQOVIX_AGENT_GUI::connect_proc()
{
    QYRA_LOG_DBG("start");
    if (!m_connected) {
        m_state = QYRA_AGENT_GUI_DISCONNECTED_STATE;
        QYRA_LOG_DBG("end");
        return;
    }
    uint32_t stat = 0, cnt = 0, zumi_devs = 0, tab_ack = 0;
    int rv = m_qovix_link.lcur_lkbd_last_stat_get(&stat, &cnt, &zumi_devs, &tab_ack);
    // Status 0 ends the retries. Count and status are stored as read, not one past as in
    // feature_status_check.
    if (rv == QYRA_STATUS_OK && stat == 0) {
        m_client_send_topo_retry = 0;
        lcur_lkbd_settings_send(m_mon_info_ok);
        m_state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE;
        m_last_feat_cnt = cnt;
        m_last_feat_stat = stat;
    } else if (m_client_send_topo_retry != 0) {
        m_client_send_topo_retry--;
        display_topology_send();
        lcur_lkbd_settings_send(m_mon_info_ok);
    }
    QYRA_LOG_DBG("end");
}

