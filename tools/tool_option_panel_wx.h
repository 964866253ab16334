#pragma once
// The option panels of the tools. COptionPage is the base of every option
// page: a child window with a scene view of its own (a page that follows
// the selected object attaches it and re-reads the object when told).
// CToolOptionPanel is the base of the brush-based paint tools' panels: it
// holds a working copy of the tool's brush, shows it in a live preview, and
// moves its fields to and from the controls (UpdateData). Changes go back
// to the tool through the tool manager (ApplyToolOptions), which has the
// current tool read the panel (Refresh).

#include "render/brushes/paint_brush.h"
#include "scene/scene_view.h"

#include <wx/panel.h>

#include <cstdint>

class CGraphObject;
class CToolManager;

namespace qm {
struct DataExchange;
} // namespace qm

class COptionPage : public wxPanel
{
public:
    explicit COptionPage(int pageId) : m_pageId(pageId) {}

    bool Create(wxWindow* parent);
    int GetPageId() const { return m_pageId; }
    CSceneView& GetSceneView() { return m_view; }

    // The selected object (or null) after a notification the page listens to.
    virtual void UpdateFromObject(CGraphObject* selected) { (void)selected; }
    // The scene view's callback: the scene's selected object to UpdateFromObject.
    void OnSceneChanged();

    // Members to controls (save false) or controls to members (save true).
    void UpdateData(bool save);

protected:
    // The page's list of exchanges, run both ways by UpdateData.
    virtual void DoDataExchange(qm::DataExchange& dx) { (void)dx; }

private:
    int m_pageId;
    CSceneView m_view;
};

class CToolOptionPanel : public COptionPage
{
public:
    // The brush is a default brush; the line flag 0.
    explicit CToolOptionPanel(int templateId) : COptionPage(templateId) {}

    using COptionPage::Show;
    // The tool's brush, copied whole into the panel's brush, shown in the
    // preview and moved into the controls.
    void Show(const CPaintBrush& brush);
    // The controls moved into the fields: the panel's brush.
    const CPaintBrush& Refresh();
    const CPaintBrush& GetBrush() const { return m_brush; }

    // Where changes go: the tool manager's ApplyToolOptions; unset, nowhere.
    void SetToolManager(CToolManager* tools) { m_tools = tools; }
    // The preview window (107); null before the controls exist.
    wxWindow* GetPreview() const { return m_preview; }

    // A brush picked in the brush library: its shape settings, curves,
    // texture references and name, the panel's colour kept; then shown and
    // given to the tool.
    void TakePickedBrush(const CPaintBrush& picked);

    int32_t m_lineFlag = 0;

protected:
    // Makes the preview at the rectangle (dialog units).
    void CreatePreview(const wxRect& rectDu);
    // The preview shows the panel's brush again.
    void UpdatePreview();
    // A control changed: controls to fields, the preview, the tool.
    void CommitChange();
    void ApplyToolOptions();

    CPaintBrush m_brush;

private:
    wxWindow* m_preview = nullptr;
    CToolManager* m_tools = nullptr;
};

namespace qm {
// The brush preview of the option panels: the brush's tip in black on
// white, reduced (with its factor written) when it does not fit.
wxWindow* CreateBrushPreview(wxWindow* parent, int id, const wxRect& rect);
void SetPreviewBrush(wxWindow* preview, const CPaintBrush& brush);
} // namespace qm
