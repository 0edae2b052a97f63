/*
 * Builds the settings dialog as a notebook property sheet with six pages. The constructor creates
 * the pages and adds them in the order Features, Net, Stats, Monitors, Image, About. page_at
 * returns the pages in that same order, and the init and close handlers walk all six through it,
 * so the two lists must stay in step. Show defers to the base class and then has the Stats page
 * refresh synchronously. The other public methods forward to the Stats and Monitors pages, which
 * exist from construction on.
 */
#include "qovix_agent_gui_prop.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/intl.h>

#include "qovix_agent_gui.h"
#include "qovix_agent_gui_prop_about.h"
#include "qovix_agent_gui_prop_feat.h"
#include "qovix_agent_gui_prop_img.h"
#include "qovix_agent_gui_prop_mon.h"
#include "qovix_agent_gui_prop_net.h"
#include "qovix_agent_gui_prop_stat.h"
#include "qovix_agent_icon.h"
#include "qyra_log.h"

namespace {
// Sizes the array in page_at and bounds both handler loops; it has to equal the number of AddPage
// calls.
constexpr int k_num_tabs = 6;
} // namespace

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI_PROP, wxPropertySheetDialog)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI_PROP::evt_init_dialog)
    EVT_CLOSE(cQOVIX_AGENT_GUI_PROP::evt_close)
wxEND_EVENT_TABLE()

cQOVIX_AGENT_GUI_PROP::cQOVIX_AGENT_GUI_PROP(wxWindow *parent)
    : m_feat(nullptr), m_stat(nullptr), m_mon(nullptr), m_net(nullptr), m_img(nullptr),
      m_about(nullptr)
{
    QYRA_LOG_DBG("start");
    // Set before Create because the sheet builds its book control during creation from this style.
    SetSheetStyle(wxPROPSHEET_NOTEBOOK);
    Create(parent, wxID_ANY, wxGetTranslation("Qovix Host Software Settings"),
           wxDefaultPosition, wxDefaultSize,
           wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER,
           "dialog");
    CreateButtons(wxOK);
    // CreateButtons made only an OK button, which is relabelled here; wxDynamicCast gives null
    // when no button has that id, and then the relabel is skipped.
    wxButton *ok = wxDynamicCast(FindWindow(wxID_OK), wxButton);
    if (ok)
        ok->SetLabel("Close");

    // The pages are children of the book control, which destroys them with itself, so the
    // destructor frees nothing.
    wxBookCtrlBase *book = GetBookCtrl();
    m_feat = new cQOVIX_AGENT_GUI_PROP_FEAT(book);
    m_net = new cQOVIX_AGENT_GUI_PROP_NET(book);
    m_stat = new cQOVIX_AGENT_GUI_PROP_STAT(book);
    m_mon = new cQOVIX_AGENT_GUI_PROP_MON(book);
    m_img = new cQOVIX_AGENT_GUI_PROP_IMG(book);
    m_about = new cQOVIX_AGENT_GUI_PROP_ABOUT(book);
    book->AddPage(m_feat, wxGetTranslation("Features"), true);
    book->AddPage(m_net, wxGetTranslation("Net"), false);
    book->AddPage(m_stat, wxGetTranslation("Stats"), false);
    book->AddPage(m_mon, wxGetTranslation("Monitors"), false);
    book->AddPage(m_img, wxGetTranslation("Image"), false);
    book->AddPage(m_about, wxGetTranslation("About"), false);

    LayoutDialog(wxBOTH);
    SetIcon(qovix_agent_icon());
    QYRA_LOG_DBG("end");
}

cQOVIX_AGENT_GUI_PROP::~cQOVIX_AGENT_GUI_PROP()
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_DBG("end");
}

bool cQOVIX_AGENT_GUI_PROP::Show(bool show)
{
    // The Stats page is synced after both showing and hiding; the result returned is the base
    // call's.
    bool changed = wxPropertySheetDialog::Show(show);
    if (m_stat)
        m_stat->stats_refresh_sync();
    return changed;
}

wxWindow *cQOVIX_AGENT_GUI_PROP::page_at(int tab) const
{
    wxWindow *pages[k_num_tabs] = {m_feat, m_net, m_stat, m_mon, m_img, m_about};
    return pages[tab];
}

void cQOVIX_AGENT_GUI_PROP::evt_init_dialog(wxInitDialogEvent &event)
{
    for (int tab = 0; tab < k_num_tabs; tab++)
        page_at(tab)->InitDialog();
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP::evt_close(wxCloseEvent &event)
{
    for (int tab = 0; tab < k_num_tabs; tab++)
        page_at(tab)->Close(false);
    // Skip hands the close on to the dialog's default handling once every page has had its own
    // close event.
    event.Skip();
}

void cQOVIX_AGENT_GUI_PROP::stats_start(int num_disp)
{
    m_stat->stats_start(num_disp);
}

void cQOVIX_AGENT_GUI_PROP::mon_list_init()
{
    m_mon->mon_list_init();
}

void cQOVIX_AGENT_GUI_PROP::screen_list_init(int count,
                                             const sQOVIX_AGENT_SCREEN_STRUCT *screens)
{
    m_mon->screen_list_init((unsigned)count, screens);
}
