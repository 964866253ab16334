// Started by heap_restart_test.cpp: counts its starts in its environment,
// asks for the large-page heap, then prints how many times it started, its
// process name, the C library's tunables and its arguments, a line each.
#include "platform/heap_policy.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const char* counted = std::getenv("QM_PROBE_STARTS");
    const int starts = (counted ? std::atoi(counted) : 0) + 1;
    setenv("QM_PROBE_STARTS", std::to_string(starts).c_str(), 1);
    qm::restartWithLargePageHeap();
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    std::printf("%d\n%s\n%s\n", starts, name.c_str(), tunables ? tunables : "(none)");
    for (int i = 1; i < argc; ++i)
        std::printf("[%s]\n", argv[i]);
    return 0;
}
