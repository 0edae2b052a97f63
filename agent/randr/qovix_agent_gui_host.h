// What the main build's frame keeps about the host's screens: the RandR
// layout reader and pusher and the X screen's outputs, and the numbering of
// its eight session states. The legacy-X build has its own form of this
// header (agent/legacy); the build chooses the folder.
#pragma once

#include "qyra_disp.h"

// Session states of the main build.
enum eQYRA_AGENT_GUI_STATE : int {
    QYRA_AGENT_GUI_DISCONNECTED_STATE = 0,
    QYRA_AGENT_GUI_SESS_START_STATE = 1,
    QYRA_AGENT_GUI_READ_CLIENT_TOPO_STATE = 2,
    QYRA_AGENT_GUI_READ_HOST_TOPO_STATE = 3,
    QYRA_AGENT_GUI_READ_HOST_TOPO_STATE2 = 4,
    QYRA_AGENT_GUI_PUSH_TOPO_STATE = 5,
    QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE = 6,
    QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE = 7,
};

// The frame's host-side members (a base of the frame).
struct sQOVIX_AGENT_GUI_HOST {
    sQOVIX_AGENT_GUI_HOST() : m_gpu_outputs() {}

    cQYRA_DISP m_disp;
    sQYRA_DISP_GPU_OUTPUTS_STRUCT m_gpu_outputs;
};
