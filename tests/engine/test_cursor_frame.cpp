// The frame's cursor operations in-process against the simulated card and a
// real X server: shapes sent on X cursor-change events (the test process sets
// the root cursor on its own connection and stays connected), the gate, the
// pointer position, the keyboard repeat values, the whole table of local
// cursor set-ups and the values the enable path sends. Run by
// tests/integration/lib/inproc_run.sh inside private namespaces with Xvfb on
// :0 (XCURSOR_CORE=1).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>
#include <glib.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "qovix_agent.h"
#include "qovix_agent_gui.h"
#include "sim_client.h"

namespace {

// Request codes and the bitmap header as the card knows them.
constexpr uint32_t k_bmp = 0x7906;
constexpr uint32_t k_cache = 0x7907;
constexpr uint32_t k_kbd_repeat = 0x7904;
constexpr size_t k_hdr = 20;
const char k_mac[] = "00-11-22-33-44-55";

// A client that takes ARGB shapes up to 1024 x 1024, caches four of them and
// hides an idle cursor (a hardware client); `soft` makes it a software one.
std::string client_ctxt(bool soft)
{
    return std::string("set kmp qovix_kmp_1_supported=1 cur_shape_bmp_supported=1 "
                       "cur_shape_bmp_alpha=1 cur_shape_max_size_supported=1 "
                       "cur_shape_max_size_x=1024 cur_shape_max_size_y=1024 "
                       "cur_shape_cache_size_supported=1 cur_shape_cache_size=4194304 "
                       "cur_shape_caches_supported=1 cur_shape_caches=4 "
                       "kbd_client_auto_repeat_supported=1 usb_supported=1 usb_enable=1 "
                       "cur_shape_fadeout_supported=1 cur_shape_fadeout_enable=") +
           (soft ? "0" : "1");
}

// Runs the toolkit's event loop until `done` or 3 s have passed.
bool pump_until(const std::function<bool()> &done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (done())
            return true;
        usleep(2000);
    }
    return done();
}

// Runs the event loop for `ms` milliseconds.
void pump_for(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        usleep(2000);
    }
}

class CursorFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/cursor-frame-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        std::ofstream(m_dir + "/local.conf").flush();
        std::ofstream(m_dir + "/global.conf").flush();
        m_dpy = XOpenDisplay(nullptr);
        ASSERT_NE(m_dpy, nullptr);
        m_root = DefaultRootWindow(m_dpy);
        XWarpPointer(m_dpy, None, m_root, 0, 0, 0, 0, 100, 100);
        XDefineCursor(m_dpy, m_root, XCreateFontCursor(m_dpy, XC_X_cursor));
        XSync(m_dpy, False);
        frame_new();
    }

    void TearDown() override
    {
        frame_delete();
        if (m_dpy)
            XCloseDisplay(m_dpy);
        system(("rm -rf " + m_dir).c_str());
    }

    // A frame in a connected session of a hardware (or soft) client, the
    // client's context read, cursor forwarding as in the check state.
    void frame_new(bool soft = false, bool active = true)
    {
        m_sim.cmd("reset");
        m_sim.cmd(client_ctxt(soft));
        m_sim.cmd(std::string("session connect mac=") + k_mac);
        if (!active)
            m_sim.cmd("session disconnect");
        m_frame = new cQOVIX_AGENT_GUI(nullptr, "Qovix Host Software");
        wxGetApp().m_frame = m_frame;
        m_frame->m_cfg.init(m_dir + "/global.conf", m_dir + "/local.conf");
        m_frame->m_qovix_link.kmp_pri_ctxt_get();
        m_frame->m_qovix_link.init_bitmap_cache();
        m_frame->m_logged_in = 1;
        m_frame->m_state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE;
        m_frame->m_cfg.set_lcur_vis_setting(k_mac, 0);
        m_sim.log_clear();
    }

    void frame_delete()
    {
        delete m_frame;
        wxGetApp().m_frame = nullptr;
        m_frame = nullptr;
    }

    void root_cursor(Cursor c)
    {
        XDefineCursor(m_dpy, m_root, c);
        XSync(m_dpy, False);
    }

    // A cursor of w x h pixels from empty pixmaps (nothing drawn: a blank one).
    Cursor pixmap_cursor(unsigned w, unsigned h)
    {
        Pixmap p = XCreatePixmap(m_dpy, m_root, w, h, 1);
        GC gc = XCreateGC(m_dpy, p, 0, nullptr);
        XSetForeground(m_dpy, gc, 0);
        XFillRectangle(m_dpy, p, gc, 0, 0, w, h);
        XColor black;
        memset(&black, 0, sizeof black);
        Cursor c = XCreatePixmapCursor(m_dpy, p, p, &black, &black, 0, 0);
        XFreeGC(m_dpy, gc);
        XFreePixmap(m_dpy, p);
        return c;
    }

    size_t count(uint32_t code) { return m_sim.log(code).size(); }

    // The last bitmap request, after its arrival.
    sQOVIX_SIM_REQ wait_bitmap(size_t n)
    {
        EXPECT_TRUE(pump_until([&] { return count(k_bmp) >= n; })) << "bitmap request " << n;
        auto reqs = m_sim.log(k_bmp);
        return reqs.empty() ? sQOVIX_SIM_REQ() : reqs.back();
    }

    cQOVIX_SIM m_sim;
    cQOVIX_AGENT_GUI *m_frame = nullptr;
    Display *m_dpy = nullptr;
    Window m_root = 0;
    std::string m_dir;
};

