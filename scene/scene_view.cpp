/*
 * Connects a window to a scene and carries the window's placement from run to run. Attach enters
 * the view in the scene's list, and Dispatch runs the owner's refresh for the codes in m_codes.
 * AttachWindow names the placement and applies the saved one; the destructor saves m_placement as
 * it stands then, without asking the window.
 */
#include "scene/scene_view.h"

#include "platform/archive.h"
#include "platform/data_folder.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"

namespace {

// The blob: left, top, right, bottom, visible (little-endian int32 each).
void placementFields(qm::Archive& ar, qm::Rect& r, int32_t& visible)
{
    ar.io(r.left);
    ar.io(r.top);
    ar.io(r.right);
    ar.io(r.bottom);
    ar.io(visible);
}

} // namespace

void CScenePlacement::Save() const
{
    if (m_name.empty())
        return;
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        qm::Rect r = m_rect;
        int32_t visible = m_visible;
        placementFields(ar, r, visible);
        ar.flush();
    }
    WriteDataBlob(m_name, stream.bytes().data(), static_cast<int>(stream.bytes().size()));
}

int CScenePlacement::Load()
{
    // Save makes no exception for kScenePlacementName: its blob is written, but Apply falls back
    // to the default rectangle.
    if (m_name.empty() || m_name == qm::kScenePlacementName)
        return 0;
    std::vector<uint8_t> blob;
    if (!ReadDataBlob(m_name, blob) || blob.size() != static_cast<size_t>(qm::kPlacementBytes))
        return 0;
    qm::MemoryStream stream(std::move(blob));
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    placementFields(ar, m_rect, m_visible);
    return 1;
}

void CScenePlacement::Apply(qm::PlacementWindow& window, const qm::Rect* defaultRect)
{
    if (Load()) {
        // Only the saved corner counts here: left 100 with a window now 300 wide gives right 400,
        // whatever width was saved.
        if (m_keepSize) {
            const qm::Rect now = window.GetScreenRect();
            m_rect.right = m_rect.left + now.width();
            m_rect.bottom = m_rect.top + now.height();
        }
        // A top-level window is placed hidden and then shown by its flag; a
        // child is simply moved.
        if (!window.IsChild())
            window.Show(false);
        window.MoveTo(m_rect);
        window.Show(m_visible != 0);
        return;
    }
    if (defaultRect) {
        window.MoveTo(*defaultRect);
        window.Show(true);
    }
}

CSceneView::CSceneView() = default;

CSceneView::~CSceneView()
{
    // A view that was never attached is in no scene's list; looking for a
    // scene here must never make one.
    if (m_scene)
        m_scene->RemoveView(this);
    m_placement.Save();
}

void CSceneView::Attach(CScene* scene)
{
    if (m_scene && m_scene != scene)
        m_scene->RemoveView(this);
    m_scene = scene;
    if (scene)
        scene->AddView(this);
}

void CSceneView::AttachSecondary(CScene* scene)
{
    // Unlike in Attach, the same scene is left too, since the view may stand in its notified list
    // and has to move to the second.
    if (m_scene)
        m_scene->RemoveView(this);
    m_scene = scene;
    if (scene)
        scene->AddSecondaryView(this);
}

int CSceneView::NotifyOthers(int code)
{
    return m_scene ? m_scene->NotifyViews(this, code) : 0;
}

int CSceneView::Dispatch(int code)
{
    // The wildcard is looked for in m_codes, not in code: a view listening to 3 refreshes for code
    // 5, but one listening to 5 ignores code 3.
    for (int32_t listened : m_codes) {
        if (listened == code || listened == qm::kNotifySettings) {
            OnSceneRefresh();
            return 1;
        }
    }
    return 0;
}

void CSceneView::OnSceneRefresh()
{
    if (m_refresh)
        m_refresh();
}

void CSceneView::SetOffsetAndRefresh(qm::Point offset)
{
    m_scrollX = offset.x;
    m_scrollY = offset.y;
    OnSceneRefresh();
}

CTCItem* CSceneView::GetObjectTreeRoot() const
{
    return m_scene ? m_scene->GetTreeRoot() : nullptr;
}

void CSceneView::AttachWindow(qm::PlacementWindow& window, const qm::Rect* defaultRect, const std::string& name)
{
    const std::string caption = window.GetCaption();
    // The name must be set before Apply, which looks the blob up by it; a window whose caption
    // differs in the next run finds another blob or none.
    m_placement.m_name = caption.empty() ? name : caption;
    m_placement.Apply(window, defaultRect);
}
