// Host cursor tracking and the client's local cursor and keyboard settings:
// the X cursor's shape follows XFixes cursor-change events through a GDK
// event filter, the pointer position is sent on the timer's ticks, the host's
// own cursor is hidden or shown by the client's visibility setting, and the
// client's stored settings become the link requests that set up its local
// cursor and keyboard. Image conversion and position scaling are in
// qovix_agent_cursor_img.cpp.
#include <cstring>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include "qovix_agent_cursor_img.h"
#include "qovix_agent_gui.h"
#include "qovix_agent_gui_prop_feat.h"
#include "qovix_agent_gui_prop_mon.h"
#include "qyra_log.h"
#include "qyra_status.h"

namespace {

// The Features page: the visibility setting, the cursor speed slider and the
// keyboard repeat values the card is given.
cQOVIX_AGENT_GUI_PROP_FEAT &feat(cQOVIX_AGENT_GUI &f)
{
    // Each call here dereferences the sheet's Features page, so that page has to exist whenever
    // cursor or keyboard code runs.
    return *f.m_prop_sheet.get_page_feat();
}

// The last pointer position sync_host_cursor_pos sent.
uint16_t s_last_pos_x = 0;
// These are shared by every frame in the process, not kept per object. Both start at 0, so if the
// first scaled position read is 0,0 it is not sent; sending begins with the first position that
// differs.
uint16_t s_last_pos_y = 0;

// Called by GDK for every X event it receives; the event itself is not
// looked at.
GdkFilterReturn xfixes_event_filter(GdkXEvent *, GdkEvent *, gpointer data)
{
    // GDK passes the frame pointer that xfixes_init registered. Every X event lands here, not just
    // cursor changes, so process_cursor relies on the cursor serial to skip repeats.
    static_cast<cQOVIX_AGENT_GUI *>(data)->process_cursor_shape_change_event();
    // GDK goes on to handle the event as usual, so the filter never consumes an event.
    return GDK_FILTER_CONTINUE;
}

// The session link read into a zeroed record; its status.
int sess_link_read(cQYRA_QOVIX_LINK &link, sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT *sess)
{
    // Zeroing first means a caller still reads a defined record when sess_link_get fails, for
    // example flags with bit 0 clear. send_kbd_repeat_settings ignores the returned status and
    // reads this record anyway.
    memset(sess, 0, sizeof *sess);
    return link.sess_link_get(sess);
}

// The pointer's root position on screen 0, and that screen's size. Errors are
// logged under `op`.
int pointer_query(Display *dpy, const char *op, int *x, int *y, int *width, int *height)
{
    if (!dpy) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, op,
                       "m_xdisplay is NULL, unable to determine location of host cursor");
        return QYRA_STATUS_FAILURE;
    }
    // Only a display with exactly one X screen is accepted, because the root window and the size
    // below are both taken from screen 0.
    if (ScreenCount(dpy) != 1) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, op,
                       "Host software does not support multiple X screens, unable to "
                       "determine location of host cursor");
        return QYRA_STATUS_FAILURE;
    }
    Window root_ret, child;
    int win_x, win_y;
    unsigned int mask;
    // XQueryPointer returns False when the pointer is not on the root window's screen, and the
    // coordinates are then not used.
    if (!XQueryPointer(dpy, RootWindow(dpy, 0), &root_ret, &child, x, y, &win_x, &win_y,
                       &mask)) {
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, op,
                       "XQueryPointer failed to determine location of host cursor");
        return QYRA_STATUS_FAILURE;
    }
    *width = DisplayWidth(dpy, 0);
    *height = DisplayHeight(dpy, 0);
    return QYRA_STATUS_OK;
}

// Sends the driver configuration item {type, value}.
void driver_cfg_send(cQYRA_QOVIX_LINK &link, uint32_t type, uint32_t value)
{
    sQYRA_QOVIX_HDC_KMP_DRIVER_CFG_CTRL_STRUCT cfg = {type, value};
    // The link's status is not checked, so a failed configuration send goes unreported.
    link.kmp_driver_cfg_set(cfg);
}

// This is the log tag for helpers that run on behalf of lcur_lkbd_settings_send, so their lines
// read as that function's.
const char *const LCUR_SEND = "lcur_lkbd_settings_send";

