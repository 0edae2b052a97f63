// The settings dialog's Features page: workstation lock, and for the client
// connected now the local cursor and keyboard, visible cursors, cursor speed
// and idle hiding, keyboard repeat and the local tablet. The frame reads the
// page's state when it sends these settings to the card.
#pragma once

#include <cstdint>
#include <string>

#include "qovix_agent_gui_prop_feat_base.h"

class wxInitDialogEvent;
class wxCloseEvent;
class wxCommandEvent;
class wxScrollEvent;
class cQOVIX_AGENT_GUI;
class cQYRA_QOVIX_LINK;
class cQYRA_CFG;
struct sQOVIX_FEAT_REPEAT;

class cQOVIX_AGENT_GUI_PROP_FEAT : public cQOVIX_AGENT_GUI_PROP_FEAT_BASE {
public:
    explicit cQOVIX_AGENT_GUI_PROP_FEAT(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP_FEAT() override;

    // Handlers.
    void evt_apply_btn(wxCommandEvent &event);
    void evt_lcur_lkbd_chk(wxCommandEvent &event);
    void evt_ctrl_changed(wxCommandEvent &event);
    void evt_ctrl_changed(wxScrollEvent &event);
    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_close(wxCloseEvent &event);

    // What the frame reads and sets.
    int lcur_spd_get_gui();
    bool lcur_spd_ctrl_is_enabled();
    void lkbd_delay_set(uint16_t delay);
    void lkbd_rate_set(uint16_t rate);
    void client_kbd_settings_avail_set(int status);
    // The repeat delay and rate to send: -1 when the client's repeat is off.
    int lkbd_delay_get();
    int lkbd_rate_get();
    // The connected client's visible cursor setting, 0..2 (an invalid stored
    // value gives 1, "Remote").
    int cur_visibility_get_reg();
    void init_dialog_lcur_lkbd();

    // Page-internal operations.
    void ws_lock_ctrl_init();
    void lcur_spd_ctrl_enable(bool enable);
    void lkbd_repeat_ctrl_enable(bool enable);
    void lkbd_delay_set_gui(unsigned delay);
    void lkbd_rate_set_gui(unsigned rate);
    unsigned lkbd_delay_get_gui();
    unsigned lkbd_rate_get_gui();
    void lcur_lkbd_ctrl_update();
    void lcur_hlp_btn_setup(bool show);

    int m_lkbd_delay_gui_set;
    int m_lkbd_rate_gui_set;
    unsigned m_lkbd_delay; // 16-bit value; 0xFFFF unknown or repeat off
    unsigned m_lkbd_rate;
    int m_client_kbd_setting_avail;

private:
    cQOVIX_AGENT_GUI *frame();
    // The connected client's MAC text from a fresh read of the session link
    // (empty when the read fails).
    std::string client_mac();
    int is_screen_cfg_ok();
    void vis_cur_ctrl_enable(bool enable);
    // Everything that depends on the local cursor and keyboard check.
    void dependent_ctrls_disable();
    // The visible cursor item the choice shows for the stored setting: a
    // stored "Local" on a host that cannot hide its cursor shows "Remote".
    int cur_visibility_shown();
    // Both repeat sliders: their ranges and positions from the values held.
    void lkbd_sliders_position();
    // Enables the idle hide check when the card can hide an idle cursor and
    // the visible cursor item is not "Remote".
    void idle_hide_ctrl_update(int vis);
    // The help text's tooltip: why the local cursor and keyboard is unavailable.
    const char *hlp_tip_choose();
    // The client's ClientKeyboardRepeatEnable.
    int repeat_en_get(const std::string &mac);
    // What the delay and rate operations share.
    int repeat_get(const sQOVIX_FEAT_REPEAT &r, const char *func);
    void repeat_set_gui(const sQOVIX_FEAT_REPEAT &r, unsigned value, const char *func);
    unsigned repeat_get_gui(const sQOVIX_FEAT_REPEAT &r, const char *func);
    // Per-client settings written by Apply.
    void apply_client_settings(const char *mac, bool store);

    wxDECLARE_EVENT_TABLE();
};
