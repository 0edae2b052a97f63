// The agent's main frame: a hidden top-level window that owns the agent's
// long-lived services (the card link, the interface list, the settings store)
// and its timer.
#pragma once

#include <cstdint>

#include <wx/frame.h>
#include <wx/timer.h>

#include "qyra_cfg.h"
#include "qyra_local_login.h"
#include "qyra_netif.h"
#include "qyra_qovix_link.h"

class cQOVIX_AGENT_LOG;

class cQOVIX_AGENT_GUI : public wxFrame {
public:
    cQOVIX_AGENT_GUI(wxWindow *parent, const wxString &title);
    ~cQOVIX_AGENT_GUI() override;

    // Configuration by the application object, in this order.
    void set_log(cQOVIX_AGENT_LOG *log);
    void set_topo_push_type(int type);
    void set_twinview_mode(int enable);
    bool set_remote_cursor_sync(int enable, long period_ms);

    cQYRA_QOVIX_LINK *get_qovix_link() { return &m_qovix_link; }
    cQYRA_NETIF *get_netif() { return &m_netif; }
    cQYRA_CFG *get_cfg() { return &m_cfg; }

    // Stops the client's local cursor and keyboard and stops the link.
    void end_session();

private:
    cQOVIX_AGENT_LOG *m_log;
    int m_logged_in;
    char m_user[QYRA_USER_NAME_SIZE];
    wxTimer m_timer;
    cQYRA_QOVIX_LINK m_qovix_link;
    cQYRA_NETIF m_netif;
    cQYRA_CFG m_cfg;
    uint32_t m_push_type;
    int m_twinview_active;
    int m_rcs_enabled;
    long long m_rcs_period;
};
