/*
 * Runs the Image page. On dialog init it reads the card's image quality preference through the
 * frame's link and positions the slider. Each slider move redisplays the chosen preference and
 * enables Apply, and Apply sends the preference back. m_img_qual_gui_set records whether the
 * slider has been positioned from the card; until then img_qual_pref_get_gui asks the card instead
 * of reading the slider.
 */
#include "qovix_agent_gui_prop_img.h"

#include <wx/button.h>
#include <wx/event.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "qovix_agent_gui_prop_frame_link.h"
#include "qovix_agent_gui_prop_value_text.h"
#include "qovix_agent_gui_texts.h"
#include "qyra_log.h"

// Id 1005 is the Apply button the base constructor creates; the scroll entry takes every slider
// scroll on the page.
wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP_IMG, cQOVIX_AGENT_GUI_PROP_IMG_BASE)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP_IMG::evt_init_dialog)
    EVT_BUTTON(1005, cQOVIX_AGENT_GUI_PROP_IMG::evt_apply_btn)
    EVT_COMMAND_SCROLL(wxID_ANY, cQOVIX_AGENT_GUI_PROP_IMG::evt_slider_scroll)
wxEND_EVENT_TABLE()

namespace {
// The card's preference; false when it cannot be read.
bool card_pref_read(uint32_t *qual)
{
    cQYRA_QOVIX_LINK *link = qovix_prop_frame_link();
    sQYRA_QOVIX_LINK_IMG_USER_CFG_STRUCT cfg;
    // Fails when there is no frame or link and on any nonzero reply; *qual is then left untouched.
    if (!link || link->img_user_cfg_req_get(&cfg) != 0)
        return false;
    *qual = cfg.qual;
    return true;
}
} // namespace

cQOVIX_AGENT_GUI_PROP_IMG::cQOVIX_AGENT_GUI_PROP_IMG(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_IMG_BASE(parent, wxID_ANY, wxDefaultPosition, wxSize(500, 430),
                                     wxTAB_TRAVERSAL),
      m_img_qual_pref(QOVIX_IMG_QUAL_UNAVAILABLE), m_img_qual_gui_set(0)
{
}

cQOVIX_AGENT_GUI_PROP_IMG::~cQOVIX_AGENT_GUI_PROP_IMG()
{
    m_img_qual_gui_set = 0;
}

void cQOVIX_AGENT_GUI_PROP_IMG::img_ctrl_enable(bool enable)
{
    m_pref_slider->Enable(enable);
    m_smooth_label->Enable(enable);
    m_sharp_label->Enable(enable);
    m_pref_label->Enable(enable);
    m_pref_value->Enable(enable);
    // Apply is disabled whatever enable is, so an initialised page starts with nothing to apply.
    m_pref_slider->SetRange(0, QOVIX_IMG_SLIDER_MAX);
    m_apply_btn->Disable();
}

int cQOVIX_AGENT_GUI_PROP_IMG::img_qual_pref_get_gui()
{
    int pref;
    // Once the slider holds a position from the card, that position is converted to a preference;
    // before that the card is asked, and a failed read gives QOVIX_IMG_QUAL_UNAVAILABLE.
    if (m_img_qual_gui_set) {
        pref = qovix_img_pref_from_pos(m_pref_slider->GetValue());
    } else {
        uint32_t qual;
        if (card_pref_read(&qual)) {
            pref = (int)qual;
        } else {
            pref = QOVIX_IMG_QUAL_UNAVAILABLE;
            QYRA_LOG_DBG("FW doesn't support image quality settings");
        }
    }
    m_img_qual_pref = pref;
    QYRA_LOG_DBG("client image qual pref=%d", pref);
    return pref;
}

void cQOVIX_AGENT_GUI_PROP_IMG::img_qual_pref_set_gui(unsigned pref)
{
    int pos = qovix_img_pos_from_pref(pref);
    QYRA_LOG_DBG("Client img qual pref=%d => GUI img qual pref=%d", (int)pref, pos);
    m_pref_slider->SetValue(pos);
    m_img_qual_gui_set = 1;
    // ChangeValue fills the box without sending a text-change event.
    m_pref_value->ChangeValue(qovix_img_pref_text((int)pref));
}

void cQOVIX_AGENT_GUI_PROP_IMG::help_btn_setup(bool show)
{
    if (!show) {
        m_help_btn->Hide();
        return;
    }
    const char *why = nullptr;
    const char *tip = qovix_agent_gui_link_tip(qovix_prop_frame_link(), &why);
    // The link helper may also return a reason, which is only logged.
    if (why)
        QYRA_LOG_DBG("%s", why);
    m_help_btn->SetToolTip(tip);
    m_help_btn->Show();
    Layout();
}

void cQOVIX_AGENT_GUI_PROP_IMG::evt_init_dialog(wxInitDialogEvent &event)
{
    QYRA_LOG_DBG("IMG EVT_INIT_DIALOG");
    uint32_t qual;
    bool read = card_pref_read(&qual);
    if (!read) {
        QYRA_LOG_DBG("image quality pref not available");
        img_ctrl_enable(false);
    } else {
        img_ctrl_enable(true);
        m_pref_slider->SetRange(0, QOVIX_IMG_SLIDER_MAX);
        m_img_qual_pref = (int)qual;
        img_qual_pref_set_gui(qual);
    }
    // The help text is shown only when the preference could not be read.
    help_btn_setup(!read);
    // Skip lets the default init-dialog processing run as well.
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP_IMG::evt_slider_scroll(wxScrollEvent &)
{
    // Reads the moved slider as a preference and sets that preference back, so the slider and the
    // value box show the same preference.
    img_qual_pref_set_gui((unsigned)img_qual_pref_get_gui());
    m_apply_btn->Enable();
}

void cQOVIX_AGENT_GUI_PROP_IMG::evt_apply_btn(wxCommandEvent &)
{
    int pref = img_qual_pref_get_gui();
    cQYRA_QOVIX_LINK *link = qovix_prop_frame_link();
    // Nothing is sent when the preference is unavailable or there is no link; Apply is disabled
    // either way.
    if (pref != QOVIX_IMG_QUAL_UNAVAILABLE && link) {
        img_qual_pref_set_gui((unsigned)pref);
        // The preference is sent to the card and also stored through the link's cache setter.
        link->img_user_cfg_set((uint32_t)pref);
        link->img_user_cfg_cache_set((uint32_t)pref);
        QYRA_LOG_DBG("end: gui img qual = %d", pref);
    }
    m_apply_btn->Disable();
}
