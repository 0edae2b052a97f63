/*
 * Drives the Features page. On each dialog init it reads the frame's settings, the per-client
 * configuration keyed by the connected client's MAC text, and the card link's capability reports.
 * It then fills and enables the controls inherited from the base layout. A control change only
 * enables Apply, and the two main checks also re-run lcur_lkbd_ctrl_update. Apply stores the lock
 * setting globally and the per-client keys when the MAC text is valid, pushes repeat rates to the
 * card and leaves the rest to the frame. Delay and rate share one code path through a table of
 * member pointers.
 */
#include "qovix_agent_gui_prop_feat.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/event.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "qovix_agent.h"
#include "qovix_agent_gui.h"
#include "qovix_agent_gui_prop_feat_rules.h"
#include "qovix_agent_gui_prop_mon.h"
#include "qovix_agent_gui_texts.h"
#include "qyra_cfg.h"
#include "qyra_log.h"
#include "qyra_qovix_link.h"

// One of the two keyboard repeat values (delay, rate): its slider, its flag,
// the value held, its mapping and its settings key.
struct sQOVIX_FEAT_REPEAT {
    const char *name; // in the log lines: "delay" or "rate"
    // Pointer to the slider member in the base layout, so one function can move either slider.
    wxSlider *cQOVIX_AGENT_GUI_PROP_FEAT_BASE::*slider;
    // Becomes 1 once repeat_set_gui has positioned this slider; from then on repeat_get_gui reads
    // the slider.
    int cQOVIX_AGENT_GUI_PROP_FEAT::*gui_set;
    unsigned cQOVIX_AGENT_GUI_PROP_FEAT::*value;
    // Map between the 16-bit value held and a slider position, in both directions.
    int (*to_pos)(unsigned value);
    unsigned (*to_value)(int pos);
    // Reads the per-client stored value, used when the card cannot report live repeat settings.
    void (cQYRA_CFG::*cfg_get)(const char *mac, int *out);
    bool is_delay; // which of the client's two values
};

namespace {
// Held value meaning unknown or repeat off; it lies in the 16-bit range the card link uses.
constexpr unsigned k_repeat_unknown = 0xFFFF;
constexpr int k_vis_local_and_remote = 0;
constexpr int k_vis_remote = 1;
constexpr int k_vis_local = 2;
// Indexed by the k_vis_ values, and the choice's selection index is what gets stored, so this
// order must not change. The third item is appended only when the host can hide its cursor.
const char *const k_vis_items[] = {"Local and Remote", "Remote", "Local"};

const sQOVIX_FEAT_REPEAT k_delay = {
    "delay",
    &cQOVIX_AGENT_GUI_PROP_FEAT_BASE::m_lkbd_delay_slider,
    &cQOVIX_AGENT_GUI_PROP_FEAT::m_lkbd_delay_gui_set,
    &cQOVIX_AGENT_GUI_PROP_FEAT::m_lkbd_delay,
    qovix_feat_delay_to_pos,
    qovix_feat_pos_to_delay,
    &cQYRA_CFG::get_repeat_delay_setting,
    true,
};

const sQOVIX_FEAT_REPEAT k_rate = {
    "rate",
    &cQOVIX_AGENT_GUI_PROP_FEAT_BASE::m_lkbd_rate_slider,
    &cQOVIX_AGENT_GUI_PROP_FEAT::m_lkbd_rate_gui_set,
    &cQOVIX_AGENT_GUI_PROP_FEAT::m_lkbd_rate,
    qovix_feat_rate_to_pos,
    qovix_feat_pos_to_rate,
    &cQYRA_CFG::get_repeat_rate_setting,
    false,
};

// A capability or call result counts as available only for QYRA_STATUS_OK; any other status, not
// ready included, reads as unavailable.
bool avail(int status)
{
    return status == QYRA_STATUS_OK;
}

void enable_all(std::initializer_list<wxWindow *> windows, bool enable)
{
    for (wxWindow *w : windows)
        w->Enable(enable);
}
} // namespace

