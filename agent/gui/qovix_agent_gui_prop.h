// The settings dialog: a tabbed property sheet behind the tray icon. It is
// created hidden with the main frame and only shown and hidden afterwards.
#pragma once

#include <wx/propdlg.h>

struct sQOVIX_AGENT_SCREEN_STRUCT;

class cQOVIX_AGENT_GUI_PROP : public wxPropertySheetDialog {
public:
    explicit cQOVIX_AGENT_GUI_PROP(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP() override;

    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_close(wxCloseEvent &event);

    // What the frame hands to the pages. The pages are not built yet: the
    // Statistics page's display count and the Monitors page's screen list are
    // only kept here.
    void stats_start(int num_disp);
    void mon_list_init();
    void screen_list_init(int count, const sQOVIX_AGENT_SCREEN_STRUCT *screens);

    int m_stats_num_disp;
    int m_screen_count;
    sQOVIX_AGENT_SCREEN_STRUCT *m_screens; // 4 entries

private:
    wxDECLARE_EVENT_TABLE();
};
