// Mode search, refresh rate, rotation table, bounding size and the topology
// log, on RandR records built in memory (no X server).
#include <gtest/gtest.h>

#include <X11/extensions/Xrandr.h>
#include <cstring>
#include <string>
#include <vector>

#include "../link/link_test_util.h"
#include "qyra_disp.h"

namespace {

// A mode of w x h at rate Hz: totals of 1000 x 1000, so the dot clock is
// rate * 1e6.
XRRModeInfo mode(RRMode id, unsigned w, unsigned h, unsigned long rate)
{
    // Zeroing first leaves every field the helper does not set at 0, including the name pointer
    // and the sync timings.
    XRRModeInfo m;
    memset(&m, 0, sizeof m);
    m.id = id;
    m.width = w;
    m.height = h;
    m.hTotal = 1000;
    m.vTotal = 1000;
    // With both totals at 1000, 60 Hz gives a dot clock of 60,000,000, and 60,000,000 / (1000 *
    // 1000) gives back 60.
    m.dotClock = rate * 1000000UL;
    return m;
}

// Screen resources and one output's mode list, as RandR hands them out.
struct sSCREEN {
    std::vector<XRRModeInfo> modes;
    std::vector<RRMode> output_modes;
    XRRScreenResources res;
    XRROutputInfo oi;
    // res.modes and oi.modes point into this object's own vectors, so a copied or moved sSCREEN
    // would still point at the original's storage.
    sSCREEN(std::vector<XRRModeInfo> m, std::vector<RRMode> om) : modes(m), output_modes(om)
    {
        memset(&res, 0, sizeof res);
        memset(&oi, 0, sizeof oi);
        res.nmode = (int)modes.size();
        // An empty list gets a null pointer with a count of 0, which FindModelineWithoutModes
        // relies on.
        res.modes = modes.empty() ? nullptr : modes.data();
        oi.nmode = (int)output_modes.size();
        oi.modes = output_modes.empty() ? nullptr : output_modes.data();
    }
};

TEST(DispMode, RefreshRate)
{
    struct {
        unsigned long clock;
        unsigned htotal, vtotal;
        // rate is the expected whole-Hz result, dotClock / (hTotal * vTotal), cut down rather than
        // rounded, and 0 when either total is 0; 300 Hz comes back as 300 - 256 = 44.
        int rate;
    } cases[] = {
        {148500000, 2200, 1125, 60}, // 1920x1080 CEA timing
        {148350000, 2200, 1125, 59}, // 59.94 Hz truncates
        {108000000, 1688, 1066, 60},
        {0, 0, 0, 0},                // Xvfb: every timing 0
        {148500000, 0, 1125, 0},
        {148500000, 2200, 0, 0},
        {300000000, 1000, 1000, 44}, // 300 Hz kept to 8 bits
    };
    for (const auto &c : cases) {
        XRRModeInfo m;
        memset(&m, 0, sizeof m);
        m.dotClock = c.clock;
        m.hTotal = c.htotal;
        m.vTotal = c.vtotal;
        // The streamed clock and totals name the failing case in the gtest message.
        EXPECT_EQ(cQYRA_DISP::mode_rate(&m), c.rate) << c.clock << "/" << c.htotal << "/" << c.vtotal;
    }
}

TEST(DispMode, FindModelineScores)
{
    struct {
        const char *what;
        std::vector<XRRModeInfo> modes;
        std::vector<RRMode> output_modes;
        int rc;
        int index;
        const char *line;
    } cases[] = {
        {"59 Hz is within 1 Hz", {mode(7, 1024, 768, 60), mode(8, 1920, 1080, 59)}, {7, 8}, 0, 1,
         "Found modeline id 8: 1920 x 1080 at index 1"},
        {"61 Hz is within 1 Hz", {mode(8, 1920, 1080, 61)}, {8}, 0, 0, "(score 0)"},
        {"58 Hz scores 2", {mode(8, 1920, 1080, 58)}, {8}, 0, 0,
         "Using modeline id 8: 1920 x 1080 at index 0"},
        {"1920x1200 scores 120", {mode(9, 1920, 1200, 60)}, {9}, 0, 0, "(score 120)"},
        {"199 accepted", {mode(9, 1920, 1279, 60)}, {9}, 0, 0, "(score 199)"},
        {"200 fails", {mode(9, 1920, 1280, 60)}, {9}, -500, 0,
         "NOT CLOSE ENOUGH: id 9: 1920 x 1280 at index 0"},
        {"1280x1024 scores 696", {mode(3, 800, 600, 60), mode(4, 1280, 1024, 60)}, {3, 4}, -500, 1,
         "NOT CLOSE ENOUGH: id 4: 1280 x 1024 at index 1"},
        {"equal scores: the first in the output's order",
         {mode(1, 1920, 1200, 60), mode(2, 1920, 960, 60)}, {2, 1}, 0, 1,
         "Using modeline id 2: 1920 x 960 at index 1"},
        {"an exact mode ends the search", {mode(1, 1920, 1080, 60), mode(2, 1920, 1080, 60)},
         {2, 1}, 0, 1, "Found modeline id 2: 1920 x 1080 at index 1"},
        {"a mode missing from the screen list scores the first",
         {mode(5, 1920, 1080, 60), mode(6, 640, 480, 60)}, {99}, 0, 0,
         "Failed to find output mode in screen modes!"},
    };
    // Every case searches for 1920x1080 at 60 Hz; as the cases show, the score adds the width,
    // height and rate differences, a rate within 1 Hz counts 0, and 200 or more fails with -500:
    // 1280x1024 gives 640 + 56 = 696.
    for (const auto &c : cases) {
        sSCREEN s(c.modes, c.output_modes);
        cLOG_CAPTURE log;
        // -7 is a sentinel, so each expectation proves find_modeline wrote the index, even on
        // failure.
        int index = -7;
        const int rc = cQYRA_DISP::find_modeline(&index, &s.res, &s.oi, 1920, 1080, 60);
        log.restore();
        EXPECT_EQ(rc, c.rc) << c.what;
        // index counts positions in the screen's mode list, not the output's: in the tie and exact
        // cases id 2 is screen index 1 though it comes first for the output.
        EXPECT_EQ(index, c.index) << c.what;
        EXPECT_TRUE(log.has(c.line)) << c.what << "\n" << log.text();
        // The announced range runs to the output's mode count, 0..N for N modes.
        EXPECT_TRUE(log.has("Looking for modeline over indices 0.." +
                            std::to_string(c.output_modes.size())))
            << c.what;
    }
}

TEST(DispMode, FindModelineWithoutModes)
{
    // An output without modes, and a screen whose mode list is empty: no
    // mode is named and nothing is indexed.
    struct {
        std::vector<RRMode> output_modes;
    } cases[] = {{{}}, {{5, 6}}};
    for (const auto &c : cases) {
        sSCREEN s({}, c.output_modes);
        cLOG_CAPTURE log;
        int index = -7;
        const int rc = cQYRA_DISP::find_modeline(&index, &s.res, &s.oi, 1920, 1080, 60);
        log.restore();
        EXPECT_EQ(rc, -500);
        // With no usable mode the index is set to -1, overwriting the sentinel.
        EXPECT_EQ(index, -1);
        // No candidate is scored, so the rejection line never appears.
        EXPECT_FALSE(log.has("NOT CLOSE ENOUGH")) << log.text();
    }
}

TEST(DispRead, RotationTable)
{
    struct {
        unsigned randr;
        unsigned cw, ch;
        int rc;
        // rotation is the expected code 0..3 for RR_Rotate_0, 90, 180 and 270; w and h are the
        // unturned size.
        uint32_t rotation;
        uint16_t w, h;
    } cases[] = {
        {RR_Rotate_0, 1920, 1080, 0, 0, 1920, 1080},
        {RR_Rotate_90, 1080, 1920, 0, 1, 1920, 1080},
        {RR_Rotate_180, 1920, 1080, 0, 2, 1920, 1080},
        {RR_Rotate_270, 1080, 1920, 0, 3, 1920, 1080},
        {RR_Rotate_0 | RR_Reflect_X, 1920, 1080, -500, 0, 0, 0},
        {RR_Rotate_90 | RR_Reflect_Y, 1080, 1920, -500, 0, 0, 0},
        {0, 1920, 1080, -500, 0, 0, 0},
        {RR_Rotate_0 | RR_Rotate_90, 1920, 1080, -500, 0, 0, 0},
    };
    for (const auto &c : cases) {
        sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT e;
        memset(&e, 0, sizeof e);
        // For 90 and 270 the CRTC size arrives turned, 1080x1920, and the entry stores it as
        // 1920x1080; any reflection bit, no rotation bit or two rotation bits gives -500.
        EXPECT_EQ(cQYRA_DISP::disp_entry_from_crtc(&e, -5, 7, c.cw, c.ch, c.randr), c.rc)
            << "rotation 0x" << std::hex << c.randr;
        // A rejected entry is not examined; the test makes no claim about its contents.
        if (c.rc != 0)
            continue;
        EXPECT_EQ(e.rotation, c.rotation);
        EXPECT_EQ(e.width, c.w);
        EXPECT_EQ(e.height, c.h);
        EXPECT_EQ(e.pos_x, -5);
        EXPECT_EQ(e.pos_y, 7);
    }
}

TEST(DispRead, BoundingSize)
{
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO t;
    memset(&t, 0, sizeof t);
    // Fields run x, y, width, height, rotation, rate, as the log test's output confirms; slot 1
    // stays zero.
    t.disp[0] = {0, 0, 1920, 1080, 1, 60, 0}; // turned: still counts 1920 across
    t.disp[2] = {1080, 100, 1280, 1024, 0, 60, 0};
    cQYRA_DISP::topo_bound_set(&t);
    // The bound is the largest right and bottom edge: slot 2 reaches 1080 + 1280 = 2360 across and
    // 100 + 1024 = 1124 down, past slot 0's 1920 and 1080.
    EXPECT_EQ(t.bound_width, 2360u);
    EXPECT_EQ(t.bound_height, 1124u);

    memset(&t, 0, sizeof t);
    t.disp[1] = {-3000, -2000, 1024, 768, 0, 60, 0}; // wholly left and above: 0 stays
    cQYRA_DISP::topo_bound_set(&t);
    // Its edges end at -1976 and -1232, below the zeroed start, so the bound stays 0.
    EXPECT_EQ(t.bound_width, 0u);
    EXPECT_EQ(t.bound_height, 0u);
}

TEST(DispLog, FiveLinesAtDebugOnly)
{
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO t;
    memset(&t, 0, sizeof t);
    t.num_disp = 2;
    t.primary = 1;
    t.bound_width = 3000;
    t.bound_height = 1080;
    t.disp[0] = {0, 0, 1920, 1080, 0, 60, 0};
    t.disp[1] = {1920, -8, 1080, 720, 0, 60, 0};
    // Six bytes without a terminator; the memset left the rest of the field zero.
    memcpy(t.port[0].port_name, "DUMMY0", 6);
    // Texts that fill their fields without a terminator.
    memcpy(t.port[1].port_name, "ABCDEFGHIJKLMNOPQRST", 20);
    memcpy(t.mon[1].vid, "VVVV", 4);
    memcpy(t.mon[1].pid, "PPPPP", 5);
    memcpy(t.mon[1].serial, "SSSSSSSSSSSSSS", 14);
    memcpy(t.mon[1].name, "NNNNNNNNNNNNNN", 14);
    // Were mon[1].name read past its 14 bytes, XY would show on the primary's line; it must appear
    // only under display 2.
    memcpy(t.mon[2].vid, "XY", 2); // right after mon[1].name
    t.port[1].portnum = 7;
    {
        // At info level the topology log writes nothing at all.
        cLOG_CAPTURE log(QYRA_LOG_LEVEL_INFO);
        cQYRA_DISP::log_topo("lbl", &t);
        log.restore();
        EXPECT_EQ(log.text(), "");
    }
    cLOG_CAPTURE log;
    cQYRA_DISP::log_topo("lbl", &t);
    log.restore();
    const std::string text = log.text();
    std::vector<std::string> lines;
    // Splits on newlines; a trailing piece without a newline is not counted.
    for (size_t p = 0, e; (e = text.find('\n', p)) != std::string::npos; p = e + 1)
        lines.push_back(text.substr(p, e - p));
    // A header plus one line for each of slots 0 to 3, although num_disp is 2.
    ASSERT_EQ(lines.size(), 5u) << text;
    EXPECT_NE(lines[0].find("| lbl: 2 Displays within (3000x1080)"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("| lbl: display 0: (1920x1080) on DUMMY0 @(0,0) (/) (/)"),
              std::string::npos)
        << lines[1];
    // The primary slot reads PRIMARY instead of display, and monitor texts print as name/serial
    // then vid/pid, each cut at its field.
    EXPECT_NE(lines[2].find("| lbl: PRIMARY 1: (1080x720) on ABCDEFGHIJKLMNOPQRST @(1920,-8) "
                            "(NNNNNNNNNNNNNN/SSSSSSSSSSSSSS) (VVVV/PPPPP)"),
              std::string::npos)
        << lines[2];
    EXPECT_NE(lines[3].find("| lbl: display 2: (0x0) on  @(0,0) (/) (XY/)"), std::string::npos)
        << lines[3];
    EXPECT_NE(lines[4].find("| lbl: display 3: (0x0) on  @(0,0) (/) (/)"), std::string::npos)
        << lines[4];
    for (const auto &l : lines)
        EXPECT_NE(l.find(" t[D] "), std::string::npos) << "debug level: " << l;
}

} // namespace