// The table is searched top down and stops at the first handler that does not skip. The two
// checkbox ids routed to evt_lcur_lkbd_chk must therefore stay above the wxID_ANY checkbox row.
// All other checkbox, choice and slider events only enable Apply.
wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP_FEAT, cQOVIX_AGENT_GUI_PROP_FEAT_BASE)
    EVT_BUTTON(wxID_APPLY, cQOVIX_AGENT_GUI_PROP_FEAT::evt_apply_btn)
    EVT_CHECKBOX(QOVIX_FEAT_ID_LCUR_LKBD_CHK, cQOVIX_AGENT_GUI_PROP_FEAT::evt_lcur_lkbd_chk)
    EVT_CHECKBOX(QOVIX_FEAT_ID_LKBD_REPEAT_CHK, cQOVIX_AGENT_GUI_PROP_FEAT::evt_lcur_lkbd_chk)
    EVT_CHOICE(QOVIX_FEAT_ID_VIS_CUR_CHOICE, cQOVIX_AGENT_GUI_PROP_FEAT::evt_ctrl_changed)
    EVT_CHECKBOX(wxID_ANY, cQOVIX_AGENT_GUI_PROP_FEAT::evt_ctrl_changed)
    EVT_CHOICE(wxID_ANY, cQOVIX_AGENT_GUI_PROP_FEAT::evt_ctrl_changed)
    EVT_SCROLL(cQOVIX_AGENT_GUI_PROP_FEAT::evt_ctrl_changed)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP_FEAT::evt_init_dialog)
    EVT_CLOSE(cQOVIX_AGENT_GUI_PROP_FEAT::evt_close)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_PROP_FEAT::cQOVIX_AGENT_GUI_PROP_FEAT(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_FEAT_BASE(parent, wxID_ANY, wxDefaultPosition, wxSize(500, 430),
                                      wxTAB_TRAVERSAL),
      m_lkbd_delay_gui_set(0), m_lkbd_rate_gui_set(0), m_lkbd_delay(k_repeat_unknown),
      m_lkbd_rate(k_repeat_unknown), m_client_kbd_setting_avail(QYRA_STATUS_NOT_READY)
{
    // Both held repeat values start unknown, and the client's keyboard report starts as not ready.
    // Until client_kbd_settings_avail_set reports QYRA_STATUS_OK, an Apply with repeat on also
    // stores the repeat values per client.
    QYRA_LOG_DBG("lkbd delay=%d, rate=%d", (int)m_lkbd_delay, (int)m_lkbd_rate);
}

cQOVIX_AGENT_GUI_PROP_FEAT::~cQOVIX_AGENT_GUI_PROP_FEAT()
{
    QYRA_LOG_DBG("end");
}

// ---------------------------------------------------------------- helpers

cQOVIX_AGENT_GUI *cQOVIX_AGENT_GUI_PROP_FEAT::frame()
{
    // Null when no application object exists, which is why callers test the frame before use.
    return wxTheApp ? wxGetApp().m_frame : nullptr;
}

std::string cQOVIX_AGENT_GUI_PROP_FEAT::client_mac()
{
    char mac[QOVIX_AGENT_GUI_MAC_SIZE];
    cQOVIX_AGENT_GUI *f = frame();
    // With no frame a null link is passed; the MAC text is read again on every call rather than
    // kept.
    qovix_agent_gui_sess_get(f ? f->get_qovix_link() : nullptr, mac, nullptr);
    return mac;
}

int cQOVIX_AGENT_GUI_PROP_FEAT::is_screen_cfg_ok()
{
    cQOVIX_AGENT_GUI *f = frame();
    cQOVIX_AGENT_GUI_PROP_MON *mon = f ? f->m_prop_sheet.get_page_mon() : nullptr;
    return mon ? mon->is_screen_cfg_ok() : 0;
}

void cQOVIX_AGENT_GUI_PROP_FEAT::vis_cur_ctrl_enable(bool enable)
{
    enable_all({m_vis_cur_lbl, m_vis_cur_choice}, enable);
}

void cQOVIX_AGENT_GUI_PROP_FEAT::lcur_spd_ctrl_enable(bool enable)
{
    enable_all({m_lcur_spd_lbl, m_lcur_spd_slow_lbl, m_lcur_spd_slider, m_lcur_spd_fast_lbl},
               enable);
}

void cQOVIX_AGENT_GUI_PROP_FEAT::lkbd_repeat_ctrl_enable(bool enable)
{
    enable_all({m_lkbd_delay_lbl, m_lkbd_delay_long_lbl, m_lkbd_delay_slider,
                m_lkbd_delay_short_lbl, m_lkbd_rate_lbl, m_lkbd_rate_slow_lbl, m_lkbd_rate_slider,
                m_lkbd_rate_fast_lbl},
               enable);
}

// Everything that depends on the local cursor and keyboard check.
void cQOVIX_AGENT_GUI_PROP_FEAT::dependent_ctrls_disable()
{
    vis_cur_ctrl_enable(false);
    lcur_spd_ctrl_enable(false);
    m_idle_hide_chk->Disable();
    m_ltab_chk->Disable();
    m_lkbd_repeat_chk->Disable();
    lkbd_repeat_ctrl_enable(false);
}

int cQOVIX_AGENT_GUI_PROP_FEAT::cur_visibility_shown()
{
    int vis = cur_visibility_get_reg();
    cQOVIX_AGENT_GUI *f = frame();
    // When the host cannot hide its cursor the choice has only two items, so a stored 2 (Local)
    // would select nothing and 1 (Remote) is shown instead. The stored value itself is left
    // unchanged.
    if (vis == k_vis_local && !(f && f->is_cursor_hide_supported())) {
        QYRA_LOG_DBG("'Local' needs a host cursor that can be hidden, showing 'Remote'");
        return k_vis_remote;
    }
    return vis;
}

void cQOVIX_AGENT_GUI_PROP_FEAT::idle_hide_ctrl_update(int vis)
{
    cQOVIX_AGENT_GUI *f = frame();
    bool can_hide = f && avail(f->get_qovix_link()->lcur_idle_hide_avail());
    m_idle_hide_chk->Enable(can_hide && vis != k_vis_remote);
}

void cQOVIX_AGENT_GUI_PROP_FEAT::lkbd_sliders_position()
{
    // Range before value: the sliders are built with a 0..100 range, so setting the position first
    // could clamp it to that old range.
    m_lkbd_delay_slider->SetRange(0, QOVIX_FEAT_DELAY_POS_MAX);
    lkbd_delay_set_gui(m_lkbd_delay);
    m_lkbd_rate_slider->SetRange(0, QOVIX_FEAT_RATE_POS_MAX);
    lkbd_rate_set_gui(m_lkbd_rate);
}

// ---------------------------------------------------------------- handlers

void cQOVIX_AGENT_GUI_PROP_FEAT::evt_ctrl_changed(wxCommandEvent &)
{
    // Nothing is stored on a change; the control only makes Apply available.
    m_apply_btn->Enable();
}

void cQOVIX_AGENT_GUI_PROP_FEAT::evt_ctrl_changed(wxScrollEvent &)
{
    m_apply_btn->Enable();
}

void cQOVIX_AGENT_GUI_PROP_FEAT::evt_lcur_lkbd_chk(wxCommandEvent &)
{
    // The two main checks decide which dependent controls are usable, so the enabled states are
    // recomputed first.
    lcur_lkbd_ctrl_update();
    m_apply_btn->Enable();
}

void cQOVIX_AGENT_GUI_PROP_FEAT::evt_init_dialog(wxInitDialogEvent &event)
{
    QYRA_LOG_DBG("FEAT EVT_INIT_DIALOG");
    ws_lock_ctrl_init();
    init_dialog_lcur_lkbd();
    // Disabled after loading because the controls now match the stored state; a later change
    // re-enables it.
    m_apply_btn->Disable();
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP_FEAT::evt_close(wxCloseEvent &event)
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP_FEAT::ws_lock_ctrl_init()
{
    cQOVIX_AGENT_GUI *f = frame();
    // The lock setting is global, not per client, and the check is left as shown when no frame
    // exists.
    if (f)
        m_ws_lock_chk->SetValue(f->get_cfg()->get_ws_lock());
}

// ---------------------------------------------------------------- frame's calls

int cQOVIX_AGENT_GUI_PROP_FEAT::lcur_spd_get_gui()
{
    return m_lcur_spd_slider->GetValue();
}

bool cQOVIX_AGENT_GUI_PROP_FEAT::lcur_spd_ctrl_is_enabled()
{
    return m_lcur_spd_slider->IsThisEnabled();
}

void cQOVIX_AGENT_GUI_PROP_FEAT::lkbd_delay_set(uint16_t delay)
{
    // Only the held value changes; the slider moves at the next lkbd_sliders_position.
    m_lkbd_delay = delay;
}

void cQOVIX_AGENT_GUI_PROP_FEAT::lkbd_rate_set(uint16_t rate)
{
    m_lkbd_rate = rate;
}

void cQOVIX_AGENT_GUI_PROP_FEAT::client_kbd_settings_avail_set(int status)
{
    // apply_client_settings compares this with QYRA_STATUS_OK; any other status makes Apply also
    // store the repeat values.
    m_client_kbd_setting_avail = status;
    QYRA_LOG_DBG("Setting m_client_kbd_setting_avail=%d", status);
}

int cQOVIX_AGENT_GUI_PROP_FEAT::repeat_en_get(const std::string &mac)
{
    cQOVIX_AGENT_GUI *f = frame();
    int en = 0;
    if (f)
        f->get_cfg()->get_repeat_en_setting(mac.c_str(), &en);
    return en;
}

int cQOVIX_AGENT_GUI_PROP_FEAT::repeat_get(const sQOVIX_FEAT_REPEAT &r, const char *func)
{
    // Repeat off gives -1 even when a value is held. Otherwise the held value goes out as it is,
    // which is still 0xFFFF if it was never learned.
    if (!repeat_en_get(client_mac())) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "repeat disabled - client keyboard %s=%d",
                       r.name, (int)k_repeat_unknown);
        return -1;
    }
    int value = (int)(this->*r.value);
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "client keyboard %s=%d", r.name, value);
    return value;
}

