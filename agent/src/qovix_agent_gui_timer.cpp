// The frame's timer tick and its X display: the parts of the frame that
// depend on how the host's screens are read.
#include <cstring>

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

void cQOVIX_AGENT_GUI::evt_timer(wxTimerEvent &)
{
    if (timer_second_tick()) {
        int changed = 0;
        sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess_link;
        memset(&sess_link, 0, sizeof sess_link);
        m_qovix_link.link_heartbeat(&changed, &sess_link);
        if (screen_topology_changed() && is_prop_sheet_shown()) {
            prop_sheet_close();
            prop_sheet_show();
        }
        if (changed)
            link_state_change_proc(sess_link.flags & 0x01);
        heartbeat();
    }
    if (m_cursor_sync_active && m_rcs_enabled && m_lcur_report_mode == 0)
        sync_host_cursor_pos();
}
