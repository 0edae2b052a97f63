// The legacy-X build's Monitors page in-process against the simulated card:
// the screen-to-monitor choice, Apply (stored per client and sent), a monitor
// chosen twice, the automatic store of one screen and one monitor, a stored
// mapping that no longer fits, a stored monitor number past the monitors
// present; and the topology sent from a stored mapping or the one-screen
// default, with the primary size and the TwinView flag.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <wx/display.h>

#include <wx/button.h>
#include <wx/propgrid/propgrid.h>

#include "dialog_fixture.h"
#include "qovix_agent_gui_prop_mon.h"

namespace {

const char k_mac[] = "00-11-22-33-44-55";
// The card's request that takes the host topology.
constexpr uint32_t k_topo_send = 0x7841;

template <size_t N> void field_set(char (&field)[N], const char *text)
{
    memset(field, 0, N);
    memcpy(field, text, strnlen(text, N));
}

std::string text(const wxString &s)
{
    return std::string(s.utf8_str());
}

class LegacyMonPageTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        m_sim.cmd(std::string("session connect mac=") + k_mac);
        // Client: monitor 1 is A (slot 0, 1280x1024), monitor 2 is B (slot 1,
        // 1920x1200).
        auto &c = m_frame->m_client_topo;
        memset(&c, 0, sizeof c);
        c.num_disp = 2;
        client_mon(0, 1280, 1024, "ACR", "1234", "1001", "MonA");
        client_mon(1, 1920, 1200, "DEL", "A0B1", "2002", "MonB");
        // Host: 1920x1200 at (0, 0) and 1280x1024 right of it.
        screens({{1920, 1200, 0, 0}, {1280, 1024, 1920, 0}});
    }

    void client_mon(unsigned slot, int w, int h, const char *vid, const char *pid,
                    const char *serial, const char *name)
    {
        auto &c = m_frame->m_client_topo;
        c.disp[slot].width = (uint16_t)w;
        c.disp[slot].height = (uint16_t)h;
        field_set(c.mon[slot].vid, vid);
        field_set(c.mon[slot].pid, pid);
        field_set(c.mon[slot].serial, serial);
        field_set(c.mon[slot].name, name);
    }

    // The host screens as the frame keeps them and hands them to the page.
    void screens(std::initializer_list<sQOVIX_AGENT_SCREEN_GEOM> list)
    {
        sQOVIX_AGENT_SCREEN_STRUCT s[4];
        memset(s, 0, sizeof s);
        unsigned n = 0;
        for (const auto &g : list) {
            m_frame->m_screen_geom[n] = g;
            s[n] = {g.width, g.height, g.x, g.y, 255, ""};
            n++;
        }
        m_frame->m_screen_count = n;
        page()->screen_list_init(n, s);
    }

    cQOVIX_AGENT_GUI_PROP_MON *page() { return m_frame->m_prop_sheet.get_page_mon(); }

    wxPGProperty *prop(unsigned s)
    {
        return page()->m_prop_grid->GetPropertyByName(wxString::Format("screen%u_mon", s));
    }

    // The user picks a choice (the grid sends its change event).
    void choose(unsigned s, long value)
    {
        page()->m_prop_grid->ChangePropertyValue(wxString::Format("screen%u_mon", s), value);
    }

    void apply()
    {
        wxCommandEvent ev(wxEVT_BUTTON, QOVIX_AGENT_GUI_MON_APPLY_ID);
        page()->evt_apply_btn(ev);
    }

    bool red(unsigned s)
    {
        return page()->m_prop_grid->GetPropertyTextColour(prop(s)) == wxColour(255, 0, 0);
    }

    bool stored() { return local_text().find("[00-11-22-33-44-55/Monitors]") != std::string::npos; }

    size_t sends() { return m_sim.log(k_topo_send).size(); }

    // A stored mapping of screens 1 and 2 to monitors mon1 and mon2 (B, A),
    // stored with `monitors` as its monitor count.
    void store(int mon1, int mon2, const char *serial_a = "1001", int monitors = 2)
    {
        cQYRA_CFG *cfg = m_frame->get_cfg();
        cfg->set_monitor_screen_counts(k_mac, monitors, 2);
        cfg->set_monitor_info(k_mac, 1, "DEL", "A0B1", "2002", 1920, 1200, 0, 0, mon1);
        cfg->set_monitor_info(k_mac, 2, "ACR", "1234", serial_a, 1280, 1024, 1920, 0, mon2);
    }
};

