#include "platform/parallel_rows.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <vector>

namespace qm {

namespace {

// Set on the row workers' own threads: a split from inside a task runs
// where it is asked for.
thread_local bool t_onRowWorker = false;

// The threads that take a split's tasks, one job at a time.
class RowWorkers
{
public:
    // Never destroyed: the threads wait for work until the process ends.
    static RowWorkers& get()
    {
        static RowWorkers* workers = new RowWorkers();
        return *workers;
    }

    // False (nothing run) when another job holds the workers.
    bool run(int count, const std::function<void(int)>& task)
    {
        std::unique_lock<std::mutex> job(m_job, std::try_to_lock);
        if (!job.owns_lock())
            return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_task = &task;
            m_count = count;
            m_next = 1;
            ++m_generation;
        }
        m_wake.notify_all();
        std::exception_ptr failed;
        try {
            task(0);
            for (int i = m_next++; i < count; i = m_next++)
                task(i);
        } catch (...) {
            // The workers still read the task: no task is taken any more,
            // and the job ends before the error goes on.
            failed = std::current_exception();
            m_next = count;
        }
        // Every task is taken; the workers that took some finish them.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_active == 0; });
        m_task = nullptr;
        lock.unlock();
        if (failed)
            std::rethrow_exception(failed);
        return true;
    }

private:
    // As many threads as can be made: where the system refuses one (no
    // memory for its stack, a process limit), the jobs run with fewer, the
    // calling thread taking every task none of them took.
    RowWorkers()
    {
        const unsigned hw = std::thread::hardware_concurrency();
        const unsigned count = std::clamp(hw, 2u, 16u) - 1;
        try {
            for (unsigned i = 0; i < count; ++i)
                std::thread([this] { loop(); }).detach();
        } catch (const std::system_error&) {
        }
    }

    void loop()
    {
        t_onRowWorker = true;
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_generation != seen; });
            seen = m_generation;
            // A job that ended before this thread woke.
            if (!m_task)
                continue;
            const std::function<void(int)>* task = m_task;
            const int count = m_count;
            ++m_active;
            lock.unlock();
            for (int i = m_next++; i < count; i = m_next++)
                (*task)(i);
            lock.lock();
            if (--m_active == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_job;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int)>* m_task = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};
    int m_active = 0;
    uint64_t m_generation = 0;
};

} // namespace

void runOnRowWorkers(int count, const std::function<void(int)>& task)
{
    if (count > 1 && !t_onRowWorker && RowWorkers::get().run(count, task))
        return;
    for (int i = 0; i < count; ++i)
        task(i);
}

} // namespace qm
