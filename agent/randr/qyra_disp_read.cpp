// The host's display layout read from the X server through RandR, with the
// server grabbed so that the record is one consistent snapshot.
#include "qyra_disp.h"

#include <cstring>

#include "qyra_disp_xconn.h"
#include "qyra_log.h"

namespace {
constexpr long EDID_READ_LONGS = 100; // 400 bytes: the base block and more

void port_set(sQYRA_QOVIX_LINK_PORT_STRUCT *port, const XRROutputInfo *oi, int portnum,
              RROutput output)
{
    // The field is zero-filled first and receives at most size - 1 bytes, so the name stays
    // terminated when the server's name is longer or nameLen is negative.
    memset(port->port_name, 0, sizeof port->port_name);
    size_t n = oi->nameLen > 0 ? (size_t)oi->nameLen : 0;
    if (n > sizeof port->port_name - 1)
        n = sizeof port->port_name - 1;
    if (oi->name != nullptr)
        memcpy(port->port_name, oi->name, n);
    // portnum is the output's index in the resources' list, the same index display_configure uses
    // to find the output again.
    port->portnum = (uint32_t)portnum;
    port->output = (uint64_t)output;
}

// Debug lines for one output and every CRTC it can use.
void log_output(const char *func, Display *dpy, XRRScreenResources *res, int i,
                const XRROutputInfo *oi, const sQYRA_QOVIX_LINK_PORT_STRUCT *port)
{
    // Skips all the per-CRTC round trips below when debug lines would be dropped.
    if (m_log_level < QYRA_LOG_LEVEL_DEBUG)
        return;
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func,
                   "port %d (%s): crtc: %d, output: %d, connection: %d, ncrtc: %d", i,
                   qyra_text(port->port_name).s, (int)oi->crtc, (int)port->output,
                   (int)oi->connection, oi->ncrtc);
    for (int c = 0; c < oi->ncrtc; c++) {
        XRRCrtcInfo *ci = XRRGetCrtcInfo(dpy, res, oi->crtcs[c]);
        if (ci == nullptr)
            continue;
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func,
                       "    crtc[%d]=%d (mode:%d, noutput=%d (%dx%d) @(%d,%d) R=%d)", c,
                       (int)oi->crtcs[c], (int)ci->mode, ci->noutput, (int)ci->width,
                       (int)ci->height, ci->x, ci->y, (int)ci->rotation);
        XRRFreeCrtcInfo(ci);
    }
}

// The display entry of a connected output from its current CRTC: position,
// size, rotation, rate and panning. -500 for an unknown rotation.
int read_crtc(const char *func, Display *dpy, XRRScreenResources *res, const XRROutputInfo *oi,
              const char *port_name, sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT *d)
{
    // A disconnected output, or one without a CRTC, leaves d untouched (zero from the caller) and
    // counts as success.
    if (oi->connection != RR_Connected || oi->crtc == 0)
        return 0;
    XRRCrtcInfo *ci = XRRGetCrtcInfo(dpy, res, oi->crtc);
    if (ci == nullptr)
        return 0;
    int rc = 0;
    // A CRTC of zero size leaves the slot empty.
    if (ci->width != 0 && ci->height != 0) {
        rc = cQYRA_DISP::disp_entry_from_crtc(d, ci->x, ci->y, ci->width, ci->height,
                                              ci->rotation);
        if (rc != 0) {
            qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "Unknown rotation value: 0x%x",
                           (unsigned)ci->rotation);
        } else {
            // rate stays 0 when the CRTC's mode is missing from the resources' mode list.
            d->rate = 0;
            // The server reports a panning CRTC's size as its panning area:
            // the area is compared with what the mode scans out instead.
            unsigned scan_w = ci->width, scan_h = ci->height;
            const int pos = cQYRA_DISP::screen_mode_pos(res, ci->mode);
            if (pos >= 0) {
                const XRRModeInfo *m = &res->modes[pos];
                d->rate = cQYRA_DISP::mode_rate(m);
                // For example, a 1920x1080 mode at rotation 1 scans out 1080x1920, matching the
                // rotated CRTC size.
                const bool turned = d->rotation == 1 || d->rotation == 3;
                scan_w = turned ? m->height : m->width;
                scan_h = turned ? m->width : m->height;
            }
            d->panning = 0;
            XRRPanning *p = XRRGetPanning(dpy, res, oi->crtc);
            if (p != nullptr) {
                // Panning counts only when an area is set and differs from the scan-out size. A
                // 3840x1080 area on a 1920x1080 mode sets panning; a 0x0 or 1920x1080 area does
                // not.
                if ((p->width != 0 || p->height != 0) &&
                    (p->width != scan_w || p->height != scan_h)) {
                    qyra_log_write(QYRA_LOG_LEVEL_ERROR, func,
                                   "Port %s has panning enabled: %dx%d", port_name, p->left,
                                   p->top);
                    d->panning = 1;
                }
                XRRFreePanning(p);
            }
        }
    }
    XRRFreeCrtcInfo(ci);
    return rc;
}

