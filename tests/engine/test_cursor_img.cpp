// Cursor images and positions as the card takes them, and the choice of the
// local cursor set-up: tables, no X.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>

#include "qovix_agent_cursor_img.h"

namespace {

TEST(CursorPixels, EachLongNarrowedToItsLow32Bits)
{
    static_assert(sizeof(unsigned long) == 8, "XFixes pixels are 64-bit longs here");
    const unsigned long in[] = {0xFFFFFFFF12345678ul, 0x00000000FF000000ul, 0xFFFFFFFFFFFFFFFFul,
                                0x0000000100000000ul, 0x7Ful};
    const uint32_t want[] = {0x12345678u, 0xFF000000u, 0xFFFFFFFFu, 0u, 0x7Fu};
    uint32_t out[6];
    memset(out, 0xCD, sizeof out);
    qovix_cursor_pixels_narrow(in, 5, out);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(out[i], want[i]) << i;
    EXPECT_EQ(out[5], 0xCDCDCDCDu); // nothing written past the count
}

// 12 x 20 pixels of 4 bytes, tip at the top-left pixel.
TEST(CursorArrow, SizeTipAndColours)
{
    EXPECT_EQ(QOVIX_CURSOR_ARROW_WIDTH, 12);
    EXPECT_EQ(QOVIX_CURSOR_ARROW_HEIGHT, 20);
    EXPECT_EQ(QOVIX_CURSOR_ARROW_BYTES, 960u);
    const uint8_t *b = qovix_cursor_arrow();
    // The tip: opaque black, as the card's words are stored (B, G, R, A).
    const uint8_t tip[4] = {0x00, 0x00, 0x00, 0xFF};
    EXPECT_EQ(memcmp(b, tip, 4), 0);
    // The last pixel of the first row is transparent: all four bytes 0.
    const uint8_t clear[4] = {0, 0, 0, 0};
    EXPECT_EQ(memcmp(b + 11 * 4, clear, 4), 0);

    std::set<uint32_t> seen;
    for (int i = 0; i < 240; i++) {
        uint32_t w;
        memcpy(&w, b + 4 * i, 4);
        seen.insert(w);
    }
    EXPECT_EQ(seen, (std::set<uint32_t>{0x00000000u, 0xFF000000u, 0xFFFFFFFFu}));
}

// The white inside is closed by the black outline: no white pixel touches a
// transparent one or the image's edge.
TEST(CursorArrow, OutlineClosesTheInside)
{
    const uint8_t *b = qovix_cursor_arrow();
    auto px = [&](int x, int y) {
        uint32_t w;
        memcpy(&w, b + 4 * (y * 12 + x), 4);
        return w;
    };
    int white = 0;
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 12; x++) {
            if (px(x, y) != 0xFFFFFFFFu)
                continue;
            white++;
            ASSERT_TRUE(x > 0 && x < 11 && y > 0 && y < 19) << x << "," << y;
            EXPECT_NE(px(x - 1, y), 0u) << x << "," << y;
            EXPECT_NE(px(x + 1, y), 0u) << x << "," << y;
            EXPECT_NE(px(x, y - 1), 0u) << x << "," << y;
            EXPECT_NE(px(x, y + 1), 0u) << x << "," << y;
        }
    EXPECT_GT(white, 30);
}

TEST(CursorImage, SentAsItIsOrAsTheArrow)
{
    const struct {
        int valid;
        long npixels;
        int w, h;
        bool sent;
    } rows[] = {
        {0, 4096, 64, 64, true},
        {0, 65025, 255, 255, true},
        {0, 2, 2, 1, true},
        {0, 1, 1, 1, false},        // a blank one-pixel cursor
        {-511, 4096, 64, 64, false}, // a size the client refuses
        {0, 65536, 256, 256, false}, // the header's bytes would read 0 x 0
        {0, 2560, 256, 10, false},
        {0, 2560, 10, 256, false},
    };
    for (const auto &r : rows)
        EXPECT_EQ(qovix_cursor_image_sendable(r.valid, r.npixels, r.w, r.h), r.sent)
            << r.valid << " " << r.w << "x" << r.h;
}

TEST(CursorPosition, ScaledTo16Bits)
{
    const struct {
        int pos, side;
        uint16_t want;
    } rows[] = {
        {960, 1920, 32767},  {540, 1080, 32767},  {1919, 1920, 65500}, {1079, 1080, 65474},
        {0, 1920, 0},        {1920, 3840, 32767}, {3839, 3840, 65517}, {32767, 32768, 65533},
        // Past 32768 pixels the product leaves int32: 40000 * 65535 > INT_MAX.
        {40000, 65535, 40000}, {65534, 65535, 65534},
        {5, 0, 0}, // no screen size: no division
    };
    for (const auto &r : rows)
        EXPECT_EQ(qovix_cursor_pos_scale(r.pos, r.side), r.want) << r.pos << "/" << r.side;
}

TEST(LocalCursorPath, DecisionTable)
{
    const struct {
        bool active, soft, ok;
        eQOVIX_LCUR_PATH want;
    } rows[] = {
        {true, true, true, QOVIX_LCUR_PATH_ENABLE},     {true, true, false, QOVIX_LCUR_PATH_ENABLE},
        {true, false, true, QOVIX_LCUR_PATH_ENABLE},    {true, false, false, QOVIX_LCUR_PATH_DISABLE},
        {false, true, true, QOVIX_LCUR_PATH_SOFT_IDLE}, {false, true, false, QOVIX_LCUR_PATH_SOFT_IDLE},
        {false, false, true, QOVIX_LCUR_PATH_DISABLE},  {false, false, false, QOVIX_LCUR_PATH_DISABLE},
    };
    for (const auto &r : rows)
        EXPECT_EQ(qovix_lcur_path(r.active, r.soft, r.ok), r.want)
            << r.active << r.soft << r.ok;
}

} // namespace
