#include "qovix_agent.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <libgen.h>
#include <iterator>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <wx/cmdline.h>
#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "qovix_agent_cmdline.h"
#include "qovix_agent_gui.h"
#include "qovix_agent_log.h"
#include "qyra_log.h"
#include "qyra_netif.h"
#include "qyra_qovix_link.h"
#include "qyra_stdfds.h"

wxBEGIN_EVENT_TABLE(cQYRA_QOVIX_AGENT, wxApp)
    EVT_END_SESSION(cQYRA_QOVIX_AGENT::evt_end_session)
    EVT_QUERY_END_SESSION(cQYRA_QOVIX_AGENT::evt_end_session)
wxEND_EVENT_TABLE()

namespace {
const wxString s_default_global_config = "/etc/qovixhostswglobal.conf";
const char k_lock_file[] = "/tmp/qovixhostsw.pid";
const char k_default_log_dir[] = "/var/log/qovix";
const char k_frame_title[] = "Qovix Host Software";
const char k_box_caption[] = "Qovix Host Software: Error";

// The options of both builds; the build's own entries follow log_dir.
const wxCmdLineEntryDesc k_cmdline_head[] = {
    {wxCMD_LINE_SWITCH, "drcs", "dis_remote_cursor_sync",
     "Disable sending remote cursor changes to client", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "dt", "disable_twinview", "Disable twinview", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "disconnect", "disconnect", "Disconnect Qovix session",
     wxCMD_LINE_VAL_NONE, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "gc", "global_config",
     "Specify name and path of global configuration file (default = /etc/qovix_agent.conf)",
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "h", "help", "Display help", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "info", "info", "Query host card information", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "lc", "local_config",
     "Specify name and path of local configuration file (default = ~/.qovix_agent)",
     wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "ll", "log_level",
     "Specify logging level, supported values: 0=none (default), 1=Critical, 2=Error, 3=Info, "
     "4=Debug",
     wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "ls", "log_file_size",
     "Specify maximum log file size in MB: supported values: 1..100 (default 2MB)",
     wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_OPTION, "ld", "log_dir",
     "Specify directory path for log files (default = /var/log/qovix )", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
};
const wxCmdLineEntryDesc k_cmdline_tail[] = {
    {wxCMD_LINE_OPTION, "rcsp", "remote_cursor_sync_period",
     "Specify remote cursor update period (in ms, default = 250). The processing load of the "
     "host SW increases as this setting is lowered.",
     wxCMD_LINE_VAL_NUMBER, wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_SWITCH, "t", "twinview", "Enable twinview", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_PARAM_OPTIONAL},
};

// The command-line table: the shared options with the build's own in place.
const wxCmdLineEntryDesc *cmdline_desc()
{
    static std::vector<wxCmdLineEntryDesc> table;
    if (table.empty()) {
        table.assign(std::begin(k_cmdline_head), std::end(k_cmdline_head));
        for (const wxCmdLineEntryDesc *e = k_qovix_agent_build_cmdline; e->kind != wxCMD_LINE_NONE;
             e++)
            table.push_back(*e);
        table.insert(table.end(), std::begin(k_cmdline_tail), std::end(k_cmdline_tail));
        table.push_back({wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0});
    }
    return table.data();
}

void error_box(const char *text)
{
    wxMessageBox(text, k_box_caption, wxCANCEL);
}

// A wide path as the 8-bit text the system calls take.
std::string mb(const wxString &s)
{
    wxCharBuffer buf = s.mb_str();
    if (!buf.data() || (!s.empty() && !buf.data()[0]))
        buf = s.utf8_str(); // not representable in the locale's encoding
    return buf.data() ? std::string(buf.data()) : std::string();
}

// A relative settings path names a file under the working directory, for the
// check and for the settings store alike (the store would otherwise resolve it
// against the home directory or /etc).
wxString absolute_path(const wxString &path)
{
    if (path.empty() || path[0] == '/')
        return path;
    return wxGetCwd() + "/" + path;
}

// Toolkit assertions are logged, never shown as dialogs.
void wx_assert_handler(const wxString &file, int line, const wxString &func,
                       const wxString &cond, const wxString &msg)
{
    qyra_log_write(QYRA_LOG_LEVEL_CRITICAL, "wx_assert_handler",
                   "assertion in file %s, function %s, line %d: %s %s", mb(file).c_str(),
                   mb(func).c_str(), line, mb(cond).c_str(), mb(msg).c_str());
}

// Toolkit log messages (warnings about a settings file, say) go to standard
// error, that is the log file, never to the toolkit's message boxes that
// nobody sees in a hidden agent.
void log_to_stderr()
{
    delete wxLog::SetActiveTarget(new wxLogStderr());
}

// A file must be a regular one (a directory, a device or a FIFO would be read
// for ever or not at all); else an error line under `caller`.
bool is_regular_file(const std::string &path, const char *caller)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return true;
    qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "%s is not a regular file", path.c_str());
    return false;
}