// Header fields of a 0x7906 request.
struct sHDR {
    unsigned type, hot_x, hot_y, w, h, and_depth, xor_depth;
    uint32_t total;
};
sHDR header_of(const sQOVIX_SIM_REQ &r)
{
    sHDR h{};
    if (r.in.size() < k_hdr)
        return h;
    h.type = r.in[8];
    h.hot_x = r.in[10];
    h.hot_y = r.in[11];
    h.w = r.in[12];
    h.h = r.in[13];
    h.and_depth = r.in[14];
    h.xor_depth = r.in[15];
    memcpy(&h.total, &r.in[16], 4);
    return h;
}

// The root cursor set to "watch": one bitmap request that carries what
// XFixes shows, each pixel's low 32 bits; switching back to a shape already
// sent costs only the cache request.
TEST_F(CursorFrameTest, ShapeSentOnChangeAndCacheHitOnReturn)
{
    m_frame->set_cursor_sync_active(1);
    Cursor watch = XCreateFontCursor(m_dpy, XC_watch);
    root_cursor(watch);
    sQOVIX_SIM_REQ req = wait_bitmap(1);

    XFixesCursorImage *img = XFixesGetCursorImage(m_dpy);
    ASSERT_NE(img, nullptr);
    sHDR h = header_of(req);
    EXPECT_EQ(h.type, 0u); // ARGB
    EXPECT_EQ(h.w, img->width);
    EXPECT_EQ(h.h, img->height);
    EXPECT_EQ(h.hot_x, img->xhot);
    EXPECT_EQ(h.hot_y, img->yhot);
    EXPECT_EQ(h.and_depth, 0u);
    EXPECT_EQ(h.xor_depth, 0u);
    size_t n = (size_t)img->width * img->height;
    ASSERT_EQ(req.in.size(), k_hdr + 4 * n);
    EXPECT_EQ(h.total, k_hdr + 4 * n);
    std::vector<uint8_t> want(4 * n);
    for (size_t i = 0; i < n; i++) {
        uint32_t w = (uint32_t)img->pixels[i];
        memcpy(&want[4 * i], &w, 4);
    }
    EXPECT_TRUE(std::equal(want.begin(), want.end(), req.in.begin() + k_hdr));
    XFree(img);

    root_cursor(XCreateFontCursor(m_dpy, XC_left_ptr));
    wait_bitmap(2);
    root_cursor(watch);
    EXPECT_TRUE(pump_until([&] { return count(k_cache) == 1; }));
    pump_for(100);
    EXPECT_EQ(count(k_bmp), 2u);
    EXPECT_EQ(m_sim.log(k_cache)[0].in.size(), 12u);
}

