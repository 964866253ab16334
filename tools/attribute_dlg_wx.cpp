/*
 * Builds the palette's attribute window and carries changes both ways between its pages and the
 * scene's selected object. Going in, a scene code that m_view listens for runs OnSceneChanged,
 * which fills the pages from the selection. Going out, a page's notification reaches one of the
 * On...Edited handlers, which looks the selection up afresh, applies the edit and announces it
 * through the same view. Create must succeed before any of this works, and only then can the rest
 * of the program find the window.
 */
#include "tools/attribute_dlg_wx.h"

#include "scene/objects/graph_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "tools/attribute_ids.h"
#include "tools/object_attribute_edits.h"
#include "tools/transform_page_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_paint_wx.h"

namespace {

// Set as the last act of a successful Create and cleared by the destructor. It does not own the
// window.
CAttributeDlg* g_attributeDlg = nullptr;

} // namespace

namespace qm {

CAttributeDlg* GetAttributeDlg()
{
    return g_attributeDlg;
}

} // namespace qm

CToolOptionHostPage::CToolOptionHostPage() : COptionPage(qm::kToolOptionHostTemplate) {}

CAttributeDlg::CAttributeDlg() = default;

CAttributeDlg::~CAttributeDlg()
{
    // Only the registered window clears the pointer: one whose Create failed, or that a later
    // window replaced, must not unregister the current one.
    if (g_attributeDlg == this)
        g_attributeDlg = nullptr;
}

namespace {
// Appends in place: a braced temporary moved into the list trips GCC 12's
// -Warray-bounds on the string's short buffer (a false alarm) when the
// standard headers come precompiled.
void addPageTo(std::vector<CAttributePageEntry>& pages, const char* title, int index, COptionPage* page)
{
    // The reference holds only until the vector grows again, so the entry is filled at once.
    CAttributePageEntry& entry = pages.emplace_back();
    entry.m_title = title;
    entry.m_index = index;
    entry.m_page = page;
}
} // namespace

bool CAttributeDlg::Create(wxWindow* parent, CScene& scene)
{
    if (!wxPanel::Create(parent, qm::kAttributeDlgTemplate, wxDefaultPosition, wxDefaultSize,
                         wxTAB_TRAVERSAL | wxBORDER_NONE))
        return false;
    SetBackgroundColour(qm::ControlFaceColour());
    SetSize(ConvertDialogToPixels(wxSize(qm::kAttributeDlgWidthDu, qm::kAttributeDlgHeightDu)));

    m_hostPage = new CToolOptionHostPage;
    if (!m_hostPage->Create(this))
        return false;
    addPageTo(m_pages, qm::kToolOptionPageTitle, qm::kToolOptionPage, m_hostPage);
    m_transformPage = new CTransformPage;
    if (!m_transformPage->Create(this, scene))
        return false;
    addPageTo(m_pages, qm::kTransformPageTitle, qm::kTransformPage, m_transformPage);
    LayoutPages();

    // The codes and the callback are set before Attach, so the view is never linked to the scene
    // half configured. The pages are already in m_pages, which OnSceneChanged walks.
    m_view.m_codes = {qm::kNotifyUnused, qm::kNotifyObjects, qm::kNotifyEditing};
    m_view.SetRefreshCallback([this] { OnSceneChanged(); });
    m_view.Attach(&scene);
    // The index is still 3 here unless ShowPage ran earlier; no entry has that index, so both
    // pages start hidden.
    ShowPage(m_currentPage);

    Bind(qm::NotifyEvent(qm::kNotifyWarpEdited), &CAttributeDlg::OnWarpEdited, this);
    Bind(qm::NotifyEvent(qm::kNotifyTransformEdited), &CAttributeDlg::OnTransformEdited, this);
    Bind(qm::NotifyEvent(qm::kNotifyTransparencyEdited), &CAttributeDlg::OnTransparencyEdited, this);
    Bind(wxEVT_SIZE, &CAttributeDlg::OnSize, this);
    g_attributeDlg = this;
    return true;
}

void CAttributeDlg::ShowPage(int index)
{
    m_currentPage = index;
    // The page takes the focus only from a page of this window: a tool
    // picked on the canvas (a double click) or in the palette leaves the
    // keys where the user is, not in the new page's first field.
    wxWindow* focus = FindFocus();
    // Worked out before the loop, because hiding the page that holds the focus can move the focus
    // elsewhere.
    const bool focusHere = focus && (focus == this || IsDescendant(focus));
    for (const CAttributePageEntry& entry : m_pages) {
        const bool show = entry.m_index == index;
        entry.m_page->Show(show);
        if (show && focusHere)
            entry.m_page->SetFocus();
    }
}

// Null both without a scene and without a selection, so a handler that got an object may
// dereference GetScene().
CGraphObject* CAttributeDlg::selected() const
{
    CScene* scene = m_view.GetScene();
    return scene ? scene->GetSelectedObject() : nullptr;
}

void CAttributeDlg::OnObjectEdited(int code)
{
    CGraphObject* object = selected();
    if (!object)
        return;
    object->Invalidate(1);
    m_view.NotifyOthers(code);
}

void CAttributeDlg::OnSceneChanged()
{
    // Null is passed on when nothing is selected, so each page's UpdateFromObject has to accept
    // it.
    CGraphObject* object = selected();
    for (const CAttributePageEntry& entry : m_pages)
        entry.m_page->UpdateFromObject(object);
}

void CAttributeDlg::OnWarpEdited(qm::ControlNotifyEvent&)
{
    CGraphObject* object = selected();
    if (!object)
        return;
    qm::RefreshEditedObject(*m_view.GetScene(), *object);
    OnObjectEdited(qm::kNotifyEditing);
}

void CAttributeDlg::OnTransformEdited(qm::ControlNotifyEvent& event)
{
    CGraphObject* object = selected();
    // The cast is unchecked: whoever sends this code must attach a CObjectTransform. A null
    // payload is ignored.
    const auto* transform = static_cast<const CObjectTransform*>(event.GetPayload());
    if (!object || !transform)
        return;
    qm::EditObjectTransform(*m_view.GetScene(), *object, *transform);
    // Announced without invalidating: the pixels stay as rendered.
    m_view.NotifyOthers(qm::kNotifyEditing);
    m_view.GetScene()->ShowObjectGeometry(object);
}

void CAttributeDlg::OnTransparencyEdited(qm::ControlNotifyEvent& event)
{
    CGraphObject* object = selected();
    // RecordByte(0) needs at least one byte, so an empty record is dropped first.
    if (!object || event.GetRecord().empty())
        return;
    qm::EditObjectTransparency(*m_view.GetScene(), *object, event.RecordByte(0));
    m_view.NotifyOthers(qm::kNotifyEditing);
}

void CAttributeDlg::OnSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_hostPage)
        LayoutPages();
}

void CAttributeDlg::LayoutPages()
{
    // The pages lie exactly on top of each other; ShowPage decides which one is seen.
    for (const CAttributePageEntry& entry : m_pages)
        entry.m_page->SetSize(wxRect(wxPoint(0, 0), GetClientSize()));
}