// Opens the lock file read-write: an existing file without O_CREAT (in the
// sticky /tmp, fs.protected_regular refuses O_CREAT on another user's file),
// else a new file, made 0666 through its descriptor whatever the umask, so
// that after this agent has gone the next one, of any user, can take it over.
// A link in its place is never followed.
int lock_file_open(const char *caller)
{
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
    for (int attempt = 0; attempt < 2; attempt++) {
        int fd = open(k_lock_file, flags);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        fd = open(k_lock_file, flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            if (fchmod(fd, 0666) != 0) {
                int e = errno;
                qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller,
                               "Unable to give lockfile %s mode 0666, code %d (%s)", k_lock_file,
                               e, strerror(e));
            }
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        // Another agent made it in between: open that one.
    }
    return -1;
}

// The toolkit's display went away: the X session has ended.
int x_io_error_handler(Display *)
{
    wxGetApp().x_session_lost();
    return 0; // not reached
}

// GDK_GL as the agent was started with it, for the programs it runs.
bool s_gdk_gl_given = false;
std::string s_gdk_gl_value;

// The agent draws nothing with GL: GDK must not load a GL driver to probe the
// X server's GL visuals, as the first GTK client on a server does (a software
// driver maps some 50 MB). GTK reads the setting once, when the toolkit
// starts it after the application's constructor.
void gdk_gl_disable()
{
    const char *given = getenv("GDK_GL");
    s_gdk_gl_given = given != nullptr;
    s_gdk_gl_value = given ? given : "";
    setenv("GDK_GL", "disable", 1);
}

// Once GTK has started: the programs the agent runs (the lock utility among
// them) get the setting the agent was started with.
void gdk_gl_restore()
{
    if (s_gdk_gl_given)
        setenv("GDK_GL", s_gdk_gl_value.c_str(), 1);
    else
        unsetenv("GDK_GL");
}
} // namespace

cQYRA_QOVIX_AGENT::cQYRA_QOVIX_AGENT()
    : m_log(nullptr), m_frame(nullptr), m_lock_fd(-1), m_lock_held(false), m_lock_dev(0),
      m_lock_ino(0)
{
    // Before anything else opens a file: descriptors 0 to 2 on /dev/null
    // when started with any of them closed, so that no log line reaches the
    // lock file or a card device.
    qyra_std_fds_ensure();
    // Started by the daemon with umask 0 (and as root when nobody is logged
    // in): files this process creates are not world-writable unless made so
    // on purpose (the lock file and the log file, which every user's agent
    // shares).
    umask(022);
    // Lines of the info output reach the log file whole and in order with the
    // log lines, which are written straight to the descriptor.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // Cursor, topology and session-end handling need X11 under GTK.
    gdk_set_allowed_backends("x11");
    gdk_gl_disable();
    // Nothing in the agent handles idle or update-UI events: the toolkit's
    // idle pass after every timer event no longer sends them to each window
    // of the hidden frame and dialog, only to windows that ask for them.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    // Toolkit assertions and errors go to the log, never to dialogs that
    // nobody sees in a hidden agent.
    wxSetAssertHandler(wx_assert_handler);
    log_to_stderr();
    // Once only: a second call switches the handling off again.
    wxHandleFatalExceptions(true);
}

