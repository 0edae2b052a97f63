// The host-topology read against a real X server on :0 (Xorg with the dummy
// driver: 16 outputs DUMMY0-DUMMY15, no EDID until qx_set_edid sets one; or
// Xvfb). Run by it_disp_read.sh inside private namespaces; each test sets the
// layout it needs with xrandr and qx_set_edid.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "../link/link_test_util.h"
#include "qyra_disp.h"
#include "qyra_disp_xconn.h"

// ---------------------------------------------------------------- interposer
// Calls of the code under test to XRRGetOutputInfo come here first (this
// executable's definition wins over the library's), so a test can see the
// read in progress or change what the server reported.
namespace {
std::function<void(XRROutputInfo *)> g_output_info_hook;
std::function<void(XRRCrtcInfo *)> g_crtc_info_hook;
} // namespace

extern "C" XRROutputInfo *XRRGetOutputInfo(Display *dpy, XRRScreenResources *res, RROutput output)
{
    using fn_t = XRROutputInfo *(*)(Display *, XRRScreenResources *, RROutput);
    static fn_t real = (fn_t)dlsym(RTLD_NEXT, "XRRGetOutputInfo");
    XRROutputInfo *oi = real(dpy, res, output);
    if (oi != nullptr && g_output_info_hook)
        g_output_info_hook(oi);
    return oi;
}

extern "C" XRRCrtcInfo *XRRGetCrtcInfo(Display *dpy, XRRScreenResources *res, RRCrtc crtc)
{
    using fn_t = XRRCrtcInfo *(*)(Display *, XRRScreenResources *, RRCrtc);
    static fn_t real = (fn_t)dlsym(RTLD_NEXT, "XRRGetCrtcInfo");
    XRRCrtcInfo *ci = real(dpy, res, crtc);
    if (ci != nullptr && g_crtc_info_hook)
        g_crtc_info_hook(ci);
    return ci;
}

namespace {

typedef sQYRA_QOVIX_LINK_CACHE_DISP_TOPO sTOPO;

std::string edid_tool() { return getenv("QX_SET_EDID") ? getenv("QX_SET_EDID") : "qx_set_edid"; }

void sh(const std::string &cmd)
{
    const int rc = system(cmd.c_str());
    ASSERT_EQ(rc, 0) << cmd;
}

// A layout change; the probe after it makes newly enabled dummy outputs read
// as connected.
void xrandr(const std::string &args) { sh("xrandr " + args + " && xrandr -q >/dev/null"); }

void edid(const std::string &output, const std::string &args) { sh(edid_tool() + " " + output + " " + args); }

std::string field(const char *f, size_t n) { return std::string(f, strnlen(f, n)); }

// Xorg dummy: every output without EDID and off but DUMMY0, which shows the
// 1920x1080 mode at 0,0 without panning and is primary.
class DispReadDummy : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // Modes of known timings: 1920x1080 and 1280x1024 at 60 Hz.
        system("xrandr --newmode q1920 148.50 1920 2008 2052 2200 1080 1084 1089 1125 "
               "+hsync +vsync 2>/dev/null");
        system("xrandr --newmode q1280 108.00 1280 1328 1440 1688 1024 1025 1028 1066 "
               "+hsync +vsync 2>/dev/null");
        for (int i = 0; i < 6; i++) {
            system(("xrandr --addmode DUMMY" + std::to_string(i) + " q1920 2>/dev/null").c_str());
            system(("xrandr --addmode DUMMY" + std::to_string(i) + " q1280 2>/dev/null").c_str());
        }
    }
    void SetUp() override
    {
        TearDown();
        for (int i = 0; i < 16; i++)
            edid("DUMMY" + std::to_string(i), "--delete");
        std::string args = "--output DUMMY0 --mode q1920 --pos 0x0 --panning 0x0 --primary";
        for (int i = 1; i < 6; i++)
            args += " --output DUMMY" + std::to_string(i) + " --off";
        xrandr(args);
        memset(&m_topo, 0, sizeof m_topo);
    }
    void TearDown() override
    {
        g_output_info_hook = nullptr;
        g_crtc_info_hook = nullptr;
    }

    int read()
    {
        m_changed = 77;
        return m_disp.get_os_topology(&m_topo, &m_changed);
    }

    cQYRA_DISP m_disp;
    sTOPO m_topo;
    uint32_t m_changed = 77;
};