// The page lists "<select monitor>" and one choice per monitor, red while a
// screen has none; Monitor 2 / Monitor 1 and Apply store the mapping and send
// it: screen 1 in monitor 2's slot (1), screen 2 in monitor 1's slot (0).
TEST_F(LegacyMonPageTest, ApplyStoresTheChoiceAndSendsIt)
{
    page()->prop_grid_populate(0);
    ASSERT_NE(nullptr, prop(0));
    EXPECT_EQ("Screen 1 - 1920x1200 at (0, 0)", text(prop(0)->GetLabel()));
    EXPECT_EQ("Screen 2 - 1280x1024 at (1920, 0)", text(prop(1)->GetLabel()));
    const wxPGChoices &choices = prop(0)->GetChoices();
    ASSERT_EQ(3u, choices.GetCount());
    EXPECT_EQ("<select monitor>", text(choices.GetLabel(0)));
    EXPECT_EQ("Monitor 2", text(choices.GetLabel(2)));
    EXPECT_EQ(2, choices.GetValue(2));
    EXPECT_EQ("<select monitor>", text(prop(0)->GetValueAsString()));
    EXPECT_TRUE(red(0));
    EXPECT_TRUE(red(1));

    choose(0, 2);
    choose(1, 1);
    EXPECT_EQ(2u, page()->m_screen_list[0].mon);
    EXPECT_FALSE(red(0));
    EXPECT_TRUE(page()->m_apply_btn->IsEnabled());
    apply();

    std::string cfg = local_text();
    EXPECT_NE(std::string::npos, cfg.find("[00-11-22-33-44-55/Monitors]\nMonitorCount=2\nScreenCount=2"));
    EXPECT_NE(std::string::npos, cfg.find("[00-11-22-33-44-55/Monitors/Monitor1]\nVendorID=DEL"));
    EXPECT_EQ("0,0,1920,1200,0", m_sim.get("host_topo", "slot1"));
    EXPECT_EQ("1920,0,1280,1024,0", m_sim.get("host_topo", "slot0"));
    EXPECT_EQ(1, m_frame->m_mon_info_ok);
    EXPECT_EQ(1, page()->is_screen_cfg_ok());
    EXPECT_FALSE(page()->m_apply_btn->IsEnabled());

    // "<select monitor>" leaves the screen's monitor as it was.
    choose(0, 0);
    EXPECT_EQ(2u, page()->m_screen_list[0].mon);
    EXPECT_EQ("Monitor 2", text(prop(0)->GetValueAsString()));
}

// The same monitor for both screens: both entries red, a bell, nothing stored;
// after Apply, which fills the entries again (and re-shows a shown dialog),
// both are still red.
TEST_F(LegacyMonPageTest, OneMonitorTwiceIsRefused)
{
    page()->prop_grid_populate(0);
    choose(0, 1);
    choose(1, 1);
    page()->save_config();
    EXPECT_TRUE(red(0));
    EXPECT_TRUE(red(1));
    EXPECT_FALSE(stored());
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "dialog shown" : "dialog hidden");
        m_frame->m_prop_sheet.Show(shown);
        choose(0, 1);
        choose(1, 1);
        apply();
        EXPECT_FALSE(stored());
        EXPECT_EQ(0, m_frame->m_mon_info_ok);
        EXPECT_EQ("Monitor 1", text(prop(0)->GetValueAsString()));
        EXPECT_TRUE(red(0));
        EXPECT_TRUE(red(1));
    }
    m_frame->m_prop_sheet.Hide();
}

// One screen and one monitor: filling the page assigns and stores the mapping.
TEST_F(LegacyMonPageTest, OneScreenAndOneMonitorStoredOnOpening)
{
    auto &c = m_frame->m_client_topo;
    memset(&c, 0, sizeof c);
    c.num_disp = 1;
    client_mon(0, 1920, 1200, "DEL", "A0B1", "2002", "MonB");
    screens({{1920, 1200, 0, 0}});
    page()->prop_grid_populate(0);
    EXPECT_EQ(1u, page()->m_screen_list[0].mon);
    EXPECT_NE(std::string::npos, local_text().find("[00-11-22-33-44-55/Monitors/Monitor1]"));
    EXPECT_EQ(1, page()->is_screen_cfg_ok());
}

