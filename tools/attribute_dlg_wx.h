#pragma once
// The palette's attribute window: a borderless child of the "Tool" palette
// under its buttons, holding two pages of which one shows at a time: page 0
// "Tool Option" (CToolOptionHostPage, where the current tool makes its
// option panel) and page 1 "Set Transform and Alpha Attribute"
// (CTransformPage). It listens to the scene's codes 5, 4 and 7, refreshing
// every page from the selected object, and turns the pages' notifications
// into edits of the selected object (100 warp points, 505 transform, 506
// transparency), each announced to the other views with code 7.
//
// Windows that must keep the user out of it while they run (the Eye &
// Light and shadow-cast dialogs) find it with qm::GetAttributeDlg() and
// hold it off with a qm::WindowDisabler:
//
//     qm::WindowDisabler off(qm::GetAttributeDlg());   // null: nothing held

#include "scene/scene_view.h"
#include "tools/tool_option_panel_wx.h"

#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

class CScene;
class CTransformPage;

namespace qm {
class ControlNotifyEvent;
} // namespace qm

// The "Tool Option" page: the place of the tools' option panels.
class CToolOptionHostPage : public COptionPage
{
public:
    CToolOptionHostPage();
};

struct CAttributePageEntry
{
    std::string m_title;
    int m_index = 0;
    COptionPage* m_page = nullptr; // a child window of the attribute window
};

class CAttributeDlg : public wxPanel
{
public:
    // No page visible (index 3) until ShowPage.
    CAttributeDlg();
    // Stops being the program's attribute window; the pages go with the
    // window.
    ~CAttributeDlg() override;

    // Makes the window and both pages as children of parent, listening to
    // the scene's codes 5, 4 and 7; registers it as the program's attribute
    // window. The scene must outlive the window.
    bool Create(wxWindow* parent, CScene& scene);

    // Shows the page at that index and hides the others; an index that
    // names no page hides all.
    void ShowPage(int index);
    int GetCurrentPage() const { return m_currentPage; }

    // Every page over the whole client area.
    void LayoutPages();

    // An attribute of the selected object changed: it is invalidated and
    // the code goes to every other view. Nothing without a selected object.
    virtual void OnObjectEdited(int code);
    // Codes 4, 5 and 7: every page, in order, takes the selected object.
    void OnSceneChanged();

    const std::vector<CAttributePageEntry>& GetPages() const { return m_pages; }
    CToolOptionHostPage* GetHostPage() const { return m_hostPage; }
    CTransformPage* GetTransformPage() const { return m_transformPage; }
    CSceneView& GetSceneView() { return m_view; }

private:
    CGraphObject* selected() const;
    void OnWarpEdited(qm::ControlNotifyEvent& event);
    void OnTransformEdited(qm::ControlNotifyEvent& event);
    void OnTransparencyEdited(qm::ControlNotifyEvent& event);
    void OnSize(wxSizeEvent& event);

    CSceneView m_view;
    std::vector<CAttributePageEntry> m_pages;
    CToolOptionHostPage* m_hostPage = nullptr;
    CTransformPage* m_transformPage = nullptr;
    int m_currentPage = 3;
};

namespace qm {
// The program's attribute window while it exists; null otherwise.
CAttributeDlg* GetAttributeDlg();
} // namespace qm
