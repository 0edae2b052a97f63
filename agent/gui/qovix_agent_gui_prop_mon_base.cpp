#include "qovix_agent_gui_prop_mon_base.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "qovix_agent_gui_prop_grid_layout.h"
#include "qovix_agent_gui_texts.h"

namespace {

wxGrid *mon_grid_create(wxWindow *parent)
{
    wxGrid *grid = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "grid");
    grid->CreateGrid(4, 5, wxGrid::wxGridSelectCells);
    grid->EnableEditing(true);
    grid->EnableGridLines(true);
    grid->EnableDragGridSize(false);
    grid->SetMargins(0, 0);
    grid->EnableDragColMove(false);
    grid->EnableDragColSize(true);
    grid->SetColLabelSize(30);
    grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    grid->EnableDragRowSize(true);
    grid->SetRowLabelSize(80);
    grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    int points = wxNORMAL_FONT->GetPointSize();
    grid->SetLabelFont(wxFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                              wxFONTWEIGHT_BOLD));
    grid->SetLabelTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    grid->SetDefaultCellFont(wxFont(points, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL,
                                    wxFONTWEIGHT_NORMAL));
    grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    return grid;
}

} // namespace

cQOVIX_AGENT_GUI_PROP_MON_BASE::cQOVIX_AGENT_GUI_PROP_MON_BASE(wxWindow *parent, wxWindowID id,
                                                               const wxPoint &pos,
                                                               const wxSize &size, long style)
    : wxPanel(parent, id, pos, size, style, "panel")
{
    // Two rows by one column, the further items flowing into more rows: the
    // row count is left to the sizer (wx 3.2 asserts on a fixed count that
    // the items outgrow). No row takes the page's spare height: the sizer
    // would stretch the host screen list past its maximum height and push
    // the monitor table down.
    wxFlexGridSizer *main = new wxFlexGridSizer(0, 1, 0, 0);
    main->AddGrowableCol(0);
    main->SetFlexibleDirection(wxBOTH);
    main->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    m_intro_txt = new wxStaticText(
        this, wxID_ANY,
        "Configure the client monitor for each X Window screen. Valid monitor configuration "
        "must be set before the Local Cursor and Keyboard feature can be enabled.",
        wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE, "staticText");
    m_intro_txt->Wrap(490);
    // The control does not resize itself: give it the size of the wrapped text.
    m_intro_txt->InvalidateBestSize();
    m_intro_txt->SetMinSize(m_intro_txt->GetBestSize());
    main->Add(m_intro_txt, 0, wxALL, 5);

    m_prop_grid = qovix_grid_create(this);
    m_prop_grid->SetMinSize(wxSize(-1, 130));
    m_prop_grid->SetMaxSize(wxSize(-1, 130));
    main->Add(m_prop_grid, 1, wxALL | wxEXPAND, 5);

    m_mon_grid = mon_grid_create(this);
    main->Add(m_mon_grid, 0, wxALL, 5);

    wxFlexGridSizer *bottom = new wxFlexGridSizer(1, 2, 0, 0);
    bottom->AddGrowableCol(1);
    bottom->AddGrowableRow(0);
    bottom->SetFlexibleDirection(wxBOTH);
    bottom->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    m_apply_btn = new wxButton(this, QOVIX_AGENT_GUI_MON_APPLY_ID, "Apply", wxDefaultPosition,
                               wxDefaultSize, 0, wxDefaultValidator, "button");
    m_apply_btn->Enable(false);
    bottom->Add(m_apply_btn, 0, wxALL | wxALIGN_RIGHT, 5);

    m_help_btn = qovix_agent_gui_help_text_create(this, "Why are no monitors displayed?");
    bottom->Add(m_help_btn, 1, wxALL | wxEXPAND, 5);

    main->Add(bottom, 1, wxEXPAND, 5);
    SetSizer(main);
    Layout();
}

cQOVIX_AGENT_GUI_PROP_MON_BASE::~cQOVIX_AGENT_GUI_PROP_MON_BASE()
{
}
