#pragma once
// The target page of a style editor and the previews it gets.
//
// A target page is any window that binds qm::EVT_EDITOR_PREVIEW: after every
// change the editor posts one preview, and the page reads the editor's
// current values (GetLights, GetCastPoint) into the object it edits:
//
//     page->Bind(qm::EVT_EDITOR_PREVIEW, [&](wxCommandEvent&) {
//         GetEyeLightDlg()->GetLights(lights, eye);
//         ...apply to the object and render it...
//     });
//     editor->SetTargetPage(page);
//
// The editor holds the page weakly: a page destroyed while the editor runs
// simply stops getting previews (and ends a semi-modal run, see
// CEyeLightDlg). At most one preview waits at a time, and one that comes
// due after the run ended is dropped: it would otherwise overwrite what the
// page restored on Cancel.

#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <functional>

namespace qm {

// The preview event (its id is kEditorPreviewMessage).
wxDECLARE_EVENT(EVT_EDITOR_PREVIEW, wxCommandEvent);

// A weak reference to a window that also calls back when the window goes.
class WatchedWindow : public wxWeakRef<wxWindow>
{
public:
    WatchedWindow() = default;
    WatchedWindow(const WatchedWindow&) = delete;
    WatchedWindow& operator=(const WatchedWindow&) = delete;
    WatchedWindow& operator=(wxWindow* window)
    {
        wxWeakRef<wxWindow>::operator=(window);
        return *this;
    }
    // Called once the window is gone (the reference is null by then).
    void SetOnGone(std::function<void()> onGone) { m_onGone = std::move(onGone); }
    void OnObjectDestroy() override;

private:
    std::function<void()> m_onGone;
};

class EditorPreview
{
public:
    // poster: the editor window, whose event queue carries the previews.
    explicit EditorPreview(wxEvtHandler& poster) : m_poster(poster) {}

    void SetTarget(wxWindow* page) { m_target = page; }
    wxWindow* GetTarget() const { return m_target.get(); }
    WatchedWindow& Target() { return m_target; }

    // Previews are delivered only while the run is open.
    void Open()
    {
        m_open = true;
        ++m_run;
        m_pending = false;
    }
    void Close() { m_open = false; }
    bool IsOpen() const { return m_open; }

    // Queues one preview to the target page (nothing when one already
    // waits, or there is no page).
    void Post();
    bool IsPending() const { return m_pending; }
    // Previews handed to a page so far (what the tests count).
    int Delivered() const { return m_delivered; }

private:
    void deliver(unsigned run);

    wxEvtHandler& m_poster;
    WatchedWindow m_target;
    bool m_open = false;
    bool m_pending = false;
    // Which run a waiting preview belongs to: one left from an earlier run
    // is never delivered into the next.
    unsigned m_run = 0;
    int m_delivered = 0;
};

} // namespace qm
