// The Statistics, Network, Image and About pages in-process: the real main
// frame and settings dialog (engine library) against the simulated card on a
// real X server. Run by tests/integration/lib/inproc_run.sh inside private namespaces.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/propgrid/propgrid.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "qovix_agent.h"
#include "qovix_agent_gui.h"
#include "qovix_agent_gui_prop_about.h"
#include "qovix_agent_gui_prop_feat.h"
#include "qovix_agent_gui_prop_img.h"
#include "qovix_agent_gui_prop_mon.h"
#include "qovix_agent_gui_prop_net.h"
#include "qovix_agent_gui_prop_stat.h"
#include "sim_client.h"

namespace {
// Request codes and variable ids as the card knows them.
constexpr uint32_t k_hmi_var_get = 0x7802;
constexpr uint32_t k_img_user_cfg_set = 0x7845;
constexpr uint32_t k_img_user_cfg_cache_set = 0x7847;
constexpr uint32_t k_var_sess_stat = 6;

const char k_not_supported_first_line[] = "Feature not supported\n";
const char k_no_link_first_line[] = "No link to the Qovix device\n";
const char k_no_session_first_line[] = "A Qovix session must be active to use this feature\n";
const char k_read_error_tip[] = "Error reading session statistics\nPossible solutions:\n"
                                "  - restart Qovix host software\n"
                                "  - disconnect and reconnect session\n"
                                "  - restart workstation";

uint32_t word_at(const std::vector<uint8_t> &b, size_t off)
{
    uint32_t v = 0;
    if (b.size() >= off + 4)
        memcpy(&v, b.data() + off, 4);
    return v;
}

bool starts_with(const wxString &s, const char *prefix)
{
    return s.StartsWith(prefix);
}

wxString row(wxPropertyGrid *grid, const char *name)
{
    return grid->GetPropertyValueAsString(name);
}

// Rows (not categories) of a grid.
int row_count(wxPropertyGrid *grid)
{
    int n = 0;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
        n++;
    return n;
}

void click(wxButton *button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

class PagesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_frame) {
            m_frame->m_prop_sheet.Hide();
            delete m_frame;
        }
        wxGetApp().m_frame = nullptr;
        wxTheApp->ProcessPendingEvents();
    }

    cQOVIX_AGENT_GUI *make_frame()
    {
        m_frame = new cQOVIX_AGENT_GUI(nullptr, "Qovix Host Software");
        wxGetApp().m_frame = m_frame;
        return m_frame;
    }

    cQOVIX_AGENT_GUI_PROP &sheet() { return m_frame->m_prop_sheet; }
    cQOVIX_AGENT_GUI_PROP_STAT *stat() { return sheet().get_page_stat(); }
    cQOVIX_AGENT_GUI_PROP_NET *net() { return sheet().get_page_net(); }
    cQOVIX_AGENT_GUI_PROP_IMG *img() { return sheet().get_page_img(); }

    // Shows the settings dialog, which initialises every page.
    void show() { sheet().Show(true); }

    // Statistics reads that reached the card.
    size_t stat_reads()
    {
        size_t n = 0;
        for (const auto &r : m_sim.log(k_hmi_var_get))
            n += word_at(r.in, 0) == k_var_sess_stat;
        return n;
    }

    void tick()
    {
        wxTimerEvent event(stat()->m_timer);
        stat()->evt_timer(event);
    }

    cQOVIX_SIM m_sim;
    cQOVIX_AGENT_GUI *m_frame = nullptr;
};

// ---------------------------------------------------------------- Statistics

// Device type 1 drives four displays: 12 rows; any other type, or none
// readable, two: 10 rows.
TEST_F(PagesTest, StatRowsByDeviceType)
{
    const struct {
        const char *setup;
        int rows;
    } cases[] = {{"set local info=1", 12}, {"set local info=0", 10}, {"set local info=2", 10},
                 {"fault 0x7804 var=1 fail=all", 10}};
    for (const auto &c : cases) {
        m_sim.cmd("reset");
        m_sim.cmd(c.setup);
        make_frame();
        EXPECT_EQ(c.rows, row_count(stat()->m_prop_grid)) << c.setup;
        delete m_frame;
        m_frame = nullptr;
    }
}

