// The parts of the topology push that need no X server: the xrandr and
// nvidia-settings argument lists and the rules for xrandr's output lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qyra_cmd.h"
#include "qyra_disp.h"

// A command as the argument vector that is run and as the text that is
// logged (the form a user would type into a shell).
struct sQYRA_DISP_CMD {
    std::vector<std::string> argv;
    std::string text;

    // One argument, shown as it is.
    void add(const std::string &arg) { add(arg, arg); }
    // One argument, shown as `shown`.
    void add(const std::string &arg, const std::string &shown);
    // One argument, shown as a single-quoted shell word.
    void add_quoted(const std::string &arg);
};

// The programs the push runs.
extern const char *const QYRA_DISP_XRANDR_PATH;
extern const char *const QYRA_DISP_NVSETTINGS_PATH;

// The xrandr command for the new topology (slot sizes and rates already
// resolved against the outputs' modes), without the screen size option:
// every present slot with its mode, rate, position, rotation, panning (by
// the push_type bits) and --primary, then every listed output that no
// present slot uses switched off.
sQYRA_DISP_CMD xrandr_push_cmd(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &t,
                               const sQYRA_DISP_GPU_OUTPUTS_STRUCT &outputs, uint32_t push_type);
// The command of one run: the first run asks for a screen of
// fb_width x fb_height, the second lets xrandr fit the screen to the outputs.
sQYRA_DISP_CMD xrandr_run_cmd(const sQYRA_DISP_CMD &base, bool first_run, uint32_t fb_width,
                              uint32_t fb_height);
// Applies one output line of a run: in the first run a panning error while
// the panning-window bit is set swaps that bit for panning-off and fails the
// push; in the second run any line holding "failed" fails the push.
void xrandr_line_apply(const char *line, bool first_run, uint32_t *push_type, int *result,
                       int *failed_mask);

// The nvidia-settings command setting the MetaMode of the new topology: each
// present slot on its output position with its geometry and rotation, each
// other listed output at 0x0. The MetaMode value is one argument.
sQYRA_DISP_CMD nvsettings_push_cmd(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &t,
                                   const sQYRA_DISP_GPU_OUTPUTS_STRUCT &outputs);

// Whole dots per inch of a screen height_px pixels and height_mm millimetres
// high; 96 when the millimetres are unknown (0) or the figure comes out 0.
int disp_push_dpi(int height_px, int height_mm);

// A present slot of t (non-zero width and height) is on output portnum.
bool disp_push_portnum_used(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &t, uint32_t portnum);

// ---- shared by the two command methods (X server needed)
// Replaces each present slot's size and rate by the closest mode of its
// output (a slot keeps its values when none is found).
void disp_push_modes_resolve(cQYRA_DISP *disp, sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *t);
// Logs the command under func at debug level and runs it; each output line
// is logged under func at line_level. -500 when it could not be started
// (logged as an error), else 0. on_line (may be empty) sees every line.
int disp_push_cmd_run(const char *func, const sQYRA_DISP_CMD &cmd, int line_level,
                      const tQYRA_CMD_LINE_FN &on_line);