cQYRA_QOVIX_AGENT::~cQYRA_QOVIX_AGENT()
{
    lock_file_release(__func__);
    QYRA_LOG_DBG("End");
}

bool cQYRA_QOVIX_AGENT::OnInit()
{
    // The toolkit's start-up deleted the target set in the constructor once
    // the application existed; its next message would make a GUI target.
    log_to_stderr();
    gdk_gl_restore();
    m_log_level = QYRA_LOG_LEVEL_NONE;
    qyra_log_init('u', QYRA_LOG_LEVEL_NONE);

    long log_level = QYRA_LOG_LEVEL_NONE;
    std::string log_dir = k_default_log_dir;
    int log_file_size = 2;
    int twinview = is_twinview_enabled();
    int rcs_enabled = 1;
    long rcs_period = 250;
    int topo_push = -1;
    wxString global_config = s_default_global_config;
    wxString local_config = default_local_config_path();
    int exit_after_options = 1;

    if (argc > 1) {
        wxCmdLineParser parser(cmdline_desc(), argc, argv);
        wxLog::EnableLogging(false);
        // After a help request or a parse error the options the parser did
        // record still apply.
        parser.Parse(true);

        wxString text;
        long value;
        if (parser.Found("ld", &text))
            log_dir = mb(text);
        if (parser.Found("ls", &value) && value > 0)
            log_file_size = value > INT_MAX ? INT_MAX : (int)value;
        if (parser.Found("ll", &value)) {
            if ((unsigned long)value > QYRA_LOG_LEVEL_DEBUG) {
                error_box("Invalid logging level. The value must be >= 0 and <= 4. Enter a valid "
                          "value and try again.");
                wxLog::EnableLogging(true);
                return false;
            }
            log_level = value;
            m_log_level = (int)value;
            exit_after_options = 0;
            QYRA_LOG_DBG("User set logging level = %ld", value);
        }

        m_log = new cQOVIX_AGENT_LOG((int)log_level, log_dir.c_str(), log_file_size);

        if (parser.Found("disconnect")) {
            QYRA_LOG_DBG("Caller disconnecting session");
            disconnect_session(QOVIX_AGENT_DISC_REASON);
            exit_after_options = 1;
        } else if (parser.Found("info")) {
            QYRA_LOG_DBG("Caller dumping host SW info");
            print_host_info();
            exit_after_options = 1;
        }
        if (qovix_agent_topo_push_found(parser, &topo_push))
            exit_after_options = 0;
        if (parser.Found("dt")) {
            twinview = 0;
            QYRA_LOG_DBG("Caller disabled Twinview mode");
            exit_after_options = 0;
        }
        if (parser.Found("t")) {
            twinview = 1;
            QYRA_LOG_DBG("Caller enabled Twinview mode");
            exit_after_options = 0;
        }
        if (parser.Found("drcs")) {
            rcs_enabled = 0;
            QYRA_LOG_DBG("Caller disabled sending remote cursor changes to client");
            exit_after_options = 0;
        }
        if (parser.Found("rcsp", &value)) {
            if ((unsigned long)value < 5 || (unsigned long)value > 250) {
                QYRA_LOG_ERR("Bad value %ld specified for remote_cursor_sync_period", value);
                error_box("Invalid remote cursor synchronization period. The value must be >= 5 "
                          "and <= 250. Enter a valid value and try again.");
                wxLog::EnableLogging(true);
                return false;
            }
            rcs_period = value;
            QYRA_LOG_DBG("User set remote_cursor_sync_period = %ld", value);
            exit_after_options = 0;
        }
        if (parser.Found("gc", &text)) {
            if (text.empty()) {
                QYRA_LOG_ERR("global config option specified without filename");
                error_box("Global config option specified without filename. Please enter a valid "
                          "filename and try again.");
                wxLog::EnableLogging(true);
                return false;
            }
            wxString path = absolute_path(text);
            if (!is_global_config_file_ok(path)) {
                QYRA_LOG_ERR("global config option specified with invalid filename '%s'",
                             mb(path).c_str());
                error_box("Global config option specified with invalid filename. Please enter a "
                          "valid filename and try again.");
                wxLog::EnableLogging(true);
                return false;
            }
            global_config = path;
            exit_after_options = 0;
        }
        if (parser.Found("lc", &text)) {
            if (text.empty()) {
                QYRA_LOG_ERR("local config option specified without filename");
                error_box("Local config option specified without filename. Please enter a valid "
                          "filename and try again.");
                wxLog::EnableLogging(true);
                return false;
            }
            local_config = absolute_path(text);
        } else if (exit_after_options) {
            wxLog::EnableLogging(true);
            return false;
        }
        wxLog::EnableLogging(true);
    }

    if (!is_local_config_file_ok(local_config)) {
        QYRA_LOG_ERR("Error accessing local config file '%s', verify process running host SW has "
                     "write permission",
                     mb(local_config).c_str());
        error_box("Local config option specified with invalid file. Verify the path exists and the "
                  "process running the host SW has write permission to the directory.");
        return false;
    }

    m_frame = new cQOVIX_AGENT_GUI(nullptr, k_frame_title);
    m_frame->set_log(m_log);
    m_frame->set_topo_push_type(topo_push);

    SetVendorName("Velmarin Corporation");
    SetAppName(k_frame_title);

    if (!lock_file_take(__func__)) {
        m_frame->Destroy();
        m_frame = nullptr;
        return false;
    }

    QYRA_LOG_INFO("Twinview mode = %d, RCS mode = %d period %d", twinview, rcs_enabled,
                  (int)rcs_period);
    QYRA_LOG_INFO("Global config file = %s", mb(global_config).c_str());
    QYRA_LOG_INFO("Local config file  = %s", mb(local_config).c_str());

    if (!rcs_enabled && rcs_period != 250) {
        QYRA_LOG_DBG("Resetting remote cursor sync period to default because the feature is "
                     "disabled");
        rcs_period = 250;
    }

    m_frame->Hide();
    m_frame->set_twinview_mode(twinview);
    m_frame->set_remote_cursor_sync(rcs_enabled, rcs_period);
    m_frame->get_cfg()->init(global_config, local_config);
    SetTopWindow(m_frame);

    // GTK ends the process when the X server goes away; the end of the
    // session is handled here instead.
    XSetIOErrorHandler(x_io_error_handler);

    QYRA_LOG_DBG("end");
    return true;
}

