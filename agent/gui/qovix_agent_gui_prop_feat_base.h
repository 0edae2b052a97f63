// Layout of the settings dialog's Features page: the constructor only creates
// and arranges the controls; the page's logic lives in the derived class.
#pragma once

#include <wx/panel.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

// Control ids the page's event table names.
constexpr int QOVIX_FEAT_ID_LCUR_LKBD_CHK = 1000;
constexpr int QOVIX_FEAT_ID_VIS_CUR_CHOICE = 1001;
constexpr int QOVIX_FEAT_ID_LKBD_REPEAT_CHK = 1002;

class cQOVIX_AGENT_GUI_PROP_FEAT_BASE : public wxPanel {
public:
    cQOVIX_AGENT_GUI_PROP_FEAT_BASE(wxWindow *parent, wxWindowID id = wxID_ANY,
                                    const wxPoint &pos = wxDefaultPosition,
                                    const wxSize &size = wxSize(500, 430),
                                    long style = wxTAB_TRAVERSAL);
    ~cQOVIX_AGENT_GUI_PROP_FEAT_BASE() override;

    wxCheckBox *m_ws_lock_chk;
    wxCheckBox *m_lcur_lkbd_chk;
    wxStaticText *m_vis_cur_lbl;
    wxChoice *m_vis_cur_choice;
    wxStaticText *m_lcur_spd_lbl;
    wxStaticText *m_lcur_spd_slow_lbl;
    wxSlider *m_lcur_spd_slider;
    wxStaticText *m_lcur_spd_fast_lbl;
    wxCheckBox *m_idle_hide_chk;
    wxCheckBox *m_lkbd_repeat_chk;
    wxCheckBox *m_ltab_chk;
    wxStaticText *m_lkbd_delay_lbl;
    wxStaticText *m_lkbd_delay_long_lbl;
    wxSlider *m_lkbd_delay_slider;
    wxStaticText *m_lkbd_delay_short_lbl;
    wxStaticText *m_lkbd_rate_lbl;
    wxStaticText *m_lkbd_rate_slow_lbl;
    wxSlider *m_lkbd_rate_slider;
    wxStaticText *m_lkbd_rate_fast_lbl;
    wxTextCtrl *m_hlp_txt;
    wxButton *m_apply_btn;
};
