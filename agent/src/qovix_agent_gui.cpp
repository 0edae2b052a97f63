/*
 * Constructs the frame and configures it, and handles the edges of a session. The constructor
 * reads the card's device type and prepares the topology, the lock utility and XFixes; the
 * application then sets the log, push type, twinview mode and cursor-sync period. The repeating
 * timer drives evt_timer, whose once-a-second tick polls the link's heartbeat, rechecks the screen
 * mapping on a topology change, hands connect or disconnect changes to link_state_change_proc and
 * runs the heartbeat. Close, end of X session, exit and fatal paths all go through end_session,
 * which m_session_ended makes a no-op after its first full run.
 */
#include "qovix_agent_gui.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include <wx/utils.h>

#include "qovix_agent.h"
#include "qovix_agent_gui_prop_mon.h"
#include "qovix_agent_log.h"
#include "qyra_cmd.h"
#include "qyra_log.h"
#include "qyra_topo_push_type.h"
#include "qyra_version.h"

wxBEGIN_EVENT_TABLE(cQOVIX_AGENT_GUI, wxFrame)
    EVT_TIMER(wxID_ANY, cQOVIX_AGENT_GUI::evt_timer)
    EVT_INIT_DIALOG(cQOVIX_AGENT_GUI::evt_init_dialog)
    EVT_CLOSE(cQOVIX_AGENT_GUI::evt_close)
    EVT_END_SESSION(cQOVIX_AGENT_GUI::evt_end_session)
    EVT_MENU(wxID_EXIT, cQOVIX_AGENT_GUI::evt_menu_exit)
wxEND_EVENT_TABLE()

// Paths the frame probes. Tests put fixtures at these paths in a private
// mount namespace.
const char *const QOVIX_AGENT_XORG_LOG_PATH = "/var/log/Xorg.0.log";
const char *const QOVIX_AGENT_NVIDIA_SETTINGS_PATH = "/usr/bin/nvidia-settings";
const char *const QOVIX_AGENT_LOCKSCREEN_PATH = "/usr/bin/qovix_lockscreen";

namespace {
const char k_grep_path[] = "/bin/grep";
const char k_lockscreen_name[] = "qovix_lockscreen";
const char k_tray_tooltip[] = "Qovix Host Software";

// What each push flag selects, as logged once the flags are chosen.
const struct {
    uint32_t bit;
    int level;
    const char *text;
} k_push_bit_texts[] = {
    {QYRA_TOPO_PUSH_NVSETTINGS, QYRA_LOG_LEVEL_DEBUG, "Can push topology with nvidia-settings"},
    {QYRA_TOPO_PUSH_LIBXRANDR, QYRA_LOG_LEVEL_INFO, "Using libXrandr API"},
    {QYRA_TOPO_PUSH_XRANDR_CMD, QYRA_LOG_LEVEL_INFO, "Using /usr/lib/xrandr"},
    {QYRA_TOPO_PUSH_PANNING_XRANDR, QYRA_LOG_LEVEL_INFO, "Specify panning to xrandr"},
    {QYRA_TOPO_PUSH_PANNING_OFF, QYRA_LOG_LEVEL_INFO, "If specified, set panning off"},
    {QYRA_TOPO_PUSH_PANNING_WINDOW, QYRA_LOG_LEVEL_INFO,
     "If specified, set panning to display window"},
    {QYRA_TOPO_PUSH_FB_LARGER, QYRA_LOG_LEVEL_INFO, "Setting screen size larger initially"},
};

// Runs argv and returns true at the first line of its standard output
// holding `text`; the rest of the output is not looked at. Every line read up
// to it goes to log_line when given. What the program says on its standard
// error (an X server without the extension it asks for, say) is no answer:
// it is only logged. rc receives the run's result.
bool cmd_output_has(const std::vector<std::string> &argv, const char *text, int *rc,
                    void (*log_line)(const char *) = nullptr)
{
    // Once set, the output callback ignores every further line, so nothing after the match is
    // logged.
    bool found = false;
    *rc = qyra_cmd_run_out(
        argv,
        [&](const char *line) {
            if (found)
                return;
            if (log_line)
                log_line(line);
            if (strstr(line, text))
                found = true;
        },
        [](const char *line) {
            qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "set_topo_push_type", "stderr: %s", line);
        },
        nullptr);
    return found;
}

void log_nv_line(const char *line)
{
    qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "set_topo_push_type", "NV:%s", line);
}

