// The topology push against a real X server on :0, run by it_disp_push.sh
// inside private namespaces: Xorg with the dummy driver (16 outputs DUMMY0 to
// DUMMY15, EDIDs set by qx_set_edid) and Xvfb (one output, a fixed maximum
// screen). /usr/bin/xrandr is a stand-in that records its arguments (NUL
// separated, one line per run) in $QX_XRANDR_LOG and runs the real program,
// $QX_XRANDR_REAL, which the tests use themselves for their set-up.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <iostream>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "../link/link_test_util.h"
#include "push_test_util.h"
#include "qyra_disp.h"

// ---------------------------------------------------------------- interposer
// The screen size range the code under test reads: the server's own, or a
// larger maximum than the server allows when a test asks for it.
namespace {
int g_fake_max = 0;

int g_errors_seen = 0;
int count_error(Display *, XErrorEvent *)
{
    g_errors_seen++;
    return 0;
}
} // namespace

extern "C" Status XRRGetScreenSizeRange(Display *dpy, Window window, int *min_w, int *min_h,
                                        int *max_w, int *max_h)
{
    using fn_t = Status (*)(Display *, Window, int *, int *, int *, int *);
    static fn_t real = (fn_t)dlsym(RTLD_NEXT, "XRRGetScreenSizeRange");
    const Status st = real(dpy, window, min_w, min_h, max_w, max_h);
    if (g_fake_max > 0) {
        *max_w = g_fake_max;
        *max_h = g_fake_max;
    }
    return st;
}

namespace {

std::string env(const char *name, const char *fallback)
{
    const char *v = getenv(name);
    return v != nullptr && *v ? v : fallback;
}

void sh(const std::string &cmd)
{
    ASSERT_EQ(system(cmd.c_str()), 0) << cmd;
}

// The real xrandr, for the tests' own set-up and checks.
std::string xr() { return env("QX_XRANDR_REAL", "/usr/bin/xrandr"); }

std::string sh_out(const std::string &cmd)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

void edid(const std::string &output, const std::string &args)
{
    sh(env("QX_SET_EDID", "qx_set_edid") + " " + output + " " + args);
}

// Argument lists of the xrandr runs recorded since the last clear.
std::vector<std::vector<std::string>> xrandr_runs()
{
    std::vector<std::vector<std::string>> runs;
    std::ifstream f(env("QX_XRANDR_LOG", "/nonexistent"), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> run;
    std::string arg;
    for (size_t i = 0; i < all.size(); i++) {
        if (all[i] != '\0') {
            arg += all[i];
            continue;
        }
        run.push_back(arg);
        arg.clear();
        if (i + 1 < all.size() && all[i + 1] == '\n') {
            runs.push_back(run);
            run.clear();
            i++;
        }
    }
    return runs;
}

void xrandr_runs_clear()
{
    std::ofstream(env("QX_XRANDR_LOG", "/nonexistent"), std::ios::trunc);
}

// Watches the screen size from its own connection in a child process: every
// size it sees, with the time in ms since the watch began, one line each.
class cSIZE_WATCH {
  public:
    cSIZE_WATCH()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            watch(fds[1]);
        }
        close(fds[1]);
        m_fd = fds[0];
        read_line(); // the first size: the watch is running
    }
    ~cSIZE_WATCH() { stop(); }

