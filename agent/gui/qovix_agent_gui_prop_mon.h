// The settings dialog's Monitors page: the client's monitors with their EDID
// identity and the host output each one is attached to, and the host's X
// screens. It keeps the host screen list the frame hands in and the client
// monitor list built from the client's cached topology, and stores the
// screen-to-monitor mapping of the connected client in the settings store.
//
// The constructor, mon_list_init, help_btn_tip, is_screen_cfg_ok,
// prop_grid_entries_create, prop_grid_populate_screen_entry and
// prop_grid_populate differ between the builds and live in a source file of
// their own (qovix_agent_gui_prop_mon_main.cpp in the main build); the rest
// is shared.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "qovix_agent_gui.h"
#include "qovix_agent_gui_prop_mon_base.h"

class wxInitDialogEvent;
class wxCommandEvent;
class wxPropertyGridEvent;

// Entries of a client monitor, in this order.
enum eQOVIX_AGENT_GUI_MON_FIELD {
    QOVIX_AGENT_GUI_MON_NAME = 0,
    QOVIX_AGENT_GUI_MON_VID = 1,
    QOVIX_AGENT_GUI_MON_PID = 2,
    QOVIX_AGENT_GUI_MON_SERIAL = 3,
    QOVIX_AGENT_GUI_MON_SIZE = 4,
    QOVIX_AGENT_GUI_MON_PORT = 5,
    QOVIX_AGENT_GUI_MON_NUM_FIELDS = 6,
};

// A screen record's `mon` when no client monitor is assigned.
constexpr uint32_t QOVIX_AGENT_GUI_MON_NONE = 255;

// Tooltips of the help text: no monitor reported, and no client topology.
extern const char *const QOVIX_AGENT_GUI_MON_TIP_NO_MONITORS;
extern const char *const QOVIX_AGENT_GUI_MON_TIP_TOPO_ERROR;

class cQOVIX_AGENT_GUI_PROP_MON : public cQOVIX_AGENT_GUI_PROP_MON_BASE {
public:
    explicit cQOVIX_AGENT_GUI_PROP_MON(wxWindow *parent);
    ~cQOVIX_AGENT_GUI_PROP_MON() override;

    // Called by the frame and the other pages.
    void screen_list_init(unsigned count, const sQOVIX_AGENT_SCREEN_STRUCT *screens);
    void mon_list_init();
    int is_screen_cfg_ok();

    // The page's own operations.
    void prop_grid_populate(int ignore_cfg_file);
    void prop_grid_entries_create();
    void prop_grid_populate_screen_entry(unsigned screen);
    void prop_grid_populate_monitor_info();
    void help_btn_setup(bool show);
    void save_config();
    // The slot (0 to 3) of the number-th present monitor, counted from 1;
    // -503 when there is none.
    int get_idx_monitor(int number, unsigned *slot);
    void mon_list_clear();
    void screen_list_clear();
    bool is_session_active();
    void mon_data_delete();
    void dump_dbg_info();

    // The legacy build's editor only.
    int is_screen_cfg_position_ok();
    void init_from_usr_cfg();

    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_apply_btn(wxCommandEvent &event);
    void evt_pg_changed(wxPropertyGridEvent &event);

    uint32_t m_screen_count;
    uint32_t m_mon_count;
    uint32_t m_grid_rows;
    int m_client_topo_err;
    sQOVIX_AGENT_SCREEN_STRUCT m_screen_list[4];
    wxString m_mon_list[4][QOVIX_AGENT_GUI_MON_NUM_FIELDS];

    // Whether the mapping may be edited: cleared for good by the main
    // build's prop_grid_entries_create, which makes the page information only.
    static int m_mon_cfg_editable;

protected:
    // Whether client slot i holds a monitor (name, vid, pid or serial set).
    bool is_mon_present(unsigned slot) const;
    // The first steps of mon_list_init: the list cleared and the frame's
    // client topology copied; false (the list empty, the topology error
    // noted) when the topology holds no display.
    bool client_topo_read(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *client);
    // The last steps of mon_list_init: every slot's entry filled from the
    // client topology, each card text within its field, and the present
    // monitors counted.
    void mon_list_fill(const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO &client);
    // The help button's tool tip: why the page shows no monitors (each
    // build's own reasons).
    const char *help_btn_tip();
    // The monitor grid's rows deleted or added to the monitor count; the
    // lines are logged under `func`, the caller's name.
    void mon_grid_rows_fit(const char *func);
    // The entries of screens that share a monitor coloured red; true when
    // any do. With `log` each screen compared and each pair found is logged.
    bool screen_dups_mark(bool log);

private:

    wxDECLARE_EVENT_TABLE();
};
