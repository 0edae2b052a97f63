// What the agent pays on its hot paths: one pointer-position request per timer
// tick, and per cursor change a cache lookup plus either a slot number or a
// whole bitmap.
//
// link/... rows time the link itself: its requests reach a driver stand-in in
// this process (driver_standin.h) that answers at once, so what is measured is
// the link's own work plus the real open()/ioctl() calls it makes.
// sim_round_trip/... times the same request through the simulated card's
// socket (scripts/bench preloads its interposer): the tests' cost, not a
// user's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "driver_standin.h"
#include "qyra_qovix_link.h"
#include "sim_client.h"

namespace {

// A link whose requests go to the in-process stand-in, with a client that
// caches `slots` cursor shapes of up to 16 KiB.
struct cBENCH_LINK {
    std::unique_ptr<cQYRA_QOVIX_LINK> link;
    explicit cBENCH_LINK(unsigned slots)
    {
        sQYRA_QOVIX_HCC_KMP_PRI_CTXT_STRUCT ctxt;
        memset(&ctxt, 0, sizeof ctxt);
        ctxt.qovix_kmp_1_supported = 1;
        ctxt.cur_shape_bmp_alpha = 1;
        ctxt.cur_shape_caches_supported = 1;
        ctxt.cur_shape_cache_size_supported = 1;
        ctxt.cur_shape_caches = (uint16_t)slots;
        ctxt.cur_shape_cache_size = 16384;
        bench_driver_on(ctxt);
        link.reset(new cQYRA_QOVIX_LINK());
        link->kmp_pri_ctxt_get();
        link->init_bitmap_cache();
    }
    ~cBENCH_LINK()
    {
        link.reset();
        bench_driver_off();
    }
    // False (and the benchmark marked failed) when the link's requests did not
    // reach the stand-in: the row would time something else.
    bool ready(benchmark::State &state)
    {
        if (link->is_ready() && link->lcur_shape_bmp_send_avail() == 0 && bench_driver_requests() > 0)
            return true;
        state.SkipWithError("the link's requests did not reach the driver stand-in");
        return false;
    }
};

// Driver requests per iteration, next to the time.
void count_requests(benchmark::State &state, unsigned long long before)
{
    state.counters["requests"] = benchmark::Counter((double)(bench_driver_requests() - before),
                                                    benchmark::Counter::kAvgIterations);
}

std::vector<uint8_t> argb(unsigned side, uint8_t seed)
{
    std::vector<uint8_t> b(side * side * 4);
    for (size_t i = 0; i < b.size(); i++)
        b[i] = (uint8_t)(i * 31 + seed);
    return b;
}

void send_alpha(cQYRA_QOVIX_LINK &link, unsigned side, const std::vector<uint8_t> &shape)
{
    benchmark::DoNotOptimize(link.lcur_shape_bmp_send(0, 0, (uint8_t)side, (uint8_t)side, 0, 0,
                                                      shape.data(), (uint32_t)shape.size(),
                                                      QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA));
}

void BM_PointerPositionIfNew(benchmark::State &state)
{
    cBENCH_LINK card(16);
    if (!card.ready(state))
        return;
    unsigned long long before = bench_driver_requests();
    uint16_t x = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(card.link->lcur_pointer_location_set_if_new(x++, 100));
    count_requests(state, before);
}
BENCHMARK(BM_PointerPositionIfNew)->Name("link/pointer_position_if_new");

// A cursor already in the cache: lookup plus one 12-byte request.
void BM_CursorCacheHit(benchmark::State &state)
{
    cBENCH_LINK card(16);
    if (!card.ready(state))
        return;
    unsigned side = (unsigned)state.range(0);
    std::vector<std::vector<uint8_t>> shapes;
    for (uint8_t i = 0; i < 16; i++) {
        shapes.push_back(argb(side, i));
        send_alpha(*card.link, side, shapes.back());
    }
    const std::vector<uint8_t> &last = shapes[15]; // found at the end of the scan
    unsigned long long before = bench_driver_requests();
    for (auto _ : state)
        send_alpha(*card.link, side, last);
    count_requests(state, before);
}
BENCHMARK(BM_CursorCacheHit)->Name("link/cursor_cache_hit")->Arg(32)->Arg(64);

// A new cursor each time: lookup over 16 full slots, then the whole bitmap.
void BM_CursorCacheMiss(benchmark::State &state)
{
    cBENCH_LINK card(16);
    if (!card.ready(state))
        return;
    unsigned side = (unsigned)state.range(0);
    std::vector<uint8_t> shape = argb(side, 0);
    uint32_t n = 0;
    unsigned long long before = bench_driver_requests();
    for (auto _ : state) {
        memcpy(shape.data(), &n, sizeof n); // differs from every slot in its first bytes
        n++;
        send_alpha(*card.link, side, shape);
    }
    count_requests(state, before);
}
BENCHMARK(BM_CursorCacheMiss)->Name("link/cursor_cache_miss")->Arg(32)->Arg(64);

// The lookup alone, worst case: 16 slots of equal length differing in the last byte.
void BM_CacheLookupWorstCase(benchmark::State &state)
{
    cBENCH_LINK card(16);
    if (!card.ready(state))
        return;
    unsigned side = 64;
    std::vector<uint8_t> shape = argb(side, 0);
    for (uint8_t i = 0; i < 16; i++) {
        shape.back() = i;
        send_alpha(*card.link, side, shape);
    }
    shape.back() = 200;
    uint8_t slot;
    for (auto _ : state)
        benchmark::DoNotOptimize(card.link->is_bitmap_cached(0, 0, (uint8_t)side, (uint8_t)side, 0, 0,
                                                             shape.data(), (uint32_t)shape.size(), 0,
                                                             &slot));
}
BENCHMARK(BM_CacheLookupWorstCase)->Name("link/cache_lookup_worst_case");

void BM_FlipColorBitmap(benchmark::State &state)
{
    cBENCH_LINK card(1);
    uint8_t side = 64;
    uint32_t len = (8 + 4u * side) * side; // AND row 8 bytes, 32-bit XOR row
    std::vector<uint8_t> in(len, 0x5A), out(len);
    int no_transparent = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            card.link->flip_bitmap(side, side, 32, len, in.data(), out.data(), &no_transparent));
}
BENCHMARK(BM_FlipColorBitmap)->Name("link/flip_color_bitmap_64");

// The pointer request through the simulated card's socket: what the tests pay
// per request, for comparison. Needs the interposer (scripts/bench loads it).
void BM_SimRoundTrip(benchmark::State &state)
{
    cQOVIX_SIM sim;
    cQYRA_QOVIX_LINK link;
    if (!link.is_ready() || link.lcur_pointer_location_set_if_new(0, 0) != 0) {
        state.SkipWithError("no simulated card: run through scripts/bench");
        return;
    }
    uint16_t x = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(link.lcur_pointer_location_set_if_new(x++, 100));
        if (x == 0) { // the simulator keeps a log of every request
            state.PauseTiming();
            sim.log_clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SimRoundTrip)->Name("sim_round_trip/pointer_position_if_new");

} // namespace

BENCHMARK_MAIN();
