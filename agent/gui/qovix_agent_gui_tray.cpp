/*
 * Runs the tray icon: the event table routes the menu's three items and a left double-click to
 * handlers that act on the application's frame, and each handler checks that the frame exists
 * first. icon_set records whether an X tray owned the tray selection when the icon went in, and
 * is_icon_lost later compares that record against the current owner. The menu is rebuilt on each
 * popup, so its last item's label follows a fresh ps check for the daemon.
 */
#include "qovix_agent_gui_tray.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <X11/Xlib.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "qovix_agent.h"
#include "qovix_agent_gui.h"
#include "qovix_agent_icon.h"
#include "qyra_cmd.h"
#include "qyra_log.h"

namespace {
enum {
    k_menu_exit = 0,
    k_menu_prop = 1,
    k_menu_disc = 2,
};
const char *const k_ps_path = "/bin/ps";
} // namespace

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_TRAY, wxTaskBarIcon)
    EVT_MENU(k_menu_prop, cQOVIX_AGENT_GUI_TRAY::evt_menu_prop)
    EVT_MENU(k_menu_exit, cQOVIX_AGENT_GUI_TRAY::evt_menu_exit)
    EVT_MENU(k_menu_disc, cQOVIX_AGENT_GUI_TRAY::evt_menu_disc)
    EVT_TASKBAR_LEFT_DCLICK(cQOVIX_AGENT_GUI_TRAY::evt_left_dclick)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_TRAY::cQOVIX_AGENT_GUI_TRAY() : m_tray_seen(0)
{
}

cQOVIX_AGENT_GUI_TRAY::~cQOVIX_AGENT_GUI_TRAY()
{
}

unsigned long cQOVIX_AGENT_GUI_TRAY::tray_owner(Display *display)
{
    if (!display)
        return 0;
    char name[40];
    // The selection name is per screen, "_NET_SYSTEM_TRAY_S0" on screen 0; XInternAtom with False
    // creates the atom if it does not exist yet.
    snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", DefaultScreen(display));
    Atom selection = XInternAtom(display, name, False);
    if (selection == None)
        return 0;
    return XGetSelectionOwner(display, selection);
}

bool cQOVIX_AGENT_GUI_TRAY::icon_set(Display *display, const wxString &tooltip)
{
    // Recorded before SetIcon so that an icon installed with no tray present is never later
    // reported lost.
    m_tray_seen = tray_owner(display) != 0;
    return SetIcon(qovix_agent_icon(), tooltip);
}

bool cQOVIX_AGENT_GUI_TRAY::is_icon_lost(Display *display)
{
    return m_tray_seen && tray_owner(display) == 0;
}

int cQOVIX_AGENT_GUI_TRAY::is_daemon_active()
{
    int result = 0;
    // ps lists matching processes by command name with no header; any output line containing the
    // name sets the result to 1.
    int rc = qyra_cmd_run(
        {k_ps_path, "h", "-C", "qovixhostswd"},
        [&result](const char *line) {
            if (strstr(line, "qovixhostswd"))
                result = 1;
        },
        nullptr, 499);
    if (rc != 0) {
        int e = errno;
        QYRA_LOG_ERR("popen() failed, code=%d (%s)", e, strerror(e));
        QYRA_LOG_ERR("Unable to determine if the daemon is active!");
        return -1;
    }
    if (result)
        QYRA_LOG_DBG("qovixhostswd active");
    else
        QYRA_LOG_DBG("qovixhostswd not active");
    return result;
}

wxMenu *cQOVIX_AGENT_GUI_TRAY::CreatePopupMenu()
{
    wxMenu *menu = new wxMenu();
    menu->Append(k_menu_prop, wxGetTranslation("Properties..."));
    menu->AppendSeparator();
    menu->Append(k_menu_disc, wxGetTranslation("Disconnect Qovix Session"));
    // A failed check returns -1, which counts as nonzero and gives the restart label; both labels
    // share the exit id and so reach the same handler.
    if (is_daemon_active() != 0)
        menu->Append(k_menu_exit, wxGetTranslation("Restart Host SW"));
    else
        menu->Append(k_menu_exit, wxGetTranslation("Exit"));
    QYRA_LOG_DBG("end");
    return menu;
}

void cQOVIX_AGENT_GUI_TRAY::evt_left_dclick(wxTaskBarIconEvent &)
{
    QYRA_LOG_DBG("showing property sheet");
    if (wxGetApp().m_frame)
        wxGetApp().m_frame->prop_sheet_show();
}

void cQOVIX_AGENT_GUI_TRAY::evt_menu_prop(wxCommandEvent &)
{
    QYRA_LOG_DBG("showing property sheet");
    if (wxGetApp().m_frame)
        wxGetApp().m_frame->prop_sheet_show();
}

void cQOVIX_AGENT_GUI_TRAY::evt_menu_disc(wxCommandEvent &)
{
    QYRA_LOG_DBG("Disconecting session");
    if (wxGetApp().m_frame)
        wxGetApp().m_frame->get_qovix_link()->sess_link_disc(QOVIX_AGENT_DISC_REASON);
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI_TRAY::evt_menu_exit(wxCommandEvent &)
{
    QYRA_LOG_DBG("Host SW exiting...");
    // Close(false) sends a close event that the frame may veto.
    if (wxGetApp().m_frame)
        wxGetApp().m_frame->Close(false);
}
