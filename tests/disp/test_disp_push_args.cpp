// The xrandr and nvidia-settings commands of the push as argument lists and
// as logged texts, and the rules for xrandr's output lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "push_test_util.h"
#include "qyra_disp_push.h"

namespace {

typedef std::vector<std::string> tARGS;

// Outputs DUMMY0..DUMMY<n-1> at positions 0..n-1.
sQYRA_DISP_GPU_OUTPUTS_STRUCT outputs_n(unsigned n)
{
    // Zeroing the whole struct leaves every port after the n-th empty.
    sQYRA_DISP_GPU_OUTPUTS_STRUCT o = {};
    o.count = n;
    for (unsigned i = 0; i < n; i++)
        port_set(&o.port[i], ("DUMMY" + std::to_string(i)).c_str(), i, 0x40 + i);
    return o;
}

// Two displays: DUMMY1 1920x1080 at 0,0 and DUMMY2 (primary) 1280x1024 at
// 1920,0; an appended zero entry for DUMMY0.
tTOPO two_displays()
{
    tTOPO t = {};
    t.num_disp = 2;
    disp_set(&t, 0, 0, 0, 1920, 1080, 0, 60);
    port_set(&t.port[0], "DUMMY1", 1, 0x41);
    disp_set(&t, 1, 1920, 0, 1280, 1024, 0, 75);
    port_set(&t.port[1], "DUMMY2", 2, 0x42);
    // Slot 2 lies past num_disp, but its port still names DUMMY0 with a zero-sized entry.
    port_set(&t.port[2], "DUMMY0", 0, 0x40);
    t.primary = 1;
    t.bound_width = 3200;
    t.bound_height = 1080;
    return t;
}

// Every xrandr argument list starts with the program's full path and the display.
const tARGS XRANDR_HEAD = {"/usr/bin/xrandr", "-display", ":0.0"};

tARGS cat(tARGS a, const tARGS &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DispPushArgs, XrandrTwoDisplays)
{
    // With four GPU outputs, DUMMY1 and DUMMY2 get full settings in slot order, DUMMY2 adds
    // --primary as slot 1, and DUMMY0 (zero-sized) and DUMMY3 (in no slot) are switched off in the
    // GPU list's order.
    const sQYRA_DISP_CMD cmd = xrandr_push_cmd(two_displays(), outputs_n(4), 0x16);
    EXPECT_EQ(cmd.argv, cat(XRANDR_HEAD, {"--output", "DUMMY1", "--mode", "1920x1080", "--rate",
                                          "60", "--pos", "0x0", "--rotate", "normal", "--output",
                                          "DUMMY2", "--mode", "1280x1024", "--rate", "75",
                                          "--pos", "1920x0", "--rotate", "normal", "--primary",
                                          "--output", "DUMMY0", "--off", "--output", "DUMMY3",
                                          "--off"}));
    const std::string shown =
        "/usr/bin/xrandr -display :0.0 --output 'DUMMY1' --mode 1920x1080 --rate 60 --pos 0x0 "
        "--rotate normal --output 'DUMMY2' --mode 1280x1024 --rate 75 --pos 1920x0 --rotate "
        "normal --primary --output 'DUMMY0' --off --output 'DUMMY3' --off";
    // The logged text wraps each output name in single quotes; argv holds the bare names.
    EXPECT_EQ(cmd.text, shown);

    // A first run appends --fb with the given framebuffer size; the text also gains the 2>&1
    // merge, which appears only in the log text and never in argv.
    const sQYRA_DISP_CMD first = xrandr_run_cmd(cmd, true, 3400, 1280);
    EXPECT_EQ(first.argv, cat(cmd.argv, {"--fb", "3400x1280"}));
    EXPECT_EQ(first.text, shown + " --fb 3400x1280  2>&1");
    // A later run leaves argv exactly as built and only adds 2>&1 to the text.
    const sQYRA_DISP_CMD second = xrandr_run_cmd(cmd, false, 3400, 1280);
    EXPECT_EQ(second.argv, cmd.argv);
    EXPECT_EQ(second.text, shown + " 2>&1");
}

TEST(DispPushArgs, XrandrRotationPanningAndDisabledSlots)
{
    struct sCASE {
        const char *what;
        unsigned rotation;
        uint32_t push_type;
        tARGS tail; // after --rotate
    } cases[] = {
        {"normal, no panning option without 0x20", 0, 0x0C | 0x10, {"normal"}},
        {"left, panning off", 1, 0x20 | 0x04, {"left", "--panning", "0x0"}},
        {"inverted, panning off wins over window", 2, 0x20 | 0x04 | 0x08,
         {"inverted", "--panning", "0x0"}},
        {"left, panning window turned", 1, 0x20 | 0x08, {"left", "--panning", "1024x1280+0+0"}},
        {"right, panning window turned", 3, 0x20 | 0x08, {"right", "--panning", "1024x1280+0+0"}},
        {"inverted, panning window", 2, 0x20 | 0x08, {"inverted", "--panning", "1280x1024+0+0"}},
        {"unknown rotation, 0x20 alone", 9, 0x20, {"normal"}},
    };
    // Rotation codes 0..3 map to normal, left, inverted, right, and any other value to normal;
    // --panning appears only with 0x20, where 0x04 gives 0x0 and overrides 0x08, whose window is
    // the display size with width and height swapped for codes 1 and 3, so 1280x1024 becomes
    // 1024x1280.
    for (const sCASE &k : cases) {
        tTOPO t = {};
        t.num_disp = 1;
        disp_set(&t, 0, 0, 0, 1280, 1024, k.rotation, 60);
        port_set(&t.port[0], "DUMMY0", 0, 0x40);
        // primary names an empty slot, so no output receives --primary.
        t.primary = 3; // an empty slot: no --primary
        const sQYRA_DISP_CMD cmd = xrandr_push_cmd(t, outputs_n(1), k.push_type);
        EXPECT_EQ(cmd.argv, cat(XRANDR_HEAD, cat({"--output", "DUMMY0", "--mode", "1280x1024",
                                                  "--rate", "60", "--pos", "0x0", "--rotate"},
                                                 k.tail)))
            << k.what;
    }

    // A slot switched off by the disable mask: its output goes --off.
    tTOPO t = two_displays();
    // Zero width and height mark slot 0 disabled, so DUMMY1 joins the --off outputs, after DUMMY0
    // in GPU output order.
    t.disp[0].width = 0;
    t.disp[0].height = 0;
    const sQYRA_DISP_CMD cmd = xrandr_push_cmd(t, outputs_n(3), 0x16);
    EXPECT_EQ(cmd.argv, cat(XRANDR_HEAD, {"--output", "DUMMY2", "--mode", "1280x1024", "--rate",
                                          "75", "--pos", "1920x0", "--rotate", "normal",
                                          "--primary", "--output", "DUMMY0", "--off", "--output",
                                          "DUMMY1", "--off"}));
}

TEST(DispPushArgs, OutputNamesAreOneArgumentEach)
{
    // At most 19 characters: the longest name a port entry holds.
    const char *hostile = "a b'$(touch /tmp/x)";
    tTOPO t = {};
    t.num_disp = 1;
    disp_set(&t, 0, 0, 0, 800, 600);
    port_set(&t.port[0], hostile, 0, 0x40);
    sQYRA_DISP_GPU_OUTPUTS_STRUCT o = outputs_n(2);
    port_set(&o.port[0], hostile, 0, 0x40);
    port_set(&o.port[1], "x'y", 1, 0x41);
    // primary stays 0 from the zeroed topology, so slot 0 gets --primary.
    const sQYRA_DISP_CMD cmd = xrandr_push_cmd(t, o, 0x16);
    // Each name stays a single argv element whatever spaces, quotes or $(...) it holds.
    EXPECT_EQ(cmd.argv, cat(XRANDR_HEAD, {"--output", hostile, "--mode", "800x600", "--rate",
                                          "60", "--pos", "0x0", "--rotate", "normal", "--primary",
                                          "--output", "x'y", "--off"}));
    // In the text each single quote closes the quoted name, adds an escaped quote and reopens it:
    // x'y becomes 'x'\''y'.
    EXPECT_EQ(cmd.text, "/usr/bin/xrandr -display :0.0 --output 'a b'\\''$(touch /tmp/x)' "
                        "--mode 800x600 --rate 60 --pos 0x0 --rotate normal --primary "
                        "--output 'x'\\''y' --off");

    // A port name filling its field without a terminator is cut at the field.
    memset(o.port[1].port_name, 'N', sizeof o.port[1].port_name);
    // Index 15 is the switched-off output's name: 3 head items, 11 for the display, then --output;
    // all 20 bytes are kept and nothing past the field is added.
    EXPECT_EQ(xrandr_push_cmd(t, o, 0x16).argv.at(15), std::string(20, 'N'));
}

TEST(DispPushArgs, XrandrOutputLines)
{
    struct sCASE {
        const char *what;
        const char *line;
        bool first_run;
        uint32_t push_type;
        uint32_t want_type;
        int want_result;
    } cases[] = {
        {"panning error with window panning", "X Error: RRSetPanning failed", true, 0x3A, 0x36,
         -500},
        {"panning error without window panning", "RRSetPanning", true, 0x36, 0x36, 0},
        {"failed in the first run", "xrandr: Configure crtc 0 failed", true, 0x16, 0x16, 0},
        {"failed in the second run", "xrandr: Configure crtc 0 failed", false, 0x16, 0x16, -500},
        {"panning line in the second run, no failed", "RRSetPanning", false, 0x3A, 0x3A, 0},
        {"harmless line", "warning: output DUMMY9 not found; ignoring", false, 0x16, 0x16, 0},
        {"Failed with a capital", "Failed", false, 0x16, 0x16, 0},
    };
    for (const sCASE &k : cases) {
        uint32_t type = k.push_type;
        int result = 0;
        int failed = 0;
        // In a first run an RRSetPanning line, only when window panning (0x08) was asked, swaps it
        // for panning off (0x3A becomes 0x36) and fails the push; a "failed" line fails only in a
        // second run, and the match is case-sensitive.
        xrandr_line_apply(k.line, k.first_run, &type, &result, &failed);
        EXPECT_EQ(type, k.want_type) << k.what;
        EXPECT_EQ(result, k.want_result) << k.what;
        // failed is set exactly when the result is -500.
        EXPECT_EQ(failed, k.want_result != 0 ? 1 : 0) << k.what;
    }
}

TEST(DispPushArgs, NvidiaSettingsMetaMode)
{
    const tARGS head = {"/usr/bin/nvidia-settings", "--display", ":0.0", "-a"};
    struct sCASE {
        const char *what;
        tTOPO t;
        unsigned outputs;
        // value begins with a space; each enabled slot gives DPY-n: WxH +x+y {Rotation=deg},
        // joined by ", ", and each GPU output no slot uses adds "DPY-n: 0x0 ".
        std::string value; // the MetaMode argument after "CurrentMetaMode="
    };
    tTOPO turned = two_displays();
    turned.disp[0].rotation = 1;
    // Code 1 becomes 90 degrees; 7, outside 0..3, becomes 0.
    turned.disp[1].rotation = 7;
    tTOPO none = {};
    // Its zero-sized slot is switched off, so only unused outputs can fill the value.
    none.num_disp = 1; // its only slot switched off
    port_set(&none.port[0], "DUMMY0", 0, 0x40);
    const sCASE cases[] = {
        {"two displays on 1 and 2, 0 unused", two_displays(), 3,
         " DPY-1: 1920x1080 +0+0 {Rotation=0}, DPY-2: 1280x1024 +1920+0 {Rotation=0}, DPY-0: 0x0 "},
        {"unused output last", two_displays(), 2,
         " DPY-1: 1920x1080 +0+0 {Rotation=0}, DPY-2: 1280x1024 +1920+0 {Rotation=0}, DPY-0: "
         "0x0 "},
        {"enabled display last", two_displays(), 0,
         " DPY-1: 1920x1080 +0+0 {Rotation=0}, DPY-2: 1280x1024 +1920+0 {Rotation=0}"},
        {"rotations", turned, 0,
         " DPY-1: 1920x1080 +0+0 {Rotation=90}, DPY-2: 1280x1024 +1920+0 {Rotation=0}"},
        {"nothing enabled, one output", none, 1, " DPY-0: 0x0 "},
        {"nothing enabled, no outputs", none, 0, ""},
    };
    for (const sCASE &k : cases) {
        // With 3 or 2 outputs DUMMY0 is unused and appended; with none, only the enabled displays
        // remain.
        const sQYRA_DISP_CMD cmd = nvsettings_push_cmd(k.t, outputs_n(k.outputs));
        EXPECT_EQ(cmd.argv, cat(head, {"CurrentMetaMode=" + k.value})) << k.what;
        // The logged text puts the value in double quotes and ends with 2>&1; argv carries it
        // unquoted as one element.
        EXPECT_EQ(cmd.text, "/usr/bin/nvidia-settings --display :0.0 -a CurrentMetaMode=\"" +
                                k.value + "\" 2>&1")
            << k.what;
    }
}

TEST(DispPushArgs, ScreenResolutionForMillimetres)
{
    struct sCASE {
        // The expected figure is px * 25.4 / mm cut down to a whole number, 1080 * 25.4 / 285 =
        // 96.25 giving 96; 96 also stands whenever mm is not positive, px is 0 or the result cuts
        // down to 0.
        int px, mm, dpi;
    } cases[] = {
        {1080, 285, 96},   // 96.25
        {1080, 381, 72},   // 72.0
        {2160, 286, 191},  // 191.8
        {1080, 0, 96},     // no millimetres known
        {1, 10000, 96},    // rounds down to 0
        {0, 300, 96},      // an empty screen
        {1080, -285, 96},  // a negative figure is no resolution either
    };
    for (const sCASE &k : cases)
        EXPECT_EQ(disp_push_dpi(k.px, k.mm), k.dpi) << k.px << " px, " << k.mm << " mm";
}

} // namespace
