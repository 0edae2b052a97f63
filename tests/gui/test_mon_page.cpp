// The Monitors page in-process against the simulated card: the client's
// monitors as rows, their host ports by EDID identity, card texts read within
// their fields, the automatic store of a single screen's mapping, the host
// screen list, and a page that is information only.
#include <cstring>
#include <string>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "dialog_fixture.h"
#include "qovix_agent_gui_prop_mon.h"

namespace {

const char k_mac[] = "00-11-22-33-44-55";

// Copies text into a card field; a text as long as the field fills it
// without a terminating NUL.
template <size_t N> void field_set(char (&field)[N], const char *text)
{
    memset(field, 0, N);
    memcpy(field, text, strnlen(text, N));
}

void mon_set(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &t, unsigned slot, const char *vid, const char *pid,
             const char *serial, const char *name)
{
    field_set(t.mon[slot].vid, vid);
    field_set(t.mon[slot].pid, pid);
    field_set(t.mon[slot].serial, serial);
    field_set(t.mon[slot].name, name);
}

void disp_set(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &t, unsigned slot, int w, int h, const char *port)
{
    t.disp[slot].width = (uint16_t)w;
    t.disp[slot].height = (uint16_t)h;
    field_set(t.port[slot].port_name, port);
}

sQOVIX_AGENT_SCREEN_STRUCT screen(uint32_t w, uint32_t h, int32_t x, uint32_t mon,
                                  const char *port)
{
    sQOVIX_AGENT_SCREEN_STRUCT s;
    memset(&s, 0, sizeof s);
    s.width = w;
    s.height = h;
    s.x = x;
    s.mon = mon;
    field_set(s.port, port);
    return s;
}

std::string text(const wxString &s)
{
    return std::string(s.utf8_str());
}

class MonPageTest : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        memset(&client(), 0, sizeof client());
        memset(&host(), 0, sizeof host());
    }

    cQOVIX_AGENT_GUI_PROP_MON *page() { return m_frame->m_prop_sheet.get_page_mon(); }
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &client() { return m_frame->m_client_topo; }
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &host() { return m_frame->m_host_topo; }

    void connect(const std::string &mac = k_mac) { m_sim.cmd("session connect mac=" + mac); }

    // One client monitor (slot 0) and one host screen showing monitor `mon`.
    void single(uint32_t mon)
    {
        client().num_disp = 1;
        disp_set(client(), 0, 1920, 1080, "DUMMY0");
        mon_set(client(), 0, "ACR", "1234", "1001", "MonA");
        sQOVIX_AGENT_SCREEN_STRUCT s = screen(1920, 1080, 0, mon, "DUMMY0");
        page()->screen_list_init(1, &s);
    }

    wxPGProperty *screen_prop(unsigned s)
    {
        return page()->m_prop_grid->GetPropertyByName(wxString::Format("screen%u_mon", s));
    }
};

// Client slots 0 and 2 hold monitors (slot 2 without a name): two rows, in slot
// order, each labelled with its monitor's port; the n-th present monitor is
// found by its number.
TEST_F(MonPageTest, PresentSlotsBecomeRowsInSlotOrder)
{
    client().num_disp = 2;
    disp_set(client(), 0, 1920, 1080, "P0");
    mon_set(client(), 0, "ACR", "1234", "1001", "MonA");
    disp_set(client(), 1, 1024, 768, "P1");
    disp_set(client(), 2, 1280, 1024, "P2");
    mon_set(client(), 2, "DEL", "A0B1", "2002", "");
    disp_set(client(), 3, 800, 600, "P3");

    page()->prop_grid_populate(0);

    wxGrid *grid = page()->m_mon_grid;
    EXPECT_EQ(2u, page()->m_mon_count);
    ASSERT_EQ(2, grid->GetNumberRows());
    EXPECT_EQ("P0", text(grid->GetRowLabelValue(0)));
    EXPECT_EQ("P2", text(grid->GetRowLabelValue(1)));
    EXPECT_EQ("MonA", text(grid->GetCellValue(0, 0)));
    EXPECT_EQ("1920x1080", text(grid->GetCellValue(0, 4)));
    EXPECT_EQ("", text(grid->GetCellValue(1, 0)));
    EXPECT_EQ("DEL", text(grid->GetCellValue(1, 1)));
    EXPECT_EQ("A0B1", text(grid->GetCellValue(1, 2)));
    EXPECT_EQ("2002", text(grid->GetCellValue(1, 3)));
    EXPECT_EQ("1280x1024", text(grid->GetCellValue(1, 4)));
    EXPECT_EQ("Vendor\nID", text(grid->GetColLabelValue(1)));
    EXPECT_EQ(40, grid->GetColLabelSize());
    EXPECT_FALSE(grid->IsEditable());

    struct {
        int number;
        int rc;
        unsigned slot;
    } const cases[] = {{1, 0, 0}, {2, 0, 2}, {3, -503, 99}, {0, -503, 99}, {-1, -503, 99}};
    for (const auto &c : cases) {
        unsigned slot = 99;
        EXPECT_EQ(c.rc, page()->get_idx_monitor(c.number, &slot)) << c.number;
        EXPECT_EQ(c.slot, slot) << c.number;
    }
    std::string log = logged([&] {
        unsigned slot;
        page()->get_idx_monitor(3, &slot);
    });
    EXPECT_NE(std::string::npos, log.find("Unable to find monitor number 3"));
}

