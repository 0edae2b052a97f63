// The agent's main frame: a hidden top-level window that owns the agent's
// long-lived services (settings dialog, tray icon, timer, card link, display
// topology, interface list, settings store) and drives the whole session
// engine from its timer: once a second it polls the card's session link and
// takes one step of the session state machine.
#pragma once

#include <cstdint>

#include <wx/frame.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "qovix_agent_gui_prop.h"
#include "qovix_agent_gui_tray.h"
// The build's own host-side members and session state numbering.
#include "qovix_agent_gui_host.h"
#include "qyra_cfg.h"
#include "qyra_local_login.h"
#include "qyra_netif.h"
#include "qyra_qovix_link.h"

class cQOVIX_AGENT_LOG;
class wxInitDialogEvent;
class wxCloseEvent;
typedef struct _XDisplay Display;

// One host screen as the frame hands it to the Monitors page.
struct sQOVIX_AGENT_SCREEN_STRUCT {
    uint32_t width;
    uint32_t height;
    int32_t x;
    int32_t y;
    uint32_t mon;  // client monitor shown on the screen; 255 none
    char port[20]; // output port name, terminated
};

// Paths the frame probes: the X server's log (an NVIDIA driver), the
// nvidia-settings tool and the screen-lock utility.
extern const char *const QOVIX_AGENT_XORG_LOG_PATH;
extern const char *const QOVIX_AGENT_NVIDIA_SETTINGS_PATH;
extern const char *const QOVIX_AGENT_LOCKSCREEN_PATH;

// Heartbeats until the tray icon is made.
constexpr int QOVIX_AGENT_TRAY_COUNTDOWN = 4;

class cQOVIX_AGENT_GUI : public wxFrame, public sQOVIX_AGENT_GUI_HOST {
public:
    cQOVIX_AGENT_GUI(wxWindow *parent, const wxString &title);
    ~cQOVIX_AGENT_GUI() override;

    // Configuration by the application object, in this order.
    void set_log(cQOVIX_AGENT_LOG *log);
    void set_topo_push_type(int type);
    void set_twinview_mode(int enable);
    bool set_remote_cursor_sync(int enable, long period_ms);

    // Accessors for the pages, the tray and the application.
    bool is_prop_sheet_shown();
    cQYRA_QOVIX_LINK *get_qovix_link() { return &m_qovix_link; }
    cQYRA_NETIF *get_netif() { return &m_netif; }
    cQYRA_CFG *get_cfg() { return &m_cfg; }
    int is_mon_info_ok();
    void set_mon_info_ok(int flag);
    bool is_cursor_hide_supported();
    void client_topology_get(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *out);
    void host_topology_get(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *out);
    void prop_sheet_show();
    void prop_sheet_refresh();
    // Closes the settings dialog (non-forced: the dialog hides itself).
    void prop_sheet_close();
    int client_ltab_en_get();
    int client_lcur_fade_get();
    int client_lcur_lkbd_en_get();

    // Session and window operations.
    // Ends the session on the card: empty host topology, local cursor and
    // keyboard off, cursor forwarding off, link stopped. Safe to run twice.
    void end_session();
    void link_state_change_proc(int connected);
    bool init_screen_lock_utility();
    void screen_topology_init();
    void evt_timer(wxTimerEvent &event);
    // Counts a timer tick; true on the once-a-second one.
    bool timer_second_tick();
    // The host screens changed: the stored screen-to-monitor mapping is
    // checked against them (legacy-X build; nothing in the main build), its
    // lines logged under `func`, the caller's name.
    void screen_mapping_check(const char *func, bool session_active);
    void evt_init_dialog(wxInitDialogEvent &event);
    void evt_close(wxCloseEvent &event);
    void evt_end_session(wxCloseEvent &event);
    // The login watch and the tray-icon step of the heartbeat; true when they
    // closed the agent. The watch starts `who -u` here and takes its answer on
    // the timer's ticks as it comes (login_watch_take), so that the toolkit's
    // loop never waits for it.
    bool login_tray_watch();
    // Takes the answer of a running login check, when it has come; a change
    // between logged in and not closes the agent (true).
    bool login_watch_take();
    // Starts the screen-lock utility, without waiting for it.
    void lock_workstation();

