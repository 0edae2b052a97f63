// The Features page in-process: the real frame, dialog and page against the
// simulated card, on a real X server. Run by tests/integration/lib/inproc_run.sh inside
// private namespaces with Xvfb on :0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "qovix_agent.h"
#include "qovix_agent_gui.h"
#include "qovix_agent_gui_prop_feat.h"
#include "qyra_log.h"
#include "sim_client.h"

namespace {
// The keyboard repeat request as the card knows it: code 0x7904, the repeat
// interval (rate) at byte 8 and the delay at byte 10, both 16-bit.
constexpr uint32_t k_kbd_repeat_set = 0x7904;

const char k_mac_a[] = "00-11-22-33-44-55";
const char k_mac_b[] = "66:77:88:99:AA:BB";

// Every capability the page asks about, on.
const char k_kmp_all[] =
    "set kmp qovix_kmp_1_supported=1 cur_shape_bmp_alpha=1 kbd_client_auto_repeat_supported=1 "
    "cur_shape_fadeout_enable=1 cur_speed_update_enable=1 usb_supported=1 usb_enable=1 "
    "zumi_supported=1 zumi_enable=1";

std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string first_line(const wxString &text)
{
    return text.BeforeFirst('\n').ToStdString();
}

std::string last_line(const wxString &text)
{
    return text.AfterLast('\n').ToStdString();
}

class FeaturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/qx_feat.XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        m_dir = dir;
        m_local = m_dir + "/local.conf";
    }

    void TearDown() override
    {
        frame_delete();
        std::string cmd = "rm -rf '" + m_dir + "'";
        EXPECT_EQ(0, system(cmd.c_str()));
    }

    void frame_make()
    {
        m_frame = new cQOVIX_AGENT_GUI(nullptr, "Qovix Host Software");
        wxGetApp().m_frame = m_frame;
        m_frame->get_cfg()->init(m_dir + "/global.conf", m_local);
        m_page = m_frame->m_prop_sheet.get_page_feat();
        ASSERT_NE(nullptr, m_page);
    }

    void frame_delete()
    {
        delete m_frame;
        m_frame = nullptr;
        m_page = nullptr;
        wxGetApp().m_frame = nullptr;
    }

    // A session of a client with `kmp` capabilities; the frame's link reads
    // them as its heartbeat would, and the host's monitor information is good.
    void session_up(const char *mac, const char *kmp = k_kmp_all)
    {
        m_sim.cmd(kmp);
        m_sim.cmd(std::string("session connect mac=") + mac);
        m_frame->get_qovix_link()->kmp_pri_ctxt_get();
        m_frame->m_mon_info_ok = 1;
        m_frame->m_last_feat_stat = 0;
    }

    void page_init() { m_page->InitDialog(); }

    // A user's click on a check box or the choice: the value changes, then
    // the control's event goes up to the page.
    void check_click(wxCheckBox *chk)
    {
        chk->SetValue(!chk->GetValue());
        wxCommandEvent ev(wxEVT_CHECKBOX, chk->GetId());
        ev.SetEventObject(chk);
        ev.SetInt(chk->GetValue());
        chk->ProcessWindowEvent(ev);
    }

    void choice_select(int n)
    {
        m_page->m_vis_cur_choice->SetSelection(n);
        wxCommandEvent ev(wxEVT_CHOICE, m_page->m_vis_cur_choice->GetId());
        ev.SetEventObject(m_page->m_vis_cur_choice);
        ev.SetInt(n);
        m_page->m_vis_cur_choice->ProcessWindowEvent(ev);
    }

    void apply()
    {
        wxCommandEvent ev(wxEVT_BUTTON, wxID_APPLY);
        ev.SetEventObject(m_page->m_apply_btn);
        m_page->m_apply_btn->ProcessWindowEvent(ev);
    }

    // A feature key of a client as the settings file holds it; "" when absent.
    std::string stored(const char *mac, const char *key)
    {
        wxFileConfig file("qx", "qx", m_local, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        wxString value;
        if (!file.Read(wxString::Format("/%s/Features/%s", mac, key), &value))
            return "";
        return value.ToStdString();
    }

    void store(const std::string &text) { std::ofstream(m_local) << text; }

    cQOVIX_SIM m_sim;
    cQOVIX_AGENT_GUI *m_frame = nullptr;
    cQOVIX_AGENT_GUI_PROP_FEAT *m_page = nullptr;
    std::string m_dir;
    std::string m_local;
};