// A stored mapping whose monitor A is now another monitor (new serial) is
// erased: every screen without a monitor, shown red.
TEST_F(LegacyMonPageTest, ReplacedMonitorErasesTheStoredMapping)
{
    store(2, 1, "1001");
    page()->prop_grid_populate(0);
    EXPECT_EQ(2u, page()->m_screen_list[0].mon);
    EXPECT_EQ(1u, page()->m_screen_list[1].mon);
    EXPECT_EQ("Monitor 1", text(prop(1)->GetValueAsString()));

    client_mon(0, 1280, 1024, "ACR", "1234", "1009", "MonA");
    std::string log = logged([&] { EXPECT_EQ(0, page()->is_screen_cfg_ok()); });
    EXPECT_NE(std::string::npos, log.find("Erasing user config data: matches 1, screen_count 2"));
    EXPECT_FALSE(stored());
    EXPECT_EQ(255u, page()->m_screen_list[0].mon);
    page()->prop_grid_populate(0);
    EXPECT_TRUE(red(0));
    EXPECT_TRUE(red(1));
}

// A stored monitor number past the monitors present (a hand-edited file)
// shows as "<select monitor>" in red and is no valid configuration.
TEST_F(LegacyMonPageTest, StoredMonitorPastTheMonitorsIsUnassigned)
{
    store(3, 1);
    page()->prop_grid_populate(0);
    EXPECT_EQ("<select monitor>", text(prop(0)->GetValueAsString()));
    EXPECT_TRUE(red(0));
    EXPECT_EQ("Monitor 1", text(prop(1)->GetValueAsString()));
    EXPECT_EQ(0, page()->is_screen_cfg_ok());
}

// On the shown dialog the host screen list keeps its height and the monitor
// table follows it.
TEST_F(LegacyMonPageTest, ScreenListKeepsItsHeightOnTheShownPage)
{
    mon_page_layout_expect();
}

// Screens not exactly one at (0, 0): the invalid-screen help text; the
// topology read error takes its place once the client record was empty.
TEST_F(LegacyMonPageTest, HelpTextPriority)
{
    screens({{1024, 768, 0, 0}, {1024, 768, 0, 0}});
    page()->prop_grid_populate(0);
    EXPECT_TRUE(page()->m_help_btn->IsShown());
    EXPECT_EQ(0u, text(page()->m_help_btn->GetToolTipText()).find("Invalid screen configuration"));
    memset(&m_frame->m_client_topo, 0, sizeof m_frame->m_client_topo);
    page()->prop_grid_populate(0);
    EXPECT_EQ(0u, text(page()->m_help_btn->GetToolTipText()).find("Error reading client topology"));
}

// The send from a stored mapping: the geometry in the chosen monitor's slot;
// a mapping that no longer matches the host screens is erased and, with two
// screens, nothing is sent (-503).
TEST_F(LegacyMonPageTest, TopologySentFromTheStoredMapping)
{
    store(2, 1);
    EXPECT_TRUE(m_frame->display_topology_send());
    EXPECT_EQ("0,0,1920,1200,0", m_sim.get("host_topo", "slot1"));
    EXPECT_EQ("1920,0,1280,1024,0", m_sim.get("host_topo", "slot0"));

    screens({{1920, 1200, 0, 0}, {1280, 1024, 0, 1200}});
    std::string log = logged([&] { EXPECT_FALSE(m_frame->display_topology_send()); });
    EXPECT_NE(std::string::npos,
              log.find("Stored topology data does not match active topology - erasing stored topology"));
    EXPECT_NE(std::string::npos, log.find("end (ret=-503)"));
    EXPECT_FALSE(stored());
    EXPECT_EQ(0, m_frame->m_mon_info_ok);
}