// Counters in full as unsigned 64-bit values; min / current / max in that
// order although the card stores the current value first.
TEST_F(PagesTest, StatValuesShown)
{
    m_sim.cmd("set local info=1");
    m_sim.cmd("set sess_stat tx_pkt_cnt=5000000000 rx_pkt_cnt=18446744073709551615 "
              "rx_byte_cnt=4294967296 latency_cur=20 latency_min=10 latency_max=30 "
              "bw_cur=200 bw_min=100 bw_max=300 bw_active_limit=90000 frame_rate_3=24");
    make_frame();
    wxPropertyGrid *grid = stat()->m_prop_grid;
    EXPECT_EQ("0.00 / 0.00 / 0.00 kbps", row(grid, "bw"));
    show();
    EXPECT_EQ(0, stat()->stats_update());
    EXPECT_EQ("5000000000", row(grid, "tx_pkt_cnt"));
    EXPECT_EQ("18446744073709551615", row(grid, "rx_pkt_cnt"));
    EXPECT_EQ("4294967296", row(grid, "rx_byte_cnt"));
    EXPECT_EQ("10 / 20 / 30 ms", row(grid, "latency"));
    EXPECT_EQ("100 / 200 / 300 kbps", row(grid, "bw"));
    EXPECT_EQ("90000 kbps", row(grid, "bw_active_limit"));
    EXPECT_EQ("24 fps", row(grid, "frame_rate_3"));
}

// Reset Statistics: the card sees the reset, the rows show their first
// texts until the next update.
TEST_F(PagesTest, StatResetSentAndInitialTexts)
{
    m_sim.cmd("set sess_stat tx_pkt_cnt=7 latency_cur=20 bw_cur=5 frame_rate_1=30");
    make_frame();
    show();
    stat()->stats_update();
    ASSERT_EQ("7", row(stat()->m_prop_grid, "tx_pkt_cnt"));
    long resets = m_sim.get_num("stat_resets", "count");
    click(stat()->m_reset_btn);
    EXPECT_EQ(resets + 1, m_sim.get_num("stat_resets", "count"));
    const struct {
        const char *name, *text;
    } initial[] = {{"tx_pkt_cnt", "0"}, {"latency", "0 / 0 / 0 ms"},
                   {"bw_active_limit", "0.00 kbps"}, {"bw", "0.00 / 0.00 / 0.00 kbps"},
                   {"frame_rate_1", "0 fps"}};
    for (const auto &i : initial)
        EXPECT_EQ(i.text, row(stat()->m_prop_grid, i.name)) << i.name;
}

// While the dialog is hidden no statistics request reaches the card, on
// ticks nor from the page's timer, and no failure is counted.
TEST_F(PagesTest, StatNothingAskedWhileHidden)
{
    m_sim.cmd("fault 0x7802 var=6 fail=all");
    make_frame();
    m_sim.log_clear();
    for (int i = 0; i < 5; i++)
        tick();
    wxStopWatch sw;
    while (sw.Time() < 1500)
        wxTheApp->Yield(); // the page's own 1 s timer runs
    EXPECT_EQ(0u, stat_reads());
    EXPECT_EQ(0, stat()->m_failure_cnt);
    show();
    tick();
    EXPECT_EQ(1u, stat_reads());
}