// Makes the client's local pointer invisible; it stays so until the next
// settings send.
void local_pointer_hide(cQOVIX_AGENT_GUI &f)
{
    // Arguments (0, 0) hide the pointer, and lcur_visibility_apply uses (0, 1) to show it. The
    // flag is set only when the link accepts the request. While it is set,
    // process_cursor_shape_change_event sends no shapes, and lcur_lkbd_settings_send clears it at
    // its start.
    if (f.m_qovix_link.lcur_pointer_visibility_set(0, 0) == QYRA_STATUS_OK)
        f.m_lcur_invisible = 1;
    else
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, LCUR_SEND, "failed to make local cursor invisible");
}

} // namespace

// ---------------------------------------------------------------- XFixes

void cQOVIX_AGENT_GUI::xfixes_init()
{
    // Cleared before any check, so each early return leaves hiding off, and show_host_cursor and
    // hide_host_cursor then do nothing.
    m_cursor_hide_supported = 0;
    if (!m_xdisplay)
        return;
    int event_base = 0, error_base = 0;
    // Without XFixes no filter is added, so shapes are never sent from cursor change events.
    if (!XFixesQueryExtension(m_xdisplay, &event_base, &error_base))
        return;
    int major = 0, minor = 0;
    // Querying the version also tells the server which XFixes version this client speaks. Hiding
    // and showing the cursor need version 4 or later.
    XFixesQueryVersion(m_xdisplay, &major, &minor);
    if (major < 4)
        return;
    m_cursor_hide_supported = 1;
    // Registers the XFixes cursor-notify event number with GDK for this display, so GDK handles
    // these events as known X events.
    gdk_x11_register_standard_event_type(gdk_x11_lookup_xdisplay(m_xdisplay),
                                         event_base + XFixesCursorNotify, 1);
    // A null window installs the filter for all windows, with this frame as its data; xfixes_exit
    // removes exactly this pair.
    gdk_window_add_filter(nullptr, xfixes_event_filter, this);
    // Selecting display cursor notifications on the root window gives an event for each cursor
    // change on the display, whichever window made it.
    XFixesSelectCursorInput(m_xdisplay, DefaultRootWindow(m_xdisplay),
                            XFixesDisplayCursorNotifyMask);
    // Flushes now so the selection takes effect without waiting for the next request.
    XFlush(m_xdisplay);
}

void cQOVIX_AGENT_GUI::xfixes_exit()
{
    // The filter holds this frame: it must not outlive it. Removing a filter
    // that was never added does nothing.
    gdk_window_remove_filter(nullptr, xfixes_event_filter, this);
}

// ---------------------------------------------------------------- cursor shape

void cQOVIX_AGENT_GUI::process_cursor_shape_change_event()
{
    // Shapes are sent only once the session is in the topology send or topology check state.
    if (m_state != QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE &&
        m_state != QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE)
        return;
    if (!m_cursor_sync_active)
        return;
    // Visibility 1 is Remote, where the local pointer is hidden, so a shape would go unused. The
    // same holds while m_lcur_invisible is set.
    if (feat(*this).cur_visibility_get_reg() == 1 || m_lcur_invisible) {
        QYRA_LOG_DBG("Not Visible");
        return;
    }
    if (m_logged_in == 0)
        return;
    process_cursor();
}

