// A topology record written to the log.
#include "qyra_disp.h"

#include "qyra_log.h"

void cQYRA_DISP::log_topo(const char *, const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *) {}
