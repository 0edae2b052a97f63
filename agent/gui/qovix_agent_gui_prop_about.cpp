#include "qovix_agent_gui_prop_about.h"

#include <wx/event.h>

#include "qyra_log.h"

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP_ABOUT, cQOVIX_AGENT_GUI_PROP_ABOUT_BASE)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP_ABOUT::evt_init_dialog)
    EVT_CLOSE(cQOVIX_AGENT_GUI_PROP_ABOUT::evt_close)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_PROP_ABOUT::cQOVIX_AGENT_GUI_PROP_ABOUT(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_ABOUT_BASE(parent)
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

cQOVIX_AGENT_GUI_PROP_ABOUT::~cQOVIX_AGENT_GUI_PROP_ABOUT()
{
}

void cQOVIX_AGENT_GUI_PROP_ABOUT::evt_init_dialog(wxInitDialogEvent &event)
{
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP_ABOUT::evt_close(wxCloseEvent &event)
{
    QYRA_LOG_DBG("close");
    event.Skip();
}
