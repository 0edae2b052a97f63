// The legacy-X build never pushes a topology into the X server: it has no
// option of its own, and no push flags reach the frame from the command line.
#include "qovix_agent_cmdline.h"

const wxCmdLineEntryDesc k_qovix_agent_build_cmdline[] = {
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

bool qovix_agent_topo_push_found(const wxCmdLineParser &, int *)
{
    return false;
}