// Tries the locale's multibyte form first and falls back to UTF-8. The fallback happens when that
// form is null, or empty for a non-empty string. A null UTF-8 buffer gives an empty std::string.
std::string mb(const wxString &s)
{
    wxCharBuffer buf = s.mb_str();
    if (!buf.data() || (!s.empty() && !buf.data()[0]))
        buf = s.utf8_str();
    return buf.data() ? std::string(buf.data()) : std::string();
}
} // namespace

cQOVIX_AGENT_GUI::cQOVIX_AGENT_GUI(wxWindow *parent, const wxString &title)
    : wxFrame(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE,
              "frame"),
      m_prop_sheet(parent), m_log(nullptr), m_logged_in(0), m_lcur_invisible(0),
      m_timer(this, wxID_ANY), m_connected(0), m_state(QYRA_AGENT_GUI_DISCONNECTED_STATE),
      m_client_read_retry(0), m_client_send_topo_retry(0), m_push_type(0),
      m_host_push_retry(0), m_host_topo_read_cnt(0), m_host_push_busy_cnt(0),
      m_twinview_active(0), m_primary_width(0), m_primary_height(0), m_last_feat_stat(0),
      m_last_feat_cnt(0), m_client_topo_status(QYRA_STATUS_INVALID_ARG),
      m_cursor_sync_active(0), m_lcur_report_mode(0), m_host_cursor_hidden(0),
      m_cursor_hide_supported(0), m_cursor_serial(0), m_xdisplay(nullptr), m_force_push(0),
      m_mon_info_ok(0), m_dev_type(0), m_os_topo_changed(0), m_client_push_pending(0),
      m_rcs_enabled(0), m_rcs_period(0), m_tray_countdown(QOVIX_AGENT_TRAY_COUNTDOWN),
      m_tick(0), m_heartbeat_cnt(0), m_soft_client_topo_id(0), m_session_ended(0)
{
    QYRA_LOG_DBG("start");
    QYRA_LOG_INFO("version: %s", QOVIX_HOSTSW_VERSION);

    m_user[0] = '\0';
    memset(&m_client_topo, 0, sizeof m_client_topo);
    memset(&m_host_topo, 0, sizeof m_host_topo);

    // m_user starts empty and is filled here. The result is the baseline the login watch later
    // compares against.
    m_logged_in = is_user_logged_in_locally(m_user);
    m_qovix_link.start();

    uint32_t type = 0;
    int r = m_qovix_link.local_info_get(&type);
    m_dev_type = type;
    // Only device types 0 and 1 are accepted. A failed read or a larger value is logged and
    // becomes 0; for example, 3 becomes 0, and statistics then start for 2 displays.
    if (r != QYRA_STATUS_OK || m_dev_type > 1) {
        QYRA_LOG_ERR("Problem reading device type, defaulting to QYRAGEN1 (%d %d)", r,
                     (int)m_dev_type);
        m_dev_type = 0;
    }
    // Type 1 (QYRAGEN2) gets statistics for 4 displays, type 0 for 2.
    stats_start(m_dev_type == 1 ? 4 : 2);

    screen_topology_init();
    host_mon_info_invalidate();
    if (!init_screen_lock_utility())
        QYRA_LOG_CRIT("init_screen_lock_utility failed!!!");
    xfixes_init();
    // The toolkit's fatal-signal handling was switched on by the application
    // object; switching it on a second time would switch it off again.

    QYRA_LOG_DBG("device type=%s, cursor hide supported=%d",
                 m_dev_type == 1 ? "QYRAGEN2" : "QYRAGEN1", m_cursor_hide_supported);
}

cQOVIX_AGENT_GUI::~cQOVIX_AGENT_GUI()
{
    // The timer stops first, so no tick arrives while the tray icon and the X event filter are
    // being removed.
    if (m_timer.IsRunning())
        m_timer.Stop();
    if (m_tray.IsIconInstalled())
        m_tray.RemoveIcon();
    xfixes_exit();
    // A fatal signal from here on must not reach a frame that is going.
    if (wxTheApp && wxGetApp().m_frame == this)
        wxGetApp().m_frame = nullptr;
}

void cQOVIX_AGENT_GUI::set_log(cQOVIX_AGENT_LOG *log)
{
    m_log = log;
}