void cQOVIX_AGENT_GUI::process_cursor()
{
    if (!m_xdisplay)
        return;
    // The returned image is freed with XFree on every path below.
    XFixesCursorImage *img = XFixesGetCursorImage(m_xdisplay);
    if (!img) {
        QYRA_LOG_ERR("XFixesGetCursorImage() returned NULL");
        return;
    }
    // An unchanged serial means this shape was already sent. force_local_cursor_update zeroes
    // m_cursor_serial to force a resend.
    if (img->cursor_serial == m_cursor_serial) {
        XFree(img);
        return;
    }
    // Stored before the size check, so a shape that cannot be sent is not retried until the cursor
    // changes again.
    m_cursor_serial = img->cursor_serial;
    int width = img->width, height = img->height;
    // Computed in long so width times height cannot overflow int.
    long npixels = (long)width * height;
    int valid = m_qovix_link.lcur_shape_size_valid(img->width, img->height, 0);

    if (qovix_cursor_image_sendable(valid, npixels, width, height)) {
        // XFixes delivers pixels as unsigned long, which can be 64 bits wide, so they are narrowed
        // into 32-bit ARGB words. A 32 by 32 cursor gives 1024 words, sent as 4096 bytes.
        std::vector<uint32_t> argb((size_t)npixels);
        qovix_cursor_pixels_narrow(img->pixels, argb.size(), argb.data());
        // Hotspot, width and height each go out as one byte, and the byte count is four per pixel.
        m_qovix_link.lcur_shape_bmp_send((uint8_t)img->xhot, (uint8_t)img->yhot, (uint8_t)width,
                                         (uint8_t)height, 0, 0,
                                         reinterpret_cast<const uint8_t *>(argb.data()),
                                         (uint32_t)(4 * npixels),
                                         QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA);
    } else {
        // When the link or the size check rejects a shape, the built-in arrow is sent in its
        // place, so the client still gets a shape.
        QYRA_LOG_DBG("Unsupported cursor: npixels %ld, size %d x %d, hot %d,%d, pos %d,%d, "
                     "valid %ld",
                     npixels, width, height, (int)img->xhot, (int)img->yhot, (int)img->x,
                     (int)img->y, (long)valid);
        // The arrow's hotspot is its top-left pixel, 0,0.
        m_qovix_link.lcur_shape_bmp_send(0, 0, QOVIX_CURSOR_ARROW_WIDTH,
                                         QOVIX_CURSOR_ARROW_HEIGHT, 0, 0, qovix_cursor_arrow(),
                                         QOVIX_CURSOR_ARROW_BYTES,
                                         QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA);
    }
    XFree(img);
}

void cQOVIX_AGENT_GUI::force_local_cursor_update()
{
    // Zeroing the stored serial makes the next process_cursor send the current shape even if it
    // has not changed. The gates in process_cursor_shape_change_event still apply. When one
    // returns early the serial stays 0, so the next event that passes them sends the shape.
    m_cursor_serial = 0;
    QYRA_LOG_ERR("force_local_cursor_update");
    process_cursor_shape_change_event();
    QYRA_LOG_DBG("End: host cursor hidden %d, local cursor enabled %d", m_host_cursor_hidden,
                 m_cursor_sync_active);
}

// ---------------------------------------------------------------- host cursor

void cQOVIX_AGENT_GUI::show_host_cursor()
{
    // m_host_cursor_hidden tracks what this frame asked of the server, so a show without an
    // earlier hide, or a second show, sends nothing.
    if (!m_cursor_hide_supported || !m_host_cursor_hidden || !m_xdisplay) {
        QYRA_LOG_DBG("XFixesShowCursor() not called: supported %d, host cursor hidden %d",
                     m_cursor_hide_supported, m_host_cursor_hidden);
        return;
    }
    Window root = DefaultRootWindow(m_xdisplay);
    QYRA_LOG_DBG("Showing host cursor (root = %ld)", (long)root);
    XFixesShowCursor(m_xdisplay, root);
    XFlush(m_xdisplay);
    m_host_cursor_hidden = 0;
}

void cQOVIX_AGENT_GUI::hide_host_cursor()
{
    // This mirrors show_host_cursor: a hide while already hidden sends nothing.
    if (!m_cursor_hide_supported || m_host_cursor_hidden || !m_xdisplay) {
        QYRA_LOG_DBG("XFixesHideCursor() not called: supported %d, host cursor hidden %d",
                     m_cursor_hide_supported, m_host_cursor_hidden);
        return;
    }
    Window root = DefaultRootWindow(m_xdisplay);
    QYRA_LOG_DBG("Hiding host cursor (root = %ld)", (long)root);
    XFixesHideCursor(m_xdisplay, root);
    XFlush(m_xdisplay);
    m_host_cursor_hidden = 1;
}

// Turning sync off also shows the host cursor, so it is not left hidden. Turning sync on does not
// hide the host cursor; that is left to lcur_visibility_apply and the path code.
void cQOVIX_AGENT_GUI::set_cursor_sync_active(int on)
{
    if (on) {
        m_cursor_sync_active = 1;
    } else {
        m_cursor_sync_active = 0;
        show_host_cursor();
    }
}

void cQOVIX_AGENT_GUI::set_lcur_report_mode(int mode)
{
    // Only values above 1 are replaced: mode 5 becomes 0, while a negative mode such as -1 is
    // stored and sent as given.
    if (mode > 1) {
        QYRA_LOG_ERR("Invalid cursor mode %d, using absolute by default", mode);
        mode = 0;
    }
    // evt_timer sends pointer positions only while this mode is 0.
    m_lcur_report_mode = mode;
    driver_cfg_send(m_qovix_link, QYRA_QOVIX_HDC_KMP_DRIVER_CFG_CUR_EVT_ALG, (uint32_t)mode);
}