// Fills mon from the output's EDID properties (names beginning with "EDID");
// a later one replaces an earlier one. A property that is no EDID (not
// 8-bit, or shorter than the base block) leaves mon as it was.
void read_edid(const char *func, Display *dpy, RROutput output, const char *port_name,
               sQYRA_QOVIX_LINK_MON_ID_STRUCT *mon)
{
    int nprop = 0;
    Atom *props = XRRListOutputProperties(dpy, output, &nprop);
    if (props == nullptr) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "Unable to read properties for output %s",
                       port_name);
        return;
    }
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "Reading properties for output %s", port_name);
    for (int p = 0; p < nprop; p++) {
        char *name = XGetAtomName(dpy, props[p]);
        // Every property whose name starts with EDID is read, so an output with several such
        // properties ends with the last one that fills mon.
        const bool edid = name != nullptr && strncmp(name, "EDID", 4) == 0;
        if (name != nullptr)
            XFree(name);
        if (!edid)
            continue;
        Atom type = None;
        int format = 0;
        unsigned long nitems = 0, after = 0;
        unsigned char *data = nullptr;
        // Reads from offset 0 without deleting the property. With format 8, nitems is the byte
        // count handed to edid_mon_fill.
        if (XRRGetOutputProperty(dpy, output, props[p], 0, EDID_READ_LONGS, False, False,
                                 AnyPropertyType, &type, &format, &nitems, &after,
                                 &data) == Success) {
            if (format != 8)
                qyra_log_write(QYRA_LOG_LEVEL_ERROR, func, "EDID format is not 8 bytes per item!");
            else if (cQYRA_DISP::edid_mon_fill(mon, data, nitems, format) != 0)
                qyra_log_write(QYRA_LOG_LEVEL_ERROR, func,
                               "EDID of output %s too short (%lu bytes), ignored", port_name,
                               nitems);
        }
        // data is freed on both outcomes of the call.
        if (data != nullptr)
            XFree(data);
    }
    XFree(props);
}

// Reads the outputs into topo (cleared by the caller). 0 or -500.
int read_outputs(const char *func, cQYRA_DISP_XCONN &x, sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *topo)
{
    Display *dpy = x.dpy();
    XRRScreenResources *res = x.res();
    // Queried once. The matching output sets topo->primary to its slot index n, not to its index
    // in the server's list.
    const RROutput primary = XRRGetOutputPrimary(dpy, x.root());
    unsigned n = 0;
    // i walks the server's outputs while n counts filled slots. Only outputs with an EDID serial
    // advance n, and reading stops once every slot is used.
    for (int i = 0; i < res->noutput && n < QYRA_QOVIX_MAX_DISP; i++) {
        const RROutput output = res->outputs[i];
        XRROutputInfo *oi = XRRGetOutputInfo(dpy, res, output);
        if (oi == nullptr)
            continue;
        sQYRA_QOVIX_LINK_PORT_STRUCT *port = &topo->port[n];
        port_set(port, oi, i, output);
        const sQYRA_TEXT<sizeof port->port_name> name = qyra_text(port->port_name);
        log_output(func, dpy, res, i, oi, port);
        const int rc = read_crtc(func, dpy, res, oi, name.s, &topo->disp[n]);
        XRRFreeOutputInfo(oi);
        // An unknown rotation aborts the whole read with -500, leaving topo partly filled.
        if (rc != 0)
            return -500;
        read_edid(func, dpy, output, name.s, &topo->mon[n]);
        // Slot n's port and mon are overwritten by the next output. disp is cleared because
        // read_crtc may already have filled it.
        if (topo->mon[n].serial[0] == '\0') {
            // No EDID: the output takes no slot.
            memset(&topo->disp[n], 0, sizeof topo->disp[n]);
            continue;
        }
        if (output == primary)
            topo->primary = n;
        // An output with an EDID but no lit CRTC still takes a slot, yet does not count in
        // num_disp. So num_disp can be less than the number of filled slots.
        if (topo->disp[n].width != 0 && topo->disp[n].height != 0)
            topo->num_disp++;
        n++;
    }
    return 0;
}
} // namespace

