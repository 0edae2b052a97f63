// Topology push with RandR library calls on the display-topology code's own
// ":0.0" connection, the server grabbed for the whole push so that no other
// client sees an intermediate layout. X errors are caught on that connection
// (qyra_disp_xconn.h); nothing between the grab and its release calls the
// toolkit.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <vector>

#include "qyra_disp.h"
#include "qyra_disp_push.h"
#include "qyra_disp_xconn.h"
#include "qyra_log.h"
#include "qyra_status.h"

namespace {
// Added to the new layout's width and height for the intermediate screen. For example, a 1920x1080
// layout asks for at least 2120x1280 before the clamps below.
constexpr int SCREEN_EXTRA = 200;  // the intermediate screen, larger each way
// Caps the list that usable_crtcs builds. A CRTC past this count is never examined by the
// switch-off loop.
constexpr unsigned MAX_CRTCS = 40; // distinct CRTCs collected

struct sSIZE {
    int width;
    int height;
};

// Millimetres for pixels at the screen's resolution (in whole dots per inch).
struct sMM {
    int dpi;
    // Example at 96 dpi: 1920 pixels give 1920 * 25.4 / 96 = 508 mm. The fraction is cut off, not
    // rounded, and dpi must be non-zero.
    int of(int pixels) const { return (int)(pixels * 25.4 / dpi); }
};

sMM screen_mm(Display *dpy, int screen)
{
    // The resolution comes from the height alone, so both millimetre figures given to
    // XRRSetScreenSize use the same dpi.
    return sMM{disp_push_dpi(DisplayHeight(dpy, screen), DisplayHeightMM(dpy, screen))};
}

// The current screen size from the screen configuration; the connection's
// own figure when the configuration cannot tell.
sSIZE current_size(Display *dpy, Window root, int screen)
{
    sSIZE now{DisplayWidth(dpy, screen), DisplayHeight(dpy, screen)};
    XRRScreenConfiguration *conf = XRRGetScreenInfo(dpy, root);
    if (conf == nullptr)
        return now;
    Rotation rot;
    // The current size index picks an entry of the size list. An index past that list keeps the
    // connection's own figure.
    const SizeID index = XRRConfigCurrentConfiguration(conf, &rot);
    int nsizes = 0;
    // The size list is read for screen 0, whatever screen was passed.
    XRRScreenSize *sizes = XRRSizes(dpy, 0, &nsizes);
    if (sizes != nullptr && index < nsizes)
        now = sSIZE{sizes[index].width, sizes[index].height};
    XRRFreeScreenConfigInfo(conf);
    return now;
}

// Sets the screen size; false when the server refused it.
bool screen_size_set(cQYRA_DISP_XCONN &x, const sMM &mm, int width, int height)
{
    // A refusal arrives only as an X error after a round trip. So success means the count that
    // sync returns after flushing equals the count taken before the request.
    const int before = x.error_count();
    XRRSetScreenSize(x.dpy(), x.root(), width, height, mm.of(width), mm.of(height));
    return x.sync() == before;
}

bool rotation_to_randr(uint32_t rotation, Rotation *out)
{
    // The index is the topology's rotation code: 0 normal, 1 for 90, 2 for 180 and 3 for 270
    // degrees. Codes above 3 are rejected rather than read past the table.
    static const Rotation map[] = {RR_Rotate_0, RR_Rotate_90, RR_Rotate_180, RR_Rotate_270};
    if (rotation > 3)
        return false;
    *out = map[rotation];
    return true;
}

// The distinct CRTCs that any output can use, in order of first appearance.
std::vector<RRCrtc> usable_crtcs(Display *dpy, XRRScreenResources *res)
{
    std::vector<RRCrtc> crtcs;
    // Every output's possible CRTCs are gathered, not only those of the displays being pushed, so
    // the switch-off loop can reach any CRTC lit by the old layout.
    for (int i = 0; i < res->noutput; i++) {
        XRROutputInfo *oi = XRRGetOutputInfo(dpy, res, res->outputs[i]);
        if (oi == nullptr)
            continue;
        for (int c = 0; c < oi->ncrtc && crtcs.size() < MAX_CRTCS; c++)
            if (std::find(crtcs.begin(), crtcs.end(), oi->crtcs[c]) == crtcs.end())
                crtcs.push_back(oi->crtcs[c]);
        XRRFreeOutputInfo(oi);
    }
    return crtcs;
}

// What one display's configuration left behind.
struct sPUSH_STATE {
    // CRTCs handed out so far, one per configured display. Unused entries stay None (zero), which
    // is how crtc_take finds a free entry.
    RRCrtc assigned[QYRA_QOVIX_MAX_DISP] = {};
    // Right and bottom edges of the configured CRTCs as the server reports them; these become the
    // final screen size.
    int bound_w = 0;
    int bound_h = 0;
    // The output of the primary slot, set only when that slot was configured; None means no
    // primary is requested.
    RROutput primary = None;
};

bool crtc_assigned(const sPUSH_STATE &s, RRCrtc crtc)
{
    return std::find(std::begin(s.assigned), std::end(s.assigned), crtc) != std::end(s.assigned);
}

// The first CRTC of the output not yet taken by an earlier display, recorded
// in the first empty assignment slot; None when there is none.
RRCrtc crtc_take(sPUSH_STATE *s, const XRROutputInfo *oi)
{
    // Only the first CRTC of the output not yet assigned is tried. If the assignment table has no
    // empty entry left, the search ends with None rather than trying the output's other CRTCs.
    for (int c = 0; c < oi->ncrtc; c++) {
        if (crtc_assigned(*s, oi->crtcs[c]))
            continue;
        for (RRCrtc &slot : s->assigned) {
            if (slot == None) {
                slot = oi->crtcs[c];
                return slot;
            }
        }
        return None;
    }
    return None;
}

// Configures the CRTC of display slot j. 0, or -500 with the error logged.
int display_configure(const char *func, cQYRA_DISP_XCONN &x,
                             const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &t, unsigned j,
                             sPUSH_STATE *s, int *failed_mask)
{
    Display *dpy = x.dpy();
    XRRScreenResources *res = x.res();
    const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d = t.disp[j];
    const uint32_t portnum = t.port[j].portnum;

    // portnum is the output's index in the resources' output list, as port_set records it. An
    // index past that list is handled like a missing modeline.
    XRROutputInfo *oi = portnum < (uint32_t)res->noutput
                            ? XRRGetOutputInfo(dpy, res, res->outputs[portnum])
                            : nullptr;
    int mode_index = -1;
    if (oi == nullptr ||
        cQYRA_DISP::find_modeline(&mode_index, res, oi, d.width, d.height, d.rate) != 0) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "Display %d: (%dx%d) Can't find modeline.", j,
                       d.width, d.height);
        if (oi != nullptr)
            XRRFreeOutputInfo(oi);
        return QYRA_STATUS_FAILURE;
    }
    // Stays a failure for the two exits below (unknown rotation, no free CRTC); only the full path
    // returns OK.
    int result = QYRA_STATUS_FAILURE;
    Rotation rotation;
    RRCrtc crtc = None;
    if (!rotation_to_randr(d.rotation, &rotation)) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "Unknown rotation value: 0x%x", d.rotation);
    } else {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "Display %d (%dx%d) @(%d,%d) R=%d", j, d.width,
                       d.height, d.pos_x, d.pos_y, d.rotation);
        crtc = crtc_take(s, oi);
        if (crtc == None)
            qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "Display %d: Unable to find CRTC!", j);
    }
    XRRFreeOutputInfo(oi);
    if (crtc == None)
        return result;
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "Display %d Using CRTC %d, output %d", j,
                   (int)crtc, (int)t.port[j].output);

    RROutput output = (RROutput)t.port[j].output;
    // Binds exactly the slot's own output to the CRTC at the slot's position. A non-zero Status is
    // a refused configuration and ends this display with a failure.
    const Status st = XRRSetCrtcConfig(dpy, res, crtc, CurrentTime, d.pos_x, d.pos_y,
                                       res->modes[mode_index].id, rotation, &output, 1);
    if (st != 0) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "Display %d: Unable to set CRTC configuration!",
                       j);
        return result;
    }
    // The server's own report is read back. A CRTC left with other than one output sets bit j in
    // failed_mask, yet the display still counts as configured and still widens the bounds.
    XRRCrtcInfo *ci = XRRGetCrtcInfo(dpy, res, crtc);
    if (ci != nullptr) {
        if (ci->noutput != 1) {
            qyra_log_write(QYRA_LOG_LEVEL_ERROR, func,
                           "crtc%d Just assigned is now: mode:%d, noutput=%d (%dx%d) @(%d,%d)",
                           (int)crtc, (int)ci->mode, ci->noutput, ci->width, ci->height, ci->x,
                           ci->y);
            *failed_mask |= 1 << j;
        }
        // The CRTC's width and height are in screen space, already rotated. For example, a
        // 1080x1920 portrait CRTC at +1920+0 raises bound_w to 3000 and bound_h to 1920.
        s->bound_w = std::max(s->bound_w, ci->x + (int)ci->width);
        s->bound_h = std::max(s->bound_h, ci->y + (int)ci->height);
        XRRFreeCrtcInfo(ci);
    }
    // t.primary is a slot index; it is kept as the output so the primary can be set once, after
    // every CRTC is done.
    if (j == t.primary)
        s->primary = output;
    return QYRA_STATUS_OK;
}
} // namespace