TEST_F(DispReadDummy, LayoutPrimaryAndMonitorTexts)
{
    edid("DUMMY0", "--vendor DEL --product 0x40A1 --serial 42 --name 'Mon A'");
    edid("DUMMY2", "--vendor SAM --product 0x0005 --serial 7 --serial-text SN-B --name 'Mon B'");
    xrandr("--output DUMMY1 --mode q1280 --pos 1920x0 --output DUMMY2 --mode q1280 --pos 3200x56 "
       "--primary");
    sQYRA_DISP_GPU_OUTPUTS_STRUCT gpu;
    ASSERT_EQ(m_disp.get_gpu_outputs(&gpu), 0);

    cLOG_CAPTURE log;
    const int rc = read();
    log.restore();
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(m_changed, 1u);
    EXPECT_EQ(m_topo.num_disp, 2u);
    EXPECT_EQ(m_topo.normalized, 0u);
    EXPECT_EQ(m_topo.primary, 1u) << "DUMMY2 took slot 1: DUMMY1 has no EDID";
    EXPECT_EQ(m_topo.bound_width, 3200u + 1280u);
    EXPECT_EQ(m_topo.bound_height, 56u + 1024u);

    const auto &d0 = m_topo.disp[0];
    EXPECT_EQ(field(m_topo.port[0].port_name, 20), "DUMMY0");
    EXPECT_EQ(m_topo.port[0].portnum, 0u);
    EXPECT_EQ(m_topo.port[0].output, gpu.port[0].output);
    EXPECT_EQ(d0.pos_x, 0);
    EXPECT_EQ(d0.pos_y, 0);
    EXPECT_EQ(d0.width, 1920);
    EXPECT_EQ(d0.height, 1080);
    EXPECT_EQ(d0.rotation, 0u);
    EXPECT_EQ(d0.rate, 60);
    EXPECT_EQ(d0.panning, 0u);
    EXPECT_EQ(field(m_topo.mon[0].vid, 4), "DEL");
    EXPECT_EQ(field(m_topo.mon[0].pid, 5), "40A1");
    EXPECT_EQ(field(m_topo.mon[0].serial, 14), "42");
    EXPECT_EQ(field(m_topo.mon[0].name, 14), "Mon A");

    const auto &d1 = m_topo.disp[1];
    EXPECT_EQ(field(m_topo.port[1].port_name, 20), "DUMMY2");
    EXPECT_EQ(m_topo.port[1].portnum, 2u);
    EXPECT_EQ(m_topo.port[1].output, gpu.port[2].output);
    EXPECT_EQ(d1.pos_x, 3200);
    EXPECT_EQ(d1.pos_y, 56);
    EXPECT_EQ(d1.width, 1280);
    EXPECT_EQ(d1.height, 1024);
    EXPECT_EQ(d1.rate, 60);
    EXPECT_EQ(field(m_topo.mon[1].vid, 4), "SAM");
    EXPECT_EQ(field(m_topo.mon[1].pid, 5), "005");
    EXPECT_EQ(field(m_topo.mon[1].serial, 14), "SN-B");
    EXPECT_EQ(field(m_topo.mon[1].name, 14), "Mon B");

    // Slots 2 and 3 stay empty; the last output's port entry is left in the
    // next slot (no EDID, no slot taken).
    EXPECT_EQ(field(m_topo.port[2].port_name, 20), "DUMMY15");
    EXPECT_EQ(m_topo.port[2].portnum, 15u);
    EXPECT_EQ(m_topo.disp[2].width, 0);
    EXPECT_EQ(m_topo.mon[2].serial[0], '\0');
    EXPECT_EQ(m_topo.mon[3].serial[0], '\0');
    EXPECT_TRUE(log.has("port 1 (DUMMY1): crtc: ")) << log.text();
    EXPECT_TRUE(log.has("Reading properties for output DUMMY0"));
}

TEST_F(DispReadDummy, ChangedFlagComparesTheWholeRecord)
{
    edid("DUMMY0", "--serial 1");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(m_changed, 1u) << "from a zero record";
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(m_changed, 0u) << "same layout, same record";
    m_topo.normalized = 1; // as the session engine leaves its copy
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(m_changed, 1u);
    EXPECT_EQ(m_topo.normalized, 0u);
    xrandr("--output DUMMY0 --mode q1280");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(m_changed, 1u);
    EXPECT_EQ(m_topo.disp[0].width, 1280);
    // Stale bytes anywhere (here a port slot no output fills) count.
    ASSERT_EQ(read(), 0);
    m_topo.port[3].portnum = 9;
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(m_changed, 1u);
    EXPECT_EQ(m_topo.port[3].portnum, 0u);
}

