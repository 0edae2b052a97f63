// The settings dialog's About page.
#pragma once

#include "qovix_agent_gui_prop_about_base.h"

class wxInitDialogEvent;
class wxCloseEvent;

class cQOVIX_AGENT_GUI_PROP_ABOUT : public cQOVIX_AGENT_GUI_PROP_ABOUT_BASE {
public:
    explicit cQOVIX_AGENT_GUI_PROP_ABOUT(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP_ABOUT() override;

    // The dialog initialises every page each time it is shown and closes
    // every page when it is hidden.
    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_close(wxCloseEvent &event);

private:
    wxDECLARE_EVENT_TABLE();
};
