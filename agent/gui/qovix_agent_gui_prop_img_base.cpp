/*
 * Creates the Image page's controls and arranges them. A static box holds the explanation, the two
 * end labels, a one-row grid of caption, slider and value box, and a spacer. Below the box sits a
 * row with Apply and the help text. Controls inside the box are children of the box window rather
 * than the panel, as wxStaticBoxSizer expects.
 */
#include "qovix_agent_gui_prop_img_base.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "qovix_agent_gui_texts.h"

cQOVIX_AGENT_GUI_PROP_IMG_BASE::cQOVIX_AGENT_GUI_PROP_IMG_BASE(wxWindow *parent, wxWindowID id,
                                                               const wxPoint &pos,
                                                               const wxSize &size, long style)
    : wxPanel(parent, id, pos, size, style, "panel")
{
    wxBoxSizer *main = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer *box = new wxStaticBoxSizer(wxVERTICAL, this, wxEmptyString);
    wxWindow *boxw = box->GetStaticBox();

    m_explanation = new wxStaticText(
        boxw, wxID_ANY,
        "Adjust the Image Quality Preference slider to favor image sharpness versus smooth "
        "motion during a Qovix session when network bandwidth is limited.");
    // Wraps the explanation at 470 pixels so it fits inside the default 500-pixel-wide page.
    m_explanation->Wrap(470);
    box->Add(m_explanation, 0, wxALL, 5);

    wxBoxSizer *labels = new wxBoxSizer(wxHORIZONTAL);
    // An empty 97-pixel label pushes the end labels right, toward the slider below them.
    m_left_spacer = new wxStaticText(boxw, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxSize(97, -1));
    labels->Add(m_left_spacer, 0, wxALL, 5);
    m_smooth_label = new wxStaticText(boxw, wxID_ANY, "Smoother Motion", wxDefaultPosition,
                                      wxSize(235, -1));
    m_smooth_label->Wrap(0);
    labels->Add(m_smooth_label, 0, wxALL | wxALIGN_BOTTOM, 5);
    m_sharp_label = new wxStaticText(boxw, wxID_ANY, "Sharper Image", wxDefaultPosition,
                                     wxDefaultSize, wxALIGN_RIGHT);
    m_sharp_label->Wrap(0);
    labels->Add(m_sharp_label, 0, wxALL | wxALIGN_BOTTOM, 5);
    box->Add(labels, 0, wxALL, 5);

    // One row of four columns: caption, an empty 0x0 spacer, slider and value box.
    wxFlexGridSizer *grid = new wxFlexGridSizer(1, 4, 0, 0);
    m_pref_label = new wxStaticText(boxw, wxID_ANY, "Image Quality Preference:",
                                    wxDefaultPosition, wxSize(110, 36), wxALIGN_RIGHT);
    grid->Add(m_pref_label, 0, wxALL, 5);
    grid->Add(0, 0, 0, wxALL, 5);
    // Starts at 50 in the range 0..100; the derived page sets the range again before use.
    m_pref_slider = new wxSlider(boxw, wxID_ANY, 50, 0, 100, wxDefaultPosition, wxSize(300, 36),
                                 wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    grid->Add(m_pref_slider, 0, wxALL, 5);
    m_pref_value = new wxTextCtrl(boxw, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                  wxSize(30, -1));
    // 30 pixels hold two digits under GTK 2; GTK 3 pads entries more, so the
    // box is widened to show "100" whole.
    int fit = m_pref_value->GetSizeFromTextSize(m_pref_value->GetTextExtent("100").x).x;
    // Only ever widens the box; where 30 pixels already fit "100", the fixed width stays.
    if (fit > 30)
        m_pref_value->SetMinSize(wxSize(fit, -1));
    grid->Add(m_pref_value, 0, wxALL, 5);
    box->Add(grid, 0, wxALL, 5);

    // A 210-pixel empty label reserves height in the box below the slider.
    m_bottom_spacer = new wxStaticText(boxw, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                       wxSize(-1, 210));
    box->Add(m_bottom_spacer, 0, wxALL, 5);
    main->Add(box, 0, wxALL | wxEXPAND, 5);

    wxBoxSizer *bottom = new wxBoxSizer(wxHORIZONTAL);
    // Id 1005 is the id the derived page's event table binds to Apply.
    m_apply_btn = new wxButton(this, 1005, "Apply");
    bottom->Add(m_apply_btn, 0, wxALL, 5);
    m_help_btn = qovix_agent_gui_help_text_create(this, "Why are some fields unavailable?");
    // Proportion 1 lets the help text take the row's width left after Apply.
    bottom->Add(m_help_btn, 1, wxALL | wxEXPAND, 5);
    main->Add(bottom, 0, wxALL | wxEXPAND, 5);

    SetSizer(main);
    Layout();
}

cQOVIX_AGENT_GUI_PROP_IMG_BASE::~cQOVIX_AGENT_GUI_PROP_IMG_BASE()
{
}
