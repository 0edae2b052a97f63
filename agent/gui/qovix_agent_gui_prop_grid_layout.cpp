/*
 * Builds the settings pages' property grid, lays out a grid above a button and help text, and
 * appends read-only rows. qovix_grid_page_layout makes its grid through qovix_grid_create, so
 * every page grid it builds has the same style.
 */
#include "qovix_agent_gui_prop_grid_layout.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "qovix_agent_gui_texts.h"

wxPropertyGrid *qovix_grid_create(wxWindow *parent)
{
    wxPropertyGrid *grid = new wxPropertyGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxPG_STATIC_LAYOUT);
    // OR-ing keeps the extra styles the grid already has.
    grid->SetExtraStyle(grid->GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    return grid;
}

sQOVIX_GRID_PAGE_CTRLS qovix_grid_page_layout(wxPanel *panel, int button_id,
                                              const wxString &button_label,
                                              int button_proportion)
{
    sQOVIX_GRID_PAGE_CTRLS c;
    // Two rows and one column. Row 0, which holds the grid, is the only growable row, so the
    // button row keeps its height when the page resizes.
    wxFlexGridSizer *main = new wxFlexGridSizer(2, 1, 0, 0);
    main->AddGrowableCol(0);
    main->AddGrowableRow(0);
    main->SetFlexibleDirection(wxBOTH);
    main->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    c.grid = qovix_grid_create(panel);
    main->Add(c.grid, 1, wxALL | wxEXPAND, 5);

    // The two columns split the row evenly between the button and the help text.
    wxGridSizer *row = new wxGridSizer(2, 2, 0, 0);
    c.button = new wxButton(panel, button_id, button_label, wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "button");
    row->Add(c.button, button_proportion, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    c.help = qovix_agent_gui_help_text_create(panel, "Why are some fields unavailable?");
    row->Add(c.help, 1, wxALL | wxEXPAND, 5);
    main->Add(row, 1, wxEXPAND, 5);

    panel->SetSizer(main);
    panel->Layout();
    return c;
}

void qovix_grid_row_append(wxPropertyGrid *grid, const char *category, const char *label,
                           const char *name, const wxString &value)
{
    // With a null category, the row lands under whichever category was appended last.
    if (category)
        grid->Append(new wxPropertyCategory(wxGetTranslation(category)));
    wxPGProperty *p = grid->Append(new wxStringProperty(wxGetTranslation(label), name, value));
    p->ChangeFlag(wxPG_PROP_READONLY, true);
}
