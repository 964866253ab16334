#include "platform/file_watch_event_wx.h"

namespace qm {

wxDEFINE_EVENT(EVT_FILE_WATCH_NOTIFY, wxThreadEvent);

void InstallFileWatchEvents(wxEvtHandler* mainFrame)
{
    SetFileWatchNotifier([](FileWatchWindow window, const std::string& path, int32_t value) {
        auto* handler = static_cast<wxEvtHandler*>(window);
        if (!handler)
            return;
        auto* event = new wxThreadEvent(EVT_FILE_WATCH_NOTIFY);
        // wxThreadEvent copies its string deeply, so the text crosses threads safely.
        event->SetString(wxString::FromUTF8(path));
        event->SetInt(value);
        wxQueueEvent(handler, event);
    });
    SetFileWatchMainWindow(fileWatchWindowOf(mainFrame));
}

} // namespace qm
