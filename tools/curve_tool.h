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
#include <string>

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
    // A fresh pen panel showing the closed flag (the selected object's
    // first sub-path's when it has one), the mode and the line width.
    qm::ToolPanel* ShowOptionPanel() override;
    // The pen panel's closed flag, mode and line width become the tool's;
    // the selected objects' edit frames are prepared again for them.
    void ApplyOptions(CGraphObject* selected) override;
    // Over a selected curve object: a cross on its nodes, handles and (in
    // the edit modes) segments; elsewhere the canvas decides (0).
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
    int OnLButtonDown(const qm::CanvasInput& input) override;

    // 0 create, 1 nodes and segments, 2 insert nodes and continuity, 3 the
    // whole path. The panel shows it; a mode other than 0 goes to the
    // selected curve's path.
    void SetEditMode(int mode);

    // What the pen panel does to the selected curve ("Curver") object.
    // "Close Curve": closes or opens it at once; not an undo step (the
    // panel's toggle undoes it). False without a selected curve.
    bool CloseSelected(int closed);
    // Its closed flag; -1 without a selected curve.
    int SelectedClosed() const;
    // Whether its path can lose its selected nodes; their deletion (one
    // undo step).
    bool CanDeleteSelectedPoints() const;
    void DeleteSelectedPoints();
    // Keeps it as the data file "SpecialGraphic" + name + ".dat"; the name
    // is cleaned as every data-file name is, so the file stays in the data
    // folder. 0 without a selected curve or when it cannot be written.
    int SaveSelected(const std::string& name);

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
