#pragma once
// Processes in which no new thread can be made, for death-test children
// (the "threadsafe" style, which starts the child afresh): around the
// EXPECT_EXIT, LargeThreadStacks makes the child's threads take a stack of
// 512 MB each (the C library sizes them by the stack limit the process
// starts with); in the child, RefuseNewThreads caps the address space at
// what it maps plus 128 MB, which the work under test fits and no such
// stack does.

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace qm::test {

class LargeThreadStacks
{
public:
    LargeThreadStacks()
    {
        ::getrlimit(RLIMIT_STACK, &m_saved);
        rlimit large = m_saved;
        large.rlim_cur = kStack;
        if (large.rlim_max != RLIM_INFINITY && large.rlim_max < kStack)
            large.rlim_cur = large.rlim_max;
        ::setrlimit(RLIMIT_STACK, &large);
    }
    ~LargeThreadStacks() { ::setrlimit(RLIMIT_STACK, &m_saved); }
    LargeThreadStacks(const LargeThreadStacks&) = delete;
    LargeThreadStacks& operator=(const LargeThreadStacks&) = delete;

    static constexpr rlim_t kStack = rlim_t{512} << 20;

private:
    rlimit m_saved{};
};

// False when the cap could not be set.
inline bool RefuseNewThreads()
{
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    if (!(statm >> pages))
        return false;
    rlimit cap{};
    ::getrlimit(RLIMIT_AS, &cap);
    cap.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{128} << 20);
    return ::setrlimit(RLIMIT_AS, &cap) == 0;
}

} // namespace qm::test
