#pragma once

#include <functional>

namespace qm {

// Runs `onTerminate` on the UI thread, from the event loop, each time the
// process receives SIGTERM (a session ending, `kill`), so that the program
// can close as if the user had closed it. While a nested loop runs (a modal
// dialog, a mouse session) it waits until that has ended, as a user's close
// would. Call once, on the UI thread, after the application object exists.
void WatchTerminateSignal(std::function<void()> onTerminate);
// Ends the watch (the program calls it on its way out); SIGTERM takes its
// default action again.
void UnwatchTerminateSignal();

} // namespace qm
