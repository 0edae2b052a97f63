#include "qovix_agent_gui_prop_mon.h"

#include <cstring>

#include <wx/event.h>

#include "qyra_log.h"

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP_MON, cQOVIX_AGENT_GUI_PROP_MON_BASE)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP_MON::evt_init_dialog)
    EVT_CLOSE(cQOVIX_AGENT_GUI_PROP_MON::evt_close)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_PROP_MON::cQOVIX_AGENT_GUI_PROP_MON(wxWindow *parent)
    : cQOVIX_AGENT_GUI_PROP_MON_BASE(parent), m_screen_count(0)
{
    QYRA_LOG_DBG("start");
    screen_list_clear();
    QYRA_LOG_DBG("end");
}

cQOVIX_AGENT_GUI_PROP_MON::~cQOVIX_AGENT_GUI_PROP_MON()
{
}

void cQOVIX_AGENT_GUI_PROP_MON::evt_init_dialog(wxInitDialogEvent &event)
{
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP_MON::evt_close(wxCloseEvent &event)
{
    QYRA_LOG_DBG("close");
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP_MON::screen_list_clear()
{
    memset(m_screen_list, 0, sizeof m_screen_list);
    for (auto &s : m_screen_list)
        s.mon = 255;
    m_screen_count = 0;
}

void cQOVIX_AGENT_GUI_PROP_MON::screen_list_init(unsigned count,
                                                 const sQOVIX_AGENT_SCREEN_STRUCT *screens)
{
    m_screen_count = count;
    if (count > 4 || (count && !screens)) {
        QYRA_LOG_DBG("Unsupported number of screens: %u", count);
        m_screen_count = 0;
        return;
    }
    for (unsigned i = 0; i < count; i++) {
        m_screen_list[i] = screens[i];
        m_screen_list[i].port[sizeof m_screen_list[i].port - 1] = '\0';
    }
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI_PROP_MON::mon_list_init()
{
}

int cQOVIX_AGENT_GUI_PROP_MON::is_screen_cfg_ok()
{
    QYRA_LOG_DBG("Screen config OK: num screens %d", (int)m_screen_count);
    return 1;
}
