#pragma once
// Delivery of file watcher reports to the main frame: each report becomes a
// "FileWatchNotify" thread event queued to the registering handler, carrying
// a copy of the path (GetString) and the registered value (GetInt).

#include "platform/file_watcher.h"

#include <wx/event.h>

namespace qm {

wxDECLARE_EVENT(EVT_FILE_WATCH_NOTIFY, wxThreadEvent);

// The handle WatchFile takes for a handler.
inline FileWatchWindow fileWatchWindowOf(wxEvtHandler* handler)
{
    return static_cast<FileWatchWindow>(handler);
}

// Makes reports arrive as EVT_FILE_WATCH_NOTIFY events and registers the main
// frame as the handler the picture cache watches for. The frame stops the
// watcher (StopFileWatcher) before it is destroyed.
void InstallFileWatchEvents(wxEvtHandler* mainFrame);

} // namespace qm
