// The legacy-X build's reaction to changed host screens: when they changed
// during a session the client's stored screen-to-monitor mapping is erased
// and the card gets an all-zero topology. Its X display is read with the host
// screens (qovix_agent_gui_screens_legacy.cpp).
#include "qovix_agent_gui.h"
#include "qovix_agent_topo.h"
#include "qyra_log.h"
#include "qyra_status.h"

void cQOVIX_AGENT_GUI::screen_mapping_check(const char *func, bool session_active)
{
    // One screen keeps its mapping unless the client's topology was read and
    // shows other than one (present) display.
    bool keep = m_screen_count == 1 && (m_client_topo_status != QYRA_STATUS_OK ||
                                        qovix_topo_present_count(m_client_topo) == 1);
    if (session_active && !keep) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "Deleting monitor config data from config file");
        mon_data_delete();
        host_mon_info_invalidate();
    }
}
