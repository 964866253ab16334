#include "bench/support/bench_ratio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qm::bench {

namespace {

struct RatioPair
{
    std::string caseName;
    std::string ours;
    std::string peer;
};

std::vector<RatioPair>& pairs()
{
    static std::vector<RatioPair> list;
    return list;
}

struct Figure
{
    std::string caseName;
    std::function<double()> figure;
    bool withLoad = false;
};

std::vector<Figure>& figures()
{
    static std::vector<Figure> list;
    return list;
}

// The one-minute load average of the machine, or -1 where it cannot be read.
double loadAverage()
{
    double load = -1.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1.0;
        std::fclose(f);
    }
    return load;
}

// Console output as usual, plus the per-iteration times of every run so the
// medians can be taken afterwards whether or not repetitions were asked for,
// and the machine's load as each benchmark ended (a plain time means little
// without it).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colour only on a terminal: the ratio lines that follow the table must
    // start at the beginning of a line, with no escape code left over.
    RatioReporter() : benchmark::ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        const double load = loadAverage();
        for (const auto& run : runs) {
            m_loads[run.run_name.function_name + argsOf(run)] = load;
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration)
                m_times[run.run_name.function_name + argsOf(run)].push_back(run.GetAdjustedRealTime());
            // With --benchmark_report_aggregates_only the single runs never
            // arrive; the median aggregate stands in for them.
            else if (run.aggregate_name == "median")
                m_medians[run.run_name.function_name + argsOf(run)] = run.GetAdjustedRealTime();
        }
    }

    double median(const std::string& name) const
    {
        auto it = m_times.find(name);
        if (it == m_times.end() || it->second.empty()) {
            auto agg = m_medians.find(name);
            return agg == m_medians.end() ? -1 : agg->second;
        }
        auto times = it->second;
        std::sort(times.begin(), times.end());
        size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }

    // The load as the benchmark ended, or -1.
    double load(const std::string& name) const
    {
        const auto it = m_loads.find(name);
        return it == m_loads.end() ? -1.0 : it->second;
    }

private:
    static std::string argsOf(const Run& run)
    {
        return run.run_name.args.empty() ? std::string() : "/" + run.run_name.args;
    }
    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_loads;
};

} // namespace

void registerRatio(const std::string& caseName, const std::string& oursBenchmark, const std::string& peerBenchmark)
{
    pairs().push_back({caseName, oursBenchmark, peerBenchmark});
}

void registerTime(const std::string& caseName, const std::string& oursBenchmark)
{
    pairs().push_back({caseName, oursBenchmark, std::string()});
}

void registerFigure(const std::string& caseName, std::function<double()> figure, bool withLoad)
{
    figures().push_back({caseName, std::move(figure), withLoad});
}

} // namespace qm::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qm::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout << std::flush;
    for (const auto& pair : qm::bench::pairs()) {
        double ours = reporter.median(pair.ours);
        double peer = pair.peer.empty() ? 1.0 : reporter.median(pair.peer);
        if (!(ours > 0 && peer > 0))
            continue;
        // A plain time goes with the load it was measured at.
        const double load = pair.peer.empty() ? reporter.load(pair.ours) : -1.0;
        if (load >= 0)
            std::printf("ratio %s: %.2f (load %.2f)\n", pair.caseName.c_str(), ours / peer, load);
        else
            std::printf("ratio %s: %.2f\n", pair.caseName.c_str(), ours / peer);
    }
    for (const auto& figure : qm::bench::figures()) {
        const double value = figure.figure();
        const double load = figure.withLoad ? qm::bench::loadAverage() : -1.0;
        if (value >= 0 && load >= 0)
            std::printf("ratio %s: %.2f (load %.2f)\n", figure.caseName.c_str(), value, load);
        else if (value >= 0)
            std::printf("ratio %s: %.2f\n", figure.caseName.c_str(), value);
    }
    benchmark::Shutdown();
    return 0;
}