void cQOVIX_AGENT_GUI::set_topo_push_type(int type)
{
    // The flags are rebuilt on every call. -1 asks for detection from the defaults; any other
    // value is taken as the flag set itself.
    m_push_type = 0;
    int rc;
    if (type == -1) {
        m_push_type = QYRA_TOPO_PUSH_DEFAULT;
        // An NVIDIA driver named in the X server's log: pan to the display's
        // window instead of switching panning off.
        if (cmd_output_has({k_grep_path, "-m", "1", "NVIDIA", QOVIX_AGENT_XORG_LOG_PATH},
                           "NVIDIA", &rc)) {
            // Example: with NVIDIA in the log, the defaults lose PANNING_OFF and gain
            // PANNING_WINDOW, and every other default bit is kept.
            m_push_type &= ~QYRA_TOPO_PUSH_PANNING_OFF;
            m_push_type |= QYRA_TOPO_PUSH_PANNING_WINDOW;
        }
        // rc is the grep run's result. A non-OK result is logged with the current errno.
        if (rc != QYRA_STATUS_OK) {
            int e = errno;
            QYRA_LOG_ERR("popen() failed, code=%d (%s)", e, strerror(e));
        }
    } else {
        m_push_type = (uint32_t)type;
    }

    // NVSETTINGS is added in both the detected and the explicit case. It is added only when the
    // tool exists and a line of its query contains Display; the lines up to that one are logged
    // through log_nv_line.
    if (access(QOVIX_AGENT_NVIDIA_SETTINGS_PATH, F_OK) == 0 &&
        cmd_output_has({QOVIX_AGENT_NVIDIA_SETTINGS_PATH, "--display", ":0", "-q", "dpys"},
                       "Display", &rc, log_nv_line))
        m_push_type |= QYRA_TOPO_PUSH_NVSETTINGS;

    for (auto &b : k_push_bit_texts)
        if (m_push_type & b.bit)
            qyra_log_write(b.level, __func__, "%s", b.text);
}

void cQOVIX_AGENT_GUI::set_twinview_mode(int enable)
{
    // Normalised to 0 or 1; the raw argument is logged beside it.
    m_twinview_active = enable != 0;
    QYRA_LOG_DBG("m_twinview_active %d, enable %d", m_twinview_active, enable);
}

bool cQOVIX_AGENT_GUI::set_remote_cursor_sync(int enable, long period_ms)
{
    m_rcs_period = period_ms;
    m_rcs_enabled = enable != 0;
    // The timer runs at the cursor-sync period even when sync is off. timer_second_tick derives
    // the once-a-second work from that same period.
    return m_timer.Start((int)period_ms, wxTIMER_CONTINUOUS);
}

bool cQOVIX_AGENT_GUI::timer_second_tick()
{
    // Ticks per second; a period outside 1..1000 ms makes every tick one.
    unsigned n = m_rcs_period >= 1 && m_rcs_period <= 1000 ? (unsigned)(1000 / m_rcs_period) : 1;
    // The once-a-second work falls on ticks n, 2n, 3n, ...
    m_tick = (m_tick + 1) % n;
    return m_tick == 0;
}

void cQOVIX_AGENT_GUI::evt_timer(wxTimerEvent &)
{
    // The heartbeat, the topology check and the link-change handling run only on the once-a-second
    // tick.
    if (timer_second_tick()) {
        int changed = 0;
        sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess_link;
        // Zeroed before the heartbeat call fills it.
        memset(&sess_link, 0, sizeof sess_link);
        m_qovix_link.link_heartbeat(&changed, &sess_link);
        // A host topology change rechecks the mapping. If the settings dialog is open, it is
        // closed and shown again.
        if (screen_topology_changed()) {
            screen_mapping_check(__func__, (sess_link.flags & 0x01) != 0);
            if (is_prop_sheet_shown()) {
                prop_sheet_close();
                prop_sheet_show();
            }
        }
        // Connect/disconnect handling runs only when the heartbeat reports a change, with bit 0 of
        // the link flags as its argument.
        if (changed)
            link_state_change_proc(sess_link.flags & 0x01);
        heartbeat();
    }
    // The login answer is taken on every tick, not only on the second one. When it closes the
    // agent, cursor forwarding is skipped.
    if (m_login_check.running() && login_watch_take())
        return;
    // The host cursor position is forwarded on each tick only while sync is active and enabled and
    // the local cursor report mode is 0.
    if (m_cursor_sync_active && m_rcs_enabled && m_lcur_report_mode == 0)
        sync_host_cursor_pos();
}

