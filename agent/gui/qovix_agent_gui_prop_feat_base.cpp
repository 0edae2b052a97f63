/*
 * Creates every control of the Features page and places them. A Security box holds the lock check.
 * A WAN Experience box holds the local cursor and keyboard check, its dependent controls indented
 * beneath and the help text at the bottom. The Apply button sits at the right. Controls that the
 * page's event table routes by id get fixed ids, and the others use wxID_ANY. The page later sets
 * ranges, values and enabled states.
 */
#include "qovix_agent_gui_prop_feat_base.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "qovix_agent_gui_texts.h"

namespace {
constexpr int k_border = 5;
constexpr int k_indent = 22;
constexpr int k_step_lbl_width = 40;
constexpr int k_spd_slider_min_width = 100;
constexpr int k_delay_row_min_width = 210;
constexpr int k_rate_row_min_width = 200;

wxSlider *slider_new(wxWindow *parent)
{
    // Placeholder range 0..100 at 50; the page sets the real range before it sets a value.
    return new wxSlider(parent, wxID_ANY, 50, 0, 100, wxDefaultPosition, wxDefaultSize,
                        wxSL_HORIZONTAL | wxSL_AUTOTICKS);
}

// A label at the end of a repeat slider: exactly 40 pixels wide.
wxStaticText *step_lbl_new(wxWindow *parent, const char *text)
{
    wxStaticText *lbl = new wxStaticText(parent, wxID_ANY, text);
    // Min and max are both set, so the end labels of the two repeat sliders take the same width
    // and the sliders line up.
    lbl->SetMinSize(wxSize(k_step_lbl_width, -1));
    lbl->SetMaxSize(wxSize(k_step_lbl_width, -1));
    return lbl;
}

// One slider row: left label, slider taking the spare width, right label.
wxBoxSizer *slider_row(wxWindow *left, wxSlider *slider, wxWindow *right, int min_width)
{
    wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 0, wxALIGN_CENTER_VERTICAL | wxALL, k_border);
    row->Add(slider, 1, wxALIGN_CENTER_VERTICAL | wxALL, k_border);
    row->Add(right, 0, wxALIGN_CENTER_VERTICAL | wxALL, k_border);
    // Zero means the row gets no minimum width.
    if (min_width > 0)
        row->SetMinSize(wxSize(min_width, -1));
    return row;
}

// A two-column grid whose second column takes the spare width.
wxFlexGridSizer *grid_new()
{
    wxFlexGridSizer *grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    grid->SetFlexibleDirection(wxBOTH);
    return grid;
}
} // namespace