int cQOVIX_AGENT_GUI_PROP_FEAT::lkbd_delay_get()
{
    return repeat_get(k_delay, __func__);
}

int cQOVIX_AGENT_GUI_PROP_FEAT::lkbd_rate_get()
{
    return repeat_get(k_rate, __func__);
}

int cQOVIX_AGENT_GUI_PROP_FEAT::cur_visibility_get_reg()
{
    cQOVIX_AGENT_GUI *f = frame();
    int vis = k_vis_local_and_remote;
    if (f)
        f->get_cfg()->get_lcur_vis_setting(client_mac().c_str(), &vis);
    // Example: a stored 5 fails the 0..2 test, is logged and becomes 1, Remote.
    if (vis >= k_vis_local_and_remote && vis <= k_vis_local)
        return vis;
    QYRA_LOG_ERR("Value %d assigned to vis cursor state because reg key %d is invalid, using "
                 "'Remote'",
                 k_vis_remote, vis);
    return k_vis_remote;
}

// ---------------------------------------------------------------- repeat sliders

void cQOVIX_AGENT_GUI_PROP_FEAT::repeat_set_gui(const sQOVIX_FEAT_REPEAT &r, unsigned value,
                                              const char *func)
{
    int pos = r.to_pos(value);
    (this->*r.slider)->SetValue(pos);
    // From here on repeat_get_gui reads this slider instead of asking the card or the stored
    // configuration.
    this->*r.gui_set = 1;
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "Client keyboard %s=%d => GUI keyboard %s=%d",
                   r.name, (int)value, r.name, pos);
}