int cQYRA_QOVIX_AGENT::OnExit()
{
    QYRA_LOG_DBG("start");
    return wxApp::OnExit();
}

void cQYRA_QOVIX_AGENT::OnFatalException()
{
    QYRA_LOG_DBG("start");
    if (m_frame)
        m_frame->end_session();
    // The process aborts next: the next agent, maybe another user's, must not
    // find this one's lock file in its way.
    lock_file_release(__func__);
    wxApp::OnExit();
}

bool cQYRA_QOVIX_AGENT::lock_file_take(const char *caller)
{
    wxLogNull no_log;
    m_lock_fd = lock_file_open(caller);
    if (m_lock_fd < 0) {
        int e = errno;
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "Unable to open lockfile %s, code %d (%s)",
                       k_lock_file, e, strerror(e));
    } else {
        struct stat st;
        if (fstat(m_lock_fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller,
                           "Unable to open lockfile %s: not a regular file with one link",
                           k_lock_file);
            close(m_lock_fd);
            m_lock_fd = -1;
        } else {
            m_lock_dev = st.st_dev;
            m_lock_ino = st.st_ino;
        }
    }
    if (m_lock_fd < 0) {
        error_box("Could not create lock file. Please ensure the directory '/tmp' exists and the "
                  "process running the host SW has write access and try again.");
        return false;
    }

    if (lockf(m_lock_fd, F_TLOCK, 0) != 0) {
        int e = errno;
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "Unable to lock lockfile %s, code %d (%s)",
                       k_lock_file, e, strerror(e));
        error_box("Could not start the agent. Another instance of the agent is already running or "
                  "the last instance of the agent did not exit properly. Close the other instance "
                  "or delete the file '/tmp/qovixhostsw.pid' and try again.");
        return false;
    }
    m_lock_held = true;

    // A stale file may hold a longer text: only "<pid>\n" stays.
    char text[32];
    int len = snprintf(text, sizeof text, "%d\n", (int)getpid());
    if (ftruncate(m_lock_fd, 0) != 0 || pwrite(m_lock_fd, text, (size_t)len, 0) != len) {
        int e = errno;
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "Unable to write lockfile %s, code %d (%s)",
                       k_lock_file, e, strerror(e));
    }
    return true;
}

