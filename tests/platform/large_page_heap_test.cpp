#include "platform/large_page_heap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string runChild(const std::string& environment)
{
    const std::string command = "env -u GLIBC_TUNABLES -u LD_PRELOAD " + environment + " " QM_HEAP_CHILD;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST(LargePageHeap, TheProgramAsksForLargePagesAndHandsItsEnvironmentOnAsItWas)
{
    if (!qm::largePageHeapHelps())
        GTEST_SKIP() << "no restart here: large pages for all memory or none, or a sanitizer's heap";
    struct Case
    {
        std::string environment;
        std::string expected;
    };
    const Case cases[] = {
        // Restarted once with the tunable; children get no tunables.
        {"", "began_asking=1\nhands_on=(unset)\nmarker_left=0\nname=qm_large_page_h\n"},
        // Others' tunables are kept, for this process and its children.
        {"GLIBC_TUNABLES=glibc.malloc.arena_max=2", "began_asking=1\nhands_on=glibc.malloc.arena_max=2\nmarker_left=0\nname=qm_large_page_h\n"},
        {"GLIBC_TUNABLES=", "began_asking=1\nhands_on=\nmarker_left=0\nname=qm_large_page_h\n"},
        // The user's own choice stands.
        {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0", "began_asking=0\nhands_on=glibc.malloc.hugetlb=0\nmarker_left=0\nname=qm_large_page_h\n"},
        // A memory tool loaded ahead has its own heap: no restart.
        {"LD_PRELOAD=libm.so.6", "began_asking=0\nhands_on=(unset)\nmarker_left=0\nname=qm_large_page_h\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runChild(c.environment), c.expected) << c.environment;
}

} // namespace
