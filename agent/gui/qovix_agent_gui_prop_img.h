// The settings dialog's Image page: the card's image quality preference
// (0 smoothest motion .. 100 sharpest image) in 21 steps, sent on Apply.
#pragma once

#include "qovix_agent_gui_prop_img_base.h"

class wxInitDialogEvent;
class wxCommandEvent;
class wxScrollEvent;

// The preference when the card could not be asked.
constexpr int QOVIX_IMG_QUAL_UNAVAILABLE = 101;

class cQOVIX_AGENT_GUI_PROP_IMG : public cQOVIX_AGENT_GUI_PROP_IMG_BASE {
public:
    explicit cQOVIX_AGENT_GUI_PROP_IMG(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP_IMG() override;

    void img_ctrl_enable(bool enable);
    // The preference to send: the slider's once it has been positioned from
    // the card, else the card's; QOVIX_IMG_QUAL_UNAVAILABLE when it cannot be
    // asked.
    int img_qual_pref_get_gui();
    void img_qual_pref_set_gui(unsigned pref);
    void help_btn_setup(bool show);

    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_slider_scroll(wxScrollEvent &event);
    void evt_apply_btn(wxCommandEvent &event);

    int m_img_qual_pref;
    int m_img_qual_gui_set;

private:
    wxDECLARE_EVENT_TABLE();
};
