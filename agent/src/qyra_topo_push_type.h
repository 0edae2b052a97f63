// The frame's topology push flag word: which ways a client layout may be
// pushed into the X server. Both agent builds choose it at start-up; only the
// main build pushes.
#pragma once

#include <cstdint>

// Bits of the push flag word (the frame's m_push_type).
constexpr uint32_t QYRA_TOPO_PUSH_LIBXRANDR = 0x01;       // RandR library calls; wins over 0x02, 0x40
constexpr uint32_t QYRA_TOPO_PUSH_XRANDR_CMD = 0x02;      // the xrandr command
constexpr uint32_t QYRA_TOPO_PUSH_PANNING_OFF = 0x04;     // with 0x20: --panning 0x0
constexpr uint32_t QYRA_TOPO_PUSH_PANNING_WINDOW = 0x08;  // with 0x20, 0x04 clear: panning = own area
constexpr uint32_t QYRA_TOPO_PUSH_FB_LARGER = 0x10;       // xrandr first run: screen 200 px larger
constexpr uint32_t QYRA_TOPO_PUSH_PANNING_XRANDR = 0x20;  // add a panning option per display
constexpr uint32_t QYRA_TOPO_PUSH_NVSETTINGS = 0x40;      // nvidia-settings can push

// The default push word: xrandr command, panning off, larger first screen.
constexpr uint32_t QYRA_TOPO_PUSH_DEFAULT =
    QYRA_TOPO_PUSH_XRANDR_CMD | QYRA_TOPO_PUSH_PANNING_OFF | QYRA_TOPO_PUSH_FB_LARGER;