// The page as built: the ids its event table names, the controls' initial
// state and the repeat step labels' fixed width.
TEST_F(FeaturesTest, PageAsBuilt)
{
    frame_make();
    EXPECT_EQ(1000, m_page->m_lcur_lkbd_chk->GetId());
    EXPECT_EQ(1001, m_page->m_vis_cur_choice->GetId());
    EXPECT_EQ(1002, m_page->m_lkbd_repeat_chk->GetId());
    EXPECT_EQ(5102, m_page->m_apply_btn->GetId());
    EXPECT_FALSE(m_page->m_apply_btn->IsThisEnabled());
    EXPECT_EQ(0u, m_page->m_vis_cur_choice->GetCount());
    EXPECT_EQ("      Repeat delay:", m_page->m_lkbd_delay_lbl->GetLabel());
    EXPECT_EQ("Why is this unavailable?", m_page->m_hlp_txt->GetValue());
    for (wxSlider *s : {m_page->m_lcur_spd_slider, m_page->m_lkbd_delay_slider,
                        m_page->m_lkbd_rate_slider}) {
        EXPECT_EQ(0, s->GetMin());
        EXPECT_EQ(100, s->GetMax());
        EXPECT_EQ(50, s->GetValue());
    }
    for (wxWindow *w : {(wxWindow *)m_page->m_lkbd_delay_long_lbl,
                        (wxWindow *)m_page->m_lkbd_rate_fast_lbl})
        EXPECT_EQ(40, w->GetSize().GetWidth()) << w->GetLabel();
    EXPECT_EQ(0xFFFFu, m_page->m_lkbd_delay);
    EXPECT_EQ(0xFFFFu, m_page->m_lkbd_rate);
    EXPECT_EQ(-504, m_page->m_client_kbd_setting_avail);
}

// The help text's tooltip: why the local cursor and keyboard is unavailable,
// decided by the link, the session and the card's feature status.
TEST_F(FeaturesTest, HelpTooltipByState)
{
    struct Row {
        const char *setup; // a sim command, "" for none
        bool absent;       // no card at all
        bool session;
        uint32_t stat;
        const char *first;
        const char *last;
    };
    const char *a_first = "Feature not supported";
    const char *a_last = "  - delete ~/.qovix_agent and restart qovix_agent executable";
    const char *e_last = "  - update firmware to a version compatible with this software";
    const Row rows[] = {
        {"", true, false, 0, "No link to the Qovix device",
         "  - driver/software not compatible with firmware"},
        {"", false, false, 0, "A Qovix session must be active to use this feature",
         "  - establish a Qovix session"},
        {"", false, true, 0xFF00, "Invalid monitor configuration", e_last},
        {"", false, true, 0xFF01, "Invalid monitor configuration", e_last},
        {"", false, true, 0xFF02, "Display topology mismatch", e_last},
        {"", false, true, 0xFF03, "No connected monitors on the client",
         "  - disconnect and reconnect session"},
        {"", false, true, 0x0001, "No match for host monitor",
         "  - disconnect and reconnect the session"},
        {"", false, true, 0x1203, "No match for host monitor",
         "  - disconnect and reconnect the session"},
        {"", false, true, 0, a_first, a_last},
        {"", false, true, 0x0005, a_first, a_last},
        {"fault HDC_IOCTL_KMP_FEAT_STAT_GET fail=all", false, true, 0xFF02, a_first, a_last},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << "absent " << row.absent << " session "
                                          << row.session << " stat 0x" << std::hex << row.stat
                                          << " " << row.setup);
        m_sim.cmd("reset");
        if (row.absent)
            m_sim.cmd("absent hcc on");
        frame_make();
        if (row.session)
            session_up(k_mac_a);
        m_sim.cmd("set feat_stat value=" + std::to_string(row.stat));
        if (*row.setup)
            m_sim.cmd(row.setup);
        // The card's status keeps the local cursor off: the help text shows.
        m_frame->m_mon_info_ok = 0;
        page_init();
        EXPECT_TRUE(m_page->m_hlp_txt->IsShown());
        wxString tip = m_page->m_hlp_txt->GetToolTipText();
        EXPECT_EQ(row.first, first_line(tip));
        EXPECT_EQ(row.last, last_line(tip));
        EXPECT_FALSE(m_page->m_lcur_lkbd_chk->IsThisEnabled());
        EXPECT_FALSE(m_page->m_vis_cur_choice->IsThisEnabled());
        EXPECT_FALSE(m_page->m_lkbd_repeat_chk->IsThisEnabled());
        EXPECT_FALSE(m_page->m_apply_btn->IsThisEnabled());
        frame_delete();
    }
}