    // Ends the watch once it has seen `last` (at most 5 s later); the sizes
    // seen, in order, as "WxH" with their times.
    std::vector<std::pair<std::string, long>> stop(const std::string &last = "")
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!last.empty() && m_pid > 0 && (m_seen.empty() || m_seen.back().first != last) &&
               std::chrono::steady_clock::now() < end) {
            struct pollfd p = {m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) > 0 && !read_line())
                break;
        }
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
            while (read_line()) {
            }
            close(m_fd);
        }
        return m_seen;
    }

  private:
    [[noreturn]] static void watch(int fd)
    {
        Display *dpy = XOpenDisplay(":0");
        if (dpy == nullptr)
            _exit(1);
        const auto t0 = std::chrono::steady_clock::now();
        unsigned last_w = 0, last_h = 0;
        for (;;) {
            Window root;
            int x, y;
            unsigned w, h, bw, depth;
            XGetGeometry(dpy, DefaultRootWindow(dpy), &root, &x, &y, &w, &h, &bw, &depth);
            if (w != last_w || h != last_h) {
                const long ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - t0)
                                    .count();
                const std::string line =
                    std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(ms) + "\n";
                if (write(fd, line.data(), line.size()) < 0)
                    _exit(1);
                last_w = w;
                last_h = h;
            }
        }
    }

    bool read_line()
    {
        std::string line;
        char c;
        while (read(m_fd, &c, 1) == 1) {
            if (c == '\n') {
                std::istringstream in(line);
                std::string size;
                long ms = 0;
                in >> size >> ms;
                m_seen.emplace_back(size, ms);
                return true;
            }
            line += c;
        }
        return false;
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    std::vector<std::pair<std::string, long>> m_seen;
};

std::vector<std::string> sizes_of(const std::vector<std::pair<std::string, long>> &seen)
{
    std::vector<std::string> s;
    for (const auto &p : seen)
        s.push_back(p.first);
    return s;
}

// One output's geometry as xrandr --current shows it ("1920x1080+0+0",
// "primary 1280x1024+1920+0", or "" when off).
std::string output_geometry(const std::string &current, const std::string &output)
{
    std::istringstream in(current);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(output + " ", 0) != 0)
            continue;
        std::istringstream words(line.substr(output.size() + 1));
        std::string state, w1, w2;
        words >> state >> w1;
        if (w1 == "primary") {
            words >> w2;
            return w2.find('+') != std::string::npos ? "primary " + w2 : "";
        }
        return w1.find('+') != std::string::npos ? w1 : "";
    }
    return "?";
}

std::string screen_current(const std::string &current)
{
    const size_t at = current.find("current ");
    if (at == std::string::npos)
        return "?";
    std::istringstream in(current.substr(at + 8));
    std::string w, x, h;
    in >> w >> x >> h;
    return w + "x" + h.substr(0, h.find(','));
}

