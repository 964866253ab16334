#pragma once
// Splits the rows of an image operation over a few threads. Only for work
// whose rows are independent, so the result is the same for any split.
//
// The threads are the process's row workers, started on first use and kept
// waiting between jobs: one render runs dozens of these splits, and starting
// and joining fresh threads (their stacks mapped and unmapped each time) cost
// more than many of the splits themselves. Splits asked for at once (from
// two threads, or from inside a task of another) share the workers, the
// oldest first; the thread that asks for a split always takes its tasks too,
// so where the system refuses to make the threads, or every worker is busy,
// the calling thread runs every task no worker took.

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace qm {

// Below this many pixels the threads cost more than they save.
constexpr long kParallelMinPixels = 64 * 1024;

// Thread count for an image of the given pixel count: 1 when small, else the
// hardware's count (at most 16). threads > 0 asks for that many.
inline int rowThreadCount(long pixels, int threads = 0)
{
    if (threads > 0)
        return threads;
    if (pixels < kParallelMinPixels)
        return 1;
    const unsigned hw = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hw, 1u, 16u));
}

// Runs task(0) .. task(count - 1), task(0) on the calling thread and the
// others on the row workers or the calling thread, whichever is free first;
// returns once all have returned.
void runOnRowWorkers(int count, const std::function<void(int)>& task);

// Calls body(rowBegin, rowEnd) over contiguous bands covering 0..height.
template <class Body> void parallelRows(int height, int threads, Body&& body)
{
    threads = std::clamp(threads, 1, std::max(height, 1));
    if (threads <= 1) {
        body(0, height);
        return;
    }
    const int band = (height + threads - 1) / threads;
    runOnRowWorkers(threads, [&](int t) {
        const int begin = t * band;
        const int end = std::min(height, begin + band);
        if (begin < end)
            body(begin, end);
    });
}

// Calls body(scratch, begin, end) over pieces of at most `piece` rows
// covering 0..height, which threads take in turn as each finishes its last:
// on a busy machine a thread held up does not hold up the whole job. Each
// thread first makes its own scratch with make() and hands it to every
// piece it takes.
template <class Make, class Body> void parallelPiecesWith(int height, int piece, int threads, Make&& make, Body&& body)
{
    piece = std::max(piece, 1);
    const int pieces = (height + piece - 1) / piece;
    threads = std::clamp(threads, 1, std::max(pieces, 1));
    std::atomic<int> next{0};
    const auto work = [&] {
        int p = next++;
        if (p >= pieces)
            return;
        auto scratch = make();
        for (; p < pieces; p = next++)
            body(scratch, p * piece, std::min(height, (p + 1) * piece));
    };
    if (threads <= 1) {
        work();
        return;
    }
    runOnRowWorkers(threads, [&](int) { work(); });
}

// Calls body(begin, end) over pieces as parallelPiecesWith does.
template <class Body> void parallelPieces(int height, int piece, int threads, Body&& body)
{
    parallelPiecesWith(
        height, piece, threads, [] { return 0; }, [&](int, int begin, int end) { body(begin, end); });
}

} // namespace qm