// Repeat values handed over by the frame, the slider positions that show them
// and what an Apply that leaves the sliders alone sends to the card.
TEST_F(FeaturesTest, RepeatSliderTable)
{
    struct Row {
        unsigned delay, rate;
        int delay_pos, rate_pos;
        unsigned sent_delay, sent_rate;
    };
    const Row rows[] = {
        {0xFFFF, 0xFFFF, 0, 0, 1250, 750}, // unknown: "Long", "Slow"
        {300, 100, 3, 9, 500, 102},        // between steps: the next larger value
        {250, 30, 4, 10, 250, 30},
        {0, 0, 4, 10, 250, 30},
        {1400, 800, 0, 0, 1250, 750}, // above the range
    };
    frame_make();
    session_up(k_mac_a);
    store(std::string("[") + k_mac_a + "/Features]\nClientKeyboardRepeatEnable=1\n");
    m_frame->get_cfg()->init(m_dir + "/global.conf", m_local);
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.delay << "," << row.rate);
        m_page->lkbd_delay_set((uint16_t)row.delay);
        m_page->lkbd_rate_set((uint16_t)row.rate);
        page_init();
        ASSERT_TRUE(m_page->m_lkbd_repeat_chk->GetValue());
        EXPECT_TRUE(m_page->m_lkbd_delay_slider->IsThisEnabled());
        EXPECT_EQ(row.delay_pos, m_page->m_lkbd_delay_slider->GetValue());
        EXPECT_EQ(row.rate_pos, m_page->m_lkbd_rate_slider->GetValue());

        m_sim.log_clear();
        apply();
        auto sent = m_sim.log(k_kbd_repeat_set);
        ASSERT_FALSE(sent.empty());
        ASSERT_EQ(12u, sent[0].in.size());
        uint16_t interval, delay;
        memcpy(&interval, &sent[0].in[8], 2);
        memcpy(&delay, &sent[0].in[10], 2);
        EXPECT_EQ(row.sent_delay, delay);
        EXPECT_EQ(row.sent_rate, interval);
    }
}

// The repeat values are stored only when the client could not tell its own.
TEST_F(FeaturesTest, RepeatValuesStoredOnlyWithoutTheClientsOwn)
{
    frame_make();
    session_up(k_mac_a);
    store(std::string("[") + k_mac_a + "/Features]\nClientKeyboardRepeatEnable=1\n");
    m_frame->get_cfg()->init(m_dir + "/global.conf", m_local);
    m_page->lkbd_delay_set(300);
    m_page->lkbd_rate_set(100);

    m_page->client_kbd_settings_avail_set(0);
    page_init();
    apply();
    EXPECT_EQ("", stored(k_mac_a, "ClientKeyboardRepeatDelay"));
    EXPECT_EQ("", stored(k_mac_a, "ClientKeyboardRepeatRate"));

    m_page->client_kbd_settings_avail_set(QYRA_STATUS_NOT_READY);
    page_init();
    apply();
    EXPECT_EQ("500", stored(k_mac_a, "ClientKeyboardRepeatDelay"));
    EXPECT_EQ("102", stored(k_mac_a, "ClientKeyboardRepeatRate"));

    // Repeat switched off: stored as such, and the frame is given -1.
    check_click(m_page->m_lkbd_repeat_chk);
    apply();
    EXPECT_EQ("0", stored(k_mac_a, "ClientKeyboardRepeatEnable"));
    EXPECT_EQ(-1, m_page->lkbd_delay_get());
    EXPECT_EQ(-1, m_page->lkbd_rate_get());
}