// A client monitor takes the port of the first host monitor with the same
// name, vendor, product and serial; otherwise it keeps its own port text.
TEST_F(MonPageTest, PortOfTheFirstHostMonitorWithTheSameIdentity)
{
    struct {
        const char *what;
        const char *client_serial;
        const char *host0_serial;
        const char *host1_serial;
        unsigned host_count;
        const char *port;
    } const cases[] = {
        {"second host monitor matches", "1001", "9999", "1001", 2, "DUMMY1"},
        {"both match: the first counts", "1001", "1001", "1001", 2, "DUMMY0"},
        {"serial differs", "1001", "1002", "1003", 2, "CLIENT"},
        {"empty serial never matches", "", "", "", 2, "CLIENT"},
        {"match beyond the host's displays", "1001", "9999", "1001", 1, "CLIENT"},
    };
    for (const auto &c : cases) {
        memset(&client(), 0, sizeof client());
        memset(&host(), 0, sizeof host());
        client().num_disp = 1;
        disp_set(client(), 0, 1920, 1080, "CLIENT");
        mon_set(client(), 0, "ACR", "1234", c.client_serial, "MonA");
        host().num_disp = c.host_count;
        mon_set(host(), 0, "ACR", "1234", c.host0_serial, "MonA");
        field_set(host().port[0].port_name, "DUMMY0");
        mon_set(host(), 1, "ACR", "1234", c.host1_serial, "MonA");
        field_set(host().port[1].port_name, "DUMMY1");

        page()->mon_list_init();
        EXPECT_EQ(c.port, text(page()->m_mon_list[0][QOVIX_AGENT_GUI_MON_PORT])) << c.what;
    }
}

// Card texts that fill their fields carry no NUL: each is read within its
// field and never runs into the next one.
TEST_F(MonPageTest, CardTextsAreReadWithinTheirFields)
{
    client().num_disp = 1;
    disp_set(client(), 0, 1920, 1080, "PPPPPPPPPPPPPPPPPPPP");
    mon_set(client(), 0, "VVVV", "DDDDD", "SSSSSSSSSSSSSS", "NNNNNNNNNNNNNN");
    page()->mon_list_init();
    const wxString *m = page()->m_mon_list[0];
    EXPECT_EQ(std::string(4, 'V'), text(m[QOVIX_AGENT_GUI_MON_VID]));
    EXPECT_EQ(std::string(5, 'D'), text(m[QOVIX_AGENT_GUI_MON_PID]));
    EXPECT_EQ(std::string(14, 'S'), text(m[QOVIX_AGENT_GUI_MON_SERIAL]));
    EXPECT_EQ(std::string(14, 'N'), text(m[QOVIX_AGENT_GUI_MON_NAME]));
    EXPECT_EQ(std::string(20, 'P'), text(m[QOVIX_AGENT_GUI_MON_PORT]));

    // A screen's port is cut to 19 characters and terminated.
    sQOVIX_AGENT_SCREEN_STRUCT s = screen(1920, 1080, 0, 1, "QQQQQQQQQQQQQQQQQQQQ");
    page()->screen_list_init(1, &s);
    EXPECT_EQ(std::string(19, 'Q'), std::string(page()->m_screen_list[0].port));
}

