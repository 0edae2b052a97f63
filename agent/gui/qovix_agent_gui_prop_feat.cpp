#include "qovix_agent_gui_prop_feat.h"

#include <wx/event.h>

#include "qyra_log.h"

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP_FEAT, cQOVIX_AGENT_GUI_PROP_FEAT_BASE)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP_FEAT::evt_init_dialog)
    EVT_CLOSE(cQOVIX_AGENT_GUI_PROP_FEAT::evt_close)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_PROP_FEAT::cQOVIX_AGENT_GUI_PROP_FEAT(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_FEAT_BASE(parent)
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

cQOVIX_AGENT_GUI_PROP_FEAT::~cQOVIX_AGENT_GUI_PROP_FEAT()
{
}

void cQOVIX_AGENT_GUI_PROP_FEAT::evt_init_dialog(wxInitDialogEvent &event)
{
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP_FEAT::evt_close(wxCloseEvent &event)
{
    QYRA_LOG_DBG("close");
    event.Skip();
}