// The page's timer runs only while the dialog is shown: not once the frame
// has made the rows with the dialog hidden, from Show on, and no more after
// each way of hiding the dialog. Shown again, its ticks reach the card.
TEST_F(PagesTest, StatTimerRunsOnlyWhileShown)
{
    make_frame();
    EXPECT_FALSE(stat()->m_timer.IsRunning());
    wxButton *close = wxDynamicCast(sheet().FindWindow(wxID_OK), wxButton);
    ASSERT_NE(nullptr, close);
    const struct {
        const char *how;
        std::function<void()> hide;
    } hides[] = {{"Hide", [this] { sheet().Hide(); }},
                 {"Close", [this] { sheet().Close(false); }},
                 {"Close button", [close] { click(close); }}};
    for (const auto &h : hides) {
        show();
        EXPECT_TRUE(stat()->m_timer.IsRunning()) << h.how;
        show(); // shown again while shown: still the one timer
        EXPECT_TRUE(stat()->m_timer.IsRunning()) << h.how;
        h.hide();
        ASSERT_FALSE(sheet().IsShown()) << h.how;
        EXPECT_FALSE(stat()->m_timer.IsRunning()) << h.how;
    }

    m_sim.log_clear();
    show();
    wxStopWatch sw;
    while (stat_reads() == 0 && sw.Time() < 20000) {
        wxTheApp->Yield();
        wxMilliSleep(10);
    }
    EXPECT_GE(stat_reads(), 1u);
}

// One failure then a success: "Unavailable" everywhere, Reset disabled and the
// help shown; then the values, Reset enabled and the help hidden.
TEST_F(PagesTest, StatFailureThenSuccess)
{
    m_sim.cmd("set local info=1");
    m_sim.cmd("set sess_stat tx_pkt_cnt=11");
    m_sim.cmd("fault 0x7802 var=6 fail=1");
    make_frame();
    show();
    EXPECT_NE(0, stat()->stats_update());
    for (wxPropertyGridIterator it = stat()->m_prop_grid->GetIterator(wxPG_ITERATE_PROPERTIES);
         !it.AtEnd(); ++it)
        EXPECT_EQ("Unavailable", (*it)->GetValueAsString()) << (*it)->GetName();
    EXPECT_FALSE(stat()->m_reset_btn->IsEnabled());
    EXPECT_TRUE(stat()->m_help_btn->IsShown());
    EXPECT_TRUE(starts_with(stat()->m_help_btn->GetToolTipText(), k_not_supported_first_line));

    EXPECT_EQ(0, stat()->stats_update());
    EXPECT_EQ("11", row(stat()->m_prop_grid, "tx_pkt_cnt"));
    EXPECT_TRUE(stat()->m_reset_btn->IsEnabled());
    EXPECT_FALSE(stat()->m_help_btn->IsShown());
}

// 100 failed updates over the page's life (a success in between clears
// nothing) keep it polling; the 101st stops it for good with the read-error
// tooltip.
TEST_F(PagesTest, StatGivesUpOnTheHundredAndFirstFailure)
{
    make_frame();
    show();
    m_sim.cmd("fault 0x7802 var=6 fail=50");
    for (int i = 0; i < 50; i++)
        tick();
    tick(); // a success
    EXPECT_TRUE(stat()->m_reset_btn->IsEnabled());
    m_sim.cmd("fault 0x7802 var=6 fail=all");
    for (int i = 0; i < 50; i++)
        tick();
    EXPECT_EQ(100, stat()->m_failure_cnt);
    EXPECT_TRUE(stat()->m_timer.IsRunning());
    EXPECT_TRUE(starts_with(stat()->m_help_btn->GetToolTipText(), k_not_supported_first_line));
    click(stat()->m_reset_btn); // Reset clears no count either
    tick();
    EXPECT_EQ(101, stat()->m_failure_cnt);
    EXPECT_FALSE(stat()->m_timer.IsRunning());
    EXPECT_EQ(k_read_error_tip, stat()->m_help_btn->GetToolTipText());
    EXPECT_EQ("Unavailable", row(stat()->m_prop_grid, "tx_pkt_cnt"));
    sheet().Hide();
    show();
    EXPECT_FALSE(stat()->m_timer.IsRunning()); // never started again
}

// Without the card every update fails with the no-link tooltip.
TEST_F(PagesTest, StatNoDevice)
{
    m_sim.cmd("absent hcc on");
    m_sim.cmd("absent hdc on");
    make_frame();
    show();
    EXPECT_NE(0, stat()->stats_update());
    EXPECT_EQ("Unavailable", row(stat()->m_prop_grid, "latency"));
    EXPECT_TRUE(starts_with(stat()->m_help_btn->GetToolTipText(), k_no_link_first_line));
}

