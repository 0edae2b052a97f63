// The legacy-X build's host screens: read from Xinerama, from the toolkit's
// displays (one X screen) or from one X display per screen (several X
// screens), kept in the frame's small table and handed to the Monitors page;
// polled once a second for a change.
#include <cstdlib>
#include <cstring>
#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <wx/display.h>

#include "qovix_agent_gui.h"
#include "qovix_agent_legacy_names.h"
#include "qovix_agent_topo.h"
#include "qyra_log.h"

namespace {

const char k_no_display[] = "wxGetDisplay() failed, unable to read host topology settings";

// The toolkit's X display; null when the toolkit has none.
Display *toolkit_xdisplay()
{
    GdkDisplay *display = gdk_display_get_default();
    // Only an X11 GDK display has an Xlib Display behind it; under another backend the screens
    // cannot be read this way.
    if (display && GDK_IS_X11_DISPLAY(display))
        return GDK_DISPLAY_XDISPLAY(display);
    return nullptr;
}

// The Xinerama screen list, freed when it goes out of scope.
struct cXIN_SCREENS {
    // count is declared before info, so it is set to 0 before XineramaQueryScreens writes the head
    // count through its address.
    explicit cXIN_SCREENS(Display *d) : count(0), info(XineramaQueryScreens(d, &count)) {}
    ~cXIN_SCREENS()
    {
        if (info)
            XFree(info);
    }
    // Copying is deleted so the list is freed by exactly one owner.
    cXIN_SCREENS(const cXIN_SCREENS &) = delete;
    cXIN_SCREENS &operator=(const cXIN_SCREENS &) = delete;
    bool usable() const { return info && count > 0; }

    int count;
    XineramaScreenInfo *info;
};

// Host screens the card can show: four on the second card family, else two.
unsigned card_disp_limit(uint32_t dev_type)
{
    return dev_type == 1 ? 4 : 2;
}

unsigned kept(uint32_t count)
{
    return count < QYRA_QOVIX_MAX_DISP ? count : QYRA_QOVIX_MAX_DISP;
}

bool geom_equal(const sQOVIX_AGENT_SCREEN_GEOM &g, int w, int h, int x, int y)
{
    // Widths and heights are compared as int, matching the signed values that Xinerama and wxRect
    // report.
    return (int)g.width == w && (int)g.height == h && g.x == x && g.y == y;
}

// One difference between the screen now and the stored one, under
// screen_topology_changed.
void log_difference(int i, int w, int h, int x, int y, const sQOVIX_AGENT_SCREEN_GEOM &g)
{
    const char *op = "screen_topology_changed";
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op, "active disp%d: %dx%d at (%d, %d)", i, w, h, x, y);
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op, "config disp%d: %dx%d at (%d, %d)", i, (int)g.width,
                   (int)g.height, g.x, g.y);
}

// X screen i of num_x through a display of its own: its root window's
// geometry into entry i; screen 0 gives the primary size.
void read_x_screen_root(cQOVIX_AGENT_GUI &f, int i, int num_x)
{
    const char *op = "screen_topology_init";
    // Opens a separate display connection for X screen i, named from DISPLAY and the toolkit
    // display's string, and closes it again on every path.
    std::string name =
        qovix_legacy_screen_display_name(getenv("DISPLAY"), DisplayString(f.m_xdisplay), i);
    Display *d = XOpenDisplay(name.c_str());
    Window root;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!d || i >= ScreenCount(d) ||
        !XGetGeometry(d, RootWindow(d, i), &root, &x, &y, &w, &h, &border, &depth)) {
        // On failure neither the entry nor m_screen_count changes.
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op, "Error getting root window geometry");
        if (d)
            XCloseDisplay(d);
        return;
    }
    XCloseDisplay(d);
    if (i == 0) {
        f.m_primary_width = w;
        f.m_primary_height = h;
    }
    f.m_screen_geom[i] = {w, h, x, y};
    // m_screen_count is set to all X screens, num_x, even though only the first four get an entry.
    f.m_screen_count = (uint32_t)num_x;
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, op,
                   "hostname %s: x %d, y %d, width %d, height %d, border width %d, depth %d",
                   name.c_str(), x, y, (int)w, (int)h, (int)border, (int)depth);
}

} // namespace