// A stored monitor count past the card family's limit (three monitors on a
// card of two displays) makes the mapping unusable: nothing is erased and,
// with two screens, nothing is sent. A card of four takes the same mapping.
TEST_F(LegacyMonPageTest, StoredMonitorCountPastTheCardsLimitIsRefused)
{
    const struct {
        uint32_t dev_type;
        bool sent;
    } rows[] = {{0, false}, {1, true}};
    for (const auto &r : rows) {
        m_frame->m_dev_type = r.dev_type;
        store(2, 1, "1001", 3);
        m_sim.log_clear();
        std::string log = logged([&] { EXPECT_EQ(r.sent, m_frame->display_topology_send()); });
        EXPECT_EQ(r.sent ? 1u : 0u, sends()) << "device type " << r.dev_type;
        EXPECT_EQ(!r.sent, log.find("invalid mon data in config: mon_count 3 screen_count 2 "
                                    "m_screen_count 2") != std::string::npos)
            << "device type " << r.dev_type;
        EXPECT_TRUE(stored()) << "device type " << r.dev_type;
    }
}

// Nothing stored, one host screen: the host screen goes to the client's
// display only when the client has exactly one.
TEST_F(LegacyMonPageTest, OneScreenDefaultOnlyForAClientOfOneDisplay)
{
    wxRect g = wxDisplay(0u).GetGeometry();
    std::ostringstream want;
    want << g.x << "," << g.y << "," << g.width << "," << g.height << ",0";
    screens({{(uint32_t)g.width, (uint32_t)g.height, g.x, g.y}});
    for (uint32_t displays : {1u, 2u}) {
        auto &c = m_frame->m_client_topo;
        memset(&c, 0, sizeof c);
        c.num_disp = displays;
        client_mon(1, 1920, 1200, "DEL", "A0B1", "2002", "MonB");
        if (displays == 2)
            client_mon(0, 1280, 1024, "ACR", "1234", "1001", "MonA");
        m_sim.log_clear();
        EXPECT_EQ(displays == 1, m_frame->display_topology_send()) << displays << " displays";
        EXPECT_EQ(displays == 1 ? 1u : 0u, sends()) << displays << " displays";
        if (displays == 1) {
            // In the slot of the client's one display.
            EXPECT_EQ("0,0,0,0,0", m_sim.get("host_topo", "slot0"));
            EXPECT_EQ(want.str(), m_sim.get("host_topo", "slot1"));
        }
    }
}

// Apply over a stored mapping: the old group goes first, so no key of it
// outlives the new one (here a third screen's record of an earlier layout).
TEST_F(LegacyMonPageTest, ApplyOverAStoredMappingLeavesNoStaleKeys)
{
    store(2, 1);
    m_frame->get_cfg()->set_monitor_info(k_mac, 3, "SAM", "0C0", "3003", 1024, 768, 3200, 0, 2);
    page()->prop_grid_populate(0);
    ASSERT_EQ(2u, page()->m_screen_list[0].mon);
    choose(0, 1);
    choose(1, 2);
    apply();
    std::string cfg = local_text();
    EXPECT_EQ(std::string::npos, cfg.find("Monitor3")) << cfg;
    EXPECT_EQ(std::string::npos, cfg.find("SAM")) << cfg;
    EXPECT_NE(std::string::npos, cfg.find("[00-11-22-33-44-55/Monitors/Monitor1]\nVendorID=ACR"));
    EXPECT_EQ("0,0,1920,1200,0", m_sim.get("host_topo", "slot0"));
}

// The pointer layout that goes with the topology carries the primary screen's
// size (words 8 and 9) and the TwinView flag (word 0) as the frame holds them.
TEST_F(LegacyMonPageTest, PrimarySizeAndTwinViewGoWithTheTopology)
{
    const struct {
        uint32_t w, h;
        int twinview;
    } rows[] = {{1920, 1200, 0}, {1280, 1024, 1}};
    store(2, 1);
    for (const auto &r : rows) {
        m_frame->m_primary_width = r.w;
        m_frame->m_primary_height = r.h;
        m_frame->m_twinview_active = r.twinview;
        ASSERT_TRUE(m_frame->display_topology_send());
        std::vector<std::string> words;
        std::istringstream in(m_sim.get("ptr_layout", "words"));
        for (std::string w; std::getline(in, w, ',');)
            words.push_back(w);
        ASSERT_GE(words.size(), 10u);
        EXPECT_EQ(std::to_string(r.twinview), words[0]);
        EXPECT_EQ(std::to_string(r.w), words[8]);
        EXPECT_EQ(std::to_string(r.h), words[9]);
    }
}

} // namespace