void cQOVIX_AGENT_GUI_PROP_FEAT::lkbd_delay_set_gui(unsigned delay)
{
    repeat_set_gui(k_delay, delay, __func__);
}

void cQOVIX_AGENT_GUI_PROP_FEAT::lkbd_rate_set_gui(unsigned rate)
{
    repeat_set_gui(k_rate, rate, __func__);
}

unsigned cQOVIX_AGENT_GUI_PROP_FEAT::repeat_get_gui(const sQOVIX_FEAT_REPEAT &r, const char *func)
{
    // The result is also written back into the held member, so a later repeat_get returns the same
    // value.
    unsigned &held = this->*r.value;
    cQOVIX_AGENT_GUI *f = frame();
    std::string mac = client_mac();
    // The sources are tried in order: repeat off gives 0xFFFF, and a slider already positioned
    // gives its mapped value. Otherwise the card's live pair is used, and if that fails, the
    // stored per-client value.
    if (!repeat_en_get(mac)) {
        held = k_repeat_unknown;
    } else if (this->*r.gui_set) {
        held = r.to_value((this->*r.slider)->GetValue());
    } else {
        uint16_t delay = 0, rate = 0;
        if (f && f->get_qovix_link()->lkbd_repeat_rates_get(&delay, &rate) == QYRA_STATUS_OK) {
            held = r.is_delay ? delay : rate;
            qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "using client keyboard repeat %s setting %d",
                           r.name, (int)held);
        } else {
            int stored = 0;
            if (f)
                (f->get_cfg()->*r.cfg_get)(mac.c_str(), &stored);
            // The stored int is cut to 16 bits; with no frame it stays 0.
            held = (uint16_t)stored;
            qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func,
                           "using registry keyboard repeat %s setting %d", r.name, (int)held);
        }
    }
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "client keyboard %s=%d", r.name, (int)held);
    return held;
}

