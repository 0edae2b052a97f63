// Mode search: the output's mode closest to a wanted size and refresh rate.
// find_modeline works on RandR records the caller holds (no X traffic);
// find_display_res reads them over its own connection.
#include "qyra_disp.h"

#include <cstdlib>

#include "qyra_disp_xconn.h"
#include "qyra_log.h"

namespace {
// Start value of the best score, so the first mode scored below it becomes the best.
constexpr int SCORE_NONE = 65535;
constexpr int SCORE_LIMIT = 200; // a best score this high is not close enough

int rate_score(int mode_rate, int wanted)
{
    // A rate within 1 Hz of the wanted one counts as exact: wanted 60, mode 59 scores 0, mode 50
    // scores 10.
    if (mode_rate >= wanted - 1 && mode_rate <= wanted + 1)
        return 0;
    return abs(mode_rate - wanted);
}
} // namespace

int cQYRA_DISP::screen_mode_pos(const XRRScreenResources *res, unsigned long id)
{
    for (int m = 0; m < res->nmode; m++)
        if (res->modes[m].id == id)
            return m;
    return -1;
}

uint8_t cQYRA_DISP::mode_rate(const XRRModeInfo *mode)
{
    // Virtual servers (Xvfb) report modes whose totals are 0.
    if (mode->hTotal == 0 || mode->vTotal == 0)
        return 0;
    // Integer division truncates: 148500000 / 2200 / 1125 gives 60; the cast to 8 bits wraps
    // values above 255.
    return (uint8_t)(mode->dotClock / mode->hTotal / mode->vTotal);
}

int cQYRA_DISP::mode_search(const char *func, const XRRScreenResources *res,
                            const XRROutputInfo *output_info, uint16_t width, uint16_t height,
                            uint8_t rate, int *mode_index)
{
    int best_score = SCORE_NONE;
    int best = -1;
    for (int k = 0; k < output_info->nmode; k++) {
        // The output lists mode ids; their sizes and timings are only in the screen's mode list.
        int pos = screen_mode_pos(res, output_info->modes[k]);
        if (pos < 0) {
            qyra_log_write(QYRA_LOG_LEVEL_ERROR, func,
                           "Failed to find output mode in screen modes!");
            // An empty screen mode list has no first mode to stand in.
            if (res->nmode <= 0)
                continue;
            // The missing mode is scored as the screen's first mode instead.
            pos = 0;
        }
        const XRRModeInfo *m = &res->modes[pos];
        // Pixel distance plus rate distance: for 1920 x 1080 @ 60, a 1920 x 1200 @ 60 mode scores
        // 120 and a 1280 x 720 @ 60 mode scores 1000.
        const int score = abs((int)m->width - (int)width) + abs((int)m->height - (int)height) +
                          rate_score(mode_rate(m), rate);
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func,
                       "Found modeline id %d: %d x %d at index %d (score %d)",
                       (int)m->id, (int)m->width, (int)m->height, pos, score);
        // The first exact match ends the search; among inexact ones the strict comparison keeps
        // the earlier of two equal scores.
        if (score == 0) {
            *mode_index = pos;
            return 0;
        }
        if (score < best_score) {
            best_score = score;
            best = pos;
        }
    }
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "Display: Can't find modeline.");
    *mode_index = best;
    if (best < 0)
        return -500;
    // With the example above, 120 is accepted and 1000 is rejected.
    if (best_score >= SCORE_LIMIT) {
        const XRRModeInfo *m = &res->modes[best];
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "NOT CLOSE ENOUGH: id %d: %d x %d at index %d",
                       (int)m->id, (int)m->width, (int)m->height, best);
        return -500;
    }
    return best_score;
}

int cQYRA_DISP::find_modeline(int *mode_index, const XRRScreenResources *res,
                              const XRROutputInfo *output_info, uint16_t width, uint16_t height,
                              uint8_t rate)
{
    QYRA_LOG_DBG("Looking for modeline over indices 0..%d", output_info->nmode);
    const int score = mode_search(__func__, res, output_info, width, height, rate, mode_index);
    if (score < 0)
        return -500;
    // A score of 0 or more means mode_index holds a position in the screen's mode list.
    const XRRModeInfo *m = &res->modes[*mode_index];
    if (score == 0)
        QYRA_LOG_DBG("Found modeline id %d: %d x %d at index %d", (int)m->id, (int)m->width,
                     (int)m->height, *mode_index);
    else
        QYRA_LOG_DBG("Using modeline id %d: %d x %d at index %d", (int)m->id, (int)m->width,
                     (int)m->height, *mode_index);
    // An inexact but accepted mode also returns 0; only the log tells it apart from an exact one.
    return 0;
}

int cQYRA_DISP::find_display_res(uint16_t *width, uint16_t *height, uint8_t *rate,
                                 unsigned portnum)
{
    // The screen resources are read fresh on each call, so the result follows the host's current
    // modes.
    cQYRA_DISP_XCONN x(__func__);
    if (x.open(false) != 0 || x.load_resources() != 0)
        return -500;
    XRRScreenResources *res = x.res();
    // portnum indexes the screen's outputs in the order of its resources.
    if (portnum >= (unsigned)res->noutput) {
        QYRA_LOG_ERR("No output at portnum %u (%d outputs)", portnum, res->noutput);
        return -500;
    }
    XRROutputInfo *oi = XRRGetOutputInfo(x.dpy(), res, res->outputs[portnum]);
    if (oi == nullptr) {
        QYRA_LOG_ERR("Unable to read output %u", portnum);
        return -500;
    }
    QYRA_LOG_INFO("Looking for modeline (%d x %d @ %dHz) over indices 0..%d", *width, *height,
                  *rate, oi->nmode);
    int pos = -1;
    const int score = mode_search(__func__, res, oi, *width, *height, *rate, &pos);
    int result = -500;
    if (score >= 0) {
        const XRRModeInfo *m = &res->modes[pos];
        *width = (uint16_t)m->width;
        *height = (uint16_t)m->height;
        *rate = mode_rate(m);
        if (score == 0)
            QYRA_LOG_DBG("Found modeline id %d: %d x %d @ %dHz", (int)m->id, *width, *height,
                         *rate);
        else
            QYRA_LOG_INFO("Using modeline id %d: %d x %d @ %dHz", (int)m->id, *width, *height,
                          *rate);
        result = 0;
    }
    // Freed on both the success and the failure path, after the mode record has been read.
    XRRFreeOutputInfo(oi);
    return result;
}