cQYRA_DISP::cQYRA_DISP()
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

cQYRA_DISP::~cQYRA_DISP() { QYRA_LOG_DBG("start-end"); }

int cQYRA_DISP::get_gpu_outputs(sQYRA_DISP_GPU_OUTPUTS_STRUCT *list)
{
    // Built in a local and copied out only after a successful read, so *list is unchanged when the
    // connection or resources fail.
    sQYRA_DISP_GPU_OUTPUTS_STRUCT out;
    memset(&out, 0, sizeof out);
    {
        cQYRA_DISP_XCONN x(__func__);
        if (x.open(true) != 0 || x.load_resources() != 0)
            return -500;
        XRRScreenResources *res = x.res();
        // Every output the server describes is listed, connected or not, up to the cap. portnum is
        // the server's index, so a skipped output leaves a gap in the numbers.
        for (int i = 0; i < res->noutput && out.count < QYRA_DISP_MAX_GPU_OUTPUTS; i++) {
            XRROutputInfo *oi = XRRGetOutputInfo(x.dpy(), res, res->outputs[i]);
            if (oi == nullptr)
                continue;
            port_set(&out.port[out.count], oi, i, res->outputs[i]);
            out.count++;
            XRRFreeOutputInfo(oi);
        }
    } // released and closed here
    *list = out;
    for (uint32_t i = 0; i < list->count; i++)
        QYRA_LOG_DBG("GPU portnum %d is %s", (int)list->port[i].portnum,
                     qyra_text(list->port[i].port_name).s);
    return 0;
}

int cQYRA_DISP::disp_entry_from_crtc(sQYRA_QOVIX_LINK_CACHE_DISP_ENTRY_STRUCT *entry, int x, int y,
                                     unsigned width, unsigned height, unsigned randr_rotation)
{
    uint32_t rotation;
    bool swap;
    // Only the four pure rotations are accepted; a value that adds a reflection bit matches no
    // case and gives -500.
    switch (randr_rotation) {
    case RR_Rotate_0:
        rotation = 0, swap = false;
        break;
    case RR_Rotate_90:
        rotation = 1, swap = true;
        break;
    case RR_Rotate_180:
        rotation = 2, swap = false;
        break;
    case RR_Rotate_270:
        rotation = 3, swap = true;
        break;
    default:
        return -500;
    }
    entry->pos_x = x;
    entry->pos_y = y;
    // Sizes are stored unrotated: a 90-degree CRTC of 1080x1920 becomes 1920x1080 with rotation 1.
    // The uint16_t cast keeps only the low 16 bits.
    entry->width = (uint16_t)(swap ? height : width);
    entry->height = (uint16_t)(swap ? width : height);
    entry->rotation = rotation;
    return 0;
}

void cQYRA_DISP::topo_bound_set(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *topo)
{
    // 64-bit sums keep pos + size from overflowing. Every entry is included, and an all-zero one
    // adds nothing. For example, 1920 wide at x=0 and 1280 wide at x=1920 give a right edge of
    // 3200.
    int64_t right = 0, bottom = 0;
    for (const auto &d : topo->disp) {
        if ((int64_t)d.pos_x + d.width > right)
            right = (int64_t)d.pos_x + d.width;
        if ((int64_t)d.pos_y + d.height > bottom)
            bottom = (int64_t)d.pos_y + d.height;
    }
    topo->bound_width = (uint32_t)right;
    topo->bound_height = (uint32_t)bottom;
}

int cQYRA_DISP::get_os_topology(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *topo, uint32_t *changed)
{
    // Byte copy: the compare at the end covers the whole record.
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO prev;
    memcpy(&prev, topo, sizeof prev);
    memset(topo, 0, sizeof *topo);
    *changed = 1;
    {
        // changed is already 1, so both failure returns report a change. topo was cleared above,
        // so it then holds an empty or partial record.
        cQYRA_DISP_XCONN x(__func__);
        if (x.open(true) != 0 || x.load_resources() != 0)
            return -500;
        if (read_outputs(__func__, x, topo) != 0)
            return -500;
    } // released and closed here
    // The bounds come from every slot's position and size, computed after the connection is
    // closed.
    topo_bound_set(topo);
    *changed = memcmp(&prev, topo, sizeof *topo) == 0 ? 0 : 1;
    return 0;
}
