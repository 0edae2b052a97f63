// The legacy-X build's session state machine: five states from a new
// connection to the check state, with no host layout read and no push; the
// topology sent to the client is built from the screen-to-monitor mapping the
// user chose on the Monitors page, stored per client in the settings file.
#include <cstring>
#include <string>

#include "qovix_agent_gui.h"
#include "qovix_agent_gui_prop_mon.h"
#include "qovix_agent_topo.h"
#include "qyra_log.h"
#include "qyra_status.h"

#define OP_DBG(op, ...) qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op, __VA_ARGS__)
#define OP_ERR(op, ...) qyra_log_write(QYRA_LOG_LEVEL_ERROR, op, __VA_ARGS__)

namespace {

const char *const state_str_tbl[] = {
    "QYRA_AGENT_GUI_DISCONNECTED_STATE",
    "QYRA_AGENT_GUI_SESS_START_STATE",
    "QYRA_AGENT_GUI_READ_CLIENT_TOPO_STATE",
    "QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE",
    "QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE",
};
constexpr int STATE_COUNT = sizeof state_str_tbl / sizeof state_str_tbl[0];

constexpr int FEAT_STAT_LOG_PERIOD = 30; // heartbeats between feature status lines
constexpr int MON_NONE = 255;            // a stored screen without a monitor

const char *const HB = "heartbeat";
const char *const SEND = "display_topology_send";

// State 1: the session has just connected.
void session_start(cQOVIX_AGENT_GUI &f)
{
    f.send_kbd_repeat_settings();
    f.m_client_topo_status = f.client_cache_topology_get();
    if (qovix_sess_client_topo_pending(f.m_client_topo_status)) {
        OP_DBG(HB, "Changing state to read client topo again");
        f.m_state = QYRA_AGENT_GUI_READ_CLIENT_TOPO_STATE;
        f.m_client_read_retry = QOVIX_SESS_CLIENT_READ_RETRY;
        return;
    }
    OP_DBG(HB, "Topology Push Disabled in build: topo status=%d, # client disp=%d",
           f.m_client_topo_status, (int)f.m_client_topo.num_disp);
    f.send_topo_to_client();
}

// State 2: the client topology was not ready; read it again.
void read_client_topo(cQOVIX_AGENT_GUI &f)
{
    f.m_client_topo_status = f.client_cache_topology_get();
    if (qovix_sess_client_read_again(f.m_client_topo_status, f.m_client_read_retry)) {
        f.m_client_read_retry--;
        return;
    }
    OP_DBG(HB, "Not pushing client topo: client topo status=%d, read retry=%d, # client disp=%d",
           f.m_client_topo_status, f.m_client_read_retry, (int)f.m_client_topo.num_disp);
    f.send_topo_to_client();
}

// State 4, step 3: a new layout from a software client is sent on.
void soft_client_topo_check(cQOVIX_AGENT_GUI &f)
{
    sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT async_topo;
    memset(&async_topo, 0, sizeof async_topo);
    uint32_t id = 0;
    if (f.m_qovix_link.async_disp_topology_get(&async_topo, &id) != QYRA_STATUS_OK ||
        id == f.m_soft_client_topo_id)
        return;
    qovix_topo_log("client:", &f.m_client_topo);
    OP_DBG(HB, "soft client sent async topo (async_id=%d, last=%d)", (int)id,
           (int)f.m_soft_client_topo_id);
    if (f.client_cache_topology_get() == QYRA_STATUS_OK) {
        qovix_topo_log("client:", &f.m_client_topo);
        f.send_topo_to_client();
    }
    f.m_soft_client_topo_id = id;
}

// State 4: watch the feature status, Zumi tablets and a software client's
// layout. Host screen changes are the timer's.
void check_topo_change(cQOVIX_AGENT_GUI &f)
{
    if (f.m_heartbeat_cnt % FEAT_STAT_LOG_PERIOD == 0)
        OP_DBG(HB, "last feature status (cnt=%d stat=0x%X), client send topo retry=%d",
               (int)f.m_last_feat_cnt, f.m_last_feat_stat, f.m_client_send_topo_retry);
    f.feature_status_check(true);
    if (f.m_qovix_link.is_client_sc())
        soft_client_topo_check(f);
}

// The topology of the stored mapping into *send (display count 0 when the
// mapping is unusable or was erased).
void mapping_topology(cQOVIX_AGENT_GUI &f, const char *mac, sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT *send)
{
    int mon_count = 0, screen_count = 0;
    f.m_cfg.get_monitor_screen_counts(mac, &mon_count, &screen_count);
    int limit = f.m_dev_type == 1 ? 4 : 2;
    if (mon_count < 1 || mon_count > limit || screen_count < 1 || screen_count > limit ||
        screen_count != (int)f.m_screen_count) {
        OP_DBG(SEND, "invalid mon data in config: mon_count %d screen_count %d m_screen_count %d",
               mon_count, screen_count, (int)f.m_screen_count);
        return;
    }
    send->num_disp = (uint32_t)screen_count;
    for (int n = 1; n <= screen_count; n++) {
        wxString vid, pid, serial;
        int size_x = 0, size_y = 0, pos_x = 0, pos_y = 0, mon = MON_NONE;
        f.m_cfg.get_monitor_info(mac, (unsigned)n, vid, pid, serial, &size_x, &size_y, &pos_x,
                                 &pos_y, &mon);
        if (vid.empty() || pid.empty() || serial.empty()) {
            OP_ERR(SEND, "Invalid topology string data!");
            send->num_disp = 0;
            return;
        }
        if (size_x == 0 || size_y == 0 || mon == MON_NONE) {
            OP_ERR(SEND, "Invalid topology data! (size %d X %d, mon %d)", size_x, size_y, mon);
            send->num_disp = 0;
            return;
        }
        unsigned slot = QYRA_QOVIX_MAX_DISP;
        cQOVIX_AGENT_GUI_PROP_MON *page = f.m_prop_sheet.get_page_mon();
        if (!page || page->get_idx_monitor(mon, &slot) != QYRA_STATUS_OK ||
            slot >= QYRA_QOVIX_MAX_DISP) {
            OP_ERR(SEND, "Error finding monitor %d in the list of monitors", mon);
            send->num_disp = 0;
            return;
        }
        bool found = false;
        for (unsigned i = 0; i < f.m_screen_count && i < QYRA_QOVIX_MAX_DISP; i++) {
            const sQOVIX_AGENT_SCREEN_GEOM &g = f.m_screen_geom[i];
            if ((int)g.width == size_x && (int)g.height == size_y && g.x == pos_x && g.y == pos_y)
                found = true;
        }
        if (!found) {
            OP_DBG(SEND, "Stored topology data does not match active topology - erasing stored "
                         "topology");
            send->num_disp = 0;
            f.mon_data_delete();
            f.m_mon_info_ok = 0;
            return;
        }
        send->disp[slot] = {pos_x, pos_y, (uint16_t)size_x, (uint16_t)size_y, 0};
        OP_DBG(SEND, "monitor %u", (unsigned)(n - 1));
        OP_DBG(SEND, "\tVendorID:     %s", (const char *)vid.utf8_str());
        OP_DBG(SEND, "\tProductID:    %s", (const char *)pid.utf8_str());
        OP_DBG(SEND, "\tSerialNumber: %s", (const char *)serial.utf8_str());
        OP_DBG(SEND, "\tSize:         %ux%u", (unsigned)size_x, (unsigned)size_y);
        OP_DBG(SEND, "\tPosition:     (%u, %u)", (unsigned)pos_x, (unsigned)pos_y);
        OP_DBG(SEND, "\tMonitor       %u", slot);
    }
}

// One host screen and one client display: the host screen in every slot the
// client shows. The client's displays are its present ones: the card's count
// also holds slots with a width or a height only. The host screen is the one
// the last read recorded, the one the change check compares with: the
// toolkit's display list may not have followed a resize yet.
void one_screen_default(cQOVIX_AGENT_GUI &f, sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT *send)
{
    if (f.m_screen_count != 1 || qovix_topo_present_count(f.m_client_topo) != 1)
        return;
    memset(send, 0, sizeof *send);
    const sQOVIX_AGENT_SCREEN_GEOM &g = f.m_screen_geom[0];
    for (unsigned slot = 0; slot < QYRA_QOVIX_MAX_DISP; slot++) {
        if (!qovix_topo_disp_present(f.m_client_topo.disp[slot]))
            continue;
        send->disp[slot] = {g.x, g.y, (uint16_t)g.width, (uint16_t)g.height, 0};
        send->num_disp = 1;
        OP_DBG(SEND, "monitor %u", slot);
        OP_DBG(SEND, "\tSize:         %ux%u", (unsigned)g.width, (unsigned)g.height);
        OP_DBG(SEND, "\tPosition:     (%u, %u)", (unsigned)g.x, (unsigned)g.y);
    }
}

} // namespace