// ---------------------------------------------------------------- Xorg dummy
// Host before each push: A (DUMMY1) 1920x1080 at 0,0 and primary, an output
// without EDID (DUMMY0) at 1920,0 and C (DUMMY3) at 3200,0; B (DUMMY2) off.
// The client: A at 0,0 and B (primary) right of it.
class DispPushDummy : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // Modes of known timings: 1920x1080 and 1280x1024 at 60 Hz.
        system((xr() + " --newmode q1920 148.50 1920 2008 2052 2200 1080 1084 1089 1125 "
                       "+hsync +vsync 2>/dev/null")
                   .c_str());
        system((xr() + " --newmode q1280 108.00 1280 1328 1440 1688 1024 1025 1028 1066 "
                       "+hsync +vsync 2>/dev/null")
                   .c_str());
        for (int i = 0; i < 4; i++)
            for (const char *m : {"q1920", "q1280"})
                system((xr() + " --addmode DUMMY" + std::to_string(i) + " " + m + " 2>/dev/null")
                           .c_str());
        // Used once, DUMMY0-3 stay connected: a probe would remove the EDID
        // of a disconnected output.
        system((xr() + " --output DUMMY0 --mode q1280 --pos 0x0 --output DUMMY1 --mode q1280 "
                       "--pos 1280x0 --output DUMMY2 --mode q1280 --pos 2560x0 --output DUMMY3 "
                       "--mode q1280 --pos 3840x0 && " + xr() + " -q >/dev/null")
                   .c_str());
    }

    void SetUp() override
    {
        g_fake_max = 0;
        sh(xr() + " --output DUMMY1 --mode q1920 --pos 0x0 --primary --output DUMMY0 --mode q1280 "
                  "--pos 1920x0 --output DUMMY3 --mode q1280 --pos 3200x0 --output DUMMY2 --off");
        sh(xr() + " --fb 4480x1080");
        sh(xr() + " -q >/dev/null");
        edid("DUMMY0", "--delete");
        edid("DUMMY1", "--vendor ABC --product 0x1234 --serial 1001 --name 'Mon A'");
        edid("DUMMY2", "--vendor ABC --product 0x1234 --serial 1002 --name 'Mon B'");
        edid("DUMMY3", "--vendor XYZ --product 0x0042 --serial 77 --name 'Mon C'");
        ASSERT_EQ(m_disp.get_os_topology(&m_host, &m_changed), 0);
        ASSERT_EQ(m_disp.get_gpu_outputs(&m_outputs), 0);
        ASSERT_EQ(m_host.num_disp, 2u); // A and C; DUMMY0 has no EDID, B is off

        memset(&m_client, 0, sizeof m_client);
        m_client.num_disp = 2;
        mon_set(&m_client, 0, {"ABC", "1234", "1001", "Mon A"});
        disp_set(&m_client, 0, 0, 0, 1920, 1080, 0, 60);
        mon_set(&m_client, 1, {"ABC", "1234", "1002", "Mon B"});
        disp_set(&m_client, 1, 1920, 0, 1280, 1024, 0, 59);
        m_client.primary = 1;
        m_client.normalized = 1;
        xrandr_runs_clear();
    }

    // The push with its log lines in *text.
    int push_logged(uint32_t push_type, std::string *text)
    {
        cLOG_CAPTURE log;
        const int rc = push(push_type);
        log.restore();
        *text = log.text();
        return rc;
    }

    int push(uint32_t push_type, int disable_mask = 0)
    {
        m_push_type = push_type;
        m_failed = 77;
        return m_disp.push_topology_to_os(&m_client, &m_host, &m_outputs, disable_mask, &m_failed,
                                          &m_push_type);
    }

    // The client's layout is live: A and B side by side, B primary, the
    // other outputs off, the screen fitted to them.
    void expect_client_layout()
    {
        const std::string cur = sh_out(xr() + " --current");
        EXPECT_EQ(output_geometry(cur, "DUMMY1"), "1920x1080+0+0") << cur;
        EXPECT_EQ(output_geometry(cur, "DUMMY2"), "primary 1280x1024+1920+0") << cur;
        EXPECT_EQ(output_geometry(cur, "DUMMY0"), "") << cur;
        EXPECT_EQ(output_geometry(cur, "DUMMY3"), "") << cur;
        EXPECT_EQ(screen_current(cur), "3200x1080") << cur;
    }

    cQYRA_DISP m_disp;
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO m_host = {};
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO m_client = {};
    sQYRA_DISP_GPU_OUTPUTS_STRUCT m_outputs = {};
    uint32_t m_changed = 0;
    uint32_t m_push_type = 0;
    int m_failed = 0;
};

TEST_F(DispPushDummy, LibraryPushUnderOneGrab)
{
    cSIZE_WATCH watch;
    std::string text;
    const int rc = push_logged(QYRA_TOPO_PUSH_LIBXRANDR, &text);
    const auto seen = watch.stop("3200x1080");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(m_failed, 0);
    EXPECT_EQ(m_push_type, QYRA_TOPO_PUSH_LIBXRANDR);

    // The intermediate screen holds old and new layout, then the real extent.
    const size_t mid = text.find("Setting Screen size to 4480x1280");
    const size_t fin = text.find("Setting Screen size to 3200x1080");
    EXPECT_NE(mid, std::string::npos) << text;
    EXPECT_NE(fin, std::string::npos) << text;
    EXPECT_LT(mid, fin);
    EXPECT_NE(text.find("Screen Range (64x64)->(32767x32767) Now: (1920x1080) New: (3200x1080)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Turning off crtc"), std::string::npos);
    EXPECT_EQ(text.find("t[E]"), std::string::npos) << text;

    // Another client never sees the intermediate screen: the server is grabbed.
    EXPECT_EQ(sizes_of(seen), (std::vector<std::string>{"4480x1080", "3200x1080"}));
    EXPECT_TRUE(xrandr_runs().empty()) << "the library push ran xrandr";
    expect_client_layout();
}

