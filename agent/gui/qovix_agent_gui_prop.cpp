#include "qovix_agent_gui_prop.h"

#include <cstring>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/intl.h>

#include "qovix_agent_gui.h"
#include "qovix_agent_icon.h"
#include "qyra_log.h"

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP, wxPropertySheetDialog)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP::evt_init_dialog)
    EVT_CLOSE(cQOVIX_AGENT_GUI_PROP::evt_close)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_PROP::cQOVIX_AGENT_GUI_PROP(wxWindow *parent)
    : m_stats_num_disp(0), m_screen_count(0),
      m_screens(new sQOVIX_AGENT_SCREEN_STRUCT[QYRA_QOVIX_MAX_DISP]())
{
    QYRA_LOG_DBG("start");
    SetSheetStyle(wxPROPSHEET_NOTEBOOK);
    Create(parent, wxID_ANY, wxGetTranslation("Qovix Host Software Settings"),
           wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER,
           "dialog");
    CreateButtons(wxOK);
    wxButton *ok = wxDynamicCast(FindWindow(wxID_OK), wxButton);
    if (ok)
        ok->SetLabel("Close");
    LayoutDialog(wxBOTH);
    SetIcon(qovix_agent_icon());
    QYRA_LOG_DBG("end");
}

cQOVIX_AGENT_GUI_PROP::~cQOVIX_AGENT_GUI_PROP()
{
    QYRA_LOG_DBG("start");
    delete[] m_screens;
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI_PROP::evt_init_dialog(wxInitDialogEvent &event)
{
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP::evt_close(wxCloseEvent &event)
{
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP::stats_start(int num_disp)
{
    m_stats_num_disp = num_disp;
}

void cQOVIX_AGENT_GUI_PROP::mon_list_init()
{
}

void cQOVIX_AGENT_GUI_PROP::screen_list_init(int count,
                                             const sQOVIX_AGENT_SCREEN_STRUCT *screens)
{
    if (count < 0 || count > (int)QYRA_QOVIX_MAX_DISP || (count && !screens))
        return;
    m_screen_count = count;
    if (count)
        memcpy(m_screens, screens, sizeof *m_screens * (size_t)count);
}
