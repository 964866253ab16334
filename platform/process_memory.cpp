#include "platform/process_memory.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// One figure of /proc/self/status (given in kB there) in bytes; -1 when the
// line is missing.
double statusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::atof(line.c_str() + n + 1) * 1024.0;
    return -1.0;
}

} // namespace

namespace qm {

double residentBytes()
{
    return statusBytes("VmRSS");
}

double peakResidentBytes()
{
    return statusBytes("VmHWM");
}

void restartPeakResident()
{
    // 5: the peak resident size becomes the present one (Linux 4.0 on).
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace qm
