// The legacy-X build's Monitors page: an editor. For each X screen the user
// picks the client monitor that shows it; Apply stores the choice per client
// and sends the resulting topology. The stored choice is loaded whenever the
// page is filled and erased when it no longer fits the monitors or screens.
#include "qovix_agent_gui_prop_mon.h"

#include <cstring>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include "qovix_agent.h"
#include "qovix_agent_gui_texts.h"
#include "qyra_log.h"

namespace {

// Tooltip shown when the screens do not have exactly one screen at (0,0), as
// is_screen_cfg_position_ok checks.
const char *const k_tip_bad_position =
    "Invalid screen configuration data or unsupported X Windows\n"
    "configuration preventing the host from reading the position\n"
    "of each screen.\n"
    "Possible solutions:\n"
    "  - Close/exit the qovix_agent executable, delete the file\n"
    "    ~/.qovix_agent and restart the qovix_agent executable\n"
    "  - Enable Xinerama or TwinView";

// The choice with value 0; a screen whose value is 0 has no monitor assigned.
const char k_select_monitor[] = "<select monitor>";

cQOVIX_AGENT_GUI *frame()
{
    return wxGetApp().m_frame;
}

unsigned kept(uint32_t count)
{
    return count < 4 ? count : 4;
}

} // namespace

