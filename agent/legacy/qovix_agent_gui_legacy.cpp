/*
 * Supplies the Monitors page's rules to the legacy-X frame: numbering the client monitors present
 * in the frame's client topology, and deleting the stored mapping of the current session's peer.
 */
#include "qovix_agent_gui_legacy.h"

#include <cstring>

#include "qovix_agent_gui.h"
#include "qyra_log.h"

namespace {
bool text_present(const char *field, size_t width)
{
    return width > 0 && field[0] != '\0';
}

bool mon_present(const sQYRA_QOVIX_LINK_MON_ID_STRUCT &m)
{
    return text_present(m.name, sizeof m.name) || text_present(m.vid, sizeof m.vid) ||
           text_present(m.pid, sizeof m.pid) || text_present(m.serial, sizeof m.serial);
}
} // namespace

int qovix_legacy_monitor_slot(cQOVIX_AGENT_GUI &f, int mon)
{
    int seen = 0;
    for (unsigned j = 0; j < QYRA_QOVIX_MAX_DISP; j++) {
        if (!mon_present(f.m_client_topo.mon[j]))
            continue;
        // Monitors are numbered from 1 over present entries only: with entries 0 and 2 present,
        // mon 2 gives slot 2 and mon 3 gives -1.
        if (++seen == mon)
            return (int)j;
    }
    return -1;
}

void qovix_legacy_mon_data_delete(cQOVIX_AGENT_GUI &f)
{
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sl;
    memset(&sl, 0, sizeof sl);
    // A failed session read deletes nothing, since no peer MAC is known.
    if (f.m_qovix_link.sess_link_get(&sl) != 0)
        return;
    f.m_cfg.delete_mon_data(qyra_text(sl.peer_mac).s, QYRA_QOVIX_MAX_DISP);
}
