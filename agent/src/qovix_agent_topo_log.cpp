// A topology record written to the log. The monitor texts and port names may
// fill their fields without a terminator (a record from the card): each is
// printed within its field's width. Only the fields both forms of the record
// share are printed.
#include "qovix_agent_topo.h"

#include "qyra_log.h"

void qovix_topo_log(const char *label, const sQOVIX_TOPO *topo)
{
    if (m_log_level < QYRA_LOG_LEVEL_DEBUG)
        return;
    const char *op = "log_topo";
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op, "%s: %d Displays within (%dx%d)", label,
                   (int)topo->num_disp, (int)topo->bound_width, (int)topo->bound_height);
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d = topo->disp[i];
        const sQYRA_QOVIX_LINK_MON_ID_STRUCT &m = topo->mon[i];
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op, "%s: %s %d: (%dx%d) on %s @(%d,%d) (%s/%s) (%s/%s)",
                       label, i == topo->primary ? "PRIMARY" : "display", i, d.width, d.height,
                       qyra_text(topo->port[i].port_name).s, d.pos_x, d.pos_y,
                       qyra_text(m.name).s, qyra_text(m.serial).s, qyra_text(m.vid).s,
                       qyra_text(m.pid).s);
    }
}
