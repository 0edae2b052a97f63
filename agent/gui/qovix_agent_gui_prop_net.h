// The settings dialog's Network page: the card's network state and the
// session's peer, read when the dialog is shown and on Refresh.
#pragma once

#include "qovix_agent_gui_prop_net_base.h"

class wxInitDialogEvent;
class wxCommandEvent;

class cQOVIX_AGENT_GUI_PROP_NET : public cQOVIX_AGENT_GUI_PROP_NET_BASE {
public:
    explicit cQOVIX_AGENT_GUI_PROP_NET(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP_NET() override;

    // Reads the link information, the IPv4 configuration and the session
    // link; a failed read marks only its own rows "Unavailable".
    void prop_grid_populate();
    void help_btn_setup(bool show);

    void evt_refresh_btn(wxCommandEvent &event);
    void evt_init_dialog(wxInitDialogEvent &event);

private:
    void row_set(const char *name, const wxString &value);
    void rows_unavailable(const char *const *names, size_t count);
    bool link_info_show();
    bool ipv4_show();
    bool peer_show();

    wxDECLARE_EVENT_TABLE();
};
