// The settings dialog's Statistics page.
#pragma once

#include "qovix_agent_gui_prop_stat_base.h"

class wxInitDialogEvent;
class wxCloseEvent;

class cQOVIX_AGENT_GUI_PROP_STAT : public cQOVIX_AGENT_GUI_PROP_STAT_BASE {
public:
    explicit cQOVIX_AGENT_GUI_PROP_STAT(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP_STAT() override;

    // The dialog initialises every page each time it is shown and closes
    // every page when it is hidden.
    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_close(wxCloseEvent &event);

    // The number of displays the card drives; called once by the frame.
    void stats_start(int num_displays);

    int m_num_displays;

private:
    wxDECLARE_EVENT_TABLE();
};
