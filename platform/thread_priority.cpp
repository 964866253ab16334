#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace qm {
namespace {

// Nice value of a thread that runs below normal.
constexpr int kBelowNormalNice = 5;

} // namespace

void setCurrentThreadPriority(ThreadPriority priority)
{
    // On Linux the nice value belongs to the thread (its task id).
    const int nice = priority == ThreadPriority::BelowNormal ? kBelowNormalNice : 0;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice);
}

} // namespace qm