void cQYRA_QOVIX_AGENT::lock_file_release(const char *caller)
{
    if (m_lock_fd == -1)
        return;
    if (m_lock_held) {
        // Removed while still locked, and only when the path still names the
        // file this instance locked.
        struct stat st;
        if (lstat(k_lock_file, &st) == 0 && st.st_dev == m_lock_dev && st.st_ino == m_lock_ino)
            unlink(k_lock_file);
        if (lockf(m_lock_fd, F_ULOCK, 0) != 0) {
            int e = errno;
            qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller,
                           "Unable to unlock lockfile %s, code %d (%s)", k_lock_file, e,
                           strerror(e));
        }
    }
    if (close(m_lock_fd) != 0) {
        int e = errno;
        qyra_log_write(QYRA_LOG_LEVEL_ERROR, caller, "Error closing lockfile %s, code %d (%s)",
                       k_lock_file, e, strerror(e));
    }
    m_lock_fd = -1;
    m_lock_held = false;
}

int cQYRA_QOVIX_AGENT::print_host_info()
{
    cQYRA_NETIF *netif = new cQYRA_NETIF();
    cQYRA_QOVIX_LINK *link = new cQYRA_QOVIX_LINK();

    char host[100];
    if (gethostname(host, sizeof host) == 0) {
        host[sizeof host - 1] = '\0';
        printf("Host Name: %s\n", host);
    } else {
        printf("Unable to read Host Name - gethostname() failed with error: %d\n", errno);
    }

    for (unsigned i = 0; i < netif->if_list_count(); i++) {
        char ip[40];
        unsigned char mac[6];
        if (netif->if_list_entry_get(i, nullptr, ip, mac) != 0) {
            printf("Unable to get workstation IP and MAC\n");
            break;
        }
        printf("Host IP: %s\n", ip);
        printf("Host MAC: %02X-%02X-%02X-%02X-%02X-%02X\n", mac[0], mac[1], mac[2], mac[3],
               mac[4], mac[5]);
    }

    printf("Qovix Host SW Version: %s\n", QOVIX_HOSTSW_VERSION);
    printf("Qovix Host SW Build Date: %s %s\n", __DATE__, __TIME__);

    sQYRA_QOVIX_HCC_APDU_HMI_VAR_LINK_INFO_STRUCT info;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_IPV4_CFG_STRUCT cfg;
    memset(&info, 0, sizeof info);
    memset(&cfg, 0, sizeof cfg);
    int ret = link->link_info_get(&info);
    if (ret == QYRA_STATUS_OK)
        ret = link->ipv4_cfg_get(&cfg);
    if (ret != QYRA_STATUS_OK) {
        printf("Unable to get Qovix host card IP and MAC\n");
    } else {
        printf("Qovix Host card IP: %s\n", qyra_text(cfg.ip).s);
        printf("Qovix Host card MAC: %s\n", qyra_text(info.mac).s);
    }
    fflush(stdout);

    delete link;
    delete netif;
    return ret;
}

