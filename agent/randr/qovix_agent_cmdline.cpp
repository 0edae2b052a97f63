// The main build's own option: the topology push flags.
#include "qovix_agent_cmdline.h"

// Declares the build's extra numeric "topo" option and copies its value into the caller's push
// flags when it is given.
const wxCmdLineEntryDesc k_qovix_agent_build_cmdline[] = {
    {wxCMD_LINE_OPTION, "topo", "topo_push", "Override topology push flags",
     wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

bool qovix_agent_topo_push_found(const wxCmdLineParser &parser, int *topo_push)
{
    long value;
    // When the option is absent, *topo_push keeps its value.
    if (!parser.Found("topo", &value))
        return false;
    *topo_push = (int)value;
    return true;
}
