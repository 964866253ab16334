#pragma once
// The option panels of the tools. COptionPage is the base of every option
// page: a child window with a scene view of its own (a page that follows
// the selected object attaches it and re-reads the object when told).
// CToolOptionPanel is the base of the brush-based paint tools' panels: it
// holds a working copy of the tool's brush, shows it in a live preview
// ("BrushDrawCtrl" 107), opens the brush editor from it, and moves its
// fields to and from the controls (UpdateData). Changes go back to the tool
// through the tool manager (ApplyToolOptions), which has the current tool
// read the panel (Refresh).

#include "render/brushes/paint_brush.h"
#include "scene/scene_view.h"

#include <wx/panel.h>

#include <cstdint>
#include <functional>

class CBrushDrawCtrl;
class CEditCtrl;
class CGraphObject;
class CToolManager;

namespace qm {
struct DataExchange;

// A numeric field ("EditCtrl" with the popup slider) of a page: its range,
// display format (width, decimals) and step, as pages set them up.
struct NumericField
{
    int id;
    double minimum;
    double maximum;
    int width;
    int decimals;
    double step;
};
// The field made on the parent at rect (pixels); null when it cannot be.
CEditCtrl* CreateNumericField(wxWindow* parent, const NumericField& field, const wxRect& rect);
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
    // A panel that goes stops receiving picked brushes.
    ~CToolOptionPanel() override;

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
    CBrushDrawCtrl* GetPreview() const { return m_preview; }

    // A brush picked in the brush library: its shape settings, curves,
    // texture references and name, the panel's colour kept; then shown and
    // given to the tool.
    void TakePickedBrush(const CPaintBrush& picked);

    // The brush editor on a copy of the panel's brush (command 1253 and the
    // preview's edit request): after OK the panel takes the edited settings
    // (its colour stays), the style falls back to "Paint Brush" unless the
    // panel keeps the editor's style, and the tool gets the brush.
    void OnBrushChooser();
    // How the editor is run: qm::EditBrushModal unless a test puts its own.
    using BrushEditor = std::function<bool(wxWindow* parent, CPaintBrush& brush)>;
    void SetBrushEditor(BrushEditor editor) { m_editor = std::move(editor); }

    int32_t m_lineFlag = 0;

protected:
    // Makes the preview at the rectangle (dialog units) and binds the
    // editor's command and request.
    void CreatePreview(const wxRect& rectDu);
    // The brush tool's panel keeps the style chosen in the editor; the
    // other paint tools paint with "Paint Brush".
    virtual bool KeepsEditorStyle() const { return false; }
    // The preview shows the panel's brush again.
    void UpdatePreview();
    // A control changed: controls to fields, the preview, the tool.
    void CommitChange();
    void ApplyToolOptions();

    CPaintBrush m_brush;

private:
    CBrushDrawCtrl* m_preview = nullptr;
    CToolManager* m_tools = nullptr;
    BrushEditor m_editor;
};