// Without a session every control of the local cursor box is off, and Apply
// changes only the workstation lock in the file.
TEST_F(FeaturesTest, ApplyWithoutSessionChangesOnlyTheLock)
{
    const std::string before = std::string("[Features]\nLockWorkstation=0\n[") + k_mac_a +
                               "/Features]\nLocalCursorFade=0\nLocalCursorVisibility=2\n"
                               "LocalCursorKeyboardEnable=0\nClientKeyboardRepeatEnable=1\n"
                               "LocalTabletEnable=0\n";
    store(before);
    frame_make();
    page_init();
    for (wxWindow *w : {(wxWindow *)m_page->m_lcur_lkbd_chk, (wxWindow *)m_page->m_vis_cur_choice,
                        (wxWindow *)m_page->m_lcur_spd_slider, (wxWindow *)m_page->m_idle_hide_chk,
                        (wxWindow *)m_page->m_ltab_chk, (wxWindow *)m_page->m_lkbd_repeat_chk,
                        (wxWindow *)m_page->m_lkbd_delay_slider,
                        (wxWindow *)m_page->m_lkbd_rate_slider})
        EXPECT_FALSE(w->IsThisEnabled()) << w->GetName();
    EXPECT_TRUE(m_page->m_hlp_txt->IsShown());
    EXPECT_TRUE(m_page->m_ws_lock_chk->IsThisEnabled());

    check_click(m_page->m_ws_lock_chk);
    EXPECT_TRUE(m_page->m_apply_btn->IsThisEnabled());
    apply();
    EXPECT_FALSE(m_page->m_apply_btn->IsThisEnabled());
    std::string expected = before;
    expected.replace(expected.find("LockWorkstation=0"), 17, "LockWorkstation=1");
    EXPECT_EQ(expected, read_file(m_local));
}

// A session whose client MAC text cannot name a group: the controls work, but
// Apply stores only the global key and says why.
TEST_F(FeaturesTest, ApplyWithoutAValidMacStoresOnlyGlobalKeys)
{
    const std::string before = "[Features]\nLockWorkstation=1\n";
    store(before);
    frame_make();
    session_up("../x");
    page_init();
    ASSERT_TRUE(m_page->m_lcur_lkbd_chk->IsThisEnabled());
    ASSERT_TRUE(m_page->m_vis_cur_choice->IsThisEnabled());
    check_click(m_page->m_ws_lock_chk);
    choice_select(1);

    testing::internal::CaptureStdout();
    int old_level = m_log_level;
    m_log_level = QYRA_LOG_LEVEL_INFO;
    apply();
    m_log_level = old_level;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ("[Features]\nLockWorkstation=0\n", read_file(m_local));
    EXPECT_NE(std::string::npos,
              out.find("no valid client MAC text: only the global settings are stored"))
        << out;
}

// "Remote" shows no local cursor: the idle hide check goes off before Apply
// would store it.
TEST_F(FeaturesTest, RemoteThenApplyDoesNotStoreTheFade)
{
    frame_make();
    session_up(k_mac_a);
    page_init();
    ASSERT_TRUE(m_page->m_idle_hide_chk->IsThisEnabled());
    choice_select(1);
    EXPECT_TRUE(m_page->m_apply_btn->IsThisEnabled());
    apply();
    EXPECT_EQ("1", stored(k_mac_a, "LocalCursorVisibility"));
    EXPECT_EQ("", stored(k_mac_a, "LocalCursorFade"));
    EXPECT_FALSE(m_page->m_idle_hide_chk->IsThisEnabled());

    // Back to "Local and Remote": the check comes back on and is stored.
    choice_select(0);
    apply();
    EXPECT_EQ("0", stored(k_mac_a, "LocalCursorVisibility"));
    EXPECT_TRUE(m_page->m_idle_hide_chk->IsThisEnabled());
    EXPECT_NE("", stored(k_mac_a, "LocalCursorFade"));
}