// ---------------------------------------------------------------- Network

void net_card_set(cQOVIX_SIM &sim)
{
    sim.cmd("set link_info link_state=1 speed=3 flags=1 mac=00-AA-BB-CC-DD-EE");
    sim.cmd("set ipv4 flags=3 ip=10.1.2.3 mask=255.255.255.0 gw=10.1.2.1 pri_dns=10.1.2.53 "
            "sec_dns=10.1.2.54");
    sim.cmd("session connect ip=10.1.2.99 mac=00-11-22-33-44-55");
}

// The link row by state, speed code and duplex bit.
TEST_F(PagesTest, NetLinkSpeedAndDuplex)
{
    net_card_set(m_sim);
    make_frame();
    show();
    const struct {
        const char *set;
        const char *text;
    } cases[] = {
        {"link_state=1 speed=1 flags=1", "10 Mbps, Full Duplex"},
        {"link_state=1 speed=2 flags=0", "100 Mbps, Half Duplex"},
        {"link_state=1 speed=3 flags=1", "1000 Mbps, Full Duplex"},
        {"link_state=1 speed=9 flags=0", "1000 Mbps, Half Duplex"},
        {"link_state=1 speed=0 flags=1", "Disconnected"},
        {"link_state=0 speed=2 flags=1", "Disconnected"},
    };
    for (const auto &c : cases) {
        m_sim.cmd(std::string("set link_info ") + c.set);
        click(net()->m_refresh_btn);
        EXPECT_EQ(c.text, row(net()->m_prop_grid, "gen_link")) << c.set;
    }
}

// Every row after a good read; the protocol and DHCP rows follow their own
// bits of the IPv4 flags, with the addresses still shown; Refresh reads the
// card again.
TEST_F(PagesTest, NetRowsAndRefresh)
{
    net_card_set(m_sim);
    make_frame();
    wxPropertyGrid *grid = net()->m_prop_grid;
    EXPECT_EQ("", row(grid, "gen_mac")); // empty until the dialog is shown
    show();
    const struct {
        const char *name, *text;
    } shown[] = {{"gen_mac", "00-AA-BB-CC-DD-EE"}, {"gen_link", "1000 Mbps, Full Duplex"},
                 {"gen_prot", "IPv4"}, {"ipv4_dhcp_en", "True"}, {"ipv4_ip", "10.1.2.3"},
                 {"ipv4_mask", "255.255.255.0"}, {"ipv4_gw", "10.1.2.1"},
                 {"ipv4_pri_dns", "10.1.2.53"}, {"ipv4_sec_dns", "10.1.2.54"},
                 {"peer_ip", "10.1.2.99"}, {"peer_mac", "00-11-22-33-44-55"}};
    for (const auto &s : shown)
        EXPECT_EQ(s.text, row(grid, s.name)) << s.name;
    EXPECT_FALSE(net()->m_help_btn->IsShown());

    // Bit 0 of the IPv4 flags is the protocol, bit 1 DHCP.
    const struct {
        int flags;
        const char *prot, *dhcp;
    } bits[] = {{0, "IPv6", "False"}, {1, "IPv4", "False"}, {2, "IPv6", "True"}};
    for (const auto &b : bits) {
        m_sim.cmd("set ipv4 flags=" + std::to_string(b.flags) + " ip=192.0.2.8");
        click(net()->m_refresh_btn);
        EXPECT_EQ(b.prot, row(grid, "gen_prot")) << "flags " << b.flags;
        EXPECT_EQ(b.dhcp, row(grid, "ipv4_dhcp_en")) << "flags " << b.flags;
        EXPECT_EQ("192.0.2.8", row(grid, "ipv4_ip"));
        EXPECT_EQ("255.255.255.0", row(grid, "ipv4_mask"));
    }
}