// One host screen and one client monitor: showing the page stores the mapping
// of the connected client without any user action, when the screen shows
// monitor 1 and a session with a usable MAC is active. With a second client
// monitor nothing is stored.
TEST_F(MonPageTest, SingleScreenMappingIsStoredWhenShown)
{
    const std::string group = std::string("[") + k_mac + "/Monitors/Monitor1]";
    struct {
        const char *what;
        uint32_t mon;
        const char *mac; // nullptr: no session
        bool counts;
        bool record;
        const char *line;
        bool second_monitor = false;
    } const cases[] = {
        {"monitor 1", 1, k_mac, true, true, "saving monitor info"},
        {"monitor 2 is not in the list", 2, k_mac, true, false,
         "Error finding monitor 2 in the list of monitors for screen 0"},
        {"no session", 1, nullptr, false, false, "session inactive - do not save monitor info"},
        {"no monitor assigned", 255, k_mac, false, false,
         "Invalid monitor number 255 in m_screen_list[0].mon field"},
        {"a MAC text that is no MAC", 1, "../../x", false, false,
         "no valid client MAC - monitor info not saved"},
        {"one screen, two monitors", 1, k_mac, false, false, "firmware reported 2 monitors", true},
    };
    for (const auto &c : cases) {
        remove(local_path().c_str());
        m_frame->get_cfg()->init(m_dir + "/global.conf", local_path());
        m_sim.cmd("session disconnect");
        if (c.mac)
            connect(c.mac);
        single(c.mon);
        if (c.second_monitor) {
            client().num_disp = 2;
            disp_set(client(), 1, 1280, 1024, "DUMMY1");
            mon_set(client(), 1, "DEL", "A0B1", "2002", "MonB");
        }

        std::string log = logged([&] { page()->InitDialog(); });
        std::string file = local_text();
        EXPECT_NE(std::string::npos, log.find(c.line)) << c.what;
        EXPECT_EQ(c.counts, file.find("MonitorCount=1") != std::string::npos) << c.what;
        EXPECT_EQ(c.counts, file.find("ScreenCount=1") != std::string::npos) << c.what;
        EXPECT_EQ(c.record, file.find(group) != std::string::npos) << c.what << "\n" << file;
        if (c.record) {
            for (const char *key : {"VendorID=ACR", "ProductID=1234", "SerialNumber=1001",
                                    "SizeX=1920", "SizeY=1080", "PositionX=0", "PositionY=0",
                                    "Mon=1"})
                EXPECT_NE(std::string::npos, file.find(key)) << key;
            EXPECT_EQ(std::string::npos, file.find("MonA")); // the name is not stored
        }
        if (!c.counts) {
            EXPECT_EQ(std::string::npos, file.find("Monitors")) << c.what << "\n" << file;
        }
    }
}

// Two screens showing the same monitor: both entries turn red and nothing is
// stored; filling an entry again gives it its normal colours back.
TEST_F(MonPageTest, DuplicateMonitorIsMarkedAndNotStored)
{
    connect();
    client().num_disp = 2;
    disp_set(client(), 0, 1920, 1080, "DUMMY0");
    mon_set(client(), 0, "ACR", "1234", "1001", "MonA");
    disp_set(client(), 1, 1280, 1024, "DUMMY1");
    mon_set(client(), 1, "DEL", "A0B1", "2002", "MonB");
    sQOVIX_AGENT_SCREEN_STRUCT s[2] = {screen(1920, 1080, 0, 1, "DUMMY0"),
                                       screen(1280, 1024, 1920, 1, "DUMMY1")};
    page()->screen_list_init(2, s);
    page()->prop_grid_populate(0);
    EXPECT_EQ("Screen 2 - 1280x1024 at (1920, 0)", text(screen_prop(1)->GetLabel()));

    std::string log = logged([&] { page()->save_config(); });
    EXPECT_NE(std::string::npos, log.find("Identical Monitor<=>Screen information found"));
    const wxColour red(255, 0, 0);
    EXPECT_EQ(red, screen_prop(0)->GetCell(0).GetFgCol());
    EXPECT_EQ(red, screen_prop(1)->GetCell(0).GetFgCol());
    EXPECT_EQ(std::string::npos, local_text().find("Monitors"));

    page()->prop_grid_populate_screen_entry(0);
    EXPECT_NE(red, screen_prop(0)->GetCell(0).GetFgCol());
    EXPECT_EQ(red, screen_prop(1)->GetCell(0).GetFgCol());
}

// On the shown dialog, taller than the page needs, the host screen list keeps
// its height and the monitor table follows it.
TEST_F(MonPageTest, ScreenListKeepsItsHeightOnTheShownPage)
{
    connect();
    single(1);
    mon_page_layout_expect();
}