TEST_F(DispReadDummy, OutputOffWithEdidTakesSlotWithoutSize)
{
    edid("DUMMY0", "--serial 1");
    edid("DUMMY3", "--serial 3 --name Off");
    xrandr("--output DUMMY3 --mode q1280 --pos 1920x0");
    xrandr("--output DUMMY3 --off");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(m_topo.num_disp, 1u);
    EXPECT_EQ(m_topo.port[1].portnum, 3u);
    EXPECT_EQ(field(m_topo.mon[1].name, 14), "Off");
    EXPECT_EQ(m_topo.disp[1].width, 0);
    EXPECT_EQ(m_topo.disp[1].height, 0);
    EXPECT_EQ(m_topo.bound_width, 1920u);
}

TEST_F(DispReadDummy, PrimaryWithoutSlotGivesZero)
{
    edid("DUMMY1", "--serial 1");
    xrandr("--output DUMMY1 --mode q1280 --pos 1920x0 --output DUMMY0 --primary");
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(m_topo.port[0].portnum, 1u);
    EXPECT_EQ(m_topo.primary, 0u);
    EXPECT_EQ(m_topo.num_disp, 1u);
}

TEST_F(DispReadDummy, Panning)
{
    edid("DUMMY0", "--serial 1");
    edid("DUMMY1", "--serial 2");
    xrandr("--output DUMMY1 --mode q1280 --pos 2400x0");
    // A switched-off output keeps its panning: remove it for later tests.
    struct sUNPAN {
        ~sUNPAN() { system("xrandr --output DUMMY1 --panning 0x0 --output DUMMY0 --panning 0x0"); }
    } unpan;
    xrandr("--output DUMMY0 --panning 2400x1200+0+0");
    xrandr("--output DUMMY1 --panning 1280x1024+2400+0"); // its own area: no panning
    cLOG_CAPTURE log;
    const int rc = read();
    log.restore();
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(m_topo.disp[0].panning, 1u);
    EXPECT_EQ(m_topo.disp[1].panning, 0u);
    EXPECT_TRUE(log.has("Port DUMMY0 has panning enabled: 0x0")) << log.text();
    EXPECT_FALSE(log.has("Port DUMMY1 has panning"));
}

// A reflected CRTC (the dummy driver refuses to set one: the server's answer
// is changed on its way in) fails the whole read; the next read works.
TEST_F(DispReadDummy, ReflectedCrtcFailsTheRead)
{
    edid("DUMMY0", "--serial 1");
    g_crtc_info_hook = [](XRRCrtcInfo *ci) {
        if (ci->width != 0)
            ci->rotation = RR_Rotate_0 | RR_Reflect_X;
    };
    cLOG_CAPTURE log;
    const int rc = read();
    log.restore();
    g_crtc_info_hook = nullptr;
    EXPECT_EQ(rc, -500);
    EXPECT_EQ(m_changed, 1u);
    EXPECT_TRUE(log.has("Unknown rotation value: 0x11")) << log.text();
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(m_topo.num_disp, 1u);
}

// EDID properties the server may hold but that are no EDID: a 64-byte one
// and a 32-bit one. Their outputs take no slot; the read goes on.
TEST_F(DispReadDummy, BrokenEdidPropertiesTakeNoSlot)
{
    edid("DUMMY0", "--serial 10 --len 64");
    edid("DUMMY1", "--serial 11 --format 32");
    edid("DUMMY2", "--serial 12 --name Good");
    edid("DUMMY3", "--serial 13 --len 127");
    xrandr("--output DUMMY1 --mode q1280 --pos 1920x0 --output DUMMY2 --mode q1280 --pos "
       "3200x0 --output DUMMY3 --mode q1280 --pos 4480x0");
    cLOG_CAPTURE log;
    const int rc = read();
    log.restore();
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(m_topo.num_disp, 1u);
    EXPECT_EQ(m_topo.port[0].portnum, 2u);
    EXPECT_EQ(field(m_topo.mon[0].name, 14), "Good");
    EXPECT_EQ(m_topo.mon[1].serial[0], '\0');
    EXPECT_TRUE(log.has("EDID format is not 8 bytes per item!")) << log.text();
    EXPECT_TRUE(log.has("EDID of output DUMMY0 too short (64 bytes), ignored"));
    EXPECT_TRUE(log.has("EDID of output DUMMY3 too short (127 bytes), ignored"));
}