    // Session state machine and topology exchange.
    void heartbeat();
    // The steps every heartbeat begins with: counted, the log's rotation
    // check, the state logged by its name, the login watch and the tray icon.
    // False when the agent is closing.
    bool heartbeat_start(const char *const *state_names, int state_count);
    bool display_topology_send();
    void host_mon_info_invalidate();
    int client_cache_topology_get();
    int use_client_topology();
    void init_screen_list_from_topo();
    bool screen_topology_changed();
    // The number of host screens as seen now (legacy-X build).
    int get_num_screens();
    // The session link read: true when a session is active; *rv is the
    // read's status.
    bool is_session_active(int *rv);
    void connect_proc();
    // The send state's step: the feature-status check on odd counts, the
    // count down on even ones. Logs under "heartbeat".
    void send_topo_step();
    // Into the send state: the host topology sent to the card now, then
    // again on the send state's steps.
    void send_topo_to_client();
    // The check state's feature-status step: a status not seen yet starts the
    // exchange again (with send_on_zero, a new count of an unchanged zero
    // status sends the topology at once). Logs under "heartbeat".
    void feature_status_check(bool send_on_zero);
    int push_client_topology();
    void push_client_topology_and_update_state();

    // Host cursor tracking and local input settings.
    void xfixes_init();
    void xfixes_exit(); // removes the X event filter again
    void send_kbd_repeat_settings();
    void set_lcur_report_mode(int mode);
    void show_host_cursor();
    void hide_host_cursor();
    void set_cursor_sync_active(int on);
    void process_cursor();
    void process_cursor_shape_change_event();
    void force_local_cursor_update();
    int get_host_cursor_pos_pix(int16_t *x, int16_t *y);
    int get_host_cursor_pos_abs(uint16_t *x, uint16_t *y);
    void sync_host_cursor_pos();
    void lcur_lkbd_settings_send(int mon_info_ok);

    // Calls into the settings pages (Statistics and Monitors).
    void stats_start(int num_disp);
    void mon_list_init();
    void screen_list_init(int count, const sQOVIX_AGENT_SCREEN_STRUCT *screens);
    // Deletes the connected client's stored screen-to-monitor mapping.
    void mon_data_delete();

    virtual void OnExit();
    virtual void OnFatalException();
    void evt_menu_exit(wxCommandEvent &event); // the exit command: OnExit

    cQOVIX_AGENT_GUI_PROP m_prop_sheet;
    cQOVIX_AGENT_LOG *m_log;
    int m_logged_in;
    char m_user[QYRA_USER_NAME_SIZE];
    cQYRA_LOCAL_LOGIN_CHECK m_login_check; // the login watch's `who -u`
    int m_lcur_invisible;
    cQOVIX_AGENT_GUI_TRAY m_tray;
    wxTimer m_timer;
    cQYRA_QOVIX_LINK m_qovix_link;
    cQYRA_NETIF m_netif;
    cQYRA_CFG m_cfg;
    int m_connected;
    int m_state;
    int m_client_read_retry;
    int m_client_send_topo_retry;
    uint32_t m_push_type;
    int m_host_push_retry;
    int m_host_topo_read_cnt;
    int m_host_push_busy_cnt;
    int m_twinview_active;
    uint32_t m_primary_width;
    uint32_t m_primary_height;
    uint32_t m_last_feat_stat;
    uint32_t m_last_feat_cnt;
    int m_client_topo_status;
    int m_cursor_sync_active;
    int m_lcur_report_mode;
    int m_host_cursor_hidden;
    int m_cursor_hide_supported;
    uint64_t m_cursor_serial;
    Display *m_xdisplay;
    int m_force_push;
    int m_mon_info_ok;
    uint32_t m_dev_type;
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO m_client_topo;
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO m_host_topo;
    uint32_t m_os_topo_changed;
    int m_client_push_pending;
    int m_rcs_enabled;
    int64_t m_rcs_period;
    wxString m_lock_utility;
    int m_tray_countdown;

    // Counters of the timer and the heartbeat, kept for the frame's life
    // (one frame per process).
    unsigned m_tick;
    int m_heartbeat_cnt;
    uint32_t m_soft_client_topo_id;
    // end_session has run to its end: a second run only logs.
    int m_session_ended;

private:
    int client_setting_get(int (cQYRA_QOVIX_LINK::*avail)(), int fallback,
                           void (cQYRA_CFG::*get)(const char *, int *));

    wxDECLARE_EVENT_TABLE();
};
