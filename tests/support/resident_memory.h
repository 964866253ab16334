#pragma once
// The peak of this process's resident size over a scope, above what was
// resident when it began: for tests that a step holds a picture once rather
// than several copies of it. The sanitizers' allocators keep freed blocks and
// shadow memory of their own, so the figures mean nothing there:
// residentMemoryMeasuredHere() says whether they can be trusted.

#include "platform/process_memory.h"

namespace qm::test {

// False under a sanitizer, whose allocator keeps what the program frees.
inline bool residentMemoryMeasuredHere()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#else
    return peakResidentBytes() > 0;
#endif
}

class ResidentPeak
{
public:
    ResidentPeak() : m_start(residentBytes()) { restartPeakResident(); }

    // The peak resident size since the start, above what was resident then.
    double growth() const { return peakResidentBytes() - m_start; }
    // The resident size now, above the start.
    double residentGrowth() const { return residentBytes() - m_start; }

private:
    double m_start;
};

} // namespace qm::test
