// The frame's X display and its reaction to changed host screens: the parts
// of the frame that depend on how the host's screens are read.
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include "qovix_agent_gui.h"
#include "qyra_log.h"

void cQOVIX_AGENT_GUI::screen_topology_init()
{
    GdkDisplay *display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display))
        m_xdisplay = GDK_DISPLAY_XDISPLAY(display);
    else
        m_xdisplay = nullptr;
    if (!m_xdisplay)
        QYRA_LOG_ERR("wxGetDisplay() failed, unable to read host cursor settings");
}

// The client's topology follows the host screens here: no stored mapping to
// check.
void cQOVIX_AGENT_GUI::screen_mapping_check(const char *, bool)
{
}