// A blank one-pixel cursor and one too large for the header's byte fields
// both go out as the 12 x 20 arrow with its hot spot at 0,0.
TEST_F(CursorFrameTest, OnePixelAndOversizedCursorsGoOutAsTheArrow)
{
    const unsigned sizes[] = {1, 256};
    for (unsigned side : sizes) {
        // A fresh card each time: the arrow sent before would be a cache hit.
        frame_delete();
        frame_new();
        m_frame->set_cursor_sync_active(1);
        root_cursor(pixmap_cursor(side, side));
        XFixesCursorImage *img = XFixesGetCursorImage(m_dpy);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->width, side); // the server keeps the size asked for
        XFree(img);
        sQOVIX_SIM_REQ req = wait_bitmap(1);
        sHDR h = header_of(req);
        EXPECT_EQ(h.w, 12u) << side;
        EXPECT_EQ(h.h, 20u) << side;
        EXPECT_EQ(h.hot_x, 0u);
        EXPECT_EQ(h.hot_y, 0u);
        EXPECT_EQ(h.total, k_hdr + 960);
        ASSERT_EQ(req.in.size(), k_hdr + 960);
        const uint8_t tip[4] = {0x00, 0x00, 0x00, 0xFF}; // opaque black
        EXPECT_EQ(memcmp(&req.in[k_hdr], tip, 4), 0);
    }
}

// Nothing is sent unless the session is in state 6 or 7, forwarding is on,
// the cursor is visible on the client and a user is logged in.
TEST_F(CursorFrameTest, GateKeepsShapesBack)
{
    struct {
        const char *what;
        int state, sync, vis, invisible, logged_in;
        bool sent;
    } rows[] = {
        {"check state", 7, 1, 0, 0, 1, true},
        {"send state", 6, 1, 2, 0, 1, true},
        {"push state", 5, 1, 0, 0, 1, false},
        {"disconnected", 0, 1, 0, 0, 1, false},
        {"forwarding off", 7, 0, 0, 0, 1, false},
        {"Remote", 7, 1, 1, 0, 1, false},
        {"made invisible", 7, 1, 0, 1, 1, false},
        {"nobody logged in", 7, 1, 0, 0, 0, false},
        {"login unknown", 7, 1, 0, 0, -1, true},
    };
    for (const auto &r : rows) {
        m_frame->m_state = r.state;
        m_frame->m_cursor_sync_active = r.sync;
        m_frame->m_cfg.set_lcur_vis_setting(k_mac, (unsigned)r.vis);
        m_frame->m_lcur_invisible = r.invisible;
        m_frame->m_logged_in = r.logged_in;
        size_t before = count(k_bmp) + count(k_cache);
        m_frame->force_local_cursor_update();
        EXPECT_EQ(count(k_bmp) + count(k_cache) - before, r.sent ? 1u : 0u) << r.what;
        EXPECT_EQ(m_frame->m_cursor_serial != 0, r.sent) << r.what;
    }
}

// The frame removes its X event filter when it goes: a cursor change after
// that must not reach it. The frame lives in a buffer of the test, so that
// its members can still be looked at after its destructor ran.
TEST_F(CursorFrameTest, NoFilterCallAfterTheFrameIsGone)
{
    frame_delete();
    alignas(cQOVIX_AGENT_GUI) static unsigned char buf[sizeof(cQOVIX_AGENT_GUI)];
    auto *f = new (buf) cQOVIX_AGENT_GUI(nullptr, "Qovix Host Software");
    ASSERT_EQ(f->m_cursor_hide_supported, 1);
    f->m_state = QYRA_AGENT_GUI_CHECK_TOPO_CHANGE_STATE;
    f->m_cursor_sync_active = 1;
    f->m_logged_in = 1;
    f->m_cursor_serial = 0;
    volatile uint64_t *serial = &f->m_cursor_serial;
    f->~cQOVIX_AGENT_GUI();
    *serial = 0;

    root_cursor(XCreateFontCursor(m_dpy, XC_watch));
    pump_for(300);
    EXPECT_EQ(*serial, 0u);
    frame_new();
}

