// The settings dialog's Network page.
#pragma once

#include "qovix_agent_gui_prop_net_base.h"

class wxInitDialogEvent;
class wxCloseEvent;

class cQOVIX_AGENT_GUI_PROP_NET : public cQOVIX_AGENT_GUI_PROP_NET_BASE {
public:
    explicit cQOVIX_AGENT_GUI_PROP_NET(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP_NET() override;

    // The dialog initialises every page each time it is shown and closes
    // every page when it is hidden.
    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_close(wxCloseEvent &event);

private:
    wxDECLARE_EVENT_TABLE();
};