unsigned cQOVIX_AGENT_GUI_PROP_FEAT::lkbd_delay_get_gui()
{
    return repeat_get_gui(k_delay, __func__);
}

unsigned cQOVIX_AGENT_GUI_PROP_FEAT::lkbd_rate_get_gui()
{
    return repeat_get_gui(k_rate, __func__);
}

// ---------------------------------------------------------------- initialisation

void cQOVIX_AGENT_GUI_PROP_FEAT::init_dialog_lcur_lkbd()
{
    cQOVIX_AGENT_GUI *f = frame();
    if (!f) {
        QYRA_LOG_ERR("no main frame");
        return;
    }
    cQYRA_QOVIX_LINK *link = f->get_qovix_link();
    std::string mac = client_mac();

    // Check values are loaded before any availability test, so even disabled controls show the
    // stored state.
    m_lcur_lkbd_chk->SetValue(f->client_lcur_lkbd_en_get() != 0);
    m_idle_hide_chk->SetValue(f->client_lcur_fade_get() != 0);
    m_ltab_chk->SetValue(f->client_ltab_en_get() != 0);
    m_lkbd_repeat_chk->SetValue(repeat_en_get(mac) != 0);

    int topo_ok = f->is_mon_info_ok();
    int screen_cfg_ok = is_screen_cfg_ok();
    // All three must hold: the card reports the feature, the Monitors page accepts the screen
    // configuration, and the frame's monitor information is valid. Otherwise everything is
    // disabled and the help text is shown.
    if (!avail(link->lcur_lkbd_avail()) || !screen_cfg_ok || !topo_ok) {
        QYRA_LOG_DBG("local cursor and keyboard not available: topo_ok=%d screen_cfg_ok=%d",
                     topo_ok, screen_cfg_ok);
        m_lcur_lkbd_chk->Disable();
        dependent_ctrls_disable();
        lcur_hlp_btn_setup(true);
        return;
    }
    QYRA_LOG_DBG("local cursor and keyboard available");
    lcur_hlp_btn_setup(false);

    // The main check can be changed only when the card lets the local cursor be disabled; its
    // value was set above either way.
    m_lcur_lkbd_chk->Enable(avail(link->lcur_disable_avail()));

    if (!avail(link->lcur_shape_bmp_send_avail())) {
        QYRA_LOG_DBG("cannot send local cursor shapes");
        vis_cur_ctrl_enable(false);
        m_idle_hide_chk->Disable();
        m_ltab_chk->Disable();
    } else {
        vis_cur_ctrl_enable(true);
        // The choice is rebuilt on every init, with two or three items depending on whether the
        // host can hide its cursor.
        m_vis_cur_choice->Clear();
        int items = f->is_cursor_hide_supported() ? 3 : 2;
        for (int i = 0; i < items; i++)
            m_vis_cur_choice->Append(k_vis_items[i]);
        int vis = cur_visibility_shown();
        m_vis_cur_choice->SetSelection(vis);
        Layout(); // the choice's width follows its items
        idle_hide_ctrl_update(vis);
        // Here the tablet check needs only the kernel version test; lcur_lkbd_ctrl_update below
        // also requires the link's own report for it.
        m_ltab_chk->Enable(f->get_cfg()->is_kernel_version_equal_or_newer(2, 6, 30));
    }

    if (!avail(link->lkbd_client_auto_repeat_avail())) {
        QYRA_LOG_DBG("local keyboard repeat not available");
        m_lkbd_repeat_chk->Disable();
        lkbd_repeat_ctrl_enable(false);
    } else {
        m_lkbd_repeat_chk->Enable();
        // The sliders are positioned only when repeat detection is on; otherwise they stay
        // disabled at their previous positions.
        if (m_lkbd_repeat_chk->GetValue())
            lkbd_sliders_position();
        else
            lkbd_repeat_ctrl_enable(false);
    }

    uint32_t speed = 0;
    // Both the capability and an actual read are required, and the slider then shows the speed the
    // card returned.
    if (!avail(link->lcur_spd_avail()) || !avail(link->lcur_spd_get(&speed))) {
        QYRA_LOG_DBG("local cursor speed not available");
        lcur_spd_ctrl_enable(false);
    } else {
        lcur_spd_ctrl_enable(true);
        m_lcur_spd_slider->SetRange(QOVIX_FEAT_SPEED_MIN, QOVIX_FEAT_SPEED_MAX);
        m_lcur_spd_slider->SetValue((int)speed);
    }

    // Runs last so that the main check's value overrides the enables above: when it is unchecked,
    // every dependent control ends disabled.
    lcur_lkbd_ctrl_update();
}

