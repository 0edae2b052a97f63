// The time from an X cursor change to the bitmap request at the simulated
// card, for a running agent: this program sets the root cursor (and stays
// connected, so the image stays readable), then waits on the simulator's
// control socket for the next 0x7906 request. Prints p50 and p99 in
// microseconds. Run by bench/cursor_bench.sh:
//   bench_cursor_latency CHANGES
// ($QOVIX_SIM_DIR names the simulator; $DISPLAY the X server.)
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim_ctl_conn.h"

namespace {

// The number of 0x7906 requests in the simulator's log.
long bitmap_count(cQOVIX_SIM_CTL &ctl)
{
    std::string answer;
    if (!ctl.send("log", answer))
        return -1;
    long n = 0;
    for (size_t at = 0; (at = answer.find("code=0x7906 ", at)) != std::string::npos; at++)
        n++;
    return n;
}

long percentile(std::vector<long> v, int p)
{
    std::sort(v.begin(), v.end());
    size_t i = (v.size() * (size_t)p + 99) / 100;
    return v[i ? i - 1 : 0];
}

} // namespace

int main(int argc, char **argv)
{
    int changes = argc > 1 ? atoi(argv[1]) : 200;
    const char *dir = getenv("QOVIX_SIM_DIR");
    Display *dpy = XOpenDisplay(nullptr);
    if (!dir || !dpy || changes < 1) {
        fprintf(stderr, "bench_cursor_latency: needs $QOVIX_SIM_DIR, $DISPLAY and CHANGES > 0\n");
        return 2;
    }
    cQOVIX_SIM_CTL ctl;
    std::string error, answer;
    if (!ctl.connect(dir, error)) {
        fprintf(stderr, "bench_cursor_latency: %s\n", error.c_str());
        return 2;
    }
    Window root = DefaultRootWindow(dpy);
    const Cursor shapes[2] = {XCreateFontCursor(dpy, XC_watch), XCreateFontCursor(dpy, XC_left_ptr)};
    long base = bitmap_count(ctl);
    std::vector<long> us;
    for (int i = 1; i <= changes; i++) {
        auto t0 = std::chrono::steady_clock::now();
        XDefineCursor(dpy, root, shapes[i % 2]);
        XSync(dpy, False);
        ctl.send("wait code=0x7906 count=" + std::to_string(base + i) + " timeout=3000", answer);
        auto t1 = std::chrono::steady_clock::now();
        if (answer.compare(0, 2, "OK") != 0) {
            fprintf(stderr, "bench_cursor_latency: change %d reached no bitmap request\n", i);
            return 1;
        }
        us.push_back((long)std::chrono::duration_cast<std::chrono::microseconds>(t1 - t0).count());
    }
    printf("%ld %ld\n", percentile(us, 50), percentile(us, 99));
    XCloseDisplay(dpy);
    return 0;
}
