#include "platform/terminate_signal_wx.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace qm {
namespace {

// The classic self-pipe: the signal handler only writes a byte (which is safe
// in a handler); the event loop sees the pipe readable and runs the callback.
int g_wakeWrite = -1;
int g_wakeRead = -1;
// The event loop's watch on the pipe and what it calls, until the watch ends.
wxEventLoopSource* g_wakeSource = nullptr;
wxEventLoopSourceHandler* g_wakeHandler = nullptr;

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(g_wakeWrite, &byte, 1);
}

// Whether the event loop running is the program's own: not a modal
// dialog's or a mouse session's nested inside it, whose caller still works
// on the windows a close would take away.
bool inOutermostLoop()
{
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return !active || !wxTheApp || active == wxTheApp->GetMainLoop();
}

class TerminatePipeHandler : public wxEventLoopSourceHandler
{
public:
    TerminatePipeHandler(int readEnd, std::function<void()> onTerminate)
        : m_readEnd(readEnd), m_onTerminate(std::move(onTerminate))
    {
        if (wxTheApp)
            wxTheApp->Bind(wxEVT_IDLE, &TerminatePipeHandler::onIdle, this);
    }
    ~TerminatePipeHandler() override
    {
        if (wxTheApp)
            wxTheApp->Unbind(wxEVT_IDLE, &TerminatePipeHandler::onIdle, this);
    }

    void OnReadWaiting() override
    {
        char bytes[64];
        while (read(m_readEnd, bytes, sizeof bytes) > 0) {
        }
        // As a user cannot close the program while a dialog holds it, the
        // request waits until the nested loops have ended.
        m_pending = true;
        runIfOutermost();
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    void onIdle(wxIdleEvent& event)
    {
        event.Skip();
        runIfOutermost();
    }

    void runIfOutermost()
    {
        if (!m_pending || !inOutermostLoop())
            return;
        m_pending = false;
        m_onTerminate();
        // Closing a window deletes it at the next idle time; with no other
        // input arriving, idle time must be asked for.
        wxWakeUpIdle();
    }

    int m_readEnd;
    std::function<void()> m_onTerminate;
    bool m_pending = false;
};

} // namespace

void WatchTerminateSignal(std::function<void()> onTerminate)
{
    if (g_wakeWrite >= 0)
        return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_wakeWrite = ends[1];
    g_wakeRead = ends[0];
    g_wakeHandler = new TerminatePipeHandler(ends[0], std::move(onTerminate));
    g_wakeSource = wxEventLoopBase::AddSourceForFD(ends[0], g_wakeHandler, wxEVENT_SOURCE_INPUT);
    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

void UnwatchTerminateSignal()
{
    if (g_wakeWrite < 0)
        return;
    // From here a SIGTERM ends the process at once, as by default.
    signal(SIGTERM, SIG_DFL);
    delete g_wakeSource;
    g_wakeSource = nullptr;
    delete g_wakeHandler;
    g_wakeHandler = nullptr;
    close(g_wakeRead);
    close(g_wakeWrite);
    g_wakeRead = -1;
    g_wakeWrite = -1;
}

} // namespace qm