void cQOVIX_AGENT_GUI::heartbeat()
{
    // A closing agent takes no further step.
    if (!heartbeat_start(state_str_tbl, STATE_COUNT))
        return;

    switch (m_state) {
    case QYRA_AGENT_GUI_DISCONNECTED_STATE:
        break;
    case QYRA_AGENT_GUI_SESS_START_STATE:
        session_start(*this);
        break;
    case QYRA_AGENT_GUI_READ_CLIENT_TOPO_STATE:
        read_client_topo(*this);
        break;
    case QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE:
        send_topo_step();
        break;
    case QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE:
        check_topo_change(*this);
        break;
    default:
        QYRA_LOG_ERR("Unsupported state %d", m_state);
        m_state = QYRA_AGENT_GUI_DISCONNECTED_STATE;
        break;
    }
}

bool cQOVIX_AGENT_GUI::display_topology_send()
{
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sl;
    memset(&sl, 0, sizeof sl);
    int result = m_qovix_link.sess_link_get(&sl);
    if (result != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("sess_link_get() failed (ret=%d)", result);
    } else if (!(sl.flags & 1)) {
        QYRA_LOG_DBG("no session active - abort sending monitor info");
        result = QYRA_STATUS_NOT_INITIALIZED;
    } else {
        sQYRA_QOVIX_LINK_DISP_TOPO_STRUCT send;
        memset(&send, 0, sizeof send);
        mapping_topology(*this, qyra_text(sl.peer_mac).s, &send);
        if (send.num_disp == 0)
            one_screen_default(*this, &send);
        if (send.num_disp > 0) {
            QYRA_LOG_DBG("Sending topo to client");
            result = m_qovix_link.disp_topology_send(&send, (int)m_primary_width,
                                                     (int)m_primary_height, m_twinview_active);
        } else {
            result = QYRA_STATUS_NOT_INITIALIZED;
        }
    }
    QYRA_LOG_DBG("end (ret=%d)", result);
    m_mon_info_ok = result == QYRA_STATUS_OK ? 1 : 0;
    return result == QYRA_STATUS_OK;
}