TEST_F(DispPushDummy, XrandrCommandTwoRuns)
{
    cSIZE_WATCH watch;
    std::string text;
    const int rc = push_logged(QYRA_TOPO_PUSH_DEFAULT, &text);
    const auto seen = watch.stop("3200x1080");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(m_failed, 0);
    EXPECT_EQ(m_push_type, QYRA_TOPO_PUSH_DEFAULT);

    // The modes' own rates: A's 1920x1080 at 59.96 Hz is met first (rates
    // within 1 Hz match), B asked for 59 Hz and gets 60.
    const std::vector<std::string> base = {
        "/usr/bin/xrandr", "-display", ":0.0",     "--output", "DUMMY1",   "--mode",
        "1920x1080",       "--rate",   "59",       "--pos",    "0x0",      "--rotate",
        "normal",          "--output", "DUMMY2",   "--mode",   "1280x1024", "--rate",
        "60",              "--pos",    "1920x0",   "--rotate", "normal",   "--primary"};
    const auto runs = xrandr_runs();
    ASSERT_EQ(runs.size(), 2u) << text;
    ASSERT_GT(runs[0].size(), base.size());
    EXPECT_EQ(std::vector<std::string>(runs[0].begin(), runs[0].begin() + base.size()), base);
    // Every other output off; the first run asks for the larger screen.
    EXPECT_EQ(runs[0].size(), base.size() + 14 * 3 + 2);
    EXPECT_EQ(std::vector<std::string>(runs[0].end() - 5, runs[0].end()),
              (std::vector<std::string>{"--output", "DUMMY15", "--off", "--fb", "3400x1280"}));
    EXPECT_EQ(runs[1], std::vector<std::string>(runs[0].begin(), runs[0].end() - 2));

    EXPECT_NE(text.find("Using push_type 0x0016."), std::string::npos);
    // The command as logged (a log line keeps its first 399 characters).
    EXPECT_NE(text.find("| /usr/bin/xrandr -display :0.0 --output 'DUMMY1' --mode 1920x1080 "
                        "--rate 59 --pos 0x0 --rotate normal --output 'DUMMY2' --mode 1280x1024 "
                        "--rate 60 --pos 1920x0 --rotate normal --primary --output 'DUMMY0' --off"),
              std::string::npos)
        << text;

    // The larger screen for the pause between the runs, then the fitted one.
    const std::vector<std::string> sizes = sizes_of(seen);
    ASSERT_EQ(sizes, (std::vector<std::string>{"4480x1080", "3400x1280", "3200x1080"}));
    const long transient_ms = seen[2].second - seen[1].second;
    std::cout << "transient screen 3400x1280 seen for " << transient_ms << " ms\n";
    EXPECT_GE(transient_ms, 800);
    expect_client_layout();
}

TEST_F(DispPushDummy, HostileOutputNameReachesXrandrAsOneArgument)
{
    const char *hostile = "a b'$(touch /tmp/x)"; // 19 characters: a whole port name
    const unsigned n = m_outputs.count; // the last output gets the name
    ASSERT_GT(n, 4u);
    port_set(&m_outputs.port[n - 1], hostile, 99, 0);
    unlink("/tmp/x");
    EXPECT_EQ(push(QYRA_TOPO_PUSH_DEFAULT), 0);
    const auto runs = xrandr_runs();
    ASSERT_EQ(runs.size(), 2u);
    bool found = false;
    for (size_t i = 0; i + 2 < runs[1].size(); i++)
        if (runs[1][i] == "--output" && runs[1][i + 1] == hostile && runs[1][i + 2] == "--off")
            found = true;
    EXPECT_TRUE(found);
    EXPECT_NE(access("/tmp/x", F_OK), 0) << "a shell ran the output name";
    expect_client_layout();
}

