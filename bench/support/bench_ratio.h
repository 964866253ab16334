#pragma once
// Side-by-side comparisons: a benchmark of ours and one of a peer library on
// the same input. After the table, main prints for each registered pair
//   ratio <case>: <our median time / peer median time>
// (below 1 means we are faster).

#include <functional>
#include <string>

namespace qm::bench {

void registerRatio(const std::string& caseName, const std::string& oursBenchmark, const std::string& peerBenchmark);

// A ratio that is not of times (a file size, say): figure() is called after
// the benchmarks and printed as `ratio <case>: <figure>`; a negative figure
// is left out. A figure made of times (withLoad) is followed by the
// machine's load as the benchmarks ended, as a time line is.
void registerFigure(const std::string& caseName, std::function<double()> figure, bool withLoad = false);

// A time of ours with no peer: printed as `ratio <case>: <median time>` in
// the benchmark's own unit (the case name says which), followed by
// `(load <one-minute load average as the benchmark ended>)`.
void registerTime(const std::string& caseName, const std::string& oursBenchmark);

} // namespace qm::bench

#define QM_BENCH_RATIO_CAT2(a, b) a##b
#define QM_BENCH_RATIO_CAT(a, b) QM_BENCH_RATIO_CAT2(a, b)
#define QM_BENCH_FIGURE(caseName, figure)                                                                              \
    static const int QM_BENCH_RATIO_CAT(qmFigure_, __LINE__) = (qm::bench::registerFigure(caseName, figure), 0)
#define QM_BENCH_TIME_FIGURE(caseName, figure)                                                                         \
    static const int QM_BENCH_RATIO_CAT(qmFigure_, __LINE__) = (qm::bench::registerFigure(caseName, figure, true), 0)
#define QM_BENCH_RATIO(caseName, ours, peer)                                                                           \
    static const int QM_BENCH_RATIO_CAT(qmRatio_, __LINE__) = (qm::bench::registerRatio(caseName, ours, peer), 0)
#define QM_BENCH_TIME(caseName, ours)                                                                                  \
    static const int QM_BENCH_RATIO_CAT(qmTime_, __LINE__) = (qm::bench::registerTime(caseName, ours), 0)
