// The options only one build of the agent has: each build gives its own
// entries (qovix_agent_cmdline.cpp for the main build, the legacy-X build's
// own source for the other) and reads them after parsing.
#pragma once

#include <wx/cmdline.h>

// The build's entries, terminated by a wxCMD_LINE_NONE entry; the command
// line lists them after log_dir.
extern const wxCmdLineEntryDesc k_qovix_agent_build_cmdline[];

// The topology push flags given on the command line into *topo_push; true
// when they were given.
bool qovix_agent_topo_push_found(const wxCmdLineParser &parser, int *topo_push);
