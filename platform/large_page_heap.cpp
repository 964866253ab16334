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

bool sanitizerBuild()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// "always [madvise] never": only the middle setting needs the heap to ask.
bool largePagesOnlyWhenAsked()
{
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string setting;
    std::getline(in, setting);
    return setting.find("[madvise]") != std::string::npos;
}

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

void restartWithLargePageHeap(char** argv)
{
#if defined(__GLIBC__) && defined(__linux__)
    if (const char* before = std::getenv(kBefore)) {
        putTunablesBack(before);
        return;
    }
    const char* tunables = std::getenv(kTunables);
    if (sanitizerBuild() || std::getenv("LD_PRELOAD") || !argv || !argv[0] ||
        (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) || !largePagesOnlyWhenAsked())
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
