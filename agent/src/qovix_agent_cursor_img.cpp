/*
 * Builds the fallback arrow cursor once, from a character picture, as ARGB words. Also holds the
 * small X-free helpers used by the frame's cursor code: narrowing XFixes pixels, deciding whether
 * the X image can be sent, scaling pointer positions to 16 bits and choosing the local-cursor
 * setup path.
 */
#include "qovix_agent_cursor_img.h"

namespace {

// The arrow drawn in characters: B opaque black, W opaque white, '.'
// transparent.
const char *const k_arrow_rows[QOVIX_CURSOR_ARROW_HEIGHT] = {
    "B...........", //
    "BB..........", //
    "BWB.........", //
    "BWWB........", //
    "BWWWB.......", //
    "BWWWWB......", //
    "BWWWWWB.....", //
    "BWWWWWWB....", //
    "BWWWWWWWB...", //
    "BWWWWWWWWB..", //
    "BWWWWWWWWWB.", //
    "BWWWWWWBBBBB", //
    "BWWWBWWB....", //
    "BWWBBWWB....", //
    "BWB..BWWB...", //
    "BB...BWWB...", //
    "B.....BWWB..", //
    "......BWWB..", //
    ".......BB...", //
    "............", //
};

// The top byte is alpha: opaque black, opaque white and fully transparent.
constexpr uint32_t k_black = 0xFF000000u;
constexpr uint32_t k_white = 0xFFFFFFFFu;
constexpr uint32_t k_clear = 0x00000000u;

// Each row string gives exactly QOVIX_CURSOR_ARROW_WIDTH characters before its terminator, so the
// loops read no terminator.
struct sARROW {
    uint32_t words[QOVIX_CURSOR_ARROW_WIDTH * QOVIX_CURSOR_ARROW_HEIGHT];
    sARROW()
    {
        for (int y = 0; y < QOVIX_CURSOR_ARROW_HEIGHT; y++)
            for (int x = 0; x < QOVIX_CURSOR_ARROW_WIDTH; x++) {
                char c = k_arrow_rows[y][x];
                // Any character other than B or W becomes transparent.
                words[y * QOVIX_CURSOR_ARROW_WIDTH + x] =
                    c == 'B' ? k_black : c == 'W' ? k_white : k_clear;
            }
    }
};

} // namespace

const uint8_t *qovix_cursor_arrow()
{
    // A function-local static, built on the first call and kept for the process. The returned
    // pointer stays valid and covers QOVIX_CURSOR_ARROW_BYTES bytes, the words in host byte order.
    static const sARROW arrow;
    return reinterpret_cast<const uint8_t *>(arrow.words);
}

void qovix_cursor_pixels_narrow(const unsigned long *in, size_t count, uint32_t *out)
{
    for (size_t i = 0; i < count; i++)
        out[i] = (uint32_t)(in[i] & 0xFFFFFFFFul);
}

bool qovix_cursor_image_sendable(int valid, long npixels, int width, int height)
{
    // A 255x255 cursor still goes out; a 256-wide one, or a single pixel, falls back to the arrow.
    return valid == 0 && npixels != 1 && width <= QOVIX_CURSOR_SIDE_MAX &&
           height <= QOVIX_CURSOR_SIDE_MAX;
}

uint16_t qovix_cursor_pos_scale(int pos, int side)
{
    if (side <= 0)
        return 0;
    // Example: pos 960 on a side of 1920 gives 62913600 / 1920 = 32767; pos equal to side gives
    // 65535.
    return (uint16_t)((int64_t)pos * 65535 / side);
}

eQOVIX_LCUR_PATH qovix_lcur_path(bool session_active, bool soft, bool layout_ok)
{
    // An active session enables the cursor for a soft client even without a good layout. An idle
    // soft client gets the invisible setup. Every other case is disabled.
    if (session_active && (soft || layout_ok))
        return QOVIX_LCUR_PATH_ENABLE;
    if (!session_active && soft)
        return QOVIX_LCUR_PATH_SOFT_IDLE;
    return QOVIX_LCUR_PATH_DISABLE;
}
