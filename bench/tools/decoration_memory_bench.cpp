// The decorated poster's memory as a user meets it: qm_poster_sequence
// (beside this program) types the poster's transform values through the
// transform page and draws each on the headless GL canvas, as the program
// does, and prints its own peak resident size (VmHWM). It runs as a child
// process so that the peak is the sequence's alone, once with the
// decoration benchmark's cast point and once with the one a new Cast shadow
// has (three times as wide); the larger peak prints as
//   ratio decoration.poster_peak_resident_MB: <megabytes>
// (goal 1000: the program stays under 1 GB). Needs a display (xvfb-run);
// without one the case is skipped.
#include "bench/support/bench_ratio.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The sequence's peak in megabytes, or -1 when it did not run to the end.
double sequencePeak(const std::string& arguments)
{
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::string command = "'";
    command += (self.parent_path() / "qm_poster_sequence").string();
    command += "' ";
    command += arguments;
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return -1.0;
    double peak = -1.0;
    char line[512];
    while (std::fgets(line, sizeof line, child)) {
        std::fputs(line, stdout);
        double value = 0.0;
        if (std::sscanf(line, "peak_resident_MB: %lf", &value) == 1)
            peak = value;
    }
    return pclose(child) == 0 ? peak : -1.0;
}

double g_peak = -1.0;

void BM_PosterPeakResident(benchmark::State& state)
{
    // One run of each is the figure: the repetitions report it again.
    static const double peaks[2] = {sequencePeak(""), sequencePeak("--default-cast-point")};
    for (auto _ : state) {
    }
    if (peaks[0] < 0 || peaks[1] < 0) {
        state.SkipWithError("qm_poster_sequence did not run (no display?)");
        return;
    }
    g_peak = std::max(peaks[0], peaks[1]);
    state.counters["bench_cast_point_MB"] = peaks[0];
    state.counters["default_cast_point_MB"] = peaks[1];
}
BENCHMARK(BM_PosterPeakResident)->Iterations(1)->Unit(benchmark::kMillisecond);
QM_BENCH_FIGURE("decoration.poster_peak_resident_MB", [] { return g_peak; });

} // namespace
