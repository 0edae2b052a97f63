// The settings dialog's Statistics page: the card's session statistics,
// refreshed once a second while the dialog is shown, and their reset. The
// page's timer runs only then: nothing wakes the agent for it while hidden.
#pragma once

#include <wx/timer.h>

#include "qovix_agent_gui_prop_stat_base.h"

class wxInitDialogEvent;
class wxCloseEvent;
class wxCommandEvent;

// Failed updates after which the page stops asking (counted over its life).
constexpr int QOVIX_STAT_MAX_FAILURES = 100;

class cQOVIX_AGENT_GUI_PROP_STAT : public cQOVIX_AGENT_GUI_PROP_STAT_BASE {
public:
    explicit cQOVIX_AGENT_GUI_PROP_STAT(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP_STAT() override;

    // Called once by the frame with the number of displays the card drives:
    // makes the rows and starts the once-a-second refresh.
    void stats_start(int num_displays);
    // The dialog was shown or hidden: the refresh timer runs while it is
    // shown, from stats_start until the page gives up, and is stopped
    // otherwise.
    void stats_refresh_sync();
    void stat_grid_entries_create();
    // One refresh; 0, or the status of the failed statistics read. Nothing is
    // asked while the settings dialog is hidden.
    int stats_update();
    void help_btn_setup(bool show);
    // Every row back to the text it shows before the first update.
    void stats_display_reset();

    void evt_timer(wxTimerEvent &event);
    void evt_reset_btn(wxCommandEvent &event);
    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_close(wxCloseEvent &event);

    wxTimer m_timer;
    int m_failure_cnt;
    int m_num_displays;

private:
    void rows_set(const wxString *values, size_t count);

    bool m_started = false; // stats_start has run

    wxDECLARE_EVENT_TABLE();
};
