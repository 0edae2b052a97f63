/*
 * Creates the About page's controls and arranges them with sizers; the logo comes from XPM data
 * compiled into the program, and the version line starts as a placeholder that the page later
 * replaces.
 */
#include "qovix_agent_gui_prop_about_base.h"

#include <wx/bitmap.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "qovix_agent_about_logo.xpm"

cQOVIX_AGENT_GUI_PROP_ABOUT_BASE::cQOVIX_AGENT_GUI_PROP_ABOUT_BASE(wxWindow *parent,
                                                                   wxWindowID id,
                                                                   const wxPoint &pos,
                                                                   const wxSize &size, long style)
    : wxPanel(parent, id, pos, size, style, "panel")
{
    SetBackgroundColour(wxColour(255, 255, 255));

    wxFlexGridSizer *main = new wxFlexGridSizer(2, 1, 0, 0);
    main->AddGrowableCol(0);
    main->AddGrowableRow(0);
    main->SetFlexibleDirection(wxBOTH);
    // Row 0 is growable and holds a spacer at least 50 pixels high, so all spare height lands
    // above the texts and they sit low on the page.
    main->Add(0, 50, 1, wxEXPAND);

    wxBoxSizer *texts = new wxBoxSizer(wxVERTICAL);
    m_logo = new wxStaticBitmap(this, wxID_ANY, wxBitmap(qovix_agent_about_logo_xpm));
    texts->Add(m_logo, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    m_product_name = new wxStaticText(this, wxID_ANY, "Qovix Host Software");
    texts->Add(m_product_name, 0, wxLEFT | wxRIGHT | wxTOP | wxALIGN_CENTER_HORIZONTAL, 5);
    m_version = new wxStaticText(this, wxID_ANY, "Version TBD");
    texts->Add(m_version, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxALIGN_CENTER_HORIZONTAL, 5);
    m_copyright = new wxStaticText(this, wxID_ANY,
                                   "Copyright (c) Velmarin Corporation. All rights reserved.");
    texts->Add(m_copyright, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    m_names_notice = new wxStaticText(
        this, wxID_ANY,
        "Velmarin and Qovix are registered trademarks of Velmarin Corporation.",
        wxDefaultPosition, wxDefaultSize, wxALIGN_CENTER_HORIZONTAL);
    // Wrapping at 252 pixels breaks the notice into centred lines instead of letting it widen the
    // page.
    m_names_notice->Wrap(252);
    texts->Add(m_names_notice, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    // Row 1 holds the text column, centred across the single growable column.
    main->Add(texts, 1, wxALIGN_CENTER_HORIZONTAL);

    SetSizer(main);
    Layout();
}

cQOVIX_AGENT_GUI_PROP_ABOUT_BASE::~cQOVIX_AGENT_GUI_PROP_ABOUT_BASE()
{
}