bool cQOVIX_AGENT_GUI::is_prop_sheet_shown()
{
    return m_prop_sheet.IsShown();
}

int cQOVIX_AGENT_GUI::is_mon_info_ok()
{
    // Both the flag and a last feature status of zero are needed.
    return m_mon_info_ok && m_last_feat_stat == 0 ? 1 : 0;
}

void cQOVIX_AGENT_GUI::set_mon_info_ok(int flag)
{
    m_mon_info_ok = flag != 0;
}

bool cQOVIX_AGENT_GUI::is_cursor_hide_supported()
{
    return m_cursor_hide_supported != 0;
}

void cQOVIX_AGENT_GUI::client_topology_get(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *out)
{
    *out = m_client_topo;
}

void cQOVIX_AGENT_GUI::host_topology_get(sQYRA_QOVIX_LINK_CACHE_DISP_TOPO *out)
{
    *out = m_host_topo;
}

void cQOVIX_AGENT_GUI::prop_sheet_show()
{
    QYRA_LOG_DBG("start");
    // Raise brings an already open dialog to the front.
    m_prop_sheet.Show(true);
    m_prop_sheet.Raise();
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI::prop_sheet_refresh()
{
    // A hidden dialog stays hidden. A shown one is closed non-forced and shown again.
    if (m_prop_sheet.IsShown()) {
        m_prop_sheet.Close(false);
        m_prop_sheet.Show(true);
    }
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI::prop_sheet_close()
{
    m_prop_sheet.Close(false);
}

namespace {
// The connected client's peer MAC text, from a fresh read of the session link
// (empty when the read fails).
std::string client_mac(cQYRA_QOVIX_LINK *link)
{
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess;
    memset(&sess, 0, sizeof sess);
    link->sess_link_get(&sess);
    return qyra_text(sess.peer_mac).s;
}
} // namespace

// The connected client's setting, read by `get`; `fallback` when `avail`
// says the card lacks the feature.
int cQOVIX_AGENT_GUI::client_setting_get(int (cQYRA_QOVIX_LINK::*avail)(), int fallback,
                                         void (cQYRA_CFG::*get)(const char *, int *))
{
    // The member pointers choose the availability check and the settings getter, so the three
    // public getters share this path. Any status other than NOT_SUPPORTED counts as available. The
    // stored setting is keyed by the client's peer MAC, read fresh on every call.
    if ((m_qovix_link.*avail)() == QYRA_STATUS_NOT_SUPPORTED)
        return fallback;
    int value = 0;
    (m_cfg.*get)(client_mac(&m_qovix_link).c_str(), &value);
    return value;
}

int cQOVIX_AGENT_GUI::client_ltab_en_get()
{
    return client_setting_get(&cQYRA_QOVIX_LINK::zumi_avail, 0, &cQYRA_CFG::get_ltab_en_setting);
}

int cQOVIX_AGENT_GUI::client_lcur_fade_get()
{
    return client_setting_get(&cQYRA_QOVIX_LINK::lcur_idle_hide_avail, 0,
                              &cQYRA_CFG::get_lcur_fade_setting);
}

int cQOVIX_AGENT_GUI::client_lcur_lkbd_en_get()
{
    // Without the disable feature, local cursor and keyboard count as enabled. A failed read of
    // the last status, or a non-zero status, gives 0 before any stored setting is looked at.
    if (m_qovix_link.lcur_disable_avail() == QYRA_STATUS_NOT_SUPPORTED)
        return 1;
    uint32_t stat = 0, cnt = 0, zumi = 0, ack = 0;
    if (m_qovix_link.lcur_lkbd_last_stat_get(&stat, &cnt, &zumi, &ack) != QYRA_STATUS_OK ||
        stat != 0)
        return 0;
    return client_setting_get(&cQYRA_QOVIX_LINK::lcur_disable_avail, 1,
                              &cQYRA_CFG::get_lcur_lkbd_en_setting);
}

void cQOVIX_AGENT_GUI::end_session()
{
    QYRA_LOG_DBG("start");
    // A second call after a full run returns here, so the card is not stopped twice.
    if (m_session_ended) {
        QYRA_LOG_DBG("end: session already ended");
        return;
    }
    host_mon_info_invalidate();
    // The card refuses the request against a client context the link has not
    // read.
    if (m_qovix_link.lcur_lkbd_avail() != QYRA_STATUS_OK)
        m_qovix_link.kmp_pri_ctxt_get();
    m_qovix_link.lcur_lkbd_disable();
    set_cursor_sync_active(0);
    m_qovix_link.stop();
    // Set only after every step above has run.
    m_session_ended = 1;
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI::lock_workstation()
{
    // The argv array ends with nullptr, as wxExecute needs. A result of 0 or less means no process
    // started.
    std::string path = mb(m_lock_utility);
    const char *argv[] = {path.c_str(), nullptr};
    if (wxExecute(argv, wxEXEC_ASYNC) <= 0)
        QYRA_LOG_ERR("unable to start '%s'", path.c_str());
}

void cQOVIX_AGENT_GUI::link_state_change_proc(int connected)
{
    // Either edge stops cursor forwarding, forces the next topology push and clears the cached
    // client topology.
    set_cursor_sync_active(0);
    m_force_push = 1;
    memset(&m_client_topo, 0, sizeof m_client_topo);

    if (!connected) {
        QYRA_LOG_DBG("session state change detected: disconnected");
        // The workstation is locked when a session ends: the first look at
        // the card after start reports "disconnected" as a change too, and
        // then no session has ended.
        const bool session_ended = m_connected != 0;
        m_connected = 0;
        m_qovix_link.hdc_close();
        m_state = QYRA_AGENT_GUI_DISCONNECTED_STATE;
        m_client_topo_status = QYRA_STATUS_INVALID_ARG;
        if (session_ended && m_cfg.get_ws_lock()) {
            if (m_lock_utility.empty()) {
                QYRA_LOG_CRIT("unable to lock screen because screen lock utility was not "
                              "found!!!");
            } else {
                QYRA_LOG_DBG("locking workstation using '%s'", mb(m_lock_utility).c_str());
                lock_workstation();
            }
        }
        if (is_prop_sheet_shown())
            prop_sheet_close();
        m_mon_info_ok = 0;
        return;
    }

    // A connect reported while already connected is a new session with no disconnect between. The
    // workstation is locked here, as it would be at a disconnect.
    if (m_connected && m_cfg.get_ws_lock()) {
        if (m_lock_utility.empty()) {
            QYRA_LOG_CRIT("back-to-back: unable to lock screen because screen lock utility "
                          "was not found!!!");
        } else {
            QYRA_LOG_DBG("locking workstation on back-to-back connected sessions");
            lock_workstation();
        }
    }
    m_client_topo_status = QYRA_STATUS_INVALID_ARG;
    m_connected = 1;
    // m_connected becomes 1 even when the channel fails to open. m_state moves to session start
    // only on success.
    if (m_qovix_link.hdc_open() != QYRA_STATUS_OK) {
        QYRA_LOG_ERR("failed to open HDC channel");
    } else {
        m_state = QYRA_AGENT_GUI_SESS_START_STATE;
        // Zumi Host Ready goes out only when the card offers Zumi and the settings store's kernel
        // check for 2.6.30 passes.
        if (m_qovix_link.zumi_avail() == QYRA_STATUS_OK &&
            m_cfg.is_kernel_version_equal_or_newer(2, 6, 30)) {
            if (m_qovix_link.send_zumi_host_ready() != QYRA_STATUS_OK)
                QYRA_LOG_ERR("failed to send Zumi Host Ready");
        } else {
            QYRA_LOG_DBG("Not sending Zumi Host Ready TLV - client does not support Zumi");
        }
    }
    // The monitor list is rebuilt whether or not the channel opened.
    mon_list_init();
}

bool cQOVIX_AGENT_GUI::init_screen_lock_utility()
{
    m_lock_utility.clear();
    // The fixed install path is used first. Otherwise the utility is looked for in the running
    // executable's directory.
    if (access(QOVIX_AGENT_LOCKSCREEN_PATH, X_OK) == 0) {
        m_lock_utility = QOVIX_AGENT_LOCKSCREEN_PATH;
    } else {
        QYRA_LOG_DBG("%s does not exist, checking directory containing qovix_agent",
                     QOVIX_AGENT_LOCKSCREEN_PATH);
        char buf[512];
        ssize_t len = readlink("/proc/self/exe", buf, sizeof buf);
        // A full buffer may hold a cut path.
        if (len < 0 || len > (ssize_t)sizeof buf - 1) {
            QYRA_LOG_ERR("readlink() returned %d", (int)len);
        } else {
            buf[len] = '\0';
            char *slash = strrchr(buf, '/');
            // A path with no slash, or only the root slash, gives no directory to search.
            if (!slash || slash == buf) {
                QYRA_LOG_ERR("error while determining pointer to executable name");
            } else {
                // Example: /opt/q/qovix_agent is cut to /opt/q/ and becomes
                // /opt/q/qovix_lockscreen. The bound check counts the name's terminator, since
                // sizeof includes it.
                slash[1] = '\0';
                size_t used = (size_t)(slash + 1 - buf);
                if (used + sizeof k_lockscreen_name <= sizeof buf) {
                    memcpy(slash + 1, k_lockscreen_name, sizeof k_lockscreen_name);
                    if (access(buf, X_OK) == 0)
                        m_lock_utility = wxString(buf, wxConvUTF8);
                }
            }
        }
    }
    if (m_lock_utility.empty()) {
        QYRA_LOG_ERR("Unable to find a screen lock utility!!!");
        return false;
    }
    QYRA_LOG_DBG("using '%s' to lock the workstation", mb(m_lock_utility).c_str());
    return true;
}

bool cQOVIX_AGENT_GUI::login_watch_take()
{
    int now = m_login_check.result_take(m_user, false);
    if (now == QYRA_LOGIN_CHECK_PENDING)
        return false;
    // -1: who could not tell; only a change between logged in and not counts.
    if (now != -1 && m_logged_in != -1 && now != m_logged_in) {
        qyra_log_write(QYRA_LOG_LEVEL_DEBUG, "login_tray_watch",
                       "Login state changed, closing agent");
        // end_session runs before Close. The close handler's own end_session call then only logs.
        end_session();
        Close(false);
        return true;
    }
    return false;
}

bool cQOVIX_AGENT_GUI::login_tray_watch()
{
    // The answer of a check that is still running is taken on a later tick.
    if (!m_login_check.running())
        m_login_check.start();
    // Without a local login, no tray icon is made or watched; the login check is still started
    // above.
    if (!m_logged_in)
        return false;
    // Once the icon exists (countdown 0), each heartbeat checks that it is still there and closes
    // the agent when it is gone.
    if (m_tray_countdown == 0) {
        if (m_tray.is_icon_lost(m_xdisplay)) {
            QYRA_LOG_DBG("Icon disappeared, closing agent");
            end_session();
            Close(false);
            return true;
        }
        return false;
    }
    // Example: starting at 4, the icon is made on the fourth heartbeat with a logged-in user.
    if (--m_tray_countdown <= 0) {
        m_tray_countdown = 0;
        QYRA_LOG_DBG("Creating tray icon....");
        if (!m_tray.icon_set(m_xdisplay, k_tray_tooltip))
            QYRA_LOG_ERR("Icon initialization failed");
    }
    return false;
}

void cQOVIX_AGENT_GUI::evt_init_dialog(wxInitDialogEvent &event)
{
    QYRA_LOG_DBG("start");
    event.Skip();
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI::evt_close(wxCloseEvent &event)
{
    QYRA_LOG_DBG("start - cQOVIX_AGENT_GUI");
    prop_sheet_close();
    end_session();
    // Skip lets the toolkit's default close handling go on and destroy the frame.
    event.Skip();
    QYRA_LOG_DBG("end - cQOVIX_AGENT_GUI");
}

void cQOVIX_AGENT_GUI::evt_end_session(wxCloseEvent &)
{
    QYRA_LOG_DBG("start");
    end_session();
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI::evt_menu_exit(wxCommandEvent &)
{
    // Only ends the session; the frame stays open.
    OnExit();
}

void cQOVIX_AGENT_GUI::OnExit()
{
    QYRA_LOG_DBG("start");
    end_session();
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI::OnFatalException()
{
    QYRA_LOG_DBG("start");
    end_session();
    QYRA_LOG_DBG("end");
}

void cQOVIX_AGENT_GUI::stats_start(int num_disp)
{
    m_prop_sheet.stats_start(num_disp);
}

void cQOVIX_AGENT_GUI::mon_list_init()
{
    m_prop_sheet.mon_list_init();
}

void cQOVIX_AGENT_GUI::mon_data_delete()
{
    // When the Monitors page does not exist, nothing is deleted.
    if (m_prop_sheet.get_page_mon())
        m_prop_sheet.get_page_mon()->mon_data_delete();
}

void cQOVIX_AGENT_GUI::screen_list_init(int count, const sQOVIX_AGENT_SCREEN_STRUCT *screens)
{
    m_prop_sheet.screen_list_init(count, screens);
}