// Only the IPv4 read failing: only its rows "Unavailable", the help shown
// with the not-supported tooltip; a good Refresh hides it again.
TEST_F(PagesTest, NetOneReadFailingMarksOnlyItsRows)
{
    net_card_set(m_sim);
    make_frame();
    m_sim.cmd("fault 0x7802 var=2 fail=1");
    show();
    wxPropertyGrid *grid = net()->m_prop_grid;
    for (const char *name : {"gen_prot", "ipv4_dhcp_en", "ipv4_ip", "ipv4_mask", "ipv4_gw",
                             "ipv4_pri_dns", "ipv4_sec_dns"})
        EXPECT_EQ("Unavailable", row(grid, name)) << name;
    EXPECT_EQ("00-AA-BB-CC-DD-EE", row(grid, "gen_mac"));
    EXPECT_EQ("1000 Mbps, Full Duplex", row(grid, "gen_link"));
    EXPECT_EQ("10.1.2.99", row(grid, "peer_ip"));
    EXPECT_TRUE(net()->m_help_btn->IsShown());
    EXPECT_TRUE(starts_with(net()->m_help_btn->GetToolTipText(), k_not_supported_first_line));

    click(net()->m_refresh_btn);
    EXPECT_EQ("10.1.2.3", row(grid, "ipv4_ip"));
    EXPECT_FALSE(net()->m_help_btn->IsShown());
}

// No device: every row "Unavailable" and the no-link tooltip.
TEST_F(PagesTest, NetNoDevice)
{
    m_sim.cmd("absent hcc on");
    m_sim.cmd("absent hdc on");
    make_frame();
    show();
    wxPropertyGrid *grid = net()->m_prop_grid;
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
        EXPECT_EQ("Unavailable", (*it)->GetValueAsString()) << (*it)->GetName();
    EXPECT_TRUE(net()->m_help_btn->IsShown());
    EXPECT_TRUE(starts_with(net()->m_help_btn->GetToolTipText(), k_no_link_first_line));
}

// After the session ends the peer shows "Disconnected" and the last
// client's MAC is gone.
TEST_F(PagesTest, NetPeerMacClearedWithoutSession)
{
    net_card_set(m_sim);
    make_frame();
    show();
    ASSERT_EQ("00-11-22-33-44-55", row(net()->m_prop_grid, "peer_mac"));
    m_sim.cmd("session disconnect");
    click(net()->m_refresh_btn);
    EXPECT_EQ("Disconnected", row(net()->m_prop_grid, "peer_ip"));
    EXPECT_EQ("", row(net()->m_prop_grid, "peer_mac"));
}

// Texts that fill their fields to the end (no NUL) are shown whole and
// nothing of the next field is read.
TEST_F(PagesTest, NetFullFieldsNotReadPast)
{
    m_sim.cmd("set link_info link_state=1 speed=2 mac=0123456789ABCDEFGHIJ");
    m_sim.cmd("set ipv4 flags=1 ip=111.111.111.111. mask=222.222.222.222. gw=333.333.333.333. "
              "pri_dns=444.444.444.444. sec_dns=555.555.555.555.");
    m_sim.cmd("session connect ip=666.666.666.666. mac=ABCDEFGHIJKLMNOPQRST");
    make_frame();
    show();
    const struct {
        const char *name, *text;
    } shown[] = {{"gen_mac", "0123456789ABCDEFGHIJ"},  {"ipv4_ip", "111.111.111.111."},
                 {"ipv4_mask", "222.222.222.222."},   {"ipv4_gw", "333.333.333.333."},
                 {"ipv4_pri_dns", "444.444.444.444."}, {"ipv4_sec_dns", "555.555.555.555."},
                 {"peer_ip", "666.666.666.666."},      {"peer_mac", "ABCDEFGHIJKLMNOPQRST"}};
    for (const auto &s : shown)
        EXPECT_EQ(s.text, row(net()->m_prop_grid, s.name)) << s.name;
}

// ---------------------------------------------------------------- Image

