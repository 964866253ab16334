#pragma once
// The curve tool ("Create or edit curve object"). In mode 0 it draws a new
// curve object node by node: each click puts a node, dragging with the
// button held pulls its handles (Ctrl makes a corner), left Shift keeps the
// previous node's height and right Shift its x, and a double click or the
// right button ends the curve. In modes 1 to 3 it edits the selected curve
// object's outline: nodes and curve segments, inserted nodes and
// continuity, or the whole path; each edit is one undo step. A press with no
// curve object selected always draws a new curve.

#include "tools/named_tool.h"

#include <cstdint>

class CCurverObject;

namespace qm {
class ToolContext;
struct SubToolRow;
} // namespace qm

class CCurveTool : public CNamedTool
{
public:
    // The line width comes from the settings file ("Paint"/"Curve", 2).
    CCurveTool(const qm::SubToolRow& row, qm::ToolContext& context);
    // Writes the line width back.
    ~CCurveTool() override;

    // Shows the pen panel; in an edit mode the selected curve's path takes
    // the mode.
    void Activate() override;
    // A fresh pen panel; the closed flag follows the selected object's
    // first sub-path.
    qm::ToolPanel* ShowOptionPanel() override;
    // The panel's values are in the tool's fields; the selected objects'
    // edit frames are prepared again for them.
    void ApplyOptions(CGraphObject* selected) override;
    // Over a selected curve object: a cross on its nodes, handles and (in
    // the edit modes) segments; elsewhere the canvas decides (0).
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
    int OnLButtonDown(const qm::CanvasInput& input) override;

    // 0 create, 1 nodes and segments, 2 insert nodes and continuity, 3 the
    // whole path. A mode other than 0 goes to the selected curve's path.
    void SetEditMode(int mode);

    // Whether new curves are closed; in the edit modes also the edited path's.
    int32_t m_closed = 1;
    int32_t m_editMode = 0;
    // The stroke width of new open curves.
    int32_t m_lineWidth = 2;

private:
    // The selected object when it is a curve ("Curver"), else null.
    CCurverObject* selectedCurve() const;
    // The selected curve's path takes the tool's mode.
    void applyModeToSelected();
    int drawNewCurve(const qm::CanvasInput& input);
    int editCurve(CCurverObject& curve, const qm::CanvasInput& input);

    qm::ToolContext& m_context;
};
