// Layout of the settings dialog's Network page: the grid of the card's
// network values, the Refresh button and the help text. The constructor only
// creates and arranges the controls; the page's logic lives in the derived
// class.
#pragma once

#include <wx/panel.h>

class wxPropertyGrid;
class wxButton;
class wxTextCtrl;

class cQOVIX_AGENT_GUI_PROP_NET_BASE : public wxPanel {
public:
    cQOVIX_AGENT_GUI_PROP_NET_BASE(wxWindow *parent, wxWindowID id = wxID_ANY,
                                   const wxPoint &pos = wxDefaultPosition,
                                   const wxSize &size = wxSize(500, 430),
                                   long style = wxTAB_TRAVERSAL);
    ~cQOVIX_AGENT_GUI_PROP_NET_BASE() override;

    wxPropertyGrid *m_prop_grid;
    wxButton *m_refresh_btn;
    wxTextCtrl *m_help_btn;
};
