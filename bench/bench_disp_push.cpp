// The X work of one topology push per method, from the push call until the
// new layout is live: the RandR library push (one grabbed connection) and the
// xrandr command (two runs with a one-second pause between them). Each
// repetition pushes the other of two layouts, so every push changes the
// screen. Needs the X server :0 prepared by disp_bench.sh: Xorg with the
// dummy driver, EDIDs of monitors A and B on DUMMY1 and DUMMY2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "qyra_disp.h"

namespace {

void mon_set(sQYRA_QOVIX_LINK_MON_ID_STRUCT *m, const char *serial, const char *name)
{
    memset(m, 0, sizeof *m);
    strcpy(m->vid, "ABC");
    strcpy(m->pid, "1234");
    strcpy(m->serial, serial);
    strcpy(m->name, name);
}

// A and B side by side, A left of B or B left of A.
sQYRA_QOVIX_LINK_CACHE_DISP_TOPO client_layout(bool a_first)
{
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO c = {};
    c.num_disp = 2;
    c.normalized = 1;
    mon_set(&c.mon[0], "1001", "Mon A");
    mon_set(&c.mon[1], "1002", "Mon B");
    c.disp[0] = {a_first ? 0 : 1280, 0, 1920, 1080, 0, 60, 0};
    c.disp[1] = {a_first ? 1920 : 0, 0, 1280, 1024, 0, 60, 0};
    c.primary = 1;
    return c;
}

void push_bench(benchmark::State &state, uint32_t push_type)
{
    cQYRA_DISP disp;
    bool a_first = true;
    for (auto _ : state) {
        sQYRA_QOVIX_LINK_CACHE_DISP_TOPO host = {};
        sQYRA_DISP_GPU_OUTPUTS_STRUCT outputs = {};
        uint32_t changed = 0;
        if (disp.get_os_topology(&host, &changed) != 0 || disp.get_gpu_outputs(&outputs) != 0) {
            state.SkipWithError("no X server on :0");
            break;
        }
        const sQYRA_QOVIX_LINK_CACHE_DISP_TOPO client = client_layout(a_first);
        a_first = !a_first;
        uint32_t type = push_type;
        int failed = 0;
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = disp.push_topology_to_os(&client, &host, &outputs, 0, &failed, &type);
        const auto t1 = std::chrono::steady_clock::now();
        if (rc != 0 || failed != 0) {
            state.SkipWithError("push failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
}

void BM_PushLibXrandr(benchmark::State &state) { push_bench(state, QYRA_TOPO_PUSH_LIBXRANDR); }
void BM_PushXrandrCommand(benchmark::State &state) { push_bench(state, QYRA_TOPO_PUSH_DEFAULT); }

double stat_min(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }
double stat_max(const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); }

// One push per iteration; the repetitions give the median and the spread
// (standard deviation, min, max).
BENCHMARK(BM_PushLibXrandr)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", stat_min)
    ->ComputeStatistics("max", stat_max)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PushXrandrCommand)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(6)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", stat_min)
    ->ComputeStatistics("max", stat_max)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
