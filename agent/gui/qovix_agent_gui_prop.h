// The settings dialog: a tabbed property sheet behind the tray icon. It is
// created hidden with the main frame and only shown and hidden afterwards.
#pragma once

#include <wx/propdlg.h>

struct sQOVIX_AGENT_SCREEN_STRUCT;
class cQOVIX_AGENT_GUI_PROP_FEAT;
class cQOVIX_AGENT_GUI_PROP_STAT;
class cQOVIX_AGENT_GUI_PROP_MON;
class cQOVIX_AGENT_GUI_PROP_NET;
class cQOVIX_AGENT_GUI_PROP_IMG;
class cQOVIX_AGENT_GUI_PROP_ABOUT;

class cQOVIX_AGENT_GUI_PROP : public wxPropertySheetDialog {
public:
    explicit cQOVIX_AGENT_GUI_PROP(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP() override;

    // Shows or hides the dialog (Hide, Close and the Close button come here
    // too) and lets the Statistics page start or stop its refresh.
    bool Show(bool show = true) override;

    // Every page is initialised each time the dialog is shown, and closed
    // when it is hidden, in tab order.
    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_close(wxCloseEvent &event);

    // What the frame hands to the Statistics and Monitors pages.
    void stats_start(int num_disp);
    void mon_list_init();
    void screen_list_init(int count, const sQOVIX_AGENT_SCREEN_STRUCT *screens);

    cQOVIX_AGENT_GUI_PROP_FEAT *get_page_feat() { return m_feat; }
    cQOVIX_AGENT_GUI_PROP_STAT *get_page_stat() { return m_stat; }
    cQOVIX_AGENT_GUI_PROP_MON *get_page_mon() { return m_mon; }
    cQOVIX_AGENT_GUI_PROP_NET *get_page_net() { return m_net; }
    cQOVIX_AGENT_GUI_PROP_IMG *get_page_img() { return m_img; }
    cQOVIX_AGENT_GUI_PROP_ABOUT *get_page_about() { return m_about; }

    // The pages; the sheet's book control owns them.
    cQOVIX_AGENT_GUI_PROP_FEAT *m_feat;
    cQOVIX_AGENT_GUI_PROP_STAT *m_stat;
    cQOVIX_AGENT_GUI_PROP_MON *m_mon;
    cQOVIX_AGENT_GUI_PROP_NET *m_net;
    cQOVIX_AGENT_GUI_PROP_IMG *m_img;
    cQOVIX_AGENT_GUI_PROP_ABOUT *m_about;

private:
    // The pages in tab order (Features, Net, Stats, Monitors, Image, About).
    wxWindow *page_at(int tab) const;

    wxDECLARE_EVENT_TABLE();
};