// The requests the page sent to set the preference, in order, with values.
std::vector<std::pair<uint32_t, uint32_t>> img_sends(cQOVIX_SIM &sim)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto &r : sim.log()) {
        if (r.code == k_img_user_cfg_set)
            out.push_back({r.code, word_at(r.in, 8)}); // type, rsvd, qual
        else if (r.code == k_img_user_cfg_cache_set)
            out.push_back({r.code, word_at(r.in, 8)}); // type, rsvd, value
    }
    return out;
}

// The card's preference on the slider (position = preference / 5) and in
// the value box (at least two digits).
TEST_F(PagesTest, ImgPreferenceShown)
{
    make_frame();
    const struct {
        unsigned qual;
        int pos;
        const char *box;
    } cases[] = {{53, 10, "53"}, {0, 0, "00"}, {100, 20, "100"}, {5, 1, "05"}};
    for (const auto &c : cases) {
        m_sim.cmd("set img qual=" + std::to_string(c.qual));
        sheet().Hide();
        show();
        EXPECT_EQ(c.pos, img()->m_pref_slider->GetValue()) << c.qual;
        EXPECT_EQ(20, img()->m_pref_slider->GetMax());
        EXPECT_EQ(c.box, img()->m_pref_value->GetValue()) << c.qual;
        EXPECT_TRUE(img()->m_pref_slider->IsEnabled());
        EXPECT_FALSE(img()->m_apply_btn->IsEnabled());
        EXPECT_FALSE(img()->m_help_btn->IsShown());
    }
}

// Apply without moving the slider sends the slider's 50 for a card at 53,
// set first and cache set second.
TEST_F(PagesTest, ImgUnchangedApplySendsSliderValue)
{
    m_sim.cmd("set img qual=53");
    make_frame();
    show();
    m_sim.log_clear();
    click(img()->m_apply_btn);
    std::vector<std::pair<uint32_t, uint32_t>> expected = {{k_img_user_cfg_set, 50},
                                                            {k_img_user_cfg_cache_set, 50}};
    EXPECT_EQ(expected, img_sends(m_sim));
    EXPECT_EQ("50", img()->m_pref_value->GetValue());
    EXPECT_EQ(50, m_sim.get_num("img", "qual"));
    EXPECT_EQ(50, m_sim.get_num("img", "cache_value"));
    EXPECT_FALSE(img()->m_apply_btn->IsEnabled());
}

// Moving the slider to 7 shows "35" at once and enables Apply, which sends 35.
TEST_F(PagesTest, ImgSliderMoveAndApply)
{
    m_sim.cmd("set img qual=80");
    make_frame();
    show();
    img()->m_pref_slider->SetValue(7);
    wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, img()->m_pref_slider->GetId(), 7);
    scroll.SetEventObject(img()->m_pref_slider);
    img()->m_pref_slider->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_EQ("35", img()->m_pref_value->GetValue());
    EXPECT_TRUE(img()->m_apply_btn->IsEnabled());
    m_sim.log_clear();
    click(img()->m_apply_btn);
    std::vector<std::pair<uint32_t, uint32_t>> expected = {{k_img_user_cfg_set, 35},
                                                            {k_img_user_cfg_cache_set, 35}};
    EXPECT_EQ(expected, img_sends(m_sim));
    EXPECT_FALSE(img()->m_apply_btn->IsEnabled());
}

// The card not answering: controls disabled, Apply disabled, nothing sent,
// and the tooltip by the link's state.
TEST_F(PagesTest, ImgUnavailableTooltips)
{
    const struct {
        const char *what;
        bool absent;
        bool session;
        const char *tip;
    } cases[] = {
        {"link ready, session", false, true, k_not_supported_first_line},
        {"link ready, no session", false, false, k_no_session_first_line},
        {"no link", true, false, k_no_link_first_line},
    };
    for (const auto &c : cases) {
        m_sim.cmd("reset");
        m_sim.cmd("fault 0x7846 fail=all");
        if (c.session)
            m_sim.cmd("session connect");
        if (c.absent) {
            m_sim.cmd("absent hcc on");
            m_sim.cmd("absent hdc on");
        }
        make_frame();
        show();
        EXPECT_FALSE(img()->m_pref_slider->IsEnabled()) << c.what;
        EXPECT_FALSE(img()->m_pref_value->IsEnabled()) << c.what;
        EXPECT_FALSE(img()->m_apply_btn->IsEnabled()) << c.what;
        EXPECT_TRUE(img()->m_help_btn->IsShown()) << c.what;
        EXPECT_TRUE(starts_with(img()->m_help_btn->GetToolTipText(), c.tip))
            << c.what << ": " << img()->m_help_btn->GetToolTipText();
        m_sim.log_clear();
        click(img()->m_apply_btn);
        EXPECT_TRUE(img_sends(m_sim).empty()) << c.what;
        sheet().Hide();
        delete m_frame;
        m_frame = nullptr;
    }
}

