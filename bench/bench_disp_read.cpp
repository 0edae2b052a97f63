// The host-topology read (get_os_topology: one grabbed connection, 16
// outputs, their CRTCs, panning and EDID properties) on Xorg with the dummy
// driver, with four outputs showing monitors with EDIDs. Needs the X server
// :0 prepared by disp_bench.sh (EDIDs on DUMMY1 and DUMMY2); this program
// adds DUMMY0 and DUMMY3 before it measures. Log level: none, as the agent
// runs by default.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qyra_disp.h"

namespace {

bool four_edid_outputs()
{
    const char *tool = getenv("QX_SET_EDID");
    if (tool == nullptr)
        return false;
    const std::string t = tool;
    const std::string cmds[] = {
        "xrandr --addmode DUMMY0 q1280 && xrandr --addmode DUMMY3 q1280",
        "xrandr --output DUMMY0 --mode q1280 --pos 3200x0 --output DUMMY3 --mode q1280 --pos 4480x0",
        "xrandr -q >/dev/null",
        t + " DUMMY0 --vendor ABC --product 0x1234 --serial 1000 --name 'Mon Z'",
        t + " DUMMY3 --vendor ABC --product 0x1234 --serial 1003 --name 'Mon C'",
    };
    for (const auto &c : cmds)
        if (system(c.c_str()) != 0) {
            fprintf(stderr, "bench_disp_read: failed: %s\n", c.c_str());
            return false;
        }
    return true;
}

void BM_GetOsTopology(benchmark::State &state)
{
    cQYRA_DISP disp;
    sQYRA_QOVIX_LINK_CACHE_DISP_TOPO topo = {};
    uint32_t changed = 0;
    if (disp.get_os_topology(&topo, &changed) != 0 || topo.num_disp != 4) {
        state.SkipWithError("no X server on :0 with four EDID outputs");
        return;
    }
    for (auto _ : state) {
        if (disp.get_os_topology(&topo, &changed) != 0) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(topo);
    }
}

double stat_min(const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); }
double stat_max(const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); }

// Repetitions give the median and the spread (standard deviation, min, max).
BENCHMARK(BM_GetOsTopology)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", stat_min)
    ->ComputeStatistics("max", stat_max)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!four_edid_outputs())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
