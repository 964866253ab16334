// The row workers behind the row splits: every task runs once, the split's
// bands cover the rows, and a split asked for inside a task, from a second
// thread while the workers are busy, or with a task that throws, still ends
// with every task run and the workers ready for the next; a split asked for
// while another runs shares the workers with it; where no thread can be
// made, the caller runs every task.
#include "platform/parallel_rows.h"

#include "tests/support/thread_room.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(RowWorkers, EveryTaskRunsOnceWhereverItIsAskedFor)
{
    for (const int count : {1, 2, 7, 16, 40}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        qm::runOnRowWorkers(count, [&](int i) { ++runs[static_cast<size_t>(i)]; });
        for (const auto& r : runs)
            EXPECT_EQ(r.load(), 1) << count;
    }

    // Splits inside tasks and from two threads at once.
    std::vector<int> rows(3000, 0);
    std::atomic<int> nested{0};
    auto split = [&](int from, int to) {
        qm::parallelRows(to - from, 8, [&](int begin, int end) {
            for (int y = from + begin; y < from + end; ++y)
                ++rows[static_cast<size_t>(y)];
            qm::runOnRowWorkers(3, [&](int) { ++nested; });
        });
    };
    std::thread other([&] {
        for (int k = 0; k < 50; ++k)
            split(1500 + 30 * (k % 50), 1500 + 30 * (k % 50) + 30);
    });
    for (int k = 0; k < 50; ++k)
        split(30 * k, 30 * k + 30);
    other.join();
    for (int y = 0; y < 3000; ++y)
        ASSERT_EQ(rows[static_cast<size_t>(y)], 1) << y;
    EXPECT_GE(nested.load(), 100 * 3);

    // Pieces handed out in turn, each thread with its own scratch.
    std::atomic<int> covered{0};
    qm::parallelPieces(1000, 7, 8, [&](int begin, int end) { covered += end - begin; });
    EXPECT_EQ(covered.load(), 1000);
}

// A split asked for while another thread's split is still running (its
// caller held up in its own task) gets the workers that thread's split
// leaves free, rather than running alone on its caller.
TEST(RowWorkers, ASplitAskedForWhileAnotherIsRunningStillGetsTheWorkers)
{
    std::atomic<bool> secondDone{false};
    std::atomic<bool> firstStarted{false};
    std::thread first([&] {
        qm::runOnRowWorkers(2, [&](int i) {
            if (i != 0)
                return;
            firstStarted = true;
            while (!secondDone)
                std::this_thread::yield();
        });
    });
    while (!firstStarted)
        std::this_thread::yield();
    std::mutex idsMutex;
    std::set<std::thread::id> ids;
    qm::runOnRowWorkers(16, [&](int) {
        {
            const std::lock_guard<std::mutex> lock(idsMutex);
            ids.insert(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    secondDone = true;
    first.join();
    EXPECT_GE(ids.size(), 2u);
}

TEST(RowWorkers, AThrowingTaskEndsTheJobAndTheWorkersGoOn)
{
    std::atomic<int> ran{0};
    EXPECT_THROW(qm::runOnRowWorkers(8,
                                     [&](int i) {
                                         ++ran;
                                         if (i == 0)
                                             throw std::runtime_error("stop");
                                     }),
                 std::runtime_error);
    EXPECT_GE(ran.load(), 1);
    std::atomic<int> after{0};
    qm::runOnRowWorkers(8, [&](int) { ++after; });
    EXPECT_EQ(after.load(), 8);
}

TEST(RowWorkers, WhereNoThreadCanBeMadeTheCallerRunsEveryTask)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qm::test::LargeThreadStacks stacks;
    EXPECT_EXIT(
        {
            if (!qm::test::RefuseNewThreads())
                std::_Exit(2);
            std::vector<std::atomic<int>> runs(8);
            qm::runOnRowWorkers(8, [&](int i) { ++runs[static_cast<size_t>(i)]; });
            std::vector<int> rows(1000, 0);
            qm::parallelRows(1000, 8, [&](int begin, int end) {
                for (int y = begin; y < end; ++y)
                    ++rows[static_cast<size_t>(y)];
            });
            bool once = true;
            for (const auto& r : runs)
                once = once && r.load() == 1;
            for (const int r : rows)
                once = once && r == 1;
            std::_Exit(once ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
