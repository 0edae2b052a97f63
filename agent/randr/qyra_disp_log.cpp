// A topology record written to the log: the session engine's dump.
#include "qyra_disp.h"

#include "qovix_agent_topo.h"

void cQYRA_DISP::log_topo(const char *label, const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *topo)
{
    qovix_topo_log(label, topo);
}
