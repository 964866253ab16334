#pragma once
// The figure-edit tool ("Edit Text Figure"): edits the glyph contours of
// the selected figure text point by point. By its mode (the figure-edit
// panel's radio buttons) a press on a point selects and drags it (0),
// inserts a point after it (1), deletes it (2), switches it between curve
// and line point (3) or selects and drags its whole contour (4); Shift
// takes the whole contour, Ctrl adds to the selection. A press beside the
// points drags a grey band that selects the points inside it and puts the
// selection frame around them, whose handles then scale, turn and move the
// selected points. Each press is one undo step. A selected plain text is
// offered for conversion first.

#include "geometry/matrix3.h"
#include "tools/named_tool.h"

#include <cstdint>

class CContourPath;
class CFigureTextObject;

namespace qm {
class ToolContext;
struct SubToolRow;

// The figure-edit modes.
constexpr int32_t kFigureModeSelect = 0;
constexpr int32_t kFigureModeInsert = 1;
constexpr int32_t kFigureModeDelete = 2;
constexpr int32_t kFigureModeSwitchKind = 3;
constexpr int32_t kFigureModeContour = 4;
constexpr int32_t kFigureModeLast = kFigureModeContour;

// The grey of the selecting band (0x00BBGGRR).
constexpr uint32_t kFigureBandColor = 0x00808080;
} // namespace qm

class CFigureEditTool : public CNamedTool
{
public:
    CFigureEditTool(const qm::SubToolRow& row, qm::ToolContext& context);

    void Activate() override { ShowOptionPanel(); }
    qm::ToolPanel* ShowOptionPanel() override;
    // Over a point or a handle of the selection frame of the selected
    // figure text: that cursor, 1. Elsewhere 0.
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
    int OnLButtonDown(const qm::CanvasInput& input) override;

    // The mode the panel's radio buttons write (qm::kFigureMode*).
    int32_t* GetFigureEditState() { return &m_mode; }
    int32_t GetMode() const { return m_mode; }

    // The selected figure text (the scene's first selected object), else null.
    CFigureTextObject* SelectedFigure() const;
    // Whether the selected figure text has a selected point that may go.
    bool CanDeleteSelectedPoints() const;
    // Deletes every deletable selected point as one undo step.
    void DeleteSelectedPoints();

private:
    void editContourPoints(CContourPath& path, const qm::CanvasInput& press, const CMatrix3& toWindow,
                           const CMatrix3& objectMatrix);
    void selectInBand(CContourPath& path, qm::Point start, bool add, const CMatrix3& objectMatrix);
    // Modes 0 and 4: the selected points follow the pointer.
    void dragPoints(CContourPath& path, qm::Point start, const CMatrix3& objectMatrix);
    // A handle of the selection frame (-1 its inside) dragged.
    void dragFrame(CContourPath& path, int handle, qm::Point start, const CMatrix3& objectMatrix);
    // A window point on the canvas.
    CPointF toCanvas(qm::Point pt) const;

    qm::ToolContext& m_context;
    int32_t m_mode = qm::kFigureModeSelect;
};

namespace qm {
// The pointer over the contour path: a frame handle gives its sizing or
// turning cursor, a point the path-node cursor (1); else 0. Matrices as
// CContourPath::HitTestContourPoint takes them.
int ContourEditCursor(DragWindow& window, const CContourPath& path, Point pt, const CMatrix3& toWindow,
                      const CMatrix3& view);
} // namespace qm