int cQYRA_DISP::push_topology_libxrandr(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO * /*client_topo*/,
                                        const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *host_topo,
                                        sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *new_topo,
                                        const sQYRA_DISP_GPU_OUTPUTS_STRUCT * /*outputs*/,
                                        int /*disable_mask*/, int *failed_mask,
                                        uint32_t *push_type)
{
    QYRA_LOG_DBG("Using push_type 0x%04x.", *push_type);
    *failed_mask = 0;

    // Released, freed and closed by x's destructor on every path.
    cQYRA_DISP_XCONN x(__func__);
    // open(true) gives the grabbed connection; from here each return releases the grab through x's
    // destructor.
    if (x.open(true) != 0)
        return QYRA_STATUS_FAILURE;
    Display *dpy = x.dpy();

    int min_w = 0, min_h = 0, max_w = 0, max_h = 0;
    // XRRGetScreenSizeRange returns 1 on success. Anything else leaves the limits unknown, and the
    // push stops before changing anything.
    const Status range = XRRGetScreenSizeRange(dpy, x.root(), &min_w, &min_h, &max_w, &max_h);
    if (range != 1) {
        QYRA_LOG_ERR("Result=%d: Unable to get screen size range!", (int)range);
        return QYRA_STATUS_FAILURE;
    }
    const sSIZE now = current_size(dpy, x.root(), x.screen());
    const int new_w = (int)new_topo->bound_width;
    const int new_h = (int)new_topo->bound_height;
    QYRA_LOG_DBG("Screen Range (%dx%d)->(%dx%d) Now: (%dx%d) New: (%dx%d)", min_w, min_h, max_w,
                 max_h, now.width, now.height, new_w, new_h);
    if (new_w < min_w || new_w > max_w || new_h < min_h || new_h > max_h) {
        QYRA_LOG_ERR("Screen Size (%dx%d) Not Supported, check /etc/X11/xorg.conf for min/max "
                     "screen sizes",
                     new_w, new_h);
        return QYRA_STATUS_FAILURE;
    }

    // First a screen that holds both the old and the new layout.
    const int mid_w = std::min(std::max({new_w + SCREEN_EXTRA, now.width,
                                         (int)host_topo->bound_width}),
                               max_w);
    const int mid_h = std::min(std::max({new_h + SCREEN_EXTRA, now.height,
                                         (int)host_topo->bound_height}),
                               max_h);
    // Written into new_topo, so a return before the display loop leaves the intermediate size
    // there; the loop resets it.
    new_topo->bound_width = (uint32_t)mid_w;
    new_topo->bound_height = (uint32_t)mid_h;

    if (x.load_resources() != 0)
        return QYRA_STATUS_FAILURE;
    XRRScreenResources *res = x.res();
    // Taken from the same resource snapshot that every later call uses, before any CRTC changes.
    const std::vector<RRCrtc> crtcs = usable_crtcs(dpy, res);
    // Computed once from the screen before any resize, so the intermediate and final sizes share
    // one dpi.
    const sMM mm = screen_mm(dpy, x.screen());

    QYRA_LOG_DBG("Setting Screen size to %dx%d", mid_w, mid_h);
    if (!screen_size_set(x, mm, mid_w, mid_h)) {
        QYRA_LOG_ERR("Unable to set Screen Size!");
        return QYRA_STATUS_FAILURE;
    }

    new_topo->bound_width = 0;
    new_topo->bound_height = 0;
    sPUSH_STATE state;
    int result = QYRA_STATUS_OK;
    // Unsized slots are skipped. The first display that fails stops the loop, so later displays
    // stay unconfigured and their CRTCs fall to the switch-off loop.
    for (unsigned j = 0; j < new_topo->num_disp && j < QYRA_QOVIX_MAX_DISP; j++) {
        const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d = new_topo->disp[j];
        if (d.width == 0 || d.height == 0)
            continue;
        result = display_configure(__func__, x, *new_topo, j, &state, failed_mask);
        if (result != 0)
            break;
    }
    // Only configured CRTCs count, so after a failure these are the bounds of the displays that
    // succeeded.
    new_topo->bound_width = (uint32_t)state.bound_w;
    new_topo->bound_height = (uint32_t)state.bound_h;

    // CRTCs no display took are switched off, also after a failure.
    for (RRCrtc crtc : crtcs) {
        QYRA_LOG_DBG("Examining crtc %d", (int)crtc);
        if (crtc_assigned(state, crtc))
            continue;
        QYRA_LOG_DBG("Turning off crtc %d", (int)crtc);
        // A CRTC with no mode and no outputs is off. A refusal becomes the result only when
        // nothing failed earlier, so the first error is the one returned.
        const Status st = XRRSetCrtcConfig(dpy, res, crtc, CurrentTime, 0, 0, None, RR_Rotate_0,
                                           nullptr, 0);
        if (st != 0) {
            QYRA_LOG_ERR("Unable to set CRTC configuration!");
            if (result == 0)
                result = (int)st;
        }
    }

    QYRA_LOG_DBG("Checking outputs");
    // A read-only check: a sized slot whose output has no CRTC after the push is logged, without
    // touching result or failed_mask.
    for (unsigned j = 0; j < new_topo->num_disp && j < QYRA_QOVIX_MAX_DISP; j++) {
        const sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT &d = new_topo->disp[j];
        const auto name = qyra_text(new_topo->port[j].port_name);
        XRROutputInfo *oi = XRRGetOutputInfo(dpy, res, (RROutput)new_topo->port[j].output);
        const RRCrtc crtc = oi != nullptr ? oi->crtc : None;
        QYRA_LOG_DBG("Display %d: Output %d (%s) crtc is %d", j, (int)new_topo->port[j].output,
                     name.s, (int)crtc);
        if (crtc == None && d.width != 0 && d.height != 0)
            QYRA_LOG_ERR("Display %d (%s) crtc was assigned, but is now 0", j, name.s);
        if (oi != nullptr)
            XRRFreeOutputInfo(oi);
    }
    // Collects errors from the requests above, so screen_size_set's before-count already includes
    // them and they are not charged to the final resize.
    x.sync();

    // The screen shrinks to the layout only on full success; after a failure it stays at the
    // intermediate size. For example, 1920x1080 at +0+0 and 1280x1024 at +1920+0 end at 3200x1080.
    if (result == 0 && state.bound_w != 0 && state.bound_h != 0) {
        QYRA_LOG_DBG("Setting Screen size to %dx%d", state.bound_w, state.bound_h);
        if (!screen_size_set(x, mm, state.bound_w, state.bound_h)) {
            QYRA_LOG_ERR("Unable to set Screen Size!");
            result = QYRA_STATUS_FAILURE;
        }
    }
    // Set even when result is a failure, provided the primary slot itself was configured.
    if (state.primary != None)
        XRRSetOutputPrimary(dpy, x.root(), state.primary);
    return result;
}
