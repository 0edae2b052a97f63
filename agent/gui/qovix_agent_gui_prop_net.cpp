#include "qovix_agent_gui_prop_net.h"

#include <wx/event.h>

#include "qyra_log.h"

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP_NET, cQOVIX_AGENT_GUI_PROP_NET_BASE)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP_NET::evt_init_dialog)
    EVT_CLOSE(cQOVIX_AGENT_GUI_PROP_NET::evt_close)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_PROP_NET::cQOVIX_AGENT_GUI_PROP_NET(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_NET_BASE(parent)
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

cQOVIX_AGENT_GUI_PROP_NET::~cQOVIX_AGENT_GUI_PROP_NET()
{
}

void cQOVIX_AGENT_GUI_PROP_NET::evt_init_dialog(wxInitDialogEvent &event)
{
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP_NET::evt_close(wxCloseEvent &event)
{
    QYRA_LOG_DBG("close");
    event.Skip();
}