cQOVIX_AGENT_GUI_PROP_FEAT_BASE::cQOVIX_AGENT_GUI_PROP_FEAT_BASE(wxWindow *parent, wxWindowID id,
                                                                 const wxPoint &pos,
                                                                 const wxSize &size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    m_ws_lock_chk = new wxCheckBox(this, wxID_ANY, "Lock host PC upon session termination");
    // A fixed id, so toggling it reaches evt_lcur_lkbd_chk rather than the catch-all checkbox
    // handler.
    m_lcur_lkbd_chk =
        new wxCheckBox(this, QOVIX_FEAT_ID_LCUR_LKBD_CHK, "Enable Local Cursor and Keyboard");
    m_vis_cur_lbl = new wxStaticText(this, wxID_ANY, "Visible Cursor(s):");
    m_vis_cur_choice = new wxChoice(this, QOVIX_FEAT_ID_VIS_CUR_CHOICE);
    m_lcur_spd_lbl = new wxStaticText(this, wxID_ANY, "Local Cursor speed:");
    m_lcur_spd_slow_lbl = new wxStaticText(this, wxID_ANY, "Slow");
    m_lcur_spd_slider = slider_new(this);
    // The speed slider gets its minimum width directly, since its row is given none.
    m_lcur_spd_slider->SetMinSize(wxSize(k_spd_slider_min_width, -1));
    m_lcur_spd_fast_lbl = new wxStaticText(this, wxID_ANY, "Fast");
    m_idle_hide_chk = new wxCheckBox(this, wxID_ANY, "Hide the Local Cursor when idle");
    m_lkbd_repeat_chk = new wxCheckBox(this, QOVIX_FEAT_ID_LKBD_REPEAT_CHK,
                                       "Enable Client Keyboard Repeat Detection");
    m_ltab_chk = new wxCheckBox(this, wxID_ANY, "Enable Local Tablet Driver");
    // The leading blanks indent the repeat labels further under the repeat check.
    m_lkbd_delay_lbl = new wxStaticText(this, wxID_ANY, "      Repeat delay:");
    m_lkbd_delay_long_lbl = step_lbl_new(this, "Long");
    m_lkbd_delay_slider = slider_new(this);
    m_lkbd_delay_short_lbl = step_lbl_new(this, "Short");
    m_lkbd_rate_lbl = new wxStaticText(this, wxID_ANY, "      Repeat rate:");
    m_lkbd_rate_slow_lbl = step_lbl_new(this, "Slow");
    m_lkbd_rate_slider = slider_new(this);
    m_lkbd_rate_fast_lbl = step_lbl_new(this, "Fast");
    m_hlp_txt = qovix_agent_gui_help_text_create(this, "Why is this unavailable?");
    // wxID_APPLY ties the button to the page's Apply handler; it stays disabled until a control
    // changes.
    m_apply_btn = new wxButton(this, wxID_APPLY, "Apply");
    m_apply_btn->Disable();

    wxBoxSizer *top = new wxBoxSizer(wxVERTICAL);

    // The Security box holds only the lock check, which none of the page's enable updates touch.
    wxStaticBoxSizer *security = new wxStaticBoxSizer(wxVERTICAL, this, "Security");
    security->Add(m_ws_lock_chk, 0, wxALL, k_border);
    top->Add(security, 0, wxEXPAND | wxALL, k_border);

    wxFlexGridSizer *cursor_grid = grid_new();
    cursor_grid->Add(m_vis_cur_lbl, 0, wxALIGN_CENTER_VERTICAL | wxALL, k_border);
    cursor_grid->Add(m_vis_cur_choice, 0, wxALL, k_border);
    cursor_grid->Add(m_lcur_spd_lbl, 0, wxALIGN_CENTER_VERTICAL | wxALL, k_border);
    cursor_grid->Add(slider_row(m_lcur_spd_slow_lbl, m_lcur_spd_slider, m_lcur_spd_fast_lbl, 0),
                     1, wxEXPAND, 0);

    wxFlexGridSizer *repeat_grid = grid_new();
    repeat_grid->Add(m_lkbd_delay_lbl, 0, wxALIGN_CENTER_VERTICAL | wxALL, k_border);
    repeat_grid->Add(slider_row(m_lkbd_delay_long_lbl, m_lkbd_delay_slider,
                                m_lkbd_delay_short_lbl, k_delay_row_min_width),
                     1, wxEXPAND, 0);
    repeat_grid->Add(m_lkbd_rate_lbl, 0, wxALIGN_CENTER_VERTICAL | wxALL, k_border);
    repeat_grid->Add(slider_row(m_lkbd_rate_slow_lbl, m_lkbd_rate_slider, m_lkbd_rate_fast_lbl,
                                k_rate_row_min_width),
                     1, wxEXPAND, 0);

    // The dependent controls, indented under the local cursor check.
    wxFlexGridSizer *indent = grid_new();
    // Each row pairs a 22-pixel-wide empty spacer in column 0 with a control in the growable
    // column 1, which produces the indent.
    indent->Add(k_indent, 0);
    // The cursor grid sits in column 1 as a unit, so the visible cursor and speed controls line up
    // in its own two columns.
    indent->Add(cursor_grid, 1, wxEXPAND, 0);
    indent->Add(k_indent, 0);
    indent->Add(m_idle_hide_chk, 0, wxALL, k_border);
    indent->Add(k_indent, 0);
    indent->Add(m_ltab_chk, 0, wxALL, k_border);
    indent->Add(k_indent, 0);
    indent->Add(m_lkbd_repeat_chk, 0, wxALL, k_border);
    indent->Add(k_indent, 0);
    indent->Add(repeat_grid, 1, wxEXPAND, 0);

    wxStaticBoxSizer *wan = new wxStaticBoxSizer(wxVERTICAL, this, "WAN Experience");
    wan->Add(m_lcur_lkbd_chk, 0, wxALL, k_border);
    wan->Add(indent, 0, wxEXPAND, 0);
    // The stretch spacer pushes the help text to the bottom of the box.
    wan->AddStretchSpacer(1);
    wan->Add(m_hlp_txt, 0, wxEXPAND | wxALL, k_border);
    // Proportion 1 lets the WAN box take the page's spare height.
    top->Add(wan, 1, wxEXPAND | wxALL, k_border);

    top->Add(m_apply_btn, 0, wxALIGN_RIGHT | wxALL, k_border);

    SetSizer(top);
    Layout();
}

cQOVIX_AGENT_GUI_PROP_FEAT_BASE::~cQOVIX_AGENT_GUI_PROP_FEAT_BASE()
{
}
