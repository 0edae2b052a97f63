#include "qovix_agent_gui_prop_net_base.h"

#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "qovix_agent_gui_texts.h"

cQOVIX_AGENT_GUI_PROP_NET_BASE::cQOVIX_AGENT_GUI_PROP_NET_BASE(wxWindow *parent, wxWindowID id,
                                                               const wxPoint &pos,
                                                               const wxSize &size, long style)
    : wxPanel(parent, id, pos, size, style, "panel")
{
    wxFlexGridSizer *main = new wxFlexGridSizer(2, 1, 0, 0);
    main->AddGrowableCol(0);
    main->AddGrowableRow(0);
    main->SetFlexibleDirection(wxBOTH);
    main->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    m_prop_grid = new wxPropertyGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxPG_STATIC_LAYOUT);
    main->Add(m_prop_grid, 1, wxALL | wxEXPAND, 5);

    wxGridSizer *buttons = new wxGridSizer(2, 2, 0, 0);
    m_refresh_btn = new wxButton(this, 1003, "Refresh", wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "button");
    buttons->Add(m_refresh_btn, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_help_btn = qovix_agent_gui_help_text_create(this, "Why are some fields unavailable?");
    buttons->Add(m_help_btn, 1, wxALL | wxEXPAND, 5);
    main->Add(buttons, 1, wxEXPAND, 5);

    SetSizer(main);
    Layout();
}

cQOVIX_AGENT_GUI_PROP_NET_BASE::~cQOVIX_AGENT_GUI_PROP_NET_BASE()
{
}
