#pragma once
// The peak of this process's resident size over a scope, above what was
// resident when it began: for tests that a step holds a picture once rather
// than several copies of it. The sanitizers' allocators keep freed blocks and
// shadow memory of their own, so the figures mean nothing there:
// residentMemoryMeasuredHere() says whether they can be trusted.

#include "platform/process_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qm::test {

// From here on, blocks of a megabyte and more come from the system and go
// back to it when freed, and the heap gives back what it holds free now: the
// resident size follows what the process holds, not what its heap keeps for
// later (glibc raises its thresholds as large blocks come and go, after
// which a freed picture stays resident and the next one reuses it unseen).
inline void residentFollowsWhatIsHeld()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
    malloc_trim(0);
#endif
}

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
    ResidentPeak() : m_start((residentFollowsWhatIsHeld(), residentBytes())) { restartPeakResident(); }

    // The peak resident size since the start, above what was resident then.
    double growth() const { return peakResidentBytes() - m_start; }
    // The resident size now, above the start.
    double residentGrowth() const { return residentBytes() - m_start; }

private:
    double m_start;
};

} // namespace qm::test