// ---------------------------------------------------------------- About

// The version line with the build date and time, the copyright line with
// the build year, the 155 x 50 logo; the same however often it is shown.
TEST_F(PagesTest, AboutTexts)
{
    make_frame();
    cQOVIX_AGENT_GUI_PROP_ABOUT *about = sheet().get_page_about();
    for (int shown = 0; shown < 2; shown++) {
        show();
        std::string version = about->m_version->GetLabel().ToStdString();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(
            version, m,
            std::regex(R"(Version 4\.7-0\.b1097 \([A-Z][a-z]{2} [ 0-9][0-9] ([0-9]{4}) )"
                       R"([0-2][0-9]:[0-5][0-9]:[0-6][0-9]\))")))
            << version;
        EXPECT_EQ("Copyright (c) " + m[1].str() + " Velmarin Corporation. All rights reserved.",
                  about->m_copyright->GetLabel().ToStdString());
        EXPECT_EQ("Qovix Host Software", about->m_product_name->GetLabel());
        wxBitmap logo = about->m_logo->GetBitmap();
        EXPECT_EQ(155, logo.GetWidth());
        EXPECT_EQ(50, logo.GetHeight());
        sheet().Hide();
    }
}

// ---------------------------------------------------------------- idle events

// The application's idle pass sends idle events only to the windows that ask
// for them: the pages' property grids (their editors and the focus follow-up
// live there), not the frame, the dialog and their other windows; update-UI
// events go to none, the dialog shown or not.
TEST_F(PagesTest, IdleEventsOnlyForThePropertyGrids)
{
    make_frame();
    wxWindow *grids[] = {stat()->m_prop_grid, net()->m_prop_grid,
                         sheet().get_page_mon()->m_prop_grid};
    wxWindow *others[] = {m_frame, &sheet(), stat(), stat()->m_reset_btn,
                          sheet().get_page_feat(), sheet().FindWindow(wxID_OK)};
    std::map<wxWindow *, int> idle, update_ui;
    for (wxWindow *w : grids)
        w->Bind(wxEVT_IDLE, [&idle, w](wxIdleEvent &e) {
            idle[w]++;
            e.Skip();
        });
    for (wxWindow *w : others) {
        ASSERT_NE(nullptr, w);
        w->Bind(wxEVT_IDLE, [&idle, w](wxIdleEvent &e) {
            idle[w]++;
            e.Skip();
        });
        w->Bind(wxEVT_UPDATE_UI, [&update_ui, w](wxUpdateUIEvent &e) {
            update_ui[w]++;
            e.Skip();
        });
    }
    for (bool shown : {false, true}) {
        if (shown)
            show();
        idle.clear();
        update_ui.clear();
        wxTheApp->ProcessIdle();
        for (wxWindow *w : grids)
            EXPECT_EQ(1, idle[w]) << w->GetName() << " shown " << shown;
        for (wxWindow *w : others) {
            EXPECT_EQ(0, idle[w]) << w->GetName() << " shown " << shown;
            EXPECT_EQ(0, update_ui[w]) << w->GetName() << " shown " << shown;
        }
    }
    // The handlers count into this test's maps: the windows go first.
    m_frame->m_prop_sheet.Hide();
    delete m_frame;
    m_frame = nullptr;
}
} // namespace