// Clearing the local cursor check turns off everything that depends on it;
// setting it again turns on what the client offers, the repeat sliders even
// while the repeat check is clear.
TEST_F(FeaturesTest, LocalCursorCheckDependencies)
{
    frame_make();
    session_up(k_mac_a, "set kmp qovix_kmp_1_supported=1 cur_shape_bmp_alpha=1 "
                        "kbd_client_auto_repeat_supported=1 cur_shape_fadeout_enable=1 "
                        "cur_speed_update_enable=1 usb_supported=1 usb_enable=1");
    page_init();
    ASSERT_TRUE(m_page->m_lcur_lkbd_chk->IsThisEnabled());
    ASSERT_TRUE(m_page->m_lcur_lkbd_chk->GetValue());
    ASSERT_FALSE(m_page->m_lkbd_repeat_chk->GetValue());
    EXPECT_FALSE(m_page->m_ltab_chk->IsThisEnabled()); // the client has no local tablet

    wxWindow *dependents[] = {
        m_page->m_vis_cur_lbl,        m_page->m_vis_cur_choice,    m_page->m_lcur_spd_lbl,
        m_page->m_lcur_spd_slow_lbl,  m_page->m_lcur_spd_slider,   m_page->m_lcur_spd_fast_lbl,
        m_page->m_idle_hide_chk,      m_page->m_lkbd_repeat_chk,   m_page->m_lkbd_delay_lbl,
        m_page->m_lkbd_delay_long_lbl, m_page->m_lkbd_delay_slider, m_page->m_lkbd_delay_short_lbl,
        m_page->m_lkbd_rate_lbl,      m_page->m_lkbd_rate_slow_lbl, m_page->m_lkbd_rate_slider,
        m_page->m_lkbd_rate_fast_lbl};

    check_click(m_page->m_lcur_lkbd_chk);
    EXPECT_TRUE(m_page->m_apply_btn->IsThisEnabled());
    for (wxWindow *w : dependents)
        EXPECT_FALSE(w->IsThisEnabled()) << "cleared: " << w->GetLabel();
    EXPECT_FALSE(m_page->m_ltab_chk->IsThisEnabled());

    check_click(m_page->m_lcur_lkbd_chk);
    for (wxWindow *w : dependents)
        EXPECT_TRUE(w->IsThisEnabled()) << "set: " << w->GetLabel();
    EXPECT_FALSE(m_page->m_ltab_chk->IsThisEnabled());
    EXPECT_FALSE(m_page->m_lkbd_repeat_chk->GetValue());
    EXPECT_EQ(4, m_page->m_lkbd_delay_slider->GetMax());
    EXPECT_EQ(10, m_page->m_lkbd_rate_slider->GetMax());

    // The changes were not applied: the next initialisation turns Apply off.
    ASSERT_TRUE(m_page->m_apply_btn->IsThisEnabled());
    page_init();
    EXPECT_FALSE(m_page->m_apply_btn->IsThisEnabled());
}

// The idle hide check follows the stored visible cursor value when the local
// cursor check is clicked, not a choice made since and not applied.
TEST_F(FeaturesTest, IdleHideFollowsTheStoredVisibility)
{
    struct Row {
        const char *stored;
        int selected;
        bool idle_hide_enabled;
    };
    const Row rows[] = {{"0", 1, true}, {"1", 0, false}};
    frame_make();
    session_up(k_mac_a);
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << "stored " << row.stored);
        store(std::string("[") + k_mac_a + "/Features]\nLocalCursorVisibility=" + row.stored +
              "\n");
        m_frame->get_cfg()->init(m_dir + "/global.conf", m_local);
        page_init();
        choice_select(row.selected);
        check_click(m_page->m_lcur_lkbd_chk);
        check_click(m_page->m_lcur_lkbd_chk);
        ASSERT_TRUE(m_page->m_lcur_lkbd_chk->GetValue());
        EXPECT_EQ(row.idle_hide_enabled, m_page->m_idle_hide_chk->IsThisEnabled());
    }
}

