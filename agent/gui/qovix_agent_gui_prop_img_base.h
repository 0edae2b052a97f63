// Layout of the settings dialog's Image page: the image quality preference
// slider between smooth motion and a sharp image, its value box, Apply and the
// help text. The constructor only creates and arranges the controls; the
// page's logic lives in the derived class.
#pragma once

#include <wx/panel.h>

class wxStaticText;
class wxSlider;
class wxTextCtrl;
class wxButton;

class cQOVIX_AGENT_GUI_PROP_IMG_BASE : public wxPanel {
public:
    cQOVIX_AGENT_GUI_PROP_IMG_BASE(wxWindow *parent, wxWindowID id = wxID_ANY,
                                   const wxPoint &pos = wxDefaultPosition,
                                   const wxSize &size = wxSize(500, 430),
                                   long style = wxTAB_TRAVERSAL);
    ~cQOVIX_AGENT_GUI_PROP_IMG_BASE() override;

    wxStaticText *m_explanation;
    wxStaticText *m_left_spacer;
    wxStaticText *m_smooth_label;
    wxStaticText *m_sharp_label;
    wxStaticText *m_pref_label;
    wxSlider *m_pref_slider;
    wxTextCtrl *m_pref_value;
    wxStaticText *m_bottom_spacer;
    wxButton *m_apply_btn;
    wxTextCtrl *m_help_btn;
};
