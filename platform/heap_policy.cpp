#include "platform/heap_policy.h"

// Any C library header defines __GLIBC__; without one the test below is
// always false and the policy silently does nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

constexpr int kHeapBlockLimit = 32 * 1024 * 1024; // the largest the C library accepts
// Enough for the buffers of a large render; beyond it freed memory goes back.
constexpr int kHeapKeepLimit = 128 * 1024 * 1024;
// Free heap memory up to this stays when a render is done: the next render
// of the object (an edit) takes it up again, where pages handed back were
// faulted in afresh, a third of an edit's time on a virtual machine. A
// decorated object of poster size leaves 130 to 190 MB free between its
// renders: with 128 MB nearly every edit handed it all back.
constexpr size_t kHeapHeldFreeBytes = size_t(256) << 20;
// The C library's own limit on blocks mapped on their own at once.
constexpr int kDefaultMappedBlocks = 65536;
// The large page size of x86-64, and the smallest block worth advising.
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
constexpr size_t kAdviseFromBytes = size_t(4) << 20;

// Scopes of HeapServesEveryBlock alive now.
std::mutex g_heapOnlyMutex;
int g_heapOnlyScopes = 0;

#if defined(__GLIBC__) && defined(__linux__)

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kLargePageHeap = "glibc.malloc.hugetlb";

// Whether the running C library knows the large-page tunable (2.35 on).
bool libraryHasLargePageHeap()
{
    int major = 0;
    int minor = 0;
    const std::string version = gnu_get_libc_version();
    if (std::sscanf(version.c_str(), "%d.%d", &major, &minor) != 2)
        return false;
    return major > 2 || (major == 2 && minor >= 35);
}

// Whether the system gives large pages to a block that asks for them.
bool systemGivesLargePages()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    return std::getline(setting, modes) && modes.find("[never]") == std::string::npos;
}

// The file this program runs from; empty when it is gone (rebuilt or
// deleted while the program runs).
std::string ownPath()
{
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return std::string();
    path.resize(static_cast<size_t>(length));
    if (access(path.c_str(), X_OK) != 0)
        return std::string();
    return path;
}

// This program's arguments as it was started with them.
std::vector<std::string> ownArguments()
{
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::string> arguments;
    for (size_t at = 0; at < all.size();) {
        const size_t end = all.find('\0', at);
        arguments.push_back(all.substr(at, end - at));
        at = end == std::string::npos ? all.size() : end + 1;
    }
    return arguments;
}

#endif

} // namespace

namespace qm {

void restartWithLargePageHeap()
{
#if defined(__GLIBC__) && defined(__linux__)
    const char* tunables = std::getenv(kTunables);
    if ((tunables && std::strstr(tunables, kLargePageHeap)) || !libraryHasLargePageHeap() || !systemGivesLargePages())
        return;
    std::vector<std::string> arguments = ownArguments();
    if (arguments.empty())
        return;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string before = tunables ? tunables : "";
    const std::string wanted = std::string(kLargePageHeap) + "=1";
    if (setenv(kTunables, before.empty() ? wanted.c_str() : (before + ":" + wanted).c_str(), 1) != 0)
        return;
    // By its own path, not through /proc/self/exe: the process takes the
    // name of the file it runs, and the program's stays what ps and pkill
    // know.
    if (const std::string path = ownPath(); !path.empty())
        execv(path.c_str(), argv.data());
    // Still here: the program goes on as it is, its environment as it was.
    if (tunables)
        setenv(kTunables, before.c_str(), 1);
    else
        unsetenv(kTunables);
#endif
}

void keepLargeBlocksInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kHeapBlockLimit);
    mallopt(M_TRIM_THRESHOLD, kHeapKeepLimit);
#endif
}

void releaseFreeHeap()
{
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    if (heap.fordblks > kHeapHeldFreeBytes)
        malloc_trim(0);
#endif
}

HeapServesEveryBlock::HeapServesEveryBlock()
{
    const std::lock_guard lock(g_heapOnlyMutex);
#if defined(__GLIBC__)
    if (g_heapOnlyScopes == 0)
        mallopt(M_MMAP_MAX, 0);
#endif
    ++g_heapOnlyScopes;
}

HeapServesEveryBlock::~HeapServesEveryBlock()
{
    const std::lock_guard lock(g_heapOnlyMutex);
    --g_heapOnlyScopes;
#if defined(__GLIBC__)
    if (g_heapOnlyScopes == 0)
        mallopt(M_MMAP_MAX, kDefaultMappedBlocks);
#endif
}

void adviseLargePages(void* p, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!p || bytes < kAdviseFromBytes)
        return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

} // namespace qm