TEST_F(DispReadDummy, OnlyFourOutputsRecorded)
{
    std::string args;
    for (int i = 0; i < 5; i++) {
        edid("DUMMY" + std::to_string(i), "--serial " + std::to_string(100 + i));
        if (i > 0)
            args += " --output DUMMY" + std::to_string(i) + " --mode q1280 --pos " +
                   std::to_string(1920 + 1280 * (i - 1)) + "x0";
    }
    xrandr(args);
    ASSERT_EQ(read(), 0);
    EXPECT_EQ(m_topo.num_disp, 4u);
    for (unsigned i = 0; i < 4; i++) {
        EXPECT_EQ(m_topo.port[i].portnum, i);
        EXPECT_EQ(field(m_topo.mon[i].serial, 14), std::to_string(100 + i));
    }
    EXPECT_EQ(m_topo.bound_width, 1920u + 3 * 1280u) << "DUMMY4 is not recorded";
}

// An output name the server chose: it is only copied, cut to 19 characters.
TEST_F(DispReadDummy, HostileOutputNameIsCutAndTerminated)
{
    static char hostile[] = "a b'c;$(touch /tmp/x)";
    edid("DUMMY0", "--serial 1");
    g_output_info_hook = [](XRROutputInfo *oi) {
        if (strcmp(oi->name, "DUMMY0") == 0) {
            oi->name = hostile;
            oi->nameLen = (int)strlen(hostile);
        }
    };
    cLOG_CAPTURE log;
    const int rc = read();
    log.restore();
    ASSERT_EQ(rc, 0);
    sQYRA_DISP_GPU_OUTPUTS_STRUCT gpu;
    ASSERT_EQ(m_disp.get_gpu_outputs(&gpu), 0);
    g_output_info_hook = nullptr;
    EXPECT_EQ(std::string(m_topo.port[0].port_name), std::string(hostile).substr(0, 19));
    EXPECT_EQ(std::string(gpu.port[0].port_name), std::string(hostile).substr(0, 19));
    EXPECT_TRUE(log.has("port 0 (a b'c;$(touch /tmp/): crtc:")) << log.text();
    EXPECT_NE(access("/tmp/x", F_OK), 0);
}

// While the outputs are read the server serves no other client.
TEST_F(DispReadDummy, ServerGrabbedDuringRead)
{
    edid("DUMMY0", "--serial 1");
    pid_t child = -1;
    bool served_during_read = false;
    g_output_info_hook = [&](XRROutputInfo *) {
        if (child != -1)
            return;
        fflush(stdout);
        child = fork();
        if (child == 0) {
            Display *d = XOpenDisplay(":0");
            if (d != nullptr) {
                XSync(d, False);
                XCloseDisplay(d);
            }
            _exit(d != nullptr ? 0 : 1);
        }
        // Enough time for the other client to be served if it could be.
        usleep(400 * 1000);
        served_during_read = waitpid(child, nullptr, WNOHANG) == child;
    };
    ASSERT_EQ(read(), 0);
    g_output_info_hook = nullptr;
    ASSERT_GT(child, 0);
    EXPECT_FALSE(served_during_read);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "served after the read";
}

// X errors of the topology connection are caught there; errors of other
// connections still reach the handler installed before.
namespace {
int g_other_errors = 0;
int count_other_error(Display *, XErrorEvent *)
{
    g_other_errors++;
    return 0;
}
} // namespace

TEST_F(DispReadDummy, XErrorsCaughtOnOwnConnectionOnly)
{
    XErrorHandler before = XSetErrorHandler(count_other_error);
    Display *other = XOpenDisplay(":0");
    ASSERT_NE(other, nullptr);
    g_other_errors = 0;
    int own_errors = -1;
    {
        cQYRA_DISP_XCONN x("test");
        ASSERT_EQ(x.open(false), 0);
        ASSERT_EQ(x.load_resources(), 0);
        cLOG_CAPTURE log;
        // An output id no server hands out.
        XRROutputInfo *oi = XRRGetOutputInfo(x.dpy(), x.res(), 0x7fffff0);
        EXPECT_EQ(oi, nullptr);
        XRRGetOutputInfo(other, x.res(), 0x7fffff0);
        own_errors = x.sync();
        log.restore();
        EXPECT_TRUE(log.has("X error ")) << log.text();
    }
    EXPECT_EQ(own_errors, 1);
    EXPECT_EQ(g_other_errors, 1);
    EXPECT_EQ(XSetErrorHandler(before), count_other_error) << "old handler restored";
    XCloseDisplay(other);
}

