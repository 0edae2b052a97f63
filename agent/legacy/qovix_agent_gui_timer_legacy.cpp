// The legacy-X build's timer tick: as the main build's, and when the host
// screens changed during a session the client's stored screen-to-monitor
// mapping is erased and the card gets an all-zero topology. Its X display is
// read with the host screens (qovix_agent_gui_screens_legacy.cpp).
#include <cstring>

#include "qovix_agent_gui.h"
#include "qyra_log.h"
#include "qyra_status.h"

void cQOVIX_AGENT_GUI::evt_timer(wxTimerEvent &)
{
    if (timer_second_tick()) {
        int changed = 0;
        sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess_link;
        memset(&sess_link, 0, sizeof sess_link);
        m_qovix_link.link_heartbeat(&changed, &sess_link);
        if (screen_topology_changed()) {
            // One screen keeps its mapping unless the client's topology was
            // read and shows other than one display.
            bool keep = m_screen_count == 1 && (m_client_topo_status != QYRA_STATUS_OK ||
                                                m_client_topo.num_disp == 1);
            if ((sess_link.flags & 0x01) && !keep) {
                QYRA_LOG_DBG("Deleting monitor config data from config file");
                mon_data_delete();
                host_mon_info_invalidate();
            }
            if (is_prop_sheet_shown()) {
                prop_sheet_close();
                prop_sheet_show();
            }
        }
        if (changed)
            link_state_change_proc(sess_link.flags & 0x01);
        heartbeat();
    }
    if (m_cursor_sync_active && m_rcs_enabled && m_lcur_report_mode == 0)
        sync_host_cursor_pos();
}
