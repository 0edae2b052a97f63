// The settings dialog's Monitors page.
#pragma once

#include <cstdint>

#include "qovix_agent_gui.h"
#include "qovix_agent_gui_prop_mon_base.h"

class wxInitDialogEvent;
class wxCloseEvent;

class cQOVIX_AGENT_GUI_PROP_MON : public cQOVIX_AGENT_GUI_PROP_MON_BASE {
public:
    explicit cQOVIX_AGENT_GUI_PROP_MON(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP_MON() override;

    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_close(wxCloseEvent &event);

    // The host screens as the frame read them (at most four).
    void screen_list_init(unsigned count, const sQOVIX_AGENT_SCREEN_STRUCT *screens);
    // Rebuilds the client monitor list from the client's cached topology.
    void mon_list_init();
    int is_screen_cfg_ok();
    void screen_list_clear();

    uint32_t m_screen_count;
    sQOVIX_AGENT_SCREEN_STRUCT m_screen_list[4];

private:
    wxDECLARE_EVENT_TABLE();
};
