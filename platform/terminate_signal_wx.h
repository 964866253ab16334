#pragma once

#include <functional>

namespace qm {

// Runs `onTerminate` on the UI thread, from the event loop, each time the
// process receives SIGTERM (a session ending, `kill`), so that the program
// can close as if the user had closed it. Call once, on the UI thread.
void WatchTerminateSignal(std::function<void()> onTerminate);
// Ends the watch (the program calls it on its way out); SIGTERM takes its
// default action again.
void UnwatchTerminateSignal();

} // namespace qm
