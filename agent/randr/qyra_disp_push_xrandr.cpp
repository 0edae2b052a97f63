// Topology push with the xrandr command: two runs, the first on a screen
// larger than the new layout, the second fitting the screen to the outputs.
#include <cerrno>
#include <cstring>
#include <ctime>

#include "qyra_disp.h"
#include "qyra_disp_push.h"
#include "qyra_disp_xconn.h"
#include "qyra_log.h"
#include "qyra_status.h"

const char *const QYRA_DISP_XRANDR_PATH = "/usr/bin/xrandr";

namespace {
// Added only under QYRA_TOPO_PUSH_FB_LARGER; for example, a 3200x1080 layout gets --fb 3400x1280
// in the first run.
constexpr uint32_t FB_EXTRA = 200; // first run's screen, larger each way

// xrandr's words for the four rotations; anything else is normal.
const char *const ROTATE_WORDS[4] = {"normal", "left", "inverted", "right"};

std::string dims(long a, long b)
{
    return std::to_string(a) + "x" + std::to_string(b);
}

std::string name_of(const sQYRA_QOVIX_LINK_PORT_STRUCT &port)
{
    return qyra_text(port.port_name).s;
}

void sleep_one_second()
{
    // On EINTR, nanosleep writes the unslept time back into left, so the loop waits out the
    // remainder instead of restarting the full second.
    struct timespec left = {1, 0};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
} // namespace

sQYRA_DISP_CMD xrandr_push_cmd(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &t,
                               const sQYRA_DISP_GPU_OUTPUTS_STRUCT &outputs, uint32_t push_type)
{
    sQYRA_DISP_CMD cmd;
    cmd.add(QYRA_DISP_XRANDR_PATH);
    cmd.add("-display");
    cmd.add(QYRA_DISP_X_DISPLAY);
    // An unsized slot produces no --output at all. Its output is switched off below only if it is
    // in outputs and no sized slot uses its portnum.
    for (unsigned i = 0; i < QYRA_QOVIX_MAX_DISP; i++) {
        const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d = t.disp[i];
        if (d.width == 0 || d.height == 0)
            continue;
        cmd.add("--output");
        cmd.add_quoted(name_of(t.port[i]));
        cmd.add("--mode");
        cmd.add(dims(d.width, d.height));
        cmd.add("--rate");
        cmd.add(std::to_string(d.rate));
        cmd.add("--pos");
        cmd.add(dims(d.pos_x, d.pos_y));
        cmd.add("--rotate");
        cmd.add(ROTATE_WORDS[d.rotation < 4 ? d.rotation : 0]);
        if (push_type & QYRA_TOPO_PUSH_PANNING_XRANDR) {
            // Slot sizes are the unrotated mode size, while panning is in screen space. So a
            // 1920x1080 slot at +1920+0 with rotation 1 gets --panning 1080x1920+1920+0.
            const bool turned = d.rotation == 1 || d.rotation == 3;
            // Panning-off wins when both panning bits are set; with neither bit, no --panning is
            // added.
            if (push_type & QYRA_TOPO_PUSH_PANNING_OFF) {
                cmd.add("--panning");
                cmd.add("0x0");
            } else if (push_type & QYRA_TOPO_PUSH_PANNING_WINDOW) {
                cmd.add("--panning");
                cmd.add(dims(turned ? d.height : d.width, turned ? d.width : d.height) + "+" +
                        std::to_string(d.pos_x) + "+" + std::to_string(d.pos_y));
            }
        }
        // t.primary is a slot index; an out-of-range value matches no slot, and no --primary is
        // added.
        if (i == t.primary)
            cmd.add("--primary");
    }
    const unsigned count = std::min<uint32_t>(outputs.count, QYRA_DISP_MAX_GPU_OUTPUTS);
    for (unsigned j = 0; j < count; j++) {
        if (disp_push_portnum_used(t, outputs.port[j].portnum))
            continue;
        cmd.add("--output");
        cmd.add_quoted(name_of(outputs.port[j]));
        cmd.add("--off");
    }
    return cmd;
}

sQYRA_DISP_CMD xrandr_run_cmd(const sQYRA_DISP_CMD &base, bool first_run, uint32_t fb_width,
                              uint32_t fb_height)
{
    sQYRA_DISP_CMD cmd = base;
    if (first_run) {
        cmd.add("--fb");
        cmd.add(dims(fb_width, fb_height));
        // The text becomes "... --fb 3400x1280  2>&1". argv only gains --fb and the size.
        cmd.text += " "; // the logged form: --fb WxH, two blanks, 2>&1
    }
    cmd.text += " 2>&1";
    return cmd;
}

void xrandr_line_apply(const char *line, bool first_run, uint32_t *push_type, int *result,
                       int *failed_mask)
{
    if (first_run) {
        // The matching line is an error from setting panning. The changed push_type goes back
        // through the pointer, and failed_mask becomes 1 as a whole rather than a per-slot bit.
        if (strstr(line, "RRSetPanning") != nullptr &&
            (*push_type & QYRA_TOPO_PUSH_PANNING_WINDOW)) {
            *push_type = (*push_type & ~QYRA_TOPO_PUSH_PANNING_WINDOW) | QYRA_TOPO_PUSH_PANNING_OFF;
            *result = QYRA_STATUS_FAILURE;
            *failed_mask = 1;
        }
    } else if (strstr(line, "failed") != nullptr) {
        *result = QYRA_STATUS_FAILURE;
        *failed_mask = 1;
    }
}

int cQYRA_DISP::push_topology_xrandr_cmd(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO * /*client_topo*/,
                                         const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO * /*host_topo*/,
                                         sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *new_topo,
                                         const sQYRA_DISP_GPU_OUTPUTS_STRUCT *outputs,
                                         int /*disable_mask*/, int *failed_mask,
                                         uint32_t *push_type)
{
    QYRA_LOG_DBG("Using push_type 0x%04x.", *push_type);
    disp_push_modes_resolve(this, new_topo);
    // Built once, before any line can change push_type, so both runs carry the same output
    // arguments.
    const sQYRA_DISP_CMD base = xrandr_push_cmd(*new_topo, *outputs, *push_type);
    if (*push_type & QYRA_TOPO_PUSH_FB_LARGER) {
        new_topo->bound_width += FB_EXTRA;
        new_topo->bound_height += FB_EXTRA;
    }

    *failed_mask = 0;
    int result = QYRA_STATUS_OK;
    for (int run = 0; run < 2; run++) {
        const bool first = run == 0;
        if (!first)
            sleep_one_second();
        const sQYRA_DISP_CMD cmd =
            xrandr_run_cmd(base, first, new_topo->bound_width, new_topo->bound_height);
        // Every line is logged at error level and passed to xrandr_line_apply. result and
        // failed_mask are captured by reference and build up over both runs.
        const int started =
            disp_push_cmd_run(__func__, cmd, QYRA_LOG_LEVEL_ERROR, [&](const char *line) {
                xrandr_line_apply(line, first, push_type, &result, failed_mask);
            });
        // A first run that cannot be started does not stop the second. In every case, result
        // reflects only what output lines reported, not the start failure.
        if (started != 0 && !first)
            return result;
    }
    return result;
}
