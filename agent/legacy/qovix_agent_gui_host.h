// What the legacy-X build's frame keeps about the host's screens: a small
// table of X screens (Xinerama heads, the toolkit's displays or one X display
// per screen) instead of a RandR layout, and the numbering of its five
// session states.
#pragma once

#include <cstdint>

#include "qyra_qovix_link_records.h"

// Session states of the legacy-X build.
enum eQYRA_AGENT_GUI_STATE : int {
    QYRA_AGENT_GUI_DISCONNECTED_STATE = 0,
    QYRA_AGENT_GUI_SESS_START_STATE = 1,
    QYRA_AGENT_GUI_READ_CLIENT_TOPO_STATE = 2,
    QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE = 3,
    QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE = 4,
};

// One host screen's geometry.
struct sQOVIX_AGENT_SCREEN_GEOM {
    uint32_t width;
    uint32_t height;
    int32_t x;
    int32_t y;
};

// The frame's host-side members (a base of the frame).
struct sQOVIX_AGENT_GUI_HOST {
    sQOVIX_AGENT_GUI_HOST() : m_screen_count(0), m_screen_geom() {}

    // Host screens found by the last read; may exceed the four entries kept.
    uint32_t m_screen_count;
    // Entries a later read does not write keep their old values.
    sQOVIX_AGENT_SCREEN_GEOM m_screen_geom[QYRA_QOVIX_MAX_DISP];
};
