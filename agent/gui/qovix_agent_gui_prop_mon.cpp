/*
 * Runs the Monitors page, which maps each X screen to one of up to four monitors the client
 * reports. The client's display topology fills m_mon_list, which has four slots of text fields,
 * and m_mon_count counts the slots that hold a monitor. m_screen_list holds the monitor number
 * each screen is mapped to; monitor numbers count present slots from 1, and grid entries named
 * screenN_mon let the user change them. Apply deletes the client's stored mapping, saves the new
 * one under the client MAC through the frame's configuration, and sends the topology.
 */
#include "qovix_agent_gui_prop_mon.h"

#include <cstdio>
#include <cstring>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/propgrid/propgrid.h>
#include <wx/utils.h>

#include "qovix_agent.h"
#include "qovix_agent_gui_texts.h"
#include "qyra_log.h"

// Shared by every instance. When it is 0 the page only shows information: edits keep the mapping
// and Apply stays disabled.
int cQOVIX_AGENT_GUI_PROP_MON::m_mon_cfg_editable = 1;

const char *const QOVIX_AGENT_GUI_MON_TIP_NO_MONITORS =
    "No monitors detected\n"
    "Possible causes:\n"
    "  - Qovix session disconnected or not active\n"
    "  - RDP session active\n"
    "  - firmware does not support reporting monitor info\n"
    "Possible solutions:\n"
    "  - establish a Qovix session\n"
    "  - update firmware to a version compatible with this software";

const char *const QOVIX_AGENT_GUI_MON_TIP_TOPO_ERROR =
    "Error reading client topology\n"
    "Possible solutions:\n"
    "  - restart Qovix host software\n"
    "  - disconnect and reconnect session\n"
    "  - restart workstation\n"
    "  - enable client display topology configuration\n"
    "  - verify client display topology resolution(s)\n"
    "    match X Window screen resolution(s)\n"
    "  - close/exit the qovix_agent executable, delete the file\n"
    "    ~/.qovix_agent and restart the qovix_agent executable";

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP_MON, cQOVIX_AGENT_GUI_PROP_MON_BASE)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP_MON::evt_init_dialog)
    EVT_BUTTON(QOVIX_AGENT_GUI_MON_APPLY_ID, cQOVIX_AGENT_GUI_PROP_MON::evt_apply_btn)
    EVT_PG_CHANGED(wxID_ANY, cQOVIX_AGENT_GUI_PROP_MON::evt_pg_changed)
wxEND_EVENT_TABLE()

namespace {

cQOVIX_AGENT_GUI *frame()
{
    return wxGetApp().m_frame;
}

cQYRA_QOVIX_LINK *frame_link()
{
    return frame() ? frame()->get_qovix_link() : nullptr;
}

wxString screen_prop_name(unsigned screen)
{
    // Screens are numbered from 0, so screen 2's entry is named screen2_mon; the same name finds
    // the entry to recolour or read.
    return wxString::Format("screen%u_mon", screen);
}

// The steps of building the monitor list log as the list's builder.
#define MON_LIST_LOG(...) qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "mon_list_init", __VA_ARGS__)

} // namespace

cQOVIX_AGENT_GUI_PROP_MON::~cQOVIX_AGENT_GUI_PROP_MON()
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

bool cQOVIX_AGENT_GUI_PROP_MON::is_mon_present(unsigned slot) const
{
    // Only the identity fields count, because size and port text are filled for every slot, and
    // the size is formatted even from zero dimensions.
    const wxString *m = m_mon_list[slot];
    return !m[QOVIX_AGENT_GUI_MON_NAME].empty() || !m[QOVIX_AGENT_GUI_MON_VID].empty() ||
           !m[QOVIX_AGENT_GUI_MON_PID].empty() || !m[QOVIX_AGENT_GUI_MON_SERIAL].empty();
}

void cQOVIX_AGENT_GUI_PROP_MON::mon_list_clear()
{
    for (auto &mon : m_mon_list)
        for (auto &text : mon)
            text.clear();
    // Resets the count along with the texts, so a cleared list never reports monitors.
    m_mon_count = 0;
}

