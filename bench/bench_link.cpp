// What the agent pays on its hot paths: one pointer-position request per timer
// tick, and per cursor change a cache lookup plus either a slot number or a
// whole bitmap. The requests go to the simulated card, so their time is mostly
// the simulator's socket round trip; the cache and flip rows are the link alone.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "qyra_qovix_link.h"
#include "sim_client.h"

namespace {

struct cBENCH_CARD {
    cQOVIX_SIM sim;
    std::unique_ptr<cQYRA_QOVIX_LINK> link;
    explicit cBENCH_CARD(unsigned slots)
    {
        sim.cmd("set kmp qovix_kmp_1_supported=1 cur_shape_bmp_alpha=1 cur_shape_caches_supported=1 "
                "cur_shape_cache_size_supported=1 cur_shape_caches=" + std::to_string(slots) +
                " cur_shape_cache_size=16384");
        link.reset(new cQYRA_QOVIX_LINK());
        link->kmp_pri_ctxt_get();
        link->init_bitmap_cache();
    }
};

std::vector<uint8_t> argb(unsigned side, uint8_t seed)
{
    std::vector<uint8_t> b(side * side * 4);
    for (size_t i = 0; i < b.size(); i++)
        b[i] = (uint8_t)(i * 31 + seed);
    return b;
}

void BM_PointerLocationRequest(benchmark::State &state)
{
    cBENCH_CARD card(16);
    uint16_t x = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(card.link->lcur_pointer_location_set_if_new(x++, 100));
}
BENCHMARK(BM_PointerLocationRequest);

// A cursor already in the cache: lookup plus one 12-byte request.
void BM_CursorCacheHit(benchmark::State &state)
{
    cBENCH_CARD card(16);
    unsigned side = (unsigned)state.range(0);
    std::vector<std::vector<uint8_t>> shapes;
    for (uint8_t i = 0; i < 16; i++) {
        shapes.push_back(argb(side, i));
        card.link->lcur_shape_bmp_send(0, 0, side, side, 0, 0, shapes.back().data(),
                                       shapes.back().size(), QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA);
    }
    const std::vector<uint8_t> &last = shapes[15]; // found at the end of the scan
    for (auto _ : state)
        benchmark::DoNotOptimize(card.link->lcur_shape_bmp_send(
            0, 0, side, side, 0, 0, last.data(), last.size(), QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA));
}
BENCHMARK(BM_CursorCacheHit)->Arg(32)->Arg(64);

// A new cursor each time: lookup over 16 full slots, then the whole bitmap.
void BM_CursorCacheMiss(benchmark::State &state)
{
    cBENCH_CARD card(16);
    unsigned side = (unsigned)state.range(0);
    std::vector<uint8_t> shape = argb(side, 0);
    uint32_t n = 0;
    for (auto _ : state) {
        memcpy(shape.data(), &n, sizeof n); // differs from every slot in its first bytes
        n++;
        benchmark::DoNotOptimize(card.link->lcur_shape_bmp_send(
            0, 0, side, side, 0, 0, shape.data(), shape.size(), QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA));
    }
}
BENCHMARK(BM_CursorCacheMiss)->Arg(32)->Arg(64);

// The lookup alone, worst case: 16 slots of equal length differing in the last byte.
void BM_CacheLookupWorstCase(benchmark::State &state)
{
    cBENCH_CARD card(16);
    unsigned side = 64;
    std::vector<uint8_t> shape = argb(side, 0);
    for (uint8_t i = 0; i < 16; i++) {
        shape.back() = i;
        card.link->lcur_shape_bmp_send(0, 0, side, side, 0, 0, shape.data(), shape.size(),
                                       QYRA_QOVIX_LINK_KMP_CUR_BITMAP_ALPHA);
    }
    shape.back() = 200;
    uint8_t slot;
    for (auto _ : state)
        benchmark::DoNotOptimize(card.link->is_bitmap_cached(0, 0, side, side, 0, 0, shape.data(),
                                                             shape.size(), 0, &slot));
}
BENCHMARK(BM_CacheLookupWorstCase);

void BM_FlipColorBitmap(benchmark::State &state)
{
    cBENCH_CARD card(1);
    uint8_t side = 64;
    uint32_t len = (8 + 4u * side) * side; // AND row 8 bytes, 32-bit XOR row
    std::vector<uint8_t> in(len, 0x5A), out(len);
    int no_transparent = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            card.link->flip_bitmap(side, side, 32, len, in.data(), out.data(), &no_transparent));
}
BENCHMARK(BM_FlipColorBitmap);

} // namespace

BENCHMARK_MAIN();