// The host screen list holds at most four screens.
TEST_F(MonPageTest, FiveScreensAreRefused)
{
    sQOVIX_AGENT_SCREEN_STRUCT s[5];
    for (unsigned i = 0; i < 5; i++)
        s[i] = screen(800, 600, (int32_t)(800 * i), i % 4 + 1, "DUMMY");
    page()->screen_list_init(4, s);
    EXPECT_EQ(4u, page()->m_screen_count);
    std::string log = logged([&] { page()->screen_list_init(5, s); });
    EXPECT_NE(std::string::npos, log.find("Unsupported number of screens: 5"));
    EXPECT_EQ(0u, page()->m_screen_count);

    // No screens: an empty "Host Screens" category.
    page()->prop_grid_populate(0);
    wxPropertyGrid *pg = page()->m_prop_grid;
    ASSERT_NE(nullptr, pg->GetPropertyByLabel("Host Screens"));
    EXPECT_TRUE(pg->GetPropertyByLabel("Host Screens")->IsCategory());
    EXPECT_EQ(0u, pg->GetPropertyByLabel("Host Screens")->GetChildCount());
    EXPECT_EQ(nullptr, screen_prop(0));
}

// The page is information only: the screen entries cannot be typed over, and
// a change that reaches the page changes no mapping and leaves Apply off.
TEST_F(MonPageTest, InformationOnly)
{
    single(1);
    page()->InitDialog();
    EXPECT_EQ(0, cQOVIX_AGENT_GUI_PROP_MON::m_mon_cfg_editable);
    EXPECT_EQ("X windows screen information.", text(page()->m_intro_txt->GetLabel()));
    ASSERT_NE(nullptr, screen_prop(0));
    EXPECT_TRUE(screen_prop(0)->HasFlag(wxPG_PROP_READONLY));
    EXPECT_EQ("DUMMY0", text(screen_prop(0)->GetValueAsString()));
    EXPECT_FALSE(page()->m_apply_btn->IsEnabled());
    EXPECT_EQ("This page is for information only", text(page()->m_apply_btn->GetToolTipText()));

    // What typing "Monitor 2" into the entry would deliver.
    page()->m_prop_grid->SetPropertyValue(screen_prop(0), wxString("Monitor 2"));
    wxPropertyGridEvent changed(wxEVT_PG_CHANGED, page()->m_prop_grid->GetId());
    changed.SetPropertyGrid(page()->m_prop_grid);
    changed.SetProperty(screen_prop(0));
    page()->m_prop_grid->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(1u, page()->m_screen_list[0].mon);
    EXPECT_EQ("DUMMY0", text(screen_prop(0)->GetValueAsString()));
    EXPECT_FALSE(page()->m_apply_btn->IsEnabled());
}

// The help text explains an empty monitor list by what is missing.
TEST_F(MonPageTest, HelpTextByCause)
{
    page()->InitDialog(); // no client topology at all
    EXPECT_TRUE(page()->m_help_btn->IsShown());
    EXPECT_EQ(0u, text(page()->m_help_btn->GetToolTipText()).find("Error reading client topology"));
    EXPECT_EQ("Why are no monitors displayed?", text(page()->m_help_btn->GetValue()));

    single(1);
    page()->InitDialog();
    EXPECT_FALSE(page()->m_help_btn->IsShown());

    // Displays without monitors; the topology error, once seen, stays.
    mon_set(client(), 0, "", "", "", "");
    page()->InitDialog();
    EXPECT_TRUE(page()->m_help_btn->IsShown());
    EXPECT_EQ(0u, text(page()->m_help_btn->GetToolTipText()).find("Error reading client topology"));
    page()->m_client_topo_err = 0;
    page()->InitDialog();
    EXPECT_EQ(0u, text(page()->m_help_btn->GetToolTipText()).find("No monitors detected\n"));
}

// Without the card the help text names the missing link.
TEST_F(MonPageTest, HelpTextWithoutLink)
{
    delete m_frame;
    m_sim.cmd("absent hcc on");
    m_frame = new cQOVIX_AGENT_GUI(nullptr, "Qovix Host Software");
    wxGetApp().m_frame = m_frame;
    page()->InitDialog();
    EXPECT_TRUE(page()->m_help_btn->IsShown());
    EXPECT_EQ(0u, text(page()->m_help_btn->GetToolTipText()).find("No link to the Qovix device\n"));
}

} // namespace
