/*
 * Delays each preview through the editor's event queue, so that a burst of changes reaches the
 * page as one event; the run number decides whether it still counts.
 */
#include "ui/light/editor_preview_wx.h"

#include "ui/light/light_ids.h"

namespace qm {

wxDEFINE_EVENT(EVT_EDITOR_PREVIEW, wxCommandEvent);

void WatchedWindow::OnObjectDestroy()
{
    wxWeakRef<wxWindow>::OnObjectDestroy();
    if (m_onGone)
        m_onGone();
}

void EditorPreview::Post()
{
    if (m_pending || !m_target)
        return;
    m_pending = true;
    m_poster.CallAfter([this, run = m_run] { deliver(run); });
}

void EditorPreview::deliver(unsigned run)
{
    if (run != m_run)
        return;
    // Cleared before the page's handler runs, so a change made there can queue the next preview.
    m_pending = false;
    wxWindow* page = m_target.get();
    if (!m_open || !page)
        return;
    wxCommandEvent event(EVT_EDITOR_PREVIEW, kEditorPreviewMessage);
    event.SetEventObject(page);
    ++m_delivered;
    page->GetEventHandler()->ProcessEvent(event);
}

} // namespace qm