int cQOVIX_AGENT_GUI::get_num_screens()
{
    // m_xdisplay is refreshed on each call; 0 is returned without a display, or when Xinerama is
    // active but reports no usable heads.
    m_xdisplay = toolkit_xdisplay();
    if (!m_xdisplay) {
        QYRA_LOG_CRIT("%s", k_no_display);
        return 0;
    }
    // Without Xinerama the count is of X screens; with it, the count is of Xinerama heads.
    if (!XineramaIsActive(m_xdisplay))
        return XScreenCount(m_xdisplay);
    cXIN_SCREENS xs(m_xdisplay);
    if (xs.usable())
        return xs.count;
    QYRA_LOG_ERR("Xinerama active but num screens = %d or XSI NULL", xs.count);
    return 0;
}

void cQOVIX_AGENT_GUI::screen_topology_init()
{
    // Reset first, so a missing display or an unusable Xinerama list leaves zero screens and the
    // page gets none.
    m_screen_count = 0;
    // The screens the Monitors page gets: those counted, less the Xinerama
    // heads past the card's limit, which are counted but not recorded.
    uint32_t page_count = 0;
    m_xdisplay = toolkit_xdisplay();
    if (!m_xdisplay) {
        QYRA_LOG_CRIT("%s", k_no_display);
    } else {
        int num_x = XScreenCount(m_xdisplay);
        QYRA_LOG_DBG("Number X Screens = %d, wxDisplay::GetCount() = %d", num_x,
                     (int)wxDisplay::GetCount());
        if (XineramaIsActive(m_xdisplay)) {
            QYRA_LOG_DBG("Xinerama is active");
            cXIN_SCREENS xs(m_xdisplay);
            if (xs.usable()) {
                m_primary_width = (uint32_t)xs.info[0].width;
                m_primary_height = (uint32_t)xs.info[0].height;
                // Heads past the card limit are counted in m_screen_count but get no entry; e.g.
                // three heads on a card with limit 2 give m_screen_count 3 and page_count 2.
                unsigned limit = card_disp_limit(m_dev_type);
                for (int k = 0; k < xs.count; k++) {
                    const XineramaScreenInfo &s = xs.info[k];
                    QYRA_LOG_DBG("Xscreen%d, xsi[%d]: %d x %d @ (%d, %d) screen_num %d", 0, k,
                                 s.width, s.height, s.x_org, s.y_org, s.screen_number);
                    if ((unsigned)k < limit)
                        m_screen_geom[k] = {(uint32_t)s.width, (uint32_t)s.height, s.x_org,
                                            s.y_org};
                    else
                        QYRA_LOG_ERR("Error: index exceeds max - count=%d, k=%d, num_x=%d, "
                                     "num_xin=%d",
                                     (int)m_screen_count, k, num_x, xs.count);
                }
                m_screen_count = (uint32_t)xs.count;
                page_count = m_screen_count < limit ? m_screen_count : limit;
            }
        } else if (num_x == 1) {
            unsigned count = wxDisplay::GetCount();
            for (unsigned i = 0; i < kept(count); i++) {
                wxRect r = wxDisplay(i).GetGeometry();
                m_screen_geom[i] = {(uint32_t)r.width, (uint32_t)r.height, r.x, r.y};
                // The primary size is taken from the display at the origin; if none is there, it
                // keeps its earlier value.
                if (r.x == 0 && r.y == 0) {
                    m_primary_width = (uint32_t)r.width;
                    m_primary_height = (uint32_t)r.height;
                }
                QYRA_LOG_DBG("disp%u: %d x %d @ (%d, %d) [GetGeometry() GetX() GetY]", i,
                             r.width, r.height, r.x, r.y);
            }
            // The count is of all toolkit displays, though only the first four get an entry.
            m_screen_count = count;
            page_count = m_screen_count;
        } else {
            QYRA_LOG_ERR("%d X screens detected. The qovix_agent executable does not support "
                         "this mode of operation!",
                         num_x);
            // Each kept X screen is read through its own connection; m_screen_count stays 0 if
            // every read fails.
            for (int i = 0; i < (int)kept((uint32_t)num_x); i++)
                read_x_screen_root(*this, i, num_x);
            page_count = m_screen_count;
        }
    }

    QYRA_LOG_DBG("%d screens detected, primary %d x %d", (int)m_screen_count,
                 (int)m_primary_width, (int)m_primary_height);
    sQOVIX_AGENT_SCREEN_STRUCT screens[QYRA_QOVIX_MAX_DISP];
    // Entries past page_count stay zeroed.
    memset(screens, 0, sizeof screens);
    for (unsigned i = 0; i < kept(page_count); i++) {
        const sQOVIX_AGENT_SCREEN_GEOM &g = m_screen_geom[i];
        QYRA_LOG_DBG("disp%u: %d x %d @ (%d, %d)", i, (int)g.width, (int)g.height, g.x, g.y);
        screens[i] = {g.width, g.height, g.x, g.y, 255, ""};
    }
    screen_list_init((int)page_count, screens);
}

