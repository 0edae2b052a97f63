#include "qovix_agent_gui_prop_img.h"

#include <wx/event.h>

#include "qyra_log.h"

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP_IMG, cQOVIX_AGENT_GUI_PROP_IMG_BASE)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP_IMG::evt_init_dialog)
    EVT_CLOSE(cQOVIX_AGENT_GUI_PROP_IMG::evt_close)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_PROP_IMG::cQOVIX_AGENT_GUI_PROP_IMG(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_IMG_BASE(parent)
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

cQOVIX_AGENT_GUI_PROP_IMG::~cQOVIX_AGENT_GUI_PROP_IMG()
{
}

void cQOVIX_AGENT_GUI_PROP_IMG::evt_init_dialog(wxInitDialogEvent &event)
{
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP_IMG::evt_close(wxCloseEvent &event)
{
    QYRA_LOG_DBG("close");
    event.Skip();
}
