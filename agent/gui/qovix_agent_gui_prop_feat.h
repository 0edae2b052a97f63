// The settings dialog's Features page.
#pragma once

#include "qovix_agent_gui_prop_feat_base.h"

class wxInitDialogEvent;
class wxCloseEvent;

class cQOVIX_AGENT_GUI_PROP_FEAT : public cQOVIX_AGENT_GUI_PROP_FEAT_BASE {
public:
    explicit cQOVIX_AGENT_GUI_PROP_FEAT(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP_FEAT() override;

    // The dialog initialises every page each time it is shown and closes
    // every page when it is hidden.
    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_close(wxCloseEvent &event);

private:
    wxDECLARE_EVENT_TABLE();
};
