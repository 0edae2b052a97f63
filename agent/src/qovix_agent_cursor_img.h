// Cursor images and pointer positions in the form the card takes them, and
// the choice of how the client's local cursor is set up. No X, no toolkit:
// the frame's cursor code (qovix_agent_gui_cursor.cpp) does the X side.
#pragma once

#include <cstddef>
#include <cstdint>

// The built-in arrow: sent when the X cursor cannot be. 32-bit ARGB words,
// rows top to bottom, the tip in the top-left pixel (the hot spot 0,0).
constexpr int QOVIX_CURSOR_ARROW_WIDTH = 12;
constexpr int QOVIX_CURSOR_ARROW_HEIGHT = 20;
constexpr uint32_t QOVIX_CURSOR_ARROW_BYTES =
    QOVIX_CURSOR_ARROW_WIDTH * QOVIX_CURSOR_ARROW_HEIGHT * 4;
const uint8_t *qovix_cursor_arrow();

// The widest and tallest cursor a bitmap header's byte-sized fields describe.
constexpr int QOVIX_CURSOR_SIDE_MAX = 255;

// Copies `count` XFixes pixels (one unsigned long each) as 32-bit ARGB words,
// each the low 32 bits of its long.
void qovix_cursor_pixels_narrow(const unsigned long *in, size_t count, uint32_t *out);

// True when the X cursor goes out as it is: the client takes its size
// (`valid` 0 from the link's size check), it has more than one pixel and
// each side fits the header's byte. False: the arrow goes out instead.
bool qovix_cursor_image_sendable(int valid, long npixels, int width, int height);

// A root-window coordinate scaled to 0..65535 over the screen's side:
// pos * 65535 / side, truncated, computed in 64 bits and then narrowed to 16
// bits. A side of 0 or less gives 0.
uint16_t qovix_cursor_pos_scale(int pos, int side);

// How lcur_lkbd_settings_send sets up the client's local cursor and keyboard.
enum eQOVIX_LCUR_PATH : int {
    QOVIX_LCUR_PATH_ENABLE = 0,    // active session of a soft client or with a good layout
    QOVIX_LCUR_PATH_SOFT_IDLE = 1, // soft client, no active session: enabled and invisible
    QOVIX_LCUR_PATH_DISABLE = 2,   // everything else
};
eQOVIX_LCUR_PATH qovix_lcur_path(bool session_active, bool soft, bool layout_ok);
