/*
 * Converts between the Features page's repeat sliders and the card's delay and rate values, and
 * picks the help tooltip for a local cursor status word. A slider position p stands for top - step
 * * p, so position 0 is the longest delay or the slowest rate. Both directions share the constants
 * below, so a value read from the card and the value sent back agree.
 */
#include "qovix_agent_gui_prop_feat_rules.h"

#include "qovix_agent_gui_texts.h"

namespace {
// With these, delay positions 0 to 4 give 1250, 1000, 750, 500 and 250.
constexpr int k_delay_top = 1250;
constexpr int k_delay_step = 250;
// Rate positions 0 to 10 give 750 down to 750 - 720 = 30.
constexpr int k_rate_top = 750;
constexpr int k_rate_step = 72;

// Limits a position to 0..max; both slider input and computed positions pass through here.
int clamp_pos(int pos, int max)
{
    return pos < 0 ? 0 : (pos > max ? max : pos);
}

// The position of `value` on a slider whose position p stands for
// top - step * p. Division truncates toward zero, so a value between two
// steps lands on the step with the larger value.
int value_to_pos(unsigned value, int top, int step, int max)
{
    // Widened to long so a value above top gives a negative difference rather than a wrapped one:
    // delay 1300 gives -50, which divides to 0, and 0xFFFF gives a large negative that clamps to
    // 0.
    long diff = (long)top - (long)value;
    // Delay 600: 650 / 250 = 2, which maps back to 750. Delay 0: 1250 / 250 = 5, which is clamped
    // to 4.
    return clamp_pos((int)(diff / step), max);
}

const char k_help_e[] = "Invalid monitor configuration\n"
                        "Possible solutions:\n"
                        "  - select Monitors tab & configure a monitor for each screen\n"
                        "  - update firmware to a version compatible with this software";

const char k_help_f[] = "Display topology mismatch\n"
                        "Possible solutions:\n"
                        "  - select Monitors tab & configure a monitor for each screen\n"
                        "  - verify monitors reported on the zero client\n"
                        "    Info=>Attached Devices web page match the\n"
                        "    active GPU monitors\n"
                        "  - verify client display topology resolution(s) match\n"
                        "    X Window screen resolution(s)\n"
                        "  - close/exit the qovix_agent executable, delete the file\n"
                        "    ~/.qovix_agent and restart the qovix_agent executable\n"
                        "  - restart the host PC\n"
                        "  - update firmware to a version compatible with this software";

const char k_help_g[] = "No connected monitors on the client\n"
                        "Possible causes:\n"
                        "  - monitors were plugged in after client powered on\n"
                        "Possible solutions:\n"
                        "  - power cycle the client\n"
                        "  - disconnect and reconnect session";

const char k_help_h[] = "No match for host monitor\n"
                        "Possible causes:\n"
                        "  - host was connected previously with another client\n"
                        "  - monitors have changed on client\n"
                        "  - new monitors plugged in without a power cycle of host PC\n"
                        "Possible solutions:\n"
                        "  - restart the host PC\n"
                        "  - disconnect and reconnect the session";
} // namespace

int qovix_feat_delay_to_pos(unsigned delay)
{
    return value_to_pos(delay, k_delay_top, k_delay_step, QOVIX_FEAT_DELAY_POS_MAX);
}

int qovix_feat_rate_to_pos(unsigned rate)
{
    return value_to_pos(rate, k_rate_top, k_rate_step, QOVIX_FEAT_RATE_POS_MAX);
}

unsigned qovix_feat_pos_to_delay(int pos)
{
    // Clamping comes first, so delay position 7 gives 250, the same as position 4.
    return (unsigned)(k_delay_top - k_delay_step * clamp_pos(pos, QOVIX_FEAT_DELAY_POS_MAX));
}

unsigned qovix_feat_pos_to_rate(int pos)
{
    return (unsigned)(k_rate_top - k_rate_step * clamp_pos(pos, QOVIX_FEAT_RATE_POS_MAX));
}

// Shorter than the status-word text for an invalid configuration; it keeps only the Monitors tab
// advice.
const char *const QOVIX_FEAT_TIP_SCREEN_CFG =
    "Invalid monitor configuration\n"
    "Possible solutions:\n"
    "  - select Monitors tab & configure a monitor for each screen";

const char *qovix_feat_status_tip(uint32_t stat)
{
    // The exact words are checked before the low byte because 0xFF01 to 0xFF03 also have low bytes
    // 1 to 3 and would otherwise get the host monitor text.
    switch (stat) {
    case 0xFF00:
    case 0xFF01:
        return k_help_e;
    case 0xFF02:
        return k_help_f;
    case 0xFF03:
        return k_help_g;
    default:
        break;
    }
    // For example, 0x0203 has low byte 3 and gets the host monitor text, while 0x0005 falls
    // through to "not supported".
    uint32_t low = stat & 0xFF;
    return (low >= 1 && low <= 4) ? k_help_h : QOVIX_AGENT_GUI_TIP_NOT_SUPPORTED;
}