TEST_F(CursorFrameTest, PointerPositionScaledAndSentOnlyWhenItMoves)
{
    XWarpPointer(m_dpy, None, m_root, 0, 0, 0, 0, 960, 540);
    XSync(m_dpy, False);
    uint16_t x = 1, y = 1;
    ASSERT_EQ(m_frame->get_host_cursor_pos_abs(&x, &y), 0);
    EXPECT_EQ(x, 32767);
    EXPECT_EQ(y, 32767);
    int16_t px = 0, py = 0;
    ASSERT_EQ(m_frame->get_host_cursor_pos_pix(&px, &py), 0);
    EXPECT_EQ(px, 960);
    EXPECT_EQ(py, 540);

    XWarpPointer(m_dpy, None, m_root, 0, 0, 0, 0, 1919, 1079);
    XSync(m_dpy, False);
    m_frame->sync_host_cursor_pos();
    m_frame->sync_host_cursor_pos();
    EXPECT_EQ(m_sim.get_num("pos_if_new", "count"), 1);
    EXPECT_EQ(m_sim.get_num("pos_if_new", "x"), 65500);
    EXPECT_EQ(m_sim.get_num("pos_if_new", "y"), 65474);
    XWarpPointer(m_dpy, None, m_root, 0, 0, 0, 0, 0, 1079);
    XSync(m_dpy, False);
    m_frame->sync_host_cursor_pos();
    EXPECT_EQ(m_sim.get_num("pos_if_new", "count"), 2);
    EXPECT_EQ(m_sim.get_num("pos_if_new", "x"), 0);

    // Without a display no position is read.
    Display *d = m_frame->m_xdisplay;
    m_frame->m_xdisplay = nullptr;
    x = y = 7;
    EXPECT_EQ(m_frame->get_host_cursor_pos_abs(&x, &y), -500);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    m_frame->sync_host_cursor_pos();
    m_frame->m_xdisplay = d;
    EXPECT_EQ(m_sim.get_num("pos_if_new", "count"), 2);
}

// The timer's tick sends the position only while forwarding is on, enabled
// on the command line and in absolute mode.
TEST_F(CursorFrameTest, PositionOnTheTickOnlyInAbsoluteModeWithForwardingOn)
{
    const struct {
        int sync, rcs, mode;
        bool sent;
    } rows[] = {{1, 1, 0, true}, {1, 1, 1, false}, {1, 0, 0, false}, {0, 1, 0, false}};
    m_frame->m_rcs_period = 5; // 200 ticks a second: no heartbeat on these ticks
    int x = 100;
    for (const auto &r : rows) {
        m_frame->m_cursor_sync_active = r.sync;
        m_frame->m_rcs_enabled = r.rcs;
        m_frame->m_lcur_report_mode = r.mode;
        x += 10;
        XWarpPointer(m_dpy, None, m_root, 0, 0, 0, 0, x, 200);
        XSync(m_dpy, False);
        long before = m_sim.get_num("pos_if_new", "count");
        m_frame->m_tick = 0;
        wxTimer timer;
        wxTimerEvent tick(timer);
        m_frame->evt_timer(tick);
        EXPECT_EQ(m_sim.get_num("pos_if_new", "count") - before, r.sent ? 1 : 0)
            << r.sync << r.rcs << r.mode;
    }
}

TEST_F(CursorFrameTest, ReportModeAboveRelativeIsSentAsAbsolute)
{
    const struct {
        int mode, sent;
    } rows[] = {{1, 1}, {2, 0}, {0, 0}};
    for (const auto &r : rows) {
        m_frame->set_lcur_report_mode(r.mode);
        EXPECT_EQ(m_frame->m_lcur_report_mode, r.sent);
        EXPECT_EQ(m_sim.get_num("driver_cfg", "evt_alg"), r.sent) << r.mode;
    }
}

TEST_F(CursorFrameTest, HostCursorHiddenOnlyWithXFixes)
{
    m_frame->hide_host_cursor();
    EXPECT_EQ(m_frame->m_host_cursor_hidden, 1);
    m_frame->set_cursor_sync_active(0); // shows it again
    EXPECT_EQ(m_frame->m_host_cursor_hidden, 0);
    m_frame->m_cursor_hide_supported = 0;
    m_frame->hide_host_cursor();
    EXPECT_EQ(m_frame->m_host_cursor_hidden, 0);
}

