// The host's display layout read from the X server through RandR.
#include "qyra_disp.h"

#include "qyra_disp_xconn.h"
#include "qyra_log.h"

cQYRA_DISP::cQYRA_DISP()
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

cQYRA_DISP::~cQYRA_DISP() { QYRA_LOG_DBG("start-end"); }

int cQYRA_DISP::get_gpu_outputs(sQYRA_DISP_GPU_OUTPUTS_STRUCT *) { return -500; }
int cQYRA_DISP::get_os_topology(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *, uint32_t *changed)
{
    *changed = 1;
    return -500;
}
