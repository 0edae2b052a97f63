// The tray icon and its menu. The frame installs the icon on its fourth
// heartbeat and from then on watches that a tray still holds it.
#pragma once

#include <wx/string.h>
#include <wx/taskbar.h>

class wxMenu;
typedef struct _XDisplay Display;

class cQOVIX_AGENT_GUI_TRAY : public wxTaskBarIcon {
public:
    cQOVIX_AGENT_GUI_TRAY();
    ~cQOVIX_AGENT_GUI_TRAY() override;

    // Installs the built-in icon with the tooltip; false when it cannot be
    // shown. Notes whether a tray owned the tray selection at that moment.
    bool icon_set(Display *display, const wxString &tooltip);
    // The icon was installed while a tray was there, and no tray holds the
    // tray selection any more (the toolkit itself cannot tell).
    bool is_icon_lost(Display *display);

    int is_daemon_active();
    wxMenu *CreatePopupMenu() override;

    void evt_menu_prop(wxCommandEvent &event);
    void evt_menu_exit(wxCommandEvent &event);
    void evt_menu_disc(wxCommandEvent &event);
    void evt_left_dclick(wxTaskBarIconEvent &event);

    // Owner window of the tray selection _NET_SYSTEM_TRAY_S<screen> on the
    // given display, 0 when there is none (or no display).
    static unsigned long tray_owner(Display *display);

private:
    int m_tray_seen; // a tray owned the selection when the icon was set

    wxDECLARE_EVENT_TABLE();
};