void cQOVIX_AGENT_GUI_PROP_FEAT::lcur_lkbd_ctrl_update()
{
    cQOVIX_AGENT_GUI *f = frame();
    if (!f) {
        QYRA_LOG_ERR("no main frame");
        return;
    }
    cQYRA_QOVIX_LINK *link = f->get_qovix_link();
    // This branch only enables, so a group the card does not support keeps the state init gave it.
    // The repeat sliders are enabled and repositioned whenever the card supports repeat.
    if (m_lcur_lkbd_chk->GetValue()) {
        if (avail(link->lcur_shape_bmp_send_avail()))
            vis_cur_ctrl_enable(true);
        if (avail(link->lcur_spd_avail()))
            lcur_spd_ctrl_enable(true);
        idle_hide_ctrl_update(cur_visibility_shown());
        m_ltab_chk->Enable(avail(link->zumi_avail()) &&
                           f->get_cfg()->is_kernel_version_equal_or_newer(2, 6, 30));
        if (avail(link->lkbd_client_auto_repeat_avail())) {
            m_lkbd_repeat_chk->Enable();
            lkbd_repeat_ctrl_enable(true);
            lkbd_sliders_position();
        }
    } else {
        dependent_ctrls_disable();
    }
    QYRA_LOG_DBG("end");
}

// ---------------------------------------------------------------- Apply