bool cQOVIX_AGENT_GUI_PROP_MON::client_topo_read(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *client)
{
    mon_list_clear();
    // An inactive session is only logged; the read is still tried.
    if (!is_session_active())
        MON_LIST_LOG("session inactive");
    // Zeroed so that with no frame, or a call that fills nothing, num_disp stays 0 and the read
    // counts as failed.
    memset(client, 0, sizeof *client);
    if (frame())
        frame()->client_topology_get(client);
    if (client->num_disp != 0)
        return true;
    MON_LIST_LOG("Unable to get mon info from FW: cleared m_mon_list");
    mon_list_clear();
    // Set only on failure; this method never resets it.
    m_client_topo_err = 1;
    return false;
}

void cQOVIX_AGENT_GUI_PROP_MON::mon_list_fill(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &client)
{
    m_mon_count = 0;
    // All four slots are filled whatever num_disp says. m_mon_count counts only the slots
    // is_mon_present accepts, so slots 0 and 2 present give a count of 2.
    for (unsigned i = 0; i < 4; i++) {
        const sQYRA_QOVIX_LINK_MON_ID_STRUCT &id = client.mon[i];
        wxString *m = m_mon_list[i];
        m[QOVIX_AGENT_GUI_MON_NAME] = qovix_agent_gui_card_text(id.name, sizeof id.name);
        m[QOVIX_AGENT_GUI_MON_VID] = qovix_agent_gui_card_text(id.vid, sizeof id.vid);
        m[QOVIX_AGENT_GUI_MON_PID] = qovix_agent_gui_card_text(id.pid, sizeof id.pid);
        m[QOVIX_AGENT_GUI_MON_SERIAL] = qovix_agent_gui_card_text(id.serial, sizeof id.serial);
        m[QOVIX_AGENT_GUI_MON_SIZE] =
            wxString::Format("%dx%d", (int)client.disp[i].width, (int)client.disp[i].height);
        m[QOVIX_AGENT_GUI_MON_PORT] = qovix_agent_gui_card_text(
            client.port[i].port_name, sizeof client.port[i].port_name);
        if (is_mon_present(i))
            m_mon_count++;
        MON_LIST_LOG("\tMonitor %u: name   %s", i, (const char *)m[0].utf8_str());
        MON_LIST_LOG("\tMonitor %u: vid    %s", i, (const char *)m[1].utf8_str());
        MON_LIST_LOG("\tMonitor %u: pid    %s", i, (const char *)m[2].utf8_str());
        MON_LIST_LOG("\tMonitor %u: serial %s", i, (const char *)m[3].utf8_str());
        MON_LIST_LOG("\tMonitor %u: resolution %dx%d", i, (int)client.disp[i].width,
                     (int)client.disp[i].height);
        MON_LIST_LOG("\tMonitor %u: port   %s", i, (const char *)m[5].utf8_str());
    }
    MON_LIST_LOG("\tNumber of monitors = %d", (int)m_mon_count);
}

void cQOVIX_AGENT_GUI_PROP_MON::help_btn_setup(bool show)
{
    if (show) {
        m_help_btn->SetToolTip(help_btn_tip());
        m_help_btn->Show();
    } else {
        m_help_btn->Hide();
    }
    Layout();
}

void cQOVIX_AGENT_GUI_PROP_MON::mon_grid_rows_fit(const char *func)
{
    // Fits the grid to one row per present monitor: 2 monitors with 4 rows deletes rows 2 and 3,
    // and 3 monitors with 1 row appends 2.
    if (m_mon_count < m_grid_rows) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "Deleting %u rows", m_grid_rows - m_mon_count);
        m_mon_grid->DeleteRows((int)m_mon_count, (int)(m_grid_rows - m_mon_count));
    } else if (m_mon_count > m_grid_rows) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, func, "Adding %u rows", m_mon_count - m_grid_rows);
        m_mon_grid->AppendRows((int)(m_mon_count - m_grid_rows));
    }
    // m_grid_rows mirrors the grid's row count; prop_grid_populate_monitor_info writes no row at
    // or past it.
    m_grid_rows = m_mon_count;
}