void cQYRA_QOVIX_AGENT::disconnect_session(unsigned reason)
{
    cQYRA_QOVIX_LINK link;
    link.start();
    link.sess_link_disc(reason);
    link.stop();
}

void cQYRA_QOVIX_AGENT::evt_end_session(wxCloseEvent &)
{
    QYRA_LOG_DBG("start");
    if (m_frame)
        m_frame->end_session();
    QYRA_LOG_DBG("end");
}

void cQYRA_QOVIX_AGENT::x_session_lost()
{
    QYRA_LOG_DBG("X server connection lost, ending the session");
    // The toolkit's display is gone: no X request may be made on it any more
    // (one would come straight back here).
    if (m_frame)
        m_frame->m_xdisplay = nullptr;
    wxCloseEvent event(wxEVT_END_SESSION);
    evt_end_session(event);
    lock_file_release(__func__);
    fflush(stdout);
    fflush(stderr);
    _exit(0);
}

int cQYRA_QOVIX_AGENT::is_twinview_enabled()
{
    FILE *pipe = popen("if [ -e /usr/bin/nvidia-settings ] ; then /usr/bin/nvidia-settings "
                       "--query TwinView --display :0 ; fi",
                       "r");
    if (!pipe)
        return 0;
    int result = 0;
    char line[500];
    while (fgets(line, sizeof line, pipe)) {
        if (strstr(line, "Attribute") && strstr(line, "TwinView")) {
            QYRA_LOG_DBG("nvidia-settings supports querying TwinView");
            result = strstr(line, "): 1.") ? 1 : 0;
            QYRA_LOG_DBG("%s", result ? "TwinView enabled" : "TwinView disabled");
            break;
        }
    }
    pclose(pipe);
    return result;
}

bool cQYRA_QOVIX_AGENT::is_global_config_file_ok(const wxString &path)
{
    std::string p = mb(path);
    if (access(p.c_str(), R_OK) == 0 && is_regular_file(p, __func__))
        return true;
    QYRA_LOG_ERR("Unable to read from file %s", p.c_str());
    return false;
}

bool cQYRA_QOVIX_AGENT::is_local_config_file_ok(const wxString &path)
{
    std::string p = mb(path);
    // The store writes through a temporary file beside the settings file.
    std::string dir_buf = p;
    const char *dir = dirname(&dir_buf[0]);
    if (access(dir, W_OK) != 0) {
        QYRA_LOG_ERR("Unable to write the directory %s of the local config file %s", dir,
                     p.c_str());
        return false;
    }
    if (access(p.c_str(), F_OK) == 0) {
        if (access(p.c_str(), W_OK) == 0 && is_regular_file(p, __func__))
            return true;
        QYRA_LOG_ERR("Unable to write the local config file %s", p.c_str());
        return false;
    }
    int fd = open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        int e = errno;
        QYRA_LOG_ERR("Unable to open local config file %s, code %d (%s)", p.c_str(), e,
                     strerror(e));
        return false;
    }
    if (close(fd) != 0) {
        int e = errno;
        QYRA_LOG_ERR("Error closing newly created local config file %s, code %d (%s)", p.c_str(),
                     e, strerror(e));
    }
    return true;
}

wxString cQYRA_QOVIX_AGENT::default_local_config_path()
{
    return wxString::Format("%s/.qovix_agent", wxGetHomeDir());
}
