#include "platform/parallel_rows.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <vector>

namespace qm {

namespace {

// One split handed to the workers: its tasks are taken in turn, by the
// thread that asked for it and by any worker free to help.
struct Job
{
    const std::function<void(int)>* task = nullptr;
    int count = 0;
    std::atomic<int> next{1};
    // Workers inside one of its tasks (under the workers' mutex).
    int active = 0;
};

// The threads that take the splits' tasks. Splits asked for at once (from
// two threads, or from inside a task) share them: each runs its own tasks
// too, so a split never waits for a worker, only for the tasks workers took.
class RowWorkers
{
public:
    // Never destroyed: the threads wait for work until the process ends.
    static RowWorkers& get()
    {
        static RowWorkers* workers = new RowWorkers();
        return *workers;
    }

    bool hasThreads() const { return m_threads > 0; }

    void run(int count, const std::function<void(int)>& task)
    {
        Job job;
        job.task = &task;
        job.count = count;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(&job);
        }
        m_wake.notify_all();
        std::exception_ptr failed;
        try {
            task(0);
            for (int i = job.next++; i < count; i = job.next++)
                task(i);
        } catch (...) {
            // No task is taken any more; the job ends before the error goes on.
            failed = std::current_exception();
            job.next = count;
        }
        // Every task is taken; the workers that took some finish them.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
        m_done.wait(lock, [&job] { return job.active == 0; });
        lock.unlock();
        if (failed)
            std::rethrow_exception(failed);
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
            for (unsigned i = 0; i < count; ++i) {
                std::thread([this] { loop(); }).detach();
                ++m_threads;
            }
        } catch (const std::system_error&) {
        }
    }

    // The oldest job with a task left (under the mutex), or null.
    Job* openJob() const
    {
        for (Job* job : m_jobs)
            if (job->next.load() < job->count)
                return job;
        return nullptr;
    }

    void loop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            Job* job = nullptr;
            m_wake.wait(lock, [&] { return (job = openJob()) != nullptr; });
            ++job->active;
            lock.unlock();
            for (int i = job->next++; i < job->count; i = job->next++)
                (*job->task)(i);
            lock.lock();
            if (--job->active == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<Job*> m_jobs;
    int m_threads = 0;
};

} // namespace

void runOnRowWorkers(int count, const std::function<void(int)>& task)
{
    if (count > 1 && RowWorkers::get().hasThreads()) {
        RowWorkers::get().run(count, task);
        return;
    }
    for (int i = 0; i < count; ++i)
        task(i);
}

} // namespace qm