TEST_F(DispReadDummy, GpuOutputs)
{
    sQYRA_DISP_GPU_OUTPUTS_STRUCT gpu;
    memset(&gpu, 0xAB, sizeof gpu);
    cLOG_CAPTURE log;
    const int rc = m_disp.get_gpu_outputs(&gpu);
    log.restore();
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(gpu.count, 16u);
    for (unsigned i = 0; i < 16; i++) {
        EXPECT_EQ(std::string(gpu.port[i].port_name), "DUMMY" + std::to_string(i));
        EXPECT_EQ(gpu.port[i].portnum, i);
        EXPECT_NE(gpu.port[i].output, 0u);
        if (i > 0) {
            EXPECT_NE(gpu.port[i].output, gpu.port[i - 1].output);
        }
    }
    EXPECT_TRUE(log.has("GPU portnum 15 is DUMMY15"));
}

TEST_F(DispReadDummy, FindDisplayRes)
{
    struct {
        uint16_t w, h;
        uint8_t rate;
        unsigned portnum;
        int rc;
        uint16_t ow, oh;
        uint8_t orate;
    } cases[] = {
        // DUMMY5, never switched on, has only the two modes the suite added.
        {1280, 1024, 60, 5, 0, 1280, 1024, 60},
        {1300, 1030, 75, 5, 0, 1280, 1024, 60}, // score 26 + 15: accepted, replaced
        {640, 480, 60, 5, -500, 640, 480, 60},
        {1280, 1024, 60, 16, -500, 1280, 1024, 60},
    };
    for (const auto &c : cases) {
        uint16_t w = c.w, h = c.h;
        uint8_t rate = c.rate;
        EXPECT_EQ(m_disp.find_display_res(&w, &h, &rate, c.portnum), c.rc) << c.w << "x" << c.h;
        EXPECT_EQ(w, c.ow);
        EXPECT_EQ(h, c.oh);
        EXPECT_EQ(rate, c.orate);
    }
}

// No X server: every X operation fails cleanly.
TEST(DispReadNoServer, Fails)
{
    cQYRA_DISP disp;
    sTOPO topo;
    memset(&topo, 0x5A, sizeof topo);
    uint32_t changed = 0;
    cLOG_CAPTURE log;
    const int rc = disp.get_os_topology(&topo, &changed);
    log.restore();
    EXPECT_EQ(rc, -500);
    EXPECT_EQ(changed, 1u);
    EXPECT_EQ(topo.num_disp, 0u) << "left cleared";
    EXPECT_TRUE(log.has("XOpenDisplay of :0.0 Failed")) << log.text();

    sQYRA_DISP_GPU_OUTPUTS_STRUCT gpu;
    memset(&gpu, 0x5A, sizeof gpu);
    EXPECT_EQ(disp.get_gpu_outputs(&gpu), -500);
    EXPECT_EQ(gpu.count, 0x5A5A5A5Au) << "left as it was";

    uint16_t w = 800, h = 600;
    uint8_t rate = 60;
    EXPECT_EQ(disp.find_display_res(&w, &h, &rate, 0), -500);
    EXPECT_EQ(w, 800);
}

// Xvfb: one output whose modes have all timings 0.
TEST(DispReadXvfb, ZeroModeTotalsGiveRateZero)
{
    sh(edid_tool() + " screen --serial 5 --name Virtual");
    cQYRA_DISP disp;
    sTOPO topo;
    memset(&topo, 0, sizeof topo);
    uint32_t changed = 0;
    ASSERT_EQ(disp.get_os_topology(&topo, &changed), 0);
    EXPECT_EQ(topo.num_disp, 1u);
    EXPECT_EQ(topo.disp[0].width, 1920);
    EXPECT_EQ(topo.disp[0].height, 1080);
    EXPECT_EQ(topo.disp[0].rate, 0);
    EXPECT_EQ(field(topo.mon[0].name, 14), "Virtual");

    uint16_t w = 1920, h = 1080;
    uint8_t rate = 60;
    EXPECT_EQ(disp.find_display_res(&w, &h, &rate, 0), 0) << "60 Hz wanted, 0 Hz found: score 60";
    EXPECT_EQ(rate, 0);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("DISPLAY", ":0", 1);
    return RUN_ALL_TESTS();
}