// ---------------------------------------------------------------- pointer position

int cQOVIX_AGENT_GUI::get_host_cursor_pos_pix(int16_t *x, int16_t *y)
{
    *x = 0;
    *y = 0;
    int root_x, root_y, width, height;
    // Outputs are zeroed first, so on failure the caller reads 0,0.
    if (pointer_query(m_xdisplay, __func__, &root_x, &root_y, &width, &height) !=
        QYRA_STATUS_OK)
        return QYRA_STATUS_FAILURE;
    *x = (int16_t)root_x;
    *y = (int16_t)root_y;
    return QYRA_STATUS_OK;
}

int cQOVIX_AGENT_GUI::get_host_cursor_pos_abs(uint16_t *x, uint16_t *y)
{
    *x = 0;
    *y = 0;
    int root_x, root_y, width, height;
    // This is the same query as get_host_cursor_pos_pix, but the root position is scaled against
    // the screen's width and height by qovix_cursor_pos_scale.
    if (pointer_query(m_xdisplay, __func__, &root_x, &root_y, &width, &height) !=
        QYRA_STATUS_OK)
        return QYRA_STATUS_FAILURE;
    *x = qovix_cursor_pos_scale(root_x, width);
    *y = qovix_cursor_pos_scale(root_y, height);
    return QYRA_STATUS_OK;
}

void cQOVIX_AGENT_GUI::sync_host_cursor_pos()
{
    uint16_t x, y;
    if (get_host_cursor_pos_abs(&x, &y) != QYRA_STATUS_OK)
        return;
    // Unchanged positions are not sent again, so a still pointer costs only the X query on each
    // tick.
    if (x == s_last_pos_x && y == s_last_pos_y)
        return;
    m_qovix_link.lcur_pointer_location_set_if_new(x, y);
    // Stored whatever the link did with the position.
    s_last_pos_x = x;
    s_last_pos_y = y;
}

// ---------------------------------------------------------------- keyboard repeat

void cQOVIX_AGENT_GUI::send_kbd_repeat_settings()
{
    // Stays NOT_READY when the client has no auto-repeat, and that is what the Features page is
    // told at the end.
    int status = QYRA_STATUS_NOT_READY;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess;
    // The status is ignored; the zeroed record still supplies the peer_mac that keys the stored
    // settings.
    sess_link_read(m_qovix_link, &sess);
    cQOVIX_AGENT_GUI_PROP_FEAT &page = feat(*this);

    if (m_qovix_link.lkbd_client_auto_repeat_avail() == QYRA_STATUS_OK) {
        uint16_t delay = 0, rate = 0;
        // On success the client's own values are used and status becomes OK. On failure status
        // keeps the link's error, so the page is told the client settings are unavailable even
        // though stored ones are sent.
        status = m_qovix_link.lkbd_repeat_rates_get(&delay, &rate);
        if (status == QYRA_STATUS_OK) {
            QYRA_LOG_DBG("using client keyboard repeat setting: delay=%d, rate=%d", delay, rate);
        } else {
            std::string mac = qyra_text(sess.peer_mac).s;
            int stored_delay = 0, stored_rate = 0;
            // Stored delay and rate are looked up per client by the peer's MAC text. Both start at
            // 0 and are narrowed to 16 bits.
            m_cfg.get_repeat_delay_setting(mac.c_str(), &stored_delay);
            m_cfg.get_repeat_rate_setting(mac.c_str(), &stored_rate);
            delay = (uint16_t)stored_delay;
            rate = (uint16_t)stored_rate;
            QYRA_LOG_DBG("using registry keyboard repeat setting: delay=%d, rate=%d", delay, rate);
        }
        // The values pass through the page and are read back, so the card receives what the page
        // holds and the dialog shows the same numbers. The error log below prints the values from
        // before the page.
        page.lkbd_delay_set(delay);
        page.lkbd_rate_set(rate);
        int send_rate = page.lkbd_rate_get();
        int send_delay = page.lkbd_delay_get();
        if (m_qovix_link.lkbd_repeat_rates_set((uint16_t)send_delay, (uint16_t)send_rate) !=
            QYRA_STATUS_OK)
            QYRA_LOG_ERR("failure setting client keyboard repeat settings (delay=%d, rate=%d)",
                         delay, rate);
    }
    page.client_kbd_settings_avail_set(status);
}

