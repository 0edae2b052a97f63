// Layout of the settings dialog's Monitors page: an explanation line, the
// host screens as a property grid, the client monitors as a table, and a
// button row with Apply and the "Why ...?" help text.
#pragma once

#include <wx/panel.h>

class wxStaticText;
class wxPropertyGrid;
class wxGrid;
class wxButton;
class wxTextCtrl;

// The Monitors page's Apply button.
constexpr int QOVIX_AGENT_GUI_MON_APPLY_ID = 1005;

class cQOVIX_AGENT_GUI_PROP_MON_BASE : public wxPanel {
public:
    cQOVIX_AGENT_GUI_PROP_MON_BASE(wxWindow *parent, wxWindowID id = wxID_ANY,
                                   const wxPoint &pos = wxDefaultPosition,
                                   const wxSize &size = wxSize(500, 430),
                                   long style = wxTAB_TRAVERSAL);
    ~cQOVIX_AGENT_GUI_PROP_MON_BASE() override;

    wxStaticText *m_intro_txt;
    wxPropertyGrid *m_prop_grid;
    wxGrid *m_mon_grid;
    wxButton *m_apply_btn;
    wxTextCtrl *m_help_btn;
};