void cQOVIX_AGENT_GUI_PROP_MON::screen_list_clear()
{
    // Zeroing clears sizes, positions and ports; the monitor field is then set to the none marker,
    // so every screen starts unmapped.
    memset(m_screen_list, 0, sizeof m_screen_list);
    for (auto &s : m_screen_list)
        s.mon = QOVIX_AGENT_GUI_MON_NONE;
    m_screen_count = 0;
}

void cQOVIX_AGENT_GUI_PROP_MON::screen_list_init(unsigned count,
                                                 const sQOVIX_AGENT_SCREEN_STRUCT *screens)
{
    m_screen_count = count;
    // More than four screens, or a nonzero count with a null list, leaves the screen count at 0
    // and the list as it was.
    if (count > 4 || (count && !screens)) {
        QYRA_LOG_DBG("Unsupported number of screens: %u", count);
        m_screen_count = 0;
    } else {
        for (unsigned i = 0; i < count; i++) {
            sQOVIX_AGENT_SCREEN_STRUCT &s = m_screen_list[i];
            s.width = screens[i].width;
            s.height = screens[i].height;
            s.x = screens[i].x;
            s.y = screens[i].y;
            s.mon = screens[i].mon;
            qovix_agent_gui_card_cstr(s.port, sizeof s.port, screens[i].port,
                                      sizeof screens[i].port);
        }
    }
    QYRA_LOG_DBG("end");
    dump_dbg_info();
}

bool cQOVIX_AGENT_GUI_PROP_MON::is_session_active()
{
    char mac[QOVIX_AGENT_GUI_MAC_SIZE];
    bool active = false;
    // Only the active flag is used here; the MAC buffer is just somewhere for the helper to write.
    qovix_agent_gui_sess_get(frame_link(), mac, &active);
    return active;
}

void cQOVIX_AGENT_GUI_PROP_MON::mon_data_delete()
{
    char mac[QOVIX_AGENT_GUI_MAC_SIZE];
    bool active = false;
    qovix_agent_gui_sess_get(frame_link(), mac, &active);
    // Stored monitor data is deleted only for an active session, whose client MAC names the data.
    if (active && frame())
        frame()->get_cfg()->delete_mon_data(mac, 4);
}

void cQOVIX_AGENT_GUI_PROP_MON::dump_dbg_info()
{
    QYRA_LOG_DBG("Number of monitors: %d, Number of screens %d", (int)m_mon_count,
                 (int)m_screen_count);
    for (unsigned i = 0; i < 4; i++) {
        if (!is_mon_present(i))
            continue;
        QYRA_LOG_DBG("\tMonitor %d", (int)i + 1);
        for (const wxString &text : m_mon_list[i])
            QYRA_LOG_DBG("\t\t%s", (const char *)text.utf8_str());
    }
    for (unsigned s = 0; s < m_screen_count && s < 4; s++) {
        const sQOVIX_AGENT_SCREEN_STRUCT &scr = m_screen_list[s];
        QYRA_LOG_DBG("\tScreen[%d] %d - size %dx%d, pos (%d,%d)", (int)s, (int)scr.mon,
                     (int)scr.width, (int)scr.height, (int)scr.x, (int)scr.y);
    }
}

void cQOVIX_AGENT_GUI_PROP_MON::prop_grid_populate_monitor_info()
{
    QYRA_LOG_DBG("firmware reported %u monitors", m_mon_count);
    unsigned row = 0;
    // Present slots are packed into consecutive rows: with slots 0 and 2 present, they fill rows 0
    // and 1.
    for (unsigned i = 0; i < 4 && row < m_grid_rows; i++) {
        if (!is_mon_present(i))
            continue;
        // Columns stop before QOVIX_AGENT_GUI_MON_PORT, so the port text is never put in the grid.
        for (int col = 0; col < QOVIX_AGENT_GUI_MON_PORT; col++)
            m_mon_grid->SetCellValue((int)row, col, m_mon_list[i][col]);
        row++;
    }
    m_mon_grid->AutoSize();
    m_mon_grid->EnableEditing(false);
}