// ---------------------------------------------------------------- local cursor settings

namespace {

#define LCUR_DBG(...) qyra_log_write(QYRA_LOG_LEVEL_DEBUG, LCUR_SEND, __VA_ARGS__)
#define LCUR_ERR(...) qyra_log_write(QYRA_LOG_LEVEL_ERROR, LCUR_SEND, __VA_ARGS__)

// The local pointer and the host cursor by the client's visibility setting
// `vis` (0 "Local and Remote", 1 "Remote", 2 "Local").
void lcur_visibility_apply(cQOVIX_AGENT_GUI &f, int vis)
{
    // Remote: the local pointer is hidden and the host cursor shown, and no shape is sent.
    if (vis == 1) {
        local_pointer_hide(f);
        f.show_host_cursor();
        return;
    }
    // For every other value the local pointer is made visible and its shape resent, since shapes
    // were skipped while it was hidden.
    if (f.m_qovix_link.lcur_pointer_visibility_set(0, 1) != QYRA_STATUS_OK)
        LCUR_ERR("failed to make local cursor visible");
    f.force_local_cursor_update();
    // Only 2 (Local) hides the host cursor. 0, and any value other than 1 or 2, shows it.
    if (vis == 2)
        f.hide_host_cursor();
    else
        f.show_host_cursor();
}

// The cursor speed from the Features page's slider, while the dialog shows it
// enabled.
void lcur_speed_send(cQOVIX_AGENT_GUI &f, cQOVIX_AGENT_GUI_PROP_FEAT &page)
{
    // The speed is sent only while the dialog is open with the control enabled; otherwise the
    // client keeps whatever speed it has.
    if (!f.is_prop_sheet_shown() || !page.lcur_spd_ctrl_is_enabled())
        return;
    int speed = page.lcur_spd_get_gui();
    int r = f.m_qovix_link.lcur_spd_set((uint32_t)speed);
    // A soft client without speed support is logged at debug level only, not as an error.
    if (r == QYRA_STATUS_NOT_SUPPORTED)
        LCUR_DBG("unable to set local cursor speed (not supported by soft client)");
    else if (r != QYRA_STATUS_OK)
        LCUR_ERR("failure setting local cursor speed=%d", speed);
}

// Switches the local cursor and keyboard on or off by the client's
// LocalCursorKeyboardEnable; the local tablet item to send (0 or 1).
uint32_t lcur_lkbd_switch(cQOVIX_AGENT_GUI &f, const char *mac, bool ok, int vis)
{
    // Both start at 0, and an enable value of 0 takes the disable branch.
    int lcur_lkbd_en = 0, ltab_en = 0;
    f.m_cfg.get_lcur_lkbd_en_setting(mac, &lcur_lkbd_en);
    f.m_cfg.get_ltab_en_setting(mac, &ltab_en);
    // Disabled: the link turns local cursor and keyboard off, set_cursor_sync_active(0) also shows
    // the host cursor, and the tablet item is 0.
    if (lcur_lkbd_en == 0) {
        LCUR_DBG("Disabling local cursor after session connected");
        f.m_qovix_link.lcur_lkbd_disable();
        f.set_cursor_sync_active(0);
        return 0;
    }
    LCUR_DBG("Enabling local cursor after session connected");
    // A failed enable also stops sync and returns tablet 0.
    if (f.m_qovix_link.lcur_lkbd_enable() != QYRA_STATUS_OK) {
        f.set_cursor_sync_active(0);
        return 0;
    }
    // Sync is on before the shape update below, so the gate in process_cursor_shape_change_event
    // now passes. The update in lcur_visibility_apply ran before this and may have been skipped.
    f.set_cursor_sync_active(1);
    // When the layout check failed, this overrides lcur_visibility_apply: the host cursor is shown
    // and the local pointer hidden, which also blocks the shape send below.
    if (!ok) {
        f.show_host_cursor();
        local_pointer_hide(f);
    }
    // Every enable resets reporting to mode 0 (absolute) and sends that to the driver.
    f.set_lcur_report_mode(0);
    if (vis != 1)
        f.force_local_cursor_update();
    uint16_t x, y;
    // The current position is sent unconditionally here, not through the change check that
    // sync_host_cursor_pos uses.
    if (f.get_host_cursor_pos_abs(&x, &y) == QYRA_STATUS_OK)
        f.m_qovix_link.lcur_pointer_location_set(0, x, y);
    // Any nonzero stored tablet setting becomes 1.
    return ltab_en != 0 ? 1 : 0;
}

// An active session of a soft client or with a good layout.
void lcur_enable_path(cQOVIX_AGENT_GUI &f, cQOVIX_AGENT_GUI_PROP_FEAT &page, const char *mac,
                      bool ok)
{
    // Visibility, idle hide, speed and repeat are sent before the enable switch. The tablet item
    // goes last, with the value the switch returns.
    int vis = page.cur_visibility_get_reg();
    lcur_visibility_apply(f, vis);
    int fade = 0;
    f.m_cfg.get_lcur_fade_setting(mac, &fade);
    f.m_qovix_link.lcur_idle_hide_set((uint32_t)fade);
    lcur_speed_send(f, page);
    // Repeat rates go out only when the client reports auto-repeat, and the values are those the
    // Features page holds.
    if (f.m_qovix_link.lkbd_client_auto_repeat_avail() == QYRA_STATUS_OK &&
        f.m_qovix_link.lkbd_repeat_rates_set((uint16_t)page.lkbd_delay_get(),
                                             (uint16_t)page.lkbd_rate_get()) != QYRA_STATUS_OK)
        LCUR_ERR("failure setting client kbd repeat settings");
    uint32_t tablet = lcur_lkbd_switch(f, mac, ok, vis);
    driver_cfg_send(f.m_qovix_link, QYRA_QOVIX_HDC_KMP_DRIVER_CFG_LOCAL_TABLET, tablet);
}

} // namespace

