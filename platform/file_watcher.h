#pragma once
// Notices when picture files in use are edited by another program. Every
// registered file's folder is watched by one low-priority thread; when a
// file's last-write time changes, the registrant hears of it through the
// installed notifier (the GUI installs one that queues a "FileWatchNotify"
// event to the main frame, platform/file_watch_event_wx.h).
//
// Threads: registration and stopping happen on the UI thread, the reports
// come from the watcher thread. The shared state sits behind one lock that
// the thread holds only between a wake-up and its next wait; it never holds
// it while calling the notifier.

#include <cstdint>
#include <functional>
#include <string>

namespace qm {

// Name of the notification the main frame receives.
inline constexpr const char* kFileWatchNotifyName = "FileWatchNotify";

// Stands in for the window handle a registrant gives: the notifier receives
// it back unchanged.
using FileWatchWindow = void*;

// Called on the watcher thread with a copy of the registered path and the
// registrant's value. It must return quickly and must not call back into the
// watcher's stop.
using FileWatchNotifier = std::function<void(FileWatchWindow window, const std::string& path, int32_t value)>;

// Replaces the notifier; an empty function drops reports.
void SetFileWatchNotifier(FileWatchNotifier notifier);
// The window the picture cache registers its files for (the main frame).
void SetFileWatchMainWindow(FileWatchWindow window);
FileWatchWindow GetFileWatchMainWindow();

bool IsFileWatchEnabled();
bool IsFileWatcherRunning();
// Watch records and watched folders held now (cleared when the thread stops).
size_t fileWatchRecordCount();
size_t fileWatchFolderCount();

} // namespace qm

// Turns registration on for the rest of the process.
void EnableFileWatch();
// Registers a path once (later calls with the same path do nothing) and
// starts the thread. A path ending in '/' (or '\') names a folder, which is
// reported on every change inside it. Files whose time cannot be read are not
// registered. Nothing happens before EnableFileWatch.
void WatchFile(const std::string& path, qm::FileWatchWindow window, int32_t value);
// Starts the thread unless it runs.
void StartFileWatcher();
// Asks the thread to stop, wakes it and waits for it; returns at once when no
// thread runs. The thread drops every record and folder on its way out; the
// paths registered so far stay refused.
void StopFileWatcher();
// The thread body.
void FileWatchThreadProc();

// The file's last-write time in nanoseconds since the epoch; false when it
// cannot be opened or queried.
bool GetLastWriteTime(const std::string& path, int64_t& time);
// The path up to and including its last '/' or '\'; "" when it has none.
std::string GetFolderOfPath(const std::string& path);
// True when the path ends with '/' or '\'.
bool IsFolderPath(const std::string& path);