// The local cursor check is enabled only where the client can switch the
// feature off, and Apply stores it only then.
TEST_F(FeaturesTest, LocalCursorCheckStoredOnlyWhileEnabled)
{
    const char *const kmp_no_usb =
        "set kmp qovix_kmp_1_supported=1 cur_shape_bmp_alpha=1 usb_supported=0 usb_enable=0";
    struct Row {
        const char *kmp;
        bool enabled;
        const char *stored;
    };
    const Row rows[] = {{kmp_no_usb, false, ""}, {k_kmp_all, true, "1"}};
    frame_make();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kmp);
        session_up(k_mac_a, row.kmp);
        page_init();
        EXPECT_EQ(row.enabled, m_page->m_lcur_lkbd_chk->IsThisEnabled());
        ASSERT_TRUE(m_page->m_lcur_lkbd_chk->GetValue());
        apply();
        EXPECT_EQ("0", stored(k_mac_a, "LocalCursorVisibility")); // the page's keys were stored
        EXPECT_EQ(row.stored, stored(k_mac_a, "LocalCursorKeyboardEnable"));
    }
}

// Apply reaches the card: the feature on or off, which cursors show, idle
// hiding, the speed (sent while the dialog is shown) and the local tablet, as
// the card reports them afterwards. -1: not looked at.
TEST_F(FeaturesTest, ApplyReachesTheCard)
{
    struct Row {
        bool lcur;
        int vis;
        bool fade;
        int speed;
        bool tablet;
        long feat_en, visible, idle_hide, card_speed, card_tablet;
    };
    const Row rows[] = {
        {true, 0, true, 200, true, 1, 1, 1, 200, 1},
        {true, 2, false, 30, false, 1, 1, 0, 30, 0},
        {true, 1, false, 90, true, 1, 0, -1, 90, 1},
        // Off: the speed slider is off too, so the card keeps its speed.
        {false, 0, true, 140, false, 0, -1, -1, 90, 0},
    };
    frame_make();
    session_up(k_mac_a);
    m_frame->m_cursor_hide_supported = 1;
    m_sim.cmd("set speed value=120");
    m_frame->m_prop_sheet.Show(true);
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << "lcur " << row.lcur << " vis " << row.vis
                                          << " speed " << row.speed);
        page_init();
        if (m_page->m_lcur_lkbd_chk->GetValue() != row.lcur)
            check_click(m_page->m_lcur_lkbd_chk);
        if (row.lcur) {
            choice_select(row.vis);
            m_page->m_idle_hide_chk->SetValue(row.fade);
            m_page->m_ltab_chk->SetValue(row.tablet);
        }
        m_page->m_lcur_spd_slider->SetValue(row.speed);
        apply();
        EXPECT_EQ(row.feat_en, m_sim.get_num("feat_en", "value"));
        if (row.visible >= 0) {
            EXPECT_EQ(row.visible, m_sim.get_num("vis", "visible"));
        }
        if (row.idle_hide >= 0) {
            EXPECT_EQ(row.idle_hide, m_sim.get_num("idle_hide", "value"));
        }
        EXPECT_EQ(row.card_speed, m_sim.get_num("speed", "value"));
        EXPECT_EQ(row.card_tablet, m_sim.get_num("driver_cfg", "tablet"));
    }
    m_frame->m_prop_sheet.Hide();
}

// The stored visible cursor value and what the choice shows: "Local" only
// where the host can hide its cursor; an invalid value shows "Remote".
TEST_F(FeaturesTest, VisibleCursorChoice)
{
    struct Row {
        const char *stored;
        int hide_supported;
        unsigned items;
        int selection;
    };
    const Row rows[] = {
        {"0", 1, 3, 0}, {"2", 1, 3, 2}, {"2", 0, 2, 1}, {"1", 0, 2, 1},
        {"3", 1, 3, 1}, {"-1", 1, 3, 1},
    };
    frame_make();
    session_up(k_mac_a);
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << row.stored << " hide " << row.hide_supported);
        store(std::string("[") + k_mac_a + "/Features]\nLocalCursorVisibility=" + row.stored +
              "\n");
        m_frame->get_cfg()->init(m_dir + "/global.conf", m_local);
        m_frame->m_cursor_hide_supported = row.hide_supported;
        page_init();
        EXPECT_EQ(row.items, m_page->m_vis_cur_choice->GetCount());
        EXPECT_EQ(row.selection, m_page->m_vis_cur_choice->GetSelection());
        EXPECT_EQ(row.selection != 1, m_page->m_idle_hide_chk->IsThisEnabled());
        check_click(m_page->m_ws_lock_chk);
        apply();
        EXPECT_EQ(std::to_string(row.selection), stored(k_mac_a, "LocalCursorVisibility"));
    }
}

