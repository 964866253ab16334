#pragma once
// The scheduling priority of the calling thread. Background work that a user
// waits on only loosely (the filters' preview worker) runs below normal so
// that the windows stay responsive; when it is told to finish it asks to go
// back to normal so that the user does not wait for it longer than needed.

namespace qm {

enum class ThreadPriority
{
    BelowNormal,
    Normal,
};

// Best effort: a priority the system refuses (an unprivileged thread cannot
// raise its priority past where it started) leaves the thread as it is.
void setCurrentThreadPriority(ThreadPriority priority);

} // namespace qm