void cQOVIX_AGENT_GUI::lcur_lkbd_settings_send(int mon_info_ok)
{
    QYRA_LOG_DBG("start: mon_info_ok %d, feat stat %d", mon_info_ok, (int)m_last_feat_stat);
    // Cleared at the start so every send begins with the local pointer counted as visible; only
    // local_pointer_hide sets it again.
    m_lcur_invisible = 0;

    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess;
    int rv = sess_link_read(m_qovix_link, &sess);
    // When the session cannot be read nothing is sent, and the link and cursors stay as they were.
    if (rv != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("sess_link_get() failed (ret=%d)", rv);
        QYRA_LOG_DBG("end - mon_info_ok=%d", mon_info_ok);
        return;
    }
    std::string mac = qyra_text(sess.peer_mac).s;
    // The layout counts as good only with monitor info, a last feature status of 0, and the
    // monitor page's screen configuration accepted.
    bool ok = mon_info_ok != 0 && m_last_feat_stat == 0 &&
              m_prop_sheet.get_page_mon()->is_screen_cfg_ok();
    bool soft = m_qovix_link.is_client_sc() != 0;
    cQOVIX_AGENT_GUI_PROP_FEAT &page = feat(*this);

    // Bit 0 of the session flags is the active bit, as in is_session_active.
    switch (qovix_lcur_path((sess.flags & 0x01) != 0, soft, ok)) {
    case QOVIX_LCUR_PATH_ENABLE:
        lcur_enable_path(*this, page, mac.c_str(), ok);
        break;
    // The local cursor is enabled and synced, but the local pointer is hidden and the host cursor
    // shown.
    case QOVIX_LCUR_PATH_SOFT_IDLE:
        m_qovix_link.lcur_lkbd_enable();
        set_cursor_sync_active(1);
        show_host_cursor();
        local_pointer_hide(*this);
        break;
    case QOVIX_LCUR_PATH_DISABLE:
        m_qovix_link.lcur_lkbd_disable();
        set_cursor_sync_active(0);
        // With a bad layout, the Features page's local cursor and keyboard controls are reset as
        // well.
        if (!ok)
            page.init_dialog_lcur_lkbd();
        // Tablet item 0 is sent whether or not the layout was good.
        driver_cfg_send(m_qovix_link, QYRA_QOVIX_HDC_KMP_DRIVER_CFG_LOCAL_TABLET, 0);
        break;
    }
    QYRA_LOG_DBG("end - mon_info_ok=%d", mon_info_ok);
}