// A page that was never initialised has an empty choice: Apply stores no
// visible cursor value.
TEST_F(FeaturesTest, ApplyNeverStoresNoSelection)
{
    frame_make();
    session_up(k_mac_a);
    ASSERT_EQ(wxNOT_FOUND, m_page->m_vis_cur_choice->GetSelection());
    apply();
    EXPECT_EQ("", stored(k_mac_a, "LocalCursorVisibility"));
}

// Each client's choices live in its own group.
TEST_F(FeaturesTest, TwoClientsKeepSeparateValues)
{
    frame_make();
    session_up(k_mac_a);
    page_init();
    choice_select(1);
    check_click(m_page->m_lkbd_repeat_chk);
    check_click(m_page->m_ltab_chk);
    apply();

    m_sim.cmd("session disconnect");
    session_up(k_mac_b);
    page_init();
    EXPECT_EQ(0, m_page->m_vis_cur_choice->GetSelection());
    EXPECT_FALSE(m_page->m_lkbd_repeat_chk->GetValue());
    EXPECT_TRUE(m_page->m_ltab_chk->GetValue());
    check_click(m_page->m_lcur_lkbd_chk);
    apply();

    EXPECT_EQ("1", stored(k_mac_a, "LocalCursorVisibility"));
    EXPECT_EQ("1", stored(k_mac_a, "ClientKeyboardRepeatEnable"));
    EXPECT_EQ("0", stored(k_mac_a, "LocalTabletEnable"));
    EXPECT_EQ("1", stored(k_mac_a, "LocalCursorKeyboardEnable"));
    EXPECT_EQ("0", stored(k_mac_b, "LocalCursorKeyboardEnable"));
    EXPECT_EQ("", stored(k_mac_b, "LocalCursorVisibility")); // disabled with the check
    EXPECT_EQ("", stored(k_mac_b, "ClientKeyboardRepeatEnable"));

    m_sim.cmd("session disconnect");
    session_up(k_mac_a);
    page_init();
    EXPECT_EQ(1, m_page->m_vis_cur_choice->GetSelection());
    EXPECT_TRUE(m_page->m_lkbd_repeat_chk->GetValue());
    EXPECT_FALSE(m_page->m_ltab_chk->GetValue());
}

// What the frame reads: the repeat values only while the client's repeat is
// on, the cursor speed slider as the card set it.
TEST_F(FeaturesTest, FrameAccessors)
{
    frame_make();
    session_up(k_mac_a);
    m_sim.cmd("set speed value=120");
    m_page->lkbd_delay_set(500);
    m_page->lkbd_rate_set(102);
    EXPECT_EQ(-1, m_page->lkbd_delay_get());
    EXPECT_EQ(-1, m_page->lkbd_rate_get());
    store(std::string("[") + k_mac_a + "/Features]\nClientKeyboardRepeatEnable=1\n");
    m_frame->get_cfg()->init(m_dir + "/global.conf", m_local);
    EXPECT_EQ(500, m_page->lkbd_delay_get());
    EXPECT_EQ(102, m_page->lkbd_rate_get());

    page_init();
    EXPECT_TRUE(m_page->lcur_spd_ctrl_is_enabled());
    EXPECT_EQ(120, m_page->lcur_spd_get_gui());
    EXPECT_EQ(10, m_page->m_lcur_spd_slider->GetMin());
    EXPECT_EQ(250, m_page->m_lcur_spd_slider->GetMax());
}
} // namespace
