#include "platform/large_page_heap.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kLargePages[] = "glibc.malloc.hugetlb=1";
// Set across the restart: "-" when there were no tunables before, else "+"
// and what they were.
constexpr char kBefore[] = "QM_TUNABLES_BEFORE";

void putTunablesBack(const char* before)
{
    if (before[0] == '+')
        setenv(kTunables, before + 1, 1);
    else
        unsetenv(kTunables);
    unsetenv(kBefore);
}

} // namespace

namespace qm {

bool largePageHeapHelps()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer's allocator stands in for the C library's heap.
    return false;
#else
    // "always [madvise] never": only the middle setting needs the heap to ask.
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string setting;
    std::getline(in, setting);
    return setting.find("[madvise]") != std::string::npos;
#endif
}

void restartWithLargePageHeap(char** argv)
{
#if defined(__GLIBC__) && defined(__linux__)
    if (const char* before = std::getenv(kBefore)) {
        putTunablesBack(before);
        return;
    }
    const char* tunables = std::getenv(kTunables);
    if (std::getenv("LD_PRELOAD") || !argv || !argv[0] || (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) ||
        !largePageHeapHelps())
        return;
    const std::string before = tunables ? std::string("+") + tunables : std::string("-");
    const std::string tuned = tunables && *tunables ? std::string(tunables) + ":" + kLargePages : kLargePages;
    if (setenv(kBefore, before.c_str(), 1) != 0 || setenv(kTunables, tuned.c_str(), 1) != 0) {
        putTunablesBack(before.c_str());
        return;
    }
    // The file itself, not /proc/self/exe: the process is named after the
    // file started (what ps, top and pkill show).
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        self[length] = '\0';
        execv(self, argv);
    }
    // Still here: the restart failed (the file replaced since, say); the
    // program runs as it is.
    putTunablesBack(before.c_str());
#else
    (void)argv;
#endif
}

} // namespace qm