// number counts present slots from 1 in slot order, so with slots 0 and 2 present, monitor 2 is
// slot 2. The slot is written only when slot is not null; -503 means there is no such monitor and
// leaves *slot unchanged.
int cQOVIX_AGENT_GUI_PROP_MON::get_idx_monitor(int number, unsigned *slot)
{
    // An empty list is built first, so a lookup made before the page filled the list still finds
    // monitors.
    if (m_mon_count == 0)
        mon_list_init();
    int found = 0;
    for (unsigned i = 0; i < 4; i++) {
        if (!is_mon_present(i) || ++found != number)
            continue;
        const wxString *m = m_mon_list[i];
        QYRA_LOG_DBG("\tMonitor %d", (int)i + 1);
        QYRA_LOG_DBG("\t\tName:         %s", (const char *)m[QOVIX_AGENT_GUI_MON_NAME].utf8_str());
        QYRA_LOG_DBG("\t\tVendorID:     %s", (const char *)m[QOVIX_AGENT_GUI_MON_VID].utf8_str());
        QYRA_LOG_DBG("\t\tProductID:    %s", (const char *)m[QOVIX_AGENT_GUI_MON_PID].utf8_str());
        QYRA_LOG_DBG("\t\tSerialNumber: %s",
                     (const char *)m[QOVIX_AGENT_GUI_MON_SERIAL].utf8_str());
        QYRA_LOG_DBG("\t\tResolution:   %s", (const char *)m[QOVIX_AGENT_GUI_MON_SIZE].utf8_str());
        if (slot)
            *slot = i;
        return 0;
    }
    QYRA_LOG_ERR("Unable to find monitor number %d", number);
    return -503;
}

bool cQOVIX_AGENT_GUI_PROP_MON::screen_dups_mark(bool log)
{
    bool found = false;
    unsigned count = m_screen_count < 4 ? m_screen_count : 4;
    // Compares each pair of screens once, and both screens of a pair that share a monitor turn
    // red: screens 0 and 2 mapped to monitor 1 colour screen0_mon and screen2_mon. Only the first
    // screen of each pair is logged, so the last screen never gets a log line.
    for (unsigned a = 0; count >= 2 && a + 1 < count; a++) {
        if (log)
            qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "save_config", "Screen %u - Monitor %u", a,
                           m_screen_list[a].mon);
        for (unsigned b = a + 1; b < count; b++) {
            if (m_screen_list[a].mon != m_screen_list[b].mon)
                continue;
            if (log)
                qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "save_config",
                               "Identical Monitor<=>Screen information found");
            m_prop_grid->SetPropertyTextColour(screen_prop_name(a), wxColour(255, 0, 0));
            m_prop_grid->SetPropertyTextColour(screen_prop_name(b), wxColour(255, 0, 0));
            found = true;
        }
    }
    return found;
}

void cQOVIX_AGENT_GUI_PROP_MON::save_config()
{
    QYRA_LOG_DBG("save config start: current state");
    dump_dbg_info();
    // Clearing with validation makes the grid validate a value still being edited before the
    // selection goes.
    m_prop_grid->ClearSelection(true);
    if (m_mon_count == 0) {
        QYRA_LOG_DBG("m_mon_count = 0");
        return;
    }

    // Duplicate monitors and numbers outside 1..4 both fail the save, but every screen is checked
    // and every duplicate coloured before the method returns.
    bool ok = !screen_dups_mark(true);
    unsigned count = m_screen_count < 4 ? m_screen_count : 4;
    for (unsigned s = 0; s < count; s++) {
        if (m_screen_list[s].mon < 1 || m_screen_list[s].mon > 4) {
            ok = false;
            QYRA_LOG_DBG("Invalid monitor number %d in m_screen_list[%d].mon field",
                         (int)m_screen_list[s].mon, (int)s);
        }
    }
    // An inactive session refuses the save before an invalid mapping would; both cases only beep.
    if (!is_session_active()) {
        QYRA_LOG_DBG("session inactive - do not save monitor info");
        wxBell();
        return;
    }
    if (!ok) {
        wxBell();
        return;
    }

    QYRA_LOG_DBG("saving monitor info");
    dump_dbg_info();
    char mac[QOVIX_AGENT_GUI_MAC_SIZE];
    qovix_agent_gui_sess_get(frame_link(), mac, nullptr);
    if (!cQYRA_CFG::is_client_mac_ok(mac)) {
        // The mapping is kept per client only; without a usable MAC there is
        // no group to keep it in.
        QYRA_LOG_ERR("no valid client MAC - monitor info not saved");
        return;
    }
    cQYRA_CFG *cfg = frame()->get_cfg();
    // The counts are written before the per-screen entries, and the loop stops at the first screen
    // whose monitor cannot be found.
    cfg->set_monitor_screen_counts(mac, m_mon_count, m_screen_count);
    // Screens are stored numbered from 1, so screen 0 is entry 1.
    for (unsigned n = 1; n <= count; n++) {
        const sQOVIX_AGENT_SCREEN_STRUCT &s = m_screen_list[n - 1];
        unsigned slot = 0;
        if (get_idx_monitor((int)s.mon, &slot) != 0) {
            QYRA_LOG_ERR("Error finding monitor %d in the list of monitors for screen %d",
                         (int)s.mon, (int)n - 1);
            return;
        }
        const wxString *m = m_mon_list[slot];
        cfg->set_monitor_info(mac, n, m[QOVIX_AGENT_GUI_MON_VID], m[QOVIX_AGENT_GUI_MON_PID],
                              m[QOVIX_AGENT_GUI_MON_SERIAL], (int)s.width, (int)s.height, s.x,
                              s.y, (int)s.mon);
    }
    QYRA_LOG_DBG("End");
}