cQOVIX_AGENT_GUI_PROP_MON::cQOVIX_AGENT_GUI_PROP_MON(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_MON_BASE(parent), m_screen_count(0), m_mon_count(0), m_grid_rows(4),
      m_client_topo_err(0)
{
    QYRA_LOG_DBG("start");
    mon_list_clear();
    screen_list_clear();
    m_apply_btn->SetToolTip(wxGetTranslation("Apply monitor configuration settings"));
    // The column labels set in prop_grid_entries_create span two lines, so the label row gets 10
    // more pixels.
    m_mon_grid->SetColLabelSize(m_mon_grid->GetColLabelSize() + 10);
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI_PROP_MON::mon_list_init()
{
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO client;
    // When the client topology cannot be read, the monitor list keeps its previous contents.
    if (!client_topo_read(&client))
        return;
    // The card supplies no port names: the port entries stay empty.
    mon_list_fill(client);
}

int cQOVIX_AGENT_GUI_PROP_MON::is_screen_cfg_position_ok()
{
    int at_origin = 0;
    for (unsigned s = 0; s < kept(m_screen_count); s++)
        if (m_screen_list[s].x == 0 && m_screen_list[s].y == 0)
            at_origin++;
    // Exactly one screen must sit at the origin: two screens both at (0,0), or none there, fails.
    if (at_origin == 1)
        return 1;
    QYRA_LOG_ERR("%d screens are located at (0,0)!", at_origin);
    return 0;
}

const char *cQOVIX_AGENT_GUI_PROP_MON::help_btn_tip()
{
    // Checked in this order, so a missing link hides every other cause, and a topology error hides
    // a bad screen position.
    if (!frame() || !frame()->get_qovix_link()->is_ready())
        return QOVIX_AGENT_GUI_TIP_NO_LINK;
    if (m_client_topo_err)
        return QOVIX_AGENT_GUI_MON_TIP_TOPO_ERROR;
    if (!is_screen_cfg_position_ok())
        return k_tip_bad_position;
    return QOVIX_AGENT_GUI_MON_TIP_NO_MONITORS;
}

void cQOVIX_AGENT_GUI_PROP_MON::init_from_usr_cfg()
{
    // One screen and one monitor need no stored choice: screen 1 gets monitor 1, and the file is
    // neither read nor erased.
    if (m_screen_count == 1 && m_mon_count == 1) {
        m_screen_list[0].mon = 1;
        QYRA_LOG_DBG("one screen and monitor detected");
        return;
    }
    char mac[QOVIX_AGENT_GUI_MAC_SIZE];
    qovix_agent_gui_sess_get(frame() ? frame()->get_qovix_link() : nullptr, mac, nullptr);
    cQYRA_CFG *cfg = frame() ? frame()->get_cfg() : nullptr;
    int mon_count = 0, screen_count = 0;
    if (cfg)
        cfg->get_monitor_screen_counts(mac, &mon_count, &screen_count);

    int matches = 0;
    // Stored data is used only when its monitor and screen counts equal the ones detected now. A
    // stored screen n (1-based) counts as matched when a monitor present has its vendor ID,
    // product ID and serial number; the stored geometry and monitor then replace entry n-1.
    if (cfg && mon_count == (int)m_mon_count && screen_count == (int)m_screen_count) {
        for (unsigned n = 1; n <= kept((uint32_t)screen_count); n++) {
            wxString vid, pid, serial;
            int w = 0, h = 0, x = 0, y = 0, mon = QOVIX_AGENT_GUI_MON_NONE;
            cfg->get_monitor_info(mac, n, vid, pid, serial, &w, &h, &x, &y, &mon);
            // Stored screens with an empty ID, zero size or no monitor are skipped, and so count
            // as unmatched.
            if (vid.empty() || pid.empty() || serial.empty() || w == 0 || h == 0 ||
                mon == (int)QOVIX_AGENT_GUI_MON_NONE)
                continue;
            for (unsigned j = 0; j < 4; j++) {
                const wxString *m = m_mon_list[j];
                if (m[QOVIX_AGENT_GUI_MON_VID] != vid || m[QOVIX_AGENT_GUI_MON_PID] != pid ||
                    m[QOVIX_AGENT_GUI_MON_SERIAL] != serial)
                    continue;
                matches++;
                QYRA_LOG_DBG("screen %u data retrieved from config file", n - 1);
                QYRA_LOG_DBG("\tVendorID:     %s", (const char *)vid.utf8_str());
                QYRA_LOG_DBG("\tProductID:    %s", (const char *)pid.utf8_str());
                QYRA_LOG_DBG("\tSerialNumber: %s", (const char *)serial.utf8_str());
                QYRA_LOG_DBG("\tSize:         %ux%u", (unsigned)w, (unsigned)h);
                QYRA_LOG_DBG("\tPosition:     (%u, %u)", (unsigned)x, (unsigned)y);
                QYRA_LOG_DBG("\tMonitor:       %u", (unsigned)mon);
                m_screen_list[n - 1] = {(uint32_t)w, (uint32_t)h, x, y, (uint32_t)mon, ""};
            }
        }
    } else {
        QYRA_LOG_DBG("cfg monitor or screen counts do not match counts detected");
    }
    // Every stored screen must match; e.g. two stored screens with one matched erase the data.
    // With no config or no stored screens, screen_count is 0 and nothing is erased.
    if (matches == screen_count)
        return;
    QYRA_LOG_ERR("Erasing user config data: matches %d, screen_count %d", matches, screen_count);
    mon_data_delete();
    // After erasing, every screen is unassigned and the frame is told its monitor information is
    // no longer valid.
    for (auto &s : m_screen_list)
        s.mon = QOVIX_AGENT_GUI_MON_NONE;
    if (frame())
        frame()->set_mon_info_ok(0);
}

int cQOVIX_AGENT_GUI_PROP_MON::is_screen_cfg_ok()
{
    // The monitor list and stored choice are reloaded first, so the check reflects the card and
    // the file as they are now.
    mon_list_init();
    init_from_usr_cfg();
    if (m_screen_count == 0) {
        QYRA_LOG_DBG("Screen config data not valid: zero screens");
        return 0;
    }
    for (unsigned s = 0; s < kept(m_screen_count); s++) {
        // A monitor number above the monitors present (a hand-edited file)
        // is no monitor.
        uint32_t mon = m_screen_list[s].mon;
        // Each kept screen needs a monitor between 1 and the number present; one unassigned screen
        // makes the whole configuration invalid.
        if (mon == QOVIX_AGENT_GUI_MON_NONE || mon < 1 || mon > m_mon_count) {
            QYRA_LOG_DBG("Screen config data not valid: screen %d invalid", (int)s);
            return 0;
        }
    }
    QYRA_LOG_DBG("Screen config OK: num screens %d", (int)m_screen_count);
    return 1;
}

void cQOVIX_AGENT_GUI_PROP_MON::prop_grid_entries_create()
{
    wxPGChoices choices;
    // Choice value n stands for Monitor n, so a property's value is the monitor number itself and
    // 0 means none.
    choices.Add(wxGetTranslation(k_select_monitor), 0);
    for (unsigned n = 1; n <= m_mon_count; n++)
        choices.Add(wxString::Format("Monitor %u", n), (int)n);

    m_prop_grid->Append(
        new wxPropertyCategory(wxGetTranslation("Select a unique monitor for each X Window screen")));
    for (unsigned s = 0; s < kept(m_screen_count); s++) {
        const sQOVIX_AGENT_SCREEN_STRUCT &scr = m_screen_list[s];
        // Labels number screens from 1, but property names use the 0-based index (screen0_mon for
        // Screen 1), which prop_grid_populate_screen_entry looks up.
        m_prop_grid->Append(new wxEnumProperty(
            wxString::Format("Screen %u - %ux%u at (%u, %u)", s + 1, scr.width, scr.height,
                             (unsigned)scr.x, (unsigned)scr.y),
            wxString::Format("screen%u_mon", s), choices, 0));
        QYRA_LOG_DBG("m_screen_list[%u] - %ux%u at (%u, %u)", s, scr.width, scr.height,
                     (unsigned)scr.x, (unsigned)scr.y);
    }

    static const char *const labels[] = {"Name", "Vendor\nID", "Product\nID", "Serial\nNumber",
                                         "Size"};
    for (int col = 0; col < 5; col++)
        m_mon_grid->SetColLabelValue(col, wxGetTranslation(labels[col]));
    mon_grid_rows_fit(__func__);
    for (unsigned row = 0; row < m_grid_rows; row++)
        m_mon_grid->SetRowLabelValue((int)row, wxString::Format("Monitor %u", row + 1));
    m_prop_grid->FitColumns();
}

void cQOVIX_AGENT_GUI_PROP_MON::prop_grid_populate_screen_entry(unsigned screen)
{
    if (screen >= 4)
        return;
    uint32_t mon = m_screen_list[screen].mon;
    QYRA_LOG_DBG("screen %d, monitor %d", (int)screen, (int)mon);
    wxPGProperty *prop = m_prop_grid->GetPropertyByName(wxString::Format("screen%u_mon", screen));
    // No property exists for a screen the grid was not built with, and then nothing is set.
    if (!prop)
        return;
    // A monitor number past the monitors present (a hand-edited file) shows
    // as unassigned.
    if (mon >= 1 && mon <= 4 && mon <= m_mon_count) {
        m_prop_grid->SetPropertyValue(prop, (long)mon);
        m_prop_grid->SetPropertyColoursToDefault(prop);
    } else {
        m_prop_grid->SetPropertyValue(prop, 0L);
        m_prop_grid->SetPropertyTextColour(prop, wxColour(255, 0, 0), wxPG_RECURSE);
    }
}

void cQOVIX_AGENT_GUI_PROP_MON::prop_grid_populate(int ignore_cfg_file)
{
    QYRA_LOG_DBG("start - ignore_cfg_file=%d", ignore_cfg_file);
    // The grid is cleared and rebuilt each time, after the monitor list is reread; a nonzero
    // ignore_cfg_file leaves m_screen_list's monitor choices as they were instead of loading the
    // stored ones.
    m_prop_grid->Clear();
    mon_list_init();
    if (ignore_cfg_file == 0)
        init_from_usr_cfg();
    prop_grid_entries_create();
    for (unsigned s = 0; s < kept(m_screen_count); s++)
        prop_grid_populate_screen_entry(s);
    // Monitor details are shown only when the screen positions are valid; otherwise the help
    // button is set up with true, as when no monitor is present.
    if (is_screen_cfg_position_ok()) {
        prop_grid_populate_monitor_info();
        help_btn_setup(m_mon_count == 0);
    } else {
        help_btn_setup(true);
    }
    // A single screen with a single monitor is saved at once, without waiting for Apply.
    if (m_screen_count == 1 && m_mon_count == 1)
        save_config();
    QYRA_LOG_DBG("end");
}
