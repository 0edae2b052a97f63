// The property grid of the settings pages, and the layout the Statistics and
// Network pages share: a grid that fills the page, above a row holding one
// button and the "Why are some fields unavailable?" help text.
#pragma once

#include <wx/string.h>

class wxPanel;
class wxPropertyGrid;
class wxWindow;
class wxButton;
class wxTextCtrl;

struct sQOVIX_GRID_PAGE_CTRLS {
    wxPropertyGrid *grid;
    wxButton *button;
    wxTextCtrl *help;
};

// A property grid of a settings page: fixed splitter, no margin. It keeps
// receiving idle events, which the application sends only to the windows that
// ask for them: the grid commits an edit when the focus has left it and
// deletes the editors and rows it let go of in its idle handler.
wxPropertyGrid *qovix_grid_create(wxWindow *parent);

// Creates the controls on `panel`, sets its sizer and lays it out. The button
// has the id and label given and takes `button_proportion` of its cell.
sQOVIX_GRID_PAGE_CTRLS qovix_grid_page_layout(wxPanel *panel, int button_id,
                                              const wxString &button_label,
                                              int button_proportion);

// Appends one read-only row (label translated, property name as it stands),
// after a new category when `category` is not null (its title translated).
void qovix_grid_row_append(wxPropertyGrid *grid, const char *category, const char *label,
                           const char *name, const wxString &value);
