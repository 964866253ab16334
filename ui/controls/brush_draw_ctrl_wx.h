#pragma once
// "BrushDrawCtrl": the preview of a brush (a stamp of it in black on white,
// reduced with its factor written when it does not fit) inside a thin black
// frame, and the user's handle on that brush:
// - a click makes the control's parent the receiver of brushes picked in
//   the brush library (SetBrushTargetWnd);
// - a double click, the small edit button at the bottom right (not with
//   style kBrushDrawStyleNoEditButton) or "Edit" in the context menu ask the
//   owner (else the parent) to open the brush editor: the command
//   notification kBrushEditRequest;
// - the context menu adds the brush to the library, replaces the library's
//   selected brush with it, or shows the library beside the control (each
//   does nothing while no library window exists).
// The control keeps its own copy of the brush; the preview picture is drawn
// again only when the brush or the control's size changes.

#include "render/brushes/paint_brush.h"
#include "ui/controls/custom_control_wx.h"

class CBmpBtnClass;

class CBrushDrawCtrl : public qm::CustomControl
{
public:
    CBrushDrawCtrl() = default;
    ~CBrushDrawCtrl() override;

    bool Create(wxWindow* parent, int id, const wxRect& rect, long style);

    // Copies the brush and repaints at once.
    void SetBrush(const CPaintBrush& brush);
    const CPaintBrush& GetBrush() const { return m_brush; }

    // A command of the context menu or the edit button (kBrushMenu*,
    // kBrushDrawEditButtonId); false for any other number.
    bool RunCommand(int command);
    CBmpBtnClass* GetEditButton() const { return m_editButton; }
    // How many times the preview picture has been drawn (the cache's test).
    int PreviewRenders() const { return m_previewRenders; }

protected:
    void PaintControl(wxDC& dc, const wxSize& size) override;

private:
    void requestEdit();
    void placeEditButton();
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnBrushMessage(qm::ControlMessageEvent& event);

    CPaintBrush m_brush;
    CBmpBtnClass* m_editButton = nullptr;
    wxBitmap m_preview;
    int m_previewRenders = 0;
};
