// The main frame driven in-process: the engine library against the simulated
// card and a real X server. Run by it_frame_inproc.sh inside private
// namespaces, where /usr/bin and /var/log carry private writable layers so
// that the tests can place and remove the stand-ins at the paths the frame
// probes (who, nvidia-settings, the X server's log, the lock utility).
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/menu.h>

#include "qovix_agent.h"
#include "qovix_agent_gui.h"
#include "qovix_agent_gui_prop_stat.h"
#include "qyra_log.h"
#include "sim_client.h"

extern char **environ;

namespace {
// Request codes as the card knows them.
constexpr uint32_t k_hmi_var_get = 0x7802;
constexpr uint32_t k_hdc_open = 0x7900;

const char k_who[] = "/usr/bin/who";
const char k_nvidia_settings[] = "/usr/bin/nvidia-settings";
const char k_xorg_log[] = "/var/log/Xorg.0.log";
const char k_usr_bin_lock[] = "/usr/bin/qovix_lockscreen";

std::string work_dir()
{
    const char *w = getenv("QX_WORK");
    return w ? w : "/tmp";
}

void write_file(const std::string &path, const std::string &text, mode_t mode = 0644)
{
    unlink(path.c_str());
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool wait_until(const std::function<bool()> &cond, int ms = 5000)
{
    for (int i = 0; i < ms / 20; i++) {
        if (cond())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return cond();
}

// `who -u` naming a user on :0, naming nobody, or failing.
enum eWHO { WHO_USER, WHO_NOBODY, WHO_FAILS };
void who_set(eWHO who)
{
    const char *script = who == WHO_USER
        ? "#!/bin/sh\necho 'tester   :0           2026-01-01 10:00   ?          1234 (:0)'\n"
        : who == WHO_NOBODY ? "#!/bin/sh\nexit 0\n"
                            : "#!/bin/sh\nexit 1\n";
    write_file(k_who, script, 0755);
}

// A lock utility that appends one line per run, with its argument count,
// to a marker file beside it.
std::string lock_utility_make(const std::string &dir)
{
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/qovix_lockscreen";
    write_file(path, "#!/bin/sh\necho \"ran $#\" >>\"$(dirname \"$0\")/marker\"\n", 0755);
    unlink((dir + "/marker").c_str());
    return path;
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        who_set(WHO_USER);
        unlink(k_usr_bin_lock);
        std::string dir = work_dir();
        m_local_cfg = dir + "/frame-local.conf";
        m_global_cfg = dir + "/frame-global.conf";
        write_file(m_local_cfg, "");
        write_file(m_global_cfg, "");
        m_sim.cmd("session connect ip=192.0.2.77 mac=00-11-22-33-44-55");
        // A client with a local cursor: ending the session switches it off.
        m_sim.cmd("set kmp qovix_kmp_1_supported=1");
    }

    void TearDown() override
    {
        if (m_frame && !m_closed)
            delete m_frame;
        wxGetApp().m_frame = nullptr;
        wxTheApp->ProcessPendingEvents(); // deletes a closed frame
        m_frame = nullptr;
        m_closed = false;
    }

    cQOVIX_AGENT_GUI *make_frame()
    {
        m_frame = new cQOVIX_AGENT_GUI(nullptr, "Qovix Host Software");
        m_frame->m_cfg.init(m_global_cfg, m_local_cfg);
        wxGetApp().m_frame = m_frame;
        return m_frame;
    }

    // Runs the login and tray step, then the timer's ticks until the login
    // check has answered; notes whether they closed the frame.
    bool watch()
    {
        bool closed = m_frame->login_tray_watch();
        wait_until([&] {
            closed = closed || m_frame->login_watch_take();
            return closed || !m_frame->m_login_check.running();
        });
        if (closed)
            m_closed = true;
        return closed;
    }

    long feat_en_count() { return m_sim.get_num("feat_en", "count"); }

    cQOVIX_SIM m_sim;
    cQOVIX_AGENT_GUI *m_frame = nullptr;
    bool m_closed = false;
    std::string m_local_cfg;
    std::string m_global_cfg;
};

// ---------------------------------------------------------------- timer tick

// The once-a-second work (which polls the session link) falls on ticks
// n, 2n, 3n with n = 1000 / period; a period outside 1..1000 ms makes every
// tick one and never divides by zero.
TEST_F(FrameTest, TimerHeartbeatFallsOnEveryNthTick)
{
    make_frame();
    struct {
        long period;
        unsigned n;
    } cases[] = {{250, 4}, {7, 142}, {1000, 1}, {0, 1}, {5000, 1}, {-3, 1}};
    for (auto &c : cases) {
        m_frame->m_rcs_period = c.period;
        m_frame->m_tick = 0;
        std::vector<unsigned> beats;
        size_t polls = m_sim.log(k_hmi_var_get).size();
        for (unsigned tick = 1; tick <= 3 * c.n; tick++) {
            wxTimerEvent event(m_frame->m_timer);
            m_frame->evt_timer(event);
            size_t now = m_sim.log(k_hmi_var_get).size();
            if (now != polls)
                beats.push_back(tick);
            polls = now;
        }
        std::vector<unsigned> expected = {c.n, 2 * c.n, 3 * c.n};
        EXPECT_EQ(expected, beats) << "period " << c.period;
    }
}

// ---------------------------------------------------------------- session link

// The end of a session and back-to-back sessions lock the workstation when
// the setting is on; the utility (its path holds a blank) gets no arguments.
TEST_F(FrameTest, LinkStateChangeLocksAsTheSettingSays)
{
    make_frame();
    std::string dir = work_dir() + "/lock dir";
    m_frame->m_lock_utility = lock_utility_make(dir);
    std::string marker = dir + "/marker";
    struct {
        const char *what;
        int lock;
        int was_connected;
        int connected;
        const char *marker; // after the change
        int state;
    } cases[] = {
        {"disconnect, lock on", 1, 1, 0, "ran 0\n", QYRA_AGENT_GUI_DISCONNECTED_STATE},
        {"disconnect, lock off", 0, 1, 0, "", QYRA_AGENT_GUI_DISCONNECTED_STATE},
        // The first look after start reports "disconnected" with no session
        // seen: nothing has ended, nothing is locked.
        {"no session seen, lock on", 1, 0, 0, "", QYRA_AGENT_GUI_DISCONNECTED_STATE},
        {"back-to-back, lock on", 1, 1, 1, "ran 0\n", QYRA_AGENT_GUI_SESS_START_STATE},
        {"back-to-back, lock off", 0, 1, 1, "", QYRA_AGENT_GUI_SESS_START_STATE},
        {"new session, lock on", 1, 0, 1, "", QYRA_AGENT_GUI_SESS_START_STATE},
    };
    for (auto &c : cases) {
        unlink(marker.c_str());
        m_frame->m_cfg.set_ws_lock(c.lock);
        m_frame->m_connected = c.was_connected;
        m_frame->m_state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE;
        m_frame->m_client_topo_status = 0;
        m_frame->m_mon_info_ok = 1;
        m_frame->m_force_push = 0;
        m_frame->m_client_topo.num_disp = 2;
        m_frame->link_state_change_proc(c.connected);

        EXPECT_EQ(c.state, m_frame->m_state) << c.what;
        EXPECT_EQ(c.connected, m_frame->m_connected) << c.what;
        EXPECT_EQ(-501, m_frame->m_client_topo_status) << c.what;
        EXPECT_EQ(1, m_frame->m_force_push) << c.what;
        EXPECT_EQ(0u, m_frame->m_client_topo.num_disp) << c.what;
        EXPECT_EQ(c.connected ? "open" : "closed", m_sim.get("channel", "hdc")) << c.what;
        if (!c.connected) {
            EXPECT_EQ(0, m_frame->m_mon_info_ok) << c.what;
        }
        if (*c.marker) {
            EXPECT_TRUE(wait_until([&] { return read_file(marker) == c.marker; }))
                << c.what << ": " << read_file(marker);
        } else {
            // A run would have been started before the call returned.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ("", read_file(marker)) << c.what;
        }
    }
}

// A channel that does not open leaves the state machine where it was.
TEST_F(FrameTest, FailedChannelOpenLeavesTheState)
{
    make_frame();
    m_sim.cmd("fault " + std::to_string(k_hdc_open) + " fail=1");
    m_frame->link_state_change_proc(1);
    EXPECT_EQ(QYRA_AGENT_GUI_DISCONNECTED_STATE, m_frame->m_state);
    EXPECT_EQ(1, m_frame->m_connected);
    EXPECT_EQ("closed", m_sim.get("channel", "hdc"));
}

// ---------------------------------------------------------------- lock utility

// /usr/bin first, then the directory of the running program; only an
// executable file counts.
TEST_F(FrameTest, LockUtilitySearch)
{
    char exe[512];
    ssize_t len = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(len, 0);
    exe[len] = '\0';
    std::string beside = std::string(exe).substr(0, std::string(exe).rfind('/') + 1) +
                         "qovix_lockscreen";
    make_frame();
    struct {
        bool usr_bin;
        int beside_mode; // 0: absent
        bool found;
        std::string path;
    } cases[] = {
        {true, 0755, true, k_usr_bin_lock},
        {false, 0755, true, beside},
        {false, 0644, false, ""},
        {false, 0, false, ""},
    };
    for (auto &c : cases) {
        unlink(k_usr_bin_lock);
        unlink(beside.c_str());
        if (c.usr_bin)
            write_file(k_usr_bin_lock, "#!/bin/sh\n", 0755);
        if (c.beside_mode)
            write_file(beside, "#!/bin/sh\n", c.beside_mode);
        EXPECT_EQ(c.found, m_frame->init_screen_lock_utility()) << c.path;
        EXPECT_EQ(c.path, std::string(m_frame->m_lock_utility.utf8_str())) << c.path;
    }
    unlink(k_usr_bin_lock);
    unlink(beside.c_str());
}

// ---------------------------------------------------------------- push type

// The automatic choice reads the X server's log and asks nvidia-settings;
// an explicit choice only asks nvidia-settings.
TEST_F(FrameTest, TopoPushTypeProbes)
{
    make_frame();
    std::string argv_file = work_dir() + "/nv.argv";
    const std::string nv_lists =
        "#!/bin/sh\necho \"$@\" >" + argv_file +
        "\necho 'Attribute stuff'\necho '    [0] host:0[dpy:0] (DFP-0) (connected, enabled) Display'\n";
    const std::string nv_none = "#!/bin/sh\necho 'ERROR: NV-CONTROL extension absent'\n";
    // An X server without the extension: the error names the display, on
    // standard error, which is no answer.
    const std::string nv_no_ext =
        "#!/bin/sh\necho 'ERROR: NV-CONTROL extension not found on this Display.' >&2\nexit 1\n";
    const std::string log_nvidia =
        "[    20.1] (II) Loading extension GLX\n[    20.2] (II) NVIDIA(0): driver 470\n";
    const std::string log_plain = "[    20.1] (II) Loading extension GLX\n";
    struct {
        int type;
        const std::string *log; // null: no log file
        const std::string *nv;  // null: no nvidia-settings
        uint32_t expected;
    } cases[] = {
        {-1, nullptr, nullptr, 0x16},     {-1, &log_plain, nullptr, 0x16},
        {-1, &log_nvidia, &nv_lists, 0x5A}, {-1, &log_nvidia, nullptr, 0x1A},
        {-1, &log_plain, &nv_lists, 0x56}, {-1, &log_plain, &nv_none, 0x16},
        {-1, &log_plain, &nv_no_ext, 0x16}, {2, &log_nvidia, &nv_no_ext, 0x02},
        {1, &log_nvidia, &nv_lists, 0x41}, {2, &log_nvidia, nullptr, 0x02},
    };
    for (auto &c : cases) {
        unlink(k_xorg_log);
        unlink(k_nvidia_settings);
        unlink(argv_file.c_str());
        if (c.log)
            write_file(k_xorg_log, *c.log);
        if (c.nv)
            write_file(k_nvidia_settings, *c.nv, 0755);
        m_frame->set_topo_push_type(c.type);
        EXPECT_EQ(c.expected, m_frame->m_push_type) << "type " << c.type << std::hex
                                                    << " expected 0x" << c.expected;
        if (c.nv == &nv_lists) {
            EXPECT_EQ("--display :0 -q dpys\n", read_file(argv_file));
        }
    }
    unlink(k_xorg_log);
    unlink(k_nvidia_settings);
}

// ---------------------------------------------------------------- login watch

// Only a change between "logged in" and "nobody" closes the agent; who that
// cannot tell changes nothing.
TEST_F(FrameTest, LoginWatch)
{
    struct {
        eWHO at_start;
        eWHO now;
        bool closes;
    } cases[] = {
        {WHO_USER, WHO_NOBODY, true},  {WHO_NOBODY, WHO_USER, true},
        {WHO_USER, WHO_USER, false},   {WHO_USER, WHO_FAILS, false},
        {WHO_NOBODY, WHO_FAILS, false}, {WHO_FAILS, WHO_USER, false},
        {WHO_FAILS, WHO_NOBODY, false},
    };
    for (auto &c : cases) {
        who_set(c.at_start);
        make_frame();
        long told = feat_en_count();
        m_frame->m_tray_countdown = 100; // no tray icon in this test
        who_set(c.now);
        EXPECT_EQ(c.closes, watch()) << c.at_start << " -> " << c.now;
        EXPECT_EQ(c.closes, m_frame->m_session_ended == 1);
        // The card is told once: by the watch, not again by the close.
        EXPECT_EQ(told + (c.closes ? 1 : 0), feat_en_count());
        FrameTest::TearDown();
    }
}

// ---------------------------------------------------------------- tray

class TrayTest : public FrameTest {
protected:
    void TearDown() override
    {
        tray_stop();
        FrameTest::TearDown();
    }

    void tray_start()
    {
        std::vector<std::string> env;
        std::vector<char *> envp;
        for (char **e = environ; *e; e++)
            if (strncmp(*e, "LD_PRELOAD=", 11) != 0)
                envp.push_back(*e);
        envp.push_back(nullptr);
        const char *argv[] = {"trayer",  "--edge", "bottom", "--align", "right", "--widthtype",
                              "request", "--height", "24",   nullptr};
        ASSERT_EQ(0, posix_spawnp(&m_tray_pid, "trayer", nullptr, nullptr,
                                  const_cast<char *const *>(argv), envp.data()));
        ASSERT_TRUE(wait_until([&] { return cQOVIX_AGENT_GUI_TRAY::tray_owner(display()); }));
    }

    void tray_stop()
    {
        if (m_tray_pid <= 0)
            return;
        kill(m_tray_pid, SIGTERM);
        waitpid(m_tray_pid, nullptr, 0);
        m_tray_pid = -1;
    }

    Display *display() { return m_frame->m_xdisplay; }

    pid_t m_tray_pid = -1;
};

// The icon comes with the fourth heartbeat; a tray that goes away later
// closes the agent.
TEST_F(TrayTest, TrayLossClosesTheAgent)
{
    make_frame();
    ASSERT_NE(nullptr, display());
    tray_start();
    for (int beat = 1; beat <= 3; beat++) {
        EXPECT_FALSE(watch());
        EXPECT_FALSE(m_frame->m_tray.IsIconInstalled()) << beat;
    }
    EXPECT_FALSE(watch());
    EXPECT_TRUE(m_frame->m_tray.IsIconInstalled());
    EXPECT_EQ(0, m_frame->m_tray_countdown);
    EXPECT_FALSE(watch());
    EXPECT_FALSE(watch());

    long told = feat_en_count();
    tray_stop();
    ASSERT_TRUE(wait_until([&] { return !cQOVIX_AGENT_GUI_TRAY::tray_owner(display()); }));
    testing::internal::CaptureStdout();
    int old_level = m_log_level;
    m_log_level = QYRA_LOG_LEVEL_DEBUG;
    bool closed = watch();
    m_log_level = old_level;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(closed);
    EXPECT_NE(std::string::npos, out.find("Icon disappeared, closing agent")) << out;
    EXPECT_EQ(told + 1, feat_en_count());
}

// Without a tray when the icon is set, nothing ever closes; without a local
// login no icon is made.
TEST_F(TrayTest, NoTrayOrNoLogin)
{
    make_frame();
    for (int beat = 1; beat <= 8; beat++)
        EXPECT_FALSE(watch()) << beat;
    EXPECT_TRUE(m_frame->m_tray.IsIconInstalled());
    FrameTest::TearDown();

    who_set(WHO_NOBODY);
    make_frame();
    for (int beat = 1; beat <= 8; beat++)
        EXPECT_FALSE(watch()) << beat;
    EXPECT_FALSE(m_frame->m_tray.IsIconInstalled());
}

// ---------------------------------------------------------------- client settings

// The Features page's getters: a fixed answer when the card lacks the
// feature, else the connected client's stored setting (the local cursor and
// keyboard only while the card reports a good status).
TEST_F(FrameTest, ClientSettingGetters)
{
    const char mac[] = "00-11-22-33-44-55";
    make_frame();
    int changed = 0;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess;
    m_frame->m_qovix_link.link_heartbeat(&changed, &sess);
    m_frame->m_cfg.set_ltab_en_setting(mac, 1);
    m_frame->m_cfg.set_lcur_fade_setting(mac, 1);
    m_frame->m_cfg.set_lcur_lkbd_en_setting(mac, 0);
    EXPECT_EQ(0, m_frame->client_ltab_en_get());
    EXPECT_EQ(0, m_frame->client_lcur_fade_get());
    EXPECT_EQ(1, m_frame->client_lcur_lkbd_en_get());

    m_sim.cmd("set kmp usb_supported=1 usb_enable=1 cur_shape_fadeout_enable=1 "
              "zumi_supported=1 zumi_enable=1");
    m_sim.cmd("session reconnect");
    m_frame->m_qovix_link.link_heartbeat(&changed, &sess);
    ASSERT_EQ(1, changed);
    EXPECT_EQ(1, m_frame->client_ltab_en_get());
    EXPECT_EQ(1, m_frame->client_lcur_fade_get());
    EXPECT_EQ(0, m_frame->client_lcur_lkbd_en_get());
    m_frame->m_cfg.set_lcur_lkbd_en_setting(mac, 1);
    EXPECT_EQ(1, m_frame->client_lcur_lkbd_en_get());
    m_sim.cmd("set last_stat stat=5 cnt=1");
    EXPECT_EQ(0, m_frame->client_lcur_lkbd_en_get());
}

// The tray menu: its items, the exit label following the daemon, and the
// disconnect and exit items.
TEST_F(TrayTest, TrayMenu)
{
    make_frame();
    auto labels = [&] {
        std::unique_ptr<wxMenu> menu(m_frame->m_tray.CreatePopupMenu());
        std::string text;
        for (auto *item : menu->GetMenuItems())
            text += std::to_string(item->GetId()) + ":" +
                    std::string(item->GetItemLabelText().utf8_str()) + ";";
        return text;
    };
    std::string sep = std::to_string(wxID_SEPARATOR);
    EXPECT_EQ("1:Properties...;" + sep + ":;2:Disconnect Qovix Session;0:Exit;", labels());

    // A process named like the daemon.
    std::string daemon = work_dir() + "/qovixhostswd";
    write_file(daemon, read_file("/bin/sleep"), 0755);
    pid_t pid = fork();
    if (pid == 0) {
        execl(daemon.c_str(), "qovixhostswd", "30", (char *)nullptr);
        _exit(127);
    }
    EXPECT_EQ("1:Properties...;" + sep + ":;2:Disconnect Qovix Session;0:Restart Host SW;",
              labels());
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    wxCommandEvent disc(wxEVT_MENU, 2);
    m_frame->m_tray.ProcessEvent(disc);
    EXPECT_EQ("512", m_sim.get("disc", "reason"));

    long told = feat_en_count();
    wxCommandEvent exit(wxEVT_MENU, 0);
    m_frame->m_tray.ProcessEvent(exit);
    m_closed = wxPendingDelete.Member(m_frame); // the exit closed the frame
    EXPECT_TRUE(m_closed);
    EXPECT_EQ(told + 1, feat_en_count());
}

// ---------------------------------------------------------------- end of session

// end_session tells the card once, on the frame's own link, however often it
// runs; closing the frame runs it.
TEST_F(FrameTest, EndSessionOnceOnTheFramesLink)
{
    make_frame();
    // The frame's link reads the client's context when it sees the session.
    int changed = 0;
    sQYRA_QOVIX_HCC_APDU_HMI_VAR_SESS_LINK_STRUCT sess;
    m_frame->m_qovix_link.link_heartbeat(&changed, &sess);
    m_frame->m_cursor_sync_active = 1;
    long told = feat_en_count();
    m_frame->end_session();
    EXPECT_EQ(told + 1, feat_en_count());
    EXPECT_EQ(0, m_sim.get_num("feat_en", "value"));
    EXPECT_EQ(0, m_frame->m_cursor_sync_active);
    m_frame->end_session();
    m_frame->OnExit();
    EXPECT_EQ(told + 1, feat_en_count());

    m_closed = m_frame->Close(false);
    EXPECT_TRUE(m_closed);
    EXPECT_EQ(told + 1, feat_en_count());
}

TEST_F(FrameTest, CloseEndsTheSession)
{
    make_frame();
    long told = feat_en_count();
    m_closed = m_frame->Close(false);
    EXPECT_TRUE(m_closed);
    EXPECT_EQ(1, m_frame->m_session_ended);
    EXPECT_EQ(told + 1, feat_en_count());
}

// The constructor's initial values.
TEST_F(FrameTest, InitialValues)
{
    m_sim.cmd("set local info=1");
    make_frame();
    EXPECT_EQ(QYRA_AGENT_GUI_DISCONNECTED_STATE, m_frame->m_state);
    EXPECT_EQ(-501, m_frame->m_client_topo_status);
    EXPECT_EQ(4, m_frame->m_tray_countdown);
    EXPECT_EQ(1, m_frame->m_logged_in);
    EXPECT_EQ(1u, m_frame->m_dev_type);
    EXPECT_EQ(4, m_frame->m_prop_sheet.get_page_stat()->m_num_displays);
    EXPECT_FALSE(m_frame->is_prop_sheet_shown());
    EXPECT_NE(nullptr, m_frame->m_xdisplay);
    FrameTest::TearDown();

    m_sim.cmd("set local info=7");
    make_frame();
    EXPECT_EQ(0u, m_frame->m_dev_type);
    EXPECT_EQ(2, m_frame->m_prop_sheet.get_page_stat()->m_num_displays);
}
} // namespace