TEST_F(DispPushDummy, RefusedCrtcLeavesTheFirstDisplayAndTheIntermediateScreen)
{
    m_client.disp[1].rotation = 1; // the dummy driver refuses rotation
    std::string text;
    const int rc = push_logged(QYRA_TOPO_PUSH_LIBXRANDR, &text);
    EXPECT_EQ(rc, -500);
    EXPECT_NE(text.find("Display 1: Unable to set CRTC configuration!"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Turning off crtc"), std::string::npos);
    EXPECT_EQ(text.find("Setting Screen size to 3200x1080"), std::string::npos);
    const std::string cur = sh_out(xr() + " --current");
    EXPECT_EQ(output_geometry(cur, "DUMMY1"), "primary 1920x1080+0+0") << cur;
    EXPECT_EQ(output_geometry(cur, "DUMMY2"), "") << cur;
    EXPECT_EQ(output_geometry(cur, "DUMMY0"), "") << cur;
    EXPECT_EQ(output_geometry(cur, "DUMMY3"), "") << cur;
    // B turned: 1024 wide, 1280 high, and 200 more each way.
    EXPECT_EQ(screen_current(cur), "4480x1480") << cur;
}

TEST_F(DispPushDummy, IntermediateScreenWithinTheMaximum)
{
    // Host: A alone, 1920x1080; client: A and B both 1920x1080 side by side;
    // the screen may be 4096x4096 at the most.
    sh(xr() + " --output DUMMY0 --off --output DUMMY3 --off --fb 1920x1080");
    ASSERT_EQ(m_disp.get_os_topology(&m_host, &m_changed), 0);
    ASSERT_EQ(m_host.bound_width, 1920u);
    m_client.disp[1].height = 1080;
    m_client.disp[1].width = 1920;
    g_fake_max = 4096;
    std::string text;
    EXPECT_EQ(push_logged(QYRA_TOPO_PUSH_LIBXRANDR, &text), 0);
    g_fake_max = 0;
    EXPECT_NE(text.find("Screen Range (64x64)->(4096x4096) Now: (1920x1080) New: (3840x1080)"),
              std::string::npos)
        << text;
    const size_t mid = text.find("Setting Screen size to 4040x1280");
    EXPECT_NE(mid, std::string::npos) << text;
    EXPECT_NE(text.find("Setting Screen size to 3840x1080", mid), std::string::npos) << text;
    const std::string cur = sh_out(xr() + " --current");
    EXPECT_EQ(output_geometry(cur, "DUMMY2"), "primary 1920x1080+1920+0") << cur;
    EXPECT_EQ(screen_current(cur), "3840x1080") << cur;
}

TEST_F(DispPushDummy, ResetPushWithADisableMask)
{
    EXPECT_EQ(push(QYRA_TOPO_PUSH_LIBXRANDR, ~1), 0);
    const std::string cur = sh_out(xr() + " --current");
    EXPECT_EQ(output_geometry(cur, "DUMMY1"), "primary 1920x1080+0+0") << cur;
    EXPECT_EQ(output_geometry(cur, "DUMMY2"), "") << cur;
    EXPECT_EQ(output_geometry(cur, "DUMMY3"), "") << cur;
    EXPECT_EQ(screen_current(cur), "1920x1080") << cur;
}

TEST_F(DispPushDummy, NvidiaSettingsAbsent)
{
    std::string text;
    EXPECT_EQ(push_logged(QYRA_TOPO_PUSH_NVSETTINGS, &text), 0);
    EXPECT_EQ(m_failed, 0);
    EXPECT_NE(text.find("Pushing topology with /usr/bin/nvidia-settings"), std::string::npos);
    EXPECT_NE(text.find("NOT setting DUMMY2 as primary"), std::string::npos);
    EXPECT_NE(text.find("/usr/bin/nvidia-settings --display :0.0 -a CurrentMetaMode=\" DPY-1: "
                        "1920x1080 +0+0 {Rotation=0}, DPY-2: 1280x1024 +1920+0 {Rotation=0}, "
                        "DPY-0: 0x0 , DPY-3: 0x0 ,"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("popen() failed, code=2 (No such file or directory)"), std::string::npos)
        << text;
    EXPECT_TRUE(xrandr_runs().empty());
}

// With a stand-in at /usr/bin/nvidia-settings that records its arguments in
// $QX_NVSETTINGS_LOG (one per line).
TEST_F(DispPushDummy, NvidiaSettingsMetaModeIsOneArgument)
{
    EXPECT_EQ(push(QYRA_TOPO_PUSH_NVSETTINGS), 0);
    std::ifstream f(env("QX_NVSETTINGS_LOG", "/nonexistent"));
    std::vector<std::string> args;
    for (std::string line; std::getline(f, line);)
        args.push_back(line);
    ASSERT_EQ(args.size(), 5u);
    EXPECT_EQ(args[0], "/usr/bin/nvidia-settings");
    EXPECT_EQ(args[3], "-a");
    EXPECT_EQ(args[4].rfind("CurrentMetaMode= DPY-1: 1920x1080 +0+0 {Rotation=0}, DPY-2: "
                            "1280x1024 +1920+0 {Rotation=0}, DPY-0: 0x0 , DPY-3: 0x0 ,",
                            0),
              0u)
        << args[4];
    EXPECT_EQ(args[4].back(), ' '); // "DPY-15: 0x0 " closes the value
}

// ---------------------------------------------------------------- Xvfb
// One output ("screen") showing A; the screen cannot grow past 1920x1080.
class DispPushXvfb : public DispPushDummy {
  protected:
    static void SetUpTestSuite() {}
    void SetUp() override
    {
        g_fake_max = 0;
        edid("screen", "--vendor ABC --product 0x1234 --serial 1001 --name 'Mon A'");
        ASSERT_EQ(m_disp.get_os_topology(&m_host, &m_changed), 0);
        ASSERT_EQ(m_disp.get_gpu_outputs(&m_outputs), 0);
        ASSERT_EQ(m_host.num_disp, 1u);
        memset(&m_client, 0, sizeof m_client);
        m_client.num_disp = 1;
        mon_set(&m_client, 0, {"ABC", "1234", "1001", "Mon A"});
        disp_set(&m_client, 0, 0, 0, 1920, 1080, 0, 60);
        xrandr_runs_clear();
    }
};

TEST_F(DispPushXvfb, LayoutLargerThanTheScreenAllows)
{
    m_client.disp[0].pos_x = 100; // normalised away
    m_client.num_disp = 2;
    disp_set(&m_client, 1, 1920, 0, 800, 600, 0, 60);
    mon_set(&m_client, 1, {"ABC", "1234", "1001", "Mon A"}); // the same monitor once more
    std::string text;
    EXPECT_EQ(push_logged(QYRA_TOPO_PUSH_LIBXRANDR, &text), -500);
    EXPECT_NE(text.find("Screen Size (2620x1080) Not Supported, check /etc/X11/xorg.conf "
                              "for min/max screen sizes"),
              std::string::npos)
        << text;
    EXPECT_EQ(screen_current(sh_out(xr() + " --current")), "1920x1080");
}

TEST_F(DispPushXvfb, RefusedScreenSizeIsAFailure)
{
    // The range read claims more than the server allows: the server refuses
    // the intermediate screen of 2120x1280 with an X error on the private
    // connection.
    g_fake_max = 8192;
    // The error stays with the push's connection: the handler installed
    // before (the toolkit's, in the agent) never sees it and is back after.
    XErrorHandler before = XSetErrorHandler(count_error);
    g_errors_seen = 0;
    std::string text;
    const int rc = push_logged(QYRA_TOPO_PUSH_LIBXRANDR, &text);
    EXPECT_EQ(XSetErrorHandler(before), count_error) << "the handler before the push is back";
    EXPECT_EQ(g_errors_seen, 0);
    g_fake_max = 0;
    EXPECT_EQ(rc, -500);
    EXPECT_NE(text.find("Setting Screen size to 2120x1280"), std::string::npos) << text;
    EXPECT_NE(line_with(text, "Unable to set Screen Size!").find("t[E]"), std::string::npos)
        << text;
    // The server was released: another client gets answers, nothing changed.
    EXPECT_EQ(screen_current(sh_out("timeout 5 " + xr() + " --current")), "1920x1080");
}

} // namespace
