/*
 * Shows the card's session statistics in the Statistics page's grid. stats_start builds the rows
 * for the given display count and starts a one-second timer through stats_refresh_sync, which is
 * also called when the dialog is shown or hidden. Each tick calls stats_update, which reads the
 * statistics from the frame's link and fills every row, or on failure fills them with
 * "Unavailable", counts the failure and shows the help text. Once the count passes
 * QOVIX_STAT_MAX_FAILURES the timer stops and is not restarted. Reset asks the link to clear its
 * statistics and puts each row back to its initial text.
 */
#include "qovix_agent_gui_prop_stat.h"

#include <vector>

#include <wx/button.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>

#include "qovix_agent_gui_prop_frame_link.h"
#include "qovix_agent_gui_prop_grid_layout.h"
#include "qovix_agent_gui_prop_value_text.h"
#include "qovix_agent_gui_texts.h"
#include "qyra_log.h"

namespace {
// Tooltip shown once the page has given up after too many failed reads.
const char k_tip_read_error[] = "Error reading session statistics\n"
                                "Possible solutions:\n"
                                "  - restart Qovix host software\n"
                                "  - disconnect and reconnect session\n"
                                "  - restart workstation";
} // namespace

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP_STAT, cQOVIX_AGENT_GUI_PROP_STAT_BASE)
    EVT_TIMER(wxID_ANY, cQOVIX_AGENT_GUI_PROP_STAT::evt_timer)
    EVT_BUTTON(1004, cQOVIX_AGENT_GUI_PROP_STAT::evt_reset_btn)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP_STAT::evt_init_dialog)
    EVT_CLOSE(cQOVIX_AGENT_GUI_PROP_STAT::evt_close)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_PROP_STAT::cQOVIX_AGENT_GUI_PROP_STAT(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_STAT_BASE(parent, wxID_ANY, wxDefaultPosition, wxSize(500, 430),
                                      wxTAB_TRAVERSAL),
      m_timer(this, wxID_ANY), m_failure_cnt(0), m_num_displays(2)
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

cQOVIX_AGENT_GUI_PROP_STAT::~cQOVIX_AGENT_GUI_PROP_STAT()
{
    QYRA_LOG_DBG("start");
    // Stop the timer so it fires no more events into this page.
    if (m_timer.IsRunning())
        m_timer.Stop();
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI_PROP_STAT::stats_start(int num_displays)
{
    // Set first: the row set and the values depend on the display count.
    m_num_displays = num_displays;
    stat_grid_entries_create();
    m_started = true;
    stats_refresh_sync();
}

void cQOVIX_AGENT_GUI_PROP_STAT::stats_refresh_sync()
{
    wxWindow *dialog = wxGetTopLevelParent(this);
    // The timer runs only after stats_start, while the failure count is at most 100 and the
    // top-level dialog is visible; it is started only when not already running, so repeated calls
    // do not restart it.
    bool run = m_started && m_failure_cnt <= QOVIX_STAT_MAX_FAILURES && dialog &&
               dialog->IsShown();
    if (run && !m_timer.IsRunning())
        m_timer.Start(1000, wxTIMER_CONTINUOUS);
    else if (!run && m_timer.IsRunning())
        m_timer.Stop();
}

void cQOVIX_AGENT_GUI_PROP_STAT::stat_grid_entries_create()
{
    for (const sQOVIX_STAT_ROW &row : qovix_stat_rows(m_num_displays))
        qovix_grid_row_append(m_prop_grid, row.category, row.label, row.name, row.initial);
    m_prop_grid->FitColumns();
}

void cQOVIX_AGENT_GUI_PROP_STAT::rows_set(const wxString *values, size_t count)
{
    std::vector<sQOVIX_STAT_ROW> rows = qovix_stat_rows(m_num_displays);
    // Writes up to the shorter of the row list and the value array.
    for (size_t i = 0; i < rows.size() && i < count; i++)
        m_prop_grid->SetPropertyValue(rows[i].name, values[i]);
}

int cQOVIX_AGENT_GUI_PROP_STAT::stats_update()
{
    cQOVIX_AGENT_GUI *frame = wxGetApp().m_frame;
    // Returns 0 without reading while the dialog is hidden, so no failure is counted.
    if (!frame || !frame->is_prop_sheet_shown())
        return 0;

    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_STAT_STRUCT stat;
    int status = frame->get_qovix_link()->sess_stat_get(&stat);
    if (status == 0) {
        std::vector<wxString> values = qovix_stat_values(stat, m_num_displays);
        rows_set(values.data(), values.size());
        m_reset_btn->Enable();
        help_btn_setup(false);
        return 0;
    }
    // One "Unavailable" per row for the current display count.
    std::vector<wxString> unavailable(qovix_stat_rows(m_num_displays).size(),
                                      wxGetTranslation("Unavailable"));
    rows_set(unavailable.data(), unavailable.size());
    m_reset_btn->Disable();
    // Counted before help_btn_setup so the tooltip reflects this failure: the 101st failure gives
    // a count of 101, above 100, and the read-error tip.
    m_failure_cnt++;
    help_btn_setup(true);
    return status;
}

void cQOVIX_AGENT_GUI_PROP_STAT::help_btn_setup(bool show)
{
    if (!show) {
        m_help_btn->Hide();
        return;
    }
    const char *tip = QOVIX_AGENT_GUI_TIP_NOT_SUPPORTED;
    cQYRA_QOVIX_LINK *link = qovix_prop_frame_link();
    // Tip order: an absent or unready link first, then the give-up text once the count exceeds the
    // limit, otherwise "not supported".
    if (!link || !link->is_ready())
        tip = QOVIX_AGENT_GUI_TIP_NO_LINK;
    else if (m_failure_cnt > QOVIX_STAT_MAX_FAILURES)
        tip = k_tip_read_error;
    m_help_btn->SetToolTip(tip);
    m_help_btn->Show();
    Layout();
}

void cQOVIX_AGENT_GUI_PROP_STAT::stats_display_reset()
{
    std::vector<sQOVIX_STAT_ROW> rows = qovix_stat_rows(m_num_displays);
    for (const sQOVIX_STAT_ROW &row : rows)
        m_prop_grid->SetPropertyValue(row.name, wxString(row.initial));
}

void cQOVIX_AGENT_GUI_PROP_STAT::evt_timer(wxTimerEvent &)
{
    if (stats_update() == 0)
        return;
    QYRA_LOG_ERR("failed to update session statistics");
    // With a count of 101 the timer stops here, and stats_refresh_sync will not start it again
    // since 101 is above 100.
    if (m_failure_cnt > QOVIX_STAT_MAX_FAILURES) {
        m_timer.Stop();
        QYRA_LOG_ERR("Failed to get session statistics %d times, giving up", m_failure_cnt);
    }
}

void cQOVIX_AGENT_GUI_PROP_STAT::evt_reset_btn(wxCommandEvent &)
{
    cQYRA_QOVIX_LINK *link = qovix_prop_frame_link();
    if (link)
        link->sess_stat_reset(); // a failure is logged by the link
    // The display is reset even when there is no link.
    stats_display_reset();
}

void cQOVIX_AGENT_GUI_PROP_STAT::evt_init_dialog(wxInitDialogEvent &event)
{
    QYRA_LOG_DBG("STAT EVT_INIT_DIALOG");
    event.Skip();
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI_PROP_STAT::evt_close(wxCloseEvent &event)
{
    QYRA_LOG_DBG("start - cQOVIX_AGENT_GUI_PROP_STAT");
    event.Skip();
    QYRA_LOG_DBG("end - cQOVIX_AGENT_GUI_PROP_STAT");
}