void cQOVIX_AGENT_GUI_PROP_MON::evt_pg_changed(wxPropertyGridEvent &event)
{
    QYRA_LOG_DBG("EVT_PG_CHANGED");
    dump_dbg_info();
    wxString name = event.GetPropertyName();
    for (unsigned s = 0; s < m_screen_count && s < 4; s++) {
        if (screen_prop_name(s) != name)
            continue;
        wxString value = m_prop_grid->GetPropertyValueAsString(name);
        int number = (int)m_screen_list[s].mon;
        // A value like "Monitor 3" gives 3. Text that does not parse keeps number at the current
        // mapping, which is why it is preset.
        bool parsed = sscanf(value.utf8_str(), "Monitor %d", &number) == 1;
        QYRA_LOG_DBG("%s changed: screen %d, monitor %d", (const char *)name.utf8_str(), (int)s,
                     number);
        // An information-only page keeps the mapping whatever is typed.
        if (m_mon_cfg_editable && parsed && number >= 1 && number <= 4)
            m_screen_list[s].mon = (uint32_t)number;
        // Refilling the entry shows the mapping actually kept, so a refused edit is undone on
        // screen.
        prop_grid_populate_screen_entry(s);
    }
    m_apply_btn->Enable(m_mon_cfg_editable != 0);
    QYRA_LOG_DBG("end");
    dump_dbg_info();
}

void cQOVIX_AGENT_GUI_PROP_MON::evt_apply_btn(wxCommandEvent &)
{
    // The order matters: the stored mapping is deleted before the save writes the new one, and the
    // topology is sent only after saving.
    mon_data_delete();
    cQOVIX_AGENT_GUI *f = frame();
    if (f)
        f->set_mon_info_ok(0);
    prop_grid_populate(1);
    save_config();
    prop_grid_populate(0);
    if (f) {
        // Whether the topology send succeeded is passed to the local cursor and keyboard settings
        // as 1 or 0.
        int r = f->display_topology_send() ? 1 : 0;
        f->lcur_lkbd_settings_send(r);
        f->prop_sheet_refresh();
    }
    // The entries were filled again above: screens that share a monitor, which
    // the save refused, are shown red again.
    screen_dups_mark(false);
    m_apply_btn->Enable(false);
}

void cQOVIX_AGENT_GUI_PROP_MON::evt_init_dialog(wxInitDialogEvent &event)
{
    QYRA_LOG_DBG("MON EVT_INIT_DIALOG");
    prop_grid_populate(0);
    m_apply_btn->Enable(m_mon_cfg_editable != 0);
    // Each screen still unmapped gets its entry filled and disables Apply, so the page cannot be
    // applied until an edit enables Apply.
    for (unsigned s = 0; s < m_screen_count && s < 4; s++) {
        if (m_screen_list[s].mon != QOVIX_AGENT_GUI_MON_NONE)
            continue;
        prop_grid_populate_screen_entry(s);
        m_apply_btn->Enable(false);
    }
    event.Skip();
}