void cQOVIX_AGENT_GUI_PROP_FEAT::evt_apply_btn(wxCommandEvent &)
{
    cQOVIX_AGENT_GUI *f = frame();
    if (!f) {
        QYRA_LOG_ERR("no main frame");
        return;
    }
    f->get_cfg()->set_ws_lock(m_ws_lock_chk->GetValue());

    // Per-client keys go to the group of the client's MAC text; without a
    // usable one only the global keys are stored.
    std::string mac = client_mac();
    bool store = cQYRA_CFG::is_client_mac_ok(mac.c_str());
    if (!store)
        QYRA_LOG_INFO("no valid client MAC text: only the global settings are stored");
    apply_client_settings(mac.c_str(), store);

    // Sending is left to the frame, which is told whether its monitor information is valid.
    f->lcur_lkbd_settings_send(f->is_mon_info_ok());
    m_apply_btn->Disable();
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI_PROP_FEAT::apply_client_settings(const char *mac, bool store)
{
    cQOVIX_AGENT_GUI *f = frame();
    // Reached only from evt_apply_btn after its frame check, so the frame is not tested again
    // here.
    cQYRA_CFG *cfg = f->get_cfg();
    cQYRA_QOVIX_LINK *link = f->get_qovix_link();

    // Only enabled controls are written, so values shown in disabled controls never overwrite
    // stored ones.
    if (m_lcur_lkbd_chk->IsThisEnabled()) {
        QYRA_LOG_DBG("local cursor/keyboard enable '%d'", (int)m_lcur_lkbd_chk->GetValue());
        if (store)
            cfg->set_lcur_lkbd_en_setting(mac, m_lcur_lkbd_chk->GetValue());
    }

    // No selection (-1) is never stored.
    int vis = m_vis_cur_choice->GetSelection();
    if (m_vis_cur_choice->IsThisEnabled() && vis != wxNOT_FOUND) {
        if (store)
            cfg->set_lcur_vis_setting(mac, (unsigned)vis);
        // Re-evaluated with the newly chosen item, so picking Remote disables idle hide at once.
        idle_hide_ctrl_update(vis);
    }

    if (m_ltab_chk->IsThisEnabled()) {
        QYRA_LOG_DBG("local tablet enable '%d'", (int)m_ltab_chk->GetValue());
        if (store)
            cfg->set_ltab_en_setting(mac, m_ltab_chk->GetValue());
    }

    if (m_lkbd_repeat_chk->IsThisEnabled()) {
        if (store)
            cfg->set_repeat_en_setting(mac, m_lkbd_repeat_chk->GetValue());
        if (m_lkbd_repeat_chk->GetValue()) {
            QYRA_LOG_DBG("writing kbd repeat settings to client");
            // The values go to the card even when nothing is stored, and each get_gui call also
            // refreshes the held member.
            unsigned rate = lkbd_rate_get_gui();
            unsigned delay = lkbd_delay_get_gui();
            link->lkbd_repeat_rates_set((uint16_t)delay, (uint16_t)rate);
            // Stored only when the client could not tell its own values.
            if (m_client_kbd_setting_avail != QYRA_STATUS_OK && store) {
                QYRA_LOG_DBG("writing kbd repeat settings to registry");
                cfg->set_repeat_delay_setting(mac, lkbd_delay_get_gui());
                cfg->set_repeat_rate_setting(mac, lkbd_rate_get_gui());
            }
        }
    }

    // Idle hide is only stored here; nothing about it is sent to the link in this method.
    if (m_idle_hide_chk->IsThisEnabled() && store)
        cfg->set_lcur_fade_setting(mac, m_idle_hide_chk->GetValue());
}

// ---------------------------------------------------------------- help text

const char *cQOVIX_AGENT_GUI_PROP_FEAT::hlp_tip_choose()
{
    cQOVIX_AGENT_GUI *f = frame();
    cQYRA_QOVIX_LINK *link = f ? f->get_qovix_link() : nullptr;
    const char *why = nullptr;
    // A non-null why means the link or session state alone explains the unavailability, and its
    // tip is used.
    const char *tip = qovix_agent_gui_link_tip(link, &why);
    if (why) {
        QYRA_LOG_DBG("%s", why);
        return tip;
    }
    // A session is active, or the session record could not be read.
    if (!is_screen_cfg_ok()) {
        QYRA_LOG_DBG("screen configuration data invalid");
        return QOVIX_FEAT_TIP_SCREEN_CFG;
    }
    uint32_t stat = 0;
    // If the card's feature status cannot be read, the link tip is the fallback.
    if (link->lcur_lkbd_dev_feat_stat_get(&stat) != QYRA_STATUS_OK)
        return tip;
    QYRA_LOG_DBG("local cursor status '0x%08X'", stat);
    return qovix_feat_status_tip(stat);
}

void cQOVIX_AGENT_GUI_PROP_FEAT::lcur_hlp_btn_setup(bool show)
{
    if (show)
        m_hlp_txt->SetToolTip(hlp_tip_choose());
    m_hlp_txt->Show(show);
    Layout();
}