// Keyboard repeat at session start: the client's own values when it gives
// them, else the values stored for the client; nothing without auto-repeat.
TEST_F(CursorFrameTest, KeyboardRepeatFromClientOrStore)
{
    const struct {
        const char *what;
        bool auto_repeat, read_fails;
        unsigned repeat_en;
        long delay, interval; // -1: nothing sent
    } rows[] = {
        {"client's own", true, false, 1, 500, 30},
        {"stored per client", true, true, 1, 700, 50},
        {"repeat off", true, false, 0, 65535, 65535},
        {"no auto-repeat", false, false, 1, -1, -1},
    };
    for (const auto &r : rows) {
        frame_delete();
        frame_new();
        if (!r.auto_repeat) {
            m_sim.cmd("set kmp kbd_client_auto_repeat_supported=0");
            m_frame->m_qovix_link.kmp_pri_ctxt_get();
        }
        m_sim.cmd("set kbd_repeat interval=30 delay=500");
        if (r.read_fails)
            m_sim.cmd("fault 0x790E fail=1");
        m_frame->m_cfg.set_repeat_en_setting(k_mac, r.repeat_en);
        m_frame->m_cfg.set_repeat_delay_setting(k_mac, 700);
        m_frame->m_cfg.set_repeat_rate_setting(k_mac, 50);
        m_sim.log_clear();
        m_frame->send_kbd_repeat_settings();
        auto sets = m_sim.log(k_kbd_repeat);
        if (r.delay < 0) {
            EXPECT_TRUE(sets.empty()) << r.what;
            continue;
        }
        ASSERT_EQ(sets.size(), 1u) << r.what;
        EXPECT_EQ(m_sim.get_num("kbd_repeat", "delay"), r.delay) << r.what;
        EXPECT_EQ(m_sim.get_num("kbd_repeat", "interval"), r.interval) << r.what;
    }
}

// One settings send per row, each on a fresh frame and card.
TEST_F(CursorFrameTest, LocalCursorSettingsTable)
{
    struct {
        const char *what;
        bool soft, active;
        int mon_info_ok;
        uint32_t feat_stat;
        unsigned vis, lcur_lkbd_en, ltab_en;
        // What the card and the frame show afterwards; -1: no such request.
        long feat_en, tablet, visible;
        int sync, invisible, host_hidden;
        size_t shapes;
    } rows[] = {
        {"Local and Remote", false, true, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1},
        {"Remote", false, true, 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0},
        {"Local", false, true, 1, 0, 2, 1, 0, 1, 0, 1, 1, 0, 1, 1},
        {"local cursor off", false, true, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0},
        {"tablet on", false, true, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 1},
        {"no monitor info", false, true, 0, 0, 0, 1, 1, 0, 0, -1, 0, 0, 0, 0},
        {"bad feature status", false, true, 1, 5, 0, 1, 1, 0, 0, -1, 0, 0, 0, 0},
        {"soft, not ok", true, true, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0},
        {"soft, no session", true, false, 0, 0, 2, 1, 1, 1, -1, 0, 1, 1, 0, 0},
        {"hardware, no session", false, false, 1, 0, 0, 1, 1, 0, 0, -1, 0, 0, 0, 0},
    };
    for (const auto &r : rows) {
        frame_delete();
        frame_new(r.soft, r.active);
        m_frame->m_state = QYRA_AGENT_GUI_SEND_TOPO_TO_CLIENT_STATE;
        m_frame->m_last_feat_stat = r.feat_stat;
        m_frame->m_cfg.set_lcur_vis_setting(k_mac, r.vis);
        m_frame->m_cfg.set_lcur_lkbd_en_setting(k_mac, r.lcur_lkbd_en);
        m_frame->m_cfg.set_ltab_en_setting(k_mac, r.ltab_en);
        m_frame->lcur_lkbd_settings_send(r.mon_info_ok);

        EXPECT_EQ(m_sim.get_num("feat_en", "value"), r.feat_en < 0 ? 0 : r.feat_en) << r.what;
        EXPECT_EQ(m_sim.get_num("feat_en", "count"), 1) << r.what;
        if (r.tablet < 0) {
            EXPECT_EQ(m_sim.get_num("driver_cfg", "count"), 0) << r.what;
        } else {
            EXPECT_EQ(m_sim.get_num("driver_cfg", "tablet"), r.tablet) << r.what;
        }
        if (r.visible >= 0)
            EXPECT_EQ(m_sim.get_num("vis", "visible"), r.visible) << r.what;
        else
            EXPECT_EQ(m_sim.get_num("vis", "count"), 0) << r.what;
        EXPECT_EQ(m_frame->m_cursor_sync_active, r.sync) << r.what;
        EXPECT_EQ(m_frame->m_lcur_invisible, r.invisible) << r.what;
        EXPECT_EQ(m_frame->m_host_cursor_hidden, r.host_hidden) << r.what;
        EXPECT_EQ(count(k_bmp) + count(k_cache), r.shapes) << r.what;
    }
}