bool cQOVIX_AGENT_GUI::screen_topology_changed()
{
    // Checked only while a session is connected; otherwise no change is ever reported.
    if (!m_connected)
        return false;
    int now = get_num_screens();
    bool changed = false;
    // A count change is enough on its own; a failed count (0) while screens are recorded also
    // reads as a change.
    if ((int)m_screen_count != now) {
        QYRA_LOG_DBG("m_screen_count %d get_num_screens %d", (int)m_screen_count, now);
        changed = true;
    } else if (m_xdisplay) {
        int num_x = XScreenCount(m_xdisplay);
        QYRA_LOG_DBG("Number of X screens = %d", num_x);
        if (XineramaIsActive(m_xdisplay)) {
            QYRA_LOG_DBG("Xinerama is active");
            cXIN_SCREENS xs(m_xdisplay);
            if (!xs.usable()) {
                QYRA_LOG_ERR("Xinerama active but num screens = %d or XSI NULL", xs.count);
                return false;
            }
            // Only the screens the last read recorded are compared.
            unsigned n = kept(m_screen_count);
            // The geometries compared are limited to at most four, the card limit and the current
            // head count.
            if (n > card_disp_limit(m_dev_type))
                n = card_disp_limit(m_dev_type);
            for (unsigned i = 0; i < n && i < (unsigned)xs.count; i++) {
                const XineramaScreenInfo &s = xs.info[i];
                if (!geom_equal(m_screen_geom[i], s.width, s.height, s.x_org, s.y_org)) {
                    log_difference((int)i, s.width, s.height, s.x_org, s.y_org, m_screen_geom[i]);
                    changed = true;
                }
            }
        } else if (num_x > 1) {
            // Several X screens without Xinerama are never compared, so their changes are not
            // detected here.
            QYRA_LOG_CRIT("The host SW does not support systems with multiple X screens!");
            return false;
        } else if (wxDisplay::GetCount() > 0) {
            // With one X screen, only the first toolkit display's geometry is compared.
            wxRect r = wxDisplay(0u).GetGeometry();
            if (!geom_equal(m_screen_geom[0], r.width, r.height, r.x, r.y)) {
                log_difference(0, r.width, r.height, r.x, r.y, m_screen_geom[0]);
                changed = true;
            }
        }
    }
    if (!changed)
        return false;
    QYRA_LOG_DBG("screen topology change detected");
    // The tables are reread before any send, so the topology sent reflects the new screens.
    screen_topology_init();
    // Only a session that has reached sending or checking the topology goes back to sending, with
    // a fresh retry count and an immediate send; in earlier states the reread is all that happens,
    // and true is still returned.
    if (m_state == QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE ||
        m_state == QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE) {
        m_state = QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE;
        m_client_send_topo_retry = QOVIX_SESS_SEND_TOPO_RETRY;
        display_topology_send();
    }
    return true;
}
