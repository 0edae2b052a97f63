// A topology record written to the log. The monitor texts and port names may
// fill their fields without a terminator (a record from the card): each is
// printed within its field's width.
#include "qyra_disp.h"

#include "qyra_log.h"

void cQYRA_DISP::log_topo(const char *label, const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *topo)
{
    if (m_log_level < QYRA_LOG_LEVEL_DEBUG)
        return;
    QYRA_LOG_DBG("%s: %d Displays within (%dx%d)", label, (int)topo->num_disp,
                 (int)topo->bound_width, (int)topo->bound_height);
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d = topo->disp[i];
        const sQYRA_QOVIX_LINK_MON_ID_STRUCT &m = topo->mon[i];
        QYRA_LOG_DBG("%s: %s %d: (%dx%d) on %s @(%d,%d) (%s/%s) (%s/%s)", label,
                     i == topo->primary ? "PRIMARY" : "display", i, d.width, d.height,
                     qyra_text(topo->port[i].port_name).s, d.pos_x, d.pos_y, qyra_text(m.name).s,
                     qyra_text(m.serial).s, qyra_text(m.vid).s, qyra_text(m.pid).s);
    }
}
