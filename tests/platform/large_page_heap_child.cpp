// Started by large_page_heap_test.cpp: restarts as the program does, then
// prints what its process began with and what it hands on to children.
#include "platform/large_page_heap.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int, char** argv)
{
    qm::restartWithLargePageHeap(argv);
    std::ifstream in("/proc/self/environ", std::ios::binary);
    const std::string start((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const char* now = std::getenv("GLIBC_TUNABLES");
    std::printf("began_asking=%d\n", start.find("glibc.malloc.hugetlb=1") != std::string::npos ? 1 : 0);
    std::printf("hands_on=%s\n", now ? now : "(unset)");
    std::printf("marker_left=%d\n", std::getenv("QM_TUNABLES_BEFORE") ? 1 : 0);
    // The process keeps the name of its file (the first 15 characters).
    std::ifstream commFile("/proc/self/comm");
    std::string comm;
    std::getline(commFile, comm);
    std::printf("name=%s\n", comm.c_str());
    return 0;
}
