// One cursor change as the agent pays for it once XFixes has handed over the
// image: the pixels narrowed from longs to 32-bit ARGB words and the bitmap
// sent through the link to the simulated card (scripts/bench preloads its
// interposer). The client caches nothing, so every send is a whole bitmap.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "qovix_agent_cursor_img.h"
#include "qyra_qovix_link.h"
#include "sim_client.h"

namespace {

void cursor_send(benchmark::State &state)
{
    const int side = (int)state.range(0);
    cQOVIX_SIM sim;
    sim.cmd("set kmp qovix_kmp_1_supported=1 cur_shape_bmp_supported=1 cur_shape_bmp_alpha=1 "
            "cur_shape_max_size_supported=1 cur_shape_max_size_x=255 cur_shape_max_size_y=255");
    sim.cmd("session connect");
    std::unique_ptr<cQYRA_QOVIX_LINK> link(new cQYRA_QOVIX_LINK());
    link->kmp_pri_ctxt_get();
    link->init_bitmap_cache();
    if (link->lcur_shape_bmp_send_avail() != 0) {
        state.SkipWithError("the simulated card is not reachable");
        return;
    }
    const size_t n = (size_t)side * side;
    std::vector<unsigned long> pixels(n);
    for (size_t i = 0; i < n; i++)
        pixels[i] = 0xFFFFFFFF00000000ul | (0xFF000000ul + i);
    std::vector<uint32_t> argb(n);
    for (auto _ : state) {
        qovix_cursor_pixels_narrow(pixels.data(), n, argb.data());
        int rc = link->lcur_shape_bmp_send(0, 0, (uint8_t)side, (uint8_t)side, 0, 0,
                                           reinterpret_cast<const uint8_t *>(argb.data()),
                                           (uint32_t)(4 * n), QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA);
        if (rc != 0) {
            state.SkipWithError("the bitmap request failed");
            break;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)(4 * n));
}
BENCHMARK(cursor_send)->Name("cursor/narrow_and_send")->Arg(64)->Arg(255)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