// The enable path hands the card the client's stored idle-hide (fade)
// setting, the keyboard repeat delay and rate each in its own field, and the
// host pointer's position scaled to 0..65535.
TEST_F(CursorFrameTest, EnablePathSendsTheClientsValues)
{
    const struct {
        unsigned fade, delay, rate;
        int px, py;
    } rows[] = {
        {1, 700, 50, 100, 100},
        {0, 250, 33, 300, 200},
    };
    const long sw = DisplayWidth(m_dpy, 0), sh = DisplayHeight(m_dpy, 0);
    for (const auto &r : rows) {
        frame_delete();
        XWarpPointer(m_dpy, None, m_root, 0, 0, 0, 0, r.px, r.py);
        XSync(m_dpy, False);
        frame_new();
        m_frame->m_cfg.set_lcur_fade_setting(k_mac, r.fade);
        m_frame->m_cfg.set_lcur_lkbd_en_setting(k_mac, 1);
        m_frame->m_cfg.set_repeat_en_setting(k_mac, 1);
        m_frame->m_cfg.set_repeat_delay_setting(k_mac, r.delay);
        m_frame->m_cfg.set_repeat_rate_setting(k_mac, r.rate);
        // Session start hands the stored repeat values to the Features page
        // (the client gives none of its own); the card then forgets them.
        m_sim.cmd("fault 0x790E fail=1");
        m_frame->send_kbd_repeat_settings();
        m_sim.cmd("set kbd_repeat interval=1 delay=2");
        m_sim.cmd("set idle_hide value=9 count=0");
        m_sim.log_clear();

        m_frame->lcur_lkbd_settings_send(1);
        EXPECT_EQ(m_sim.get_num("feat_en", "value"), 1) << "fade " << r.fade;
        EXPECT_EQ(m_sim.get_num("idle_hide", "value"), (long)r.fade);
        EXPECT_EQ(m_sim.get_num("idle_hide", "count"), 1) << "fade " << r.fade;
        EXPECT_EQ(m_sim.log(k_kbd_repeat).size(), 1u) << "fade " << r.fade;
        EXPECT_EQ(m_sim.get_num("kbd_repeat", "delay"), (long)r.delay);
        EXPECT_EQ(m_sim.get_num("kbd_repeat", "interval"), (long)r.rate);
        EXPECT_EQ(m_sim.get_num("pos", "count"), 1) << "fade " << r.fade;
        EXPECT_EQ(m_sim.get_num("pos", "x"), r.px * 65535 / sw);
        EXPECT_EQ(m_sim.get_num("pos", "y"), r.py * 65535 / sh);
        EXPECT_EQ(m_sim.get_num("pos", "tstamp"), 0) << "fade " << r.fade;
    }
}

// A failed read of the session link sends nothing at all.
TEST_F(CursorFrameTest, NoSessionLinkNoSettings)
{
    m_sim.cmd("fault 0x7802 var=3 fail=all");
    m_frame->lcur_lkbd_settings_send(1);
    m_sim.cmd("fault clear");
    EXPECT_EQ(m_sim.get_num("feat_en", "count"), 0);
    EXPECT_EQ(m_sim.get_num("driver_cfg", "count"), 0);
}

} // namespace
