#include "qovix_agent_gui_prop_stat.h"

#include <wx/event.h>

#include "qyra_log.h"

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP_STAT, cQOVIX_AGENT_GUI_PROP_STAT_BASE)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP_STAT::evt_init_dialog)
    EVT_CLOSE(cQOVIX_AGENT_GUI_PROP_STAT::evt_close)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_PROP_STAT::cQOVIX_AGENT_GUI_PROP_STAT(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_STAT_BASE(parent), m_num_displays(2)
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

cQOVIX_AGENT_GUI_PROP_STAT::~cQOVIX_AGENT_GUI_PROP_STAT()
{
}

void cQOVIX_AGENT_GUI_PROP_STAT::evt_init_dialog(wxInitDialogEvent &event)
{
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP_STAT::evt_close(wxCloseEvent &event)
{
    QYRA_LOG_DBG("close");
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP_STAT::stats_start(int num_displays)
{
    m_num_displays = num_displays;
}
