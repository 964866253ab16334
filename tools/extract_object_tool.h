#pragma once
// The extract object tool ("Extract Object From Image Tool") cuts an object
// out of a photo held in a paint object. The user draws two closed outlines
// over the picture: the inner one around what surely belongs to the object,
// the outer one outside which everything is background; both are free-hand
// strokes fitted with Bezier curves, editable afterwards with the path
// edit modes, kept in canvas coordinates and between runs ("Mat_FG0",
// "Mat_FG1" in the data folder). "Begin Extract Object" then mattes the
// selected paint object between them (SolveMatting) as one undo step.

#include "geometry/interaction/path_tracker.h"
#include "geometry/point_f_array.h"
#include "tools/named_tool.h"

#include <cstdint>
#include <string>

class CPainterObject;
class CPathNodeArray;

namespace qm {
class ToolContext;
struct SubToolRow;

// The panel as the tool reads it (the wx side implements it).
class ExtractObjectPanelView
{
public:
    virtual ~ExtractObjectPanelView() = default;
    // Takes the controls into the panel's fields first.
    virtual int GetPenMode() = 0;
    virtual int GetOutlineChoice() = 0;
    virtual void SetPenMode(int mode) = 0;
};

// The outlines between runs: the points as consecutive float pairs (x, y).
constexpr const char* kInnerOutlineBlob = "Mat_FG0";
constexpr const char* kOuterOutlineBlob = "Mat_FG1";
// How far a fitted outline may leave the drawn points (squared distance).
constexpr float kOutlineFitError = 3.0f;
// The outline choice: 0 the inner outline, 1 the outer.
constexpr int kInnerOutline = 0;
constexpr int kOuterOutline = 1;
// The marching ants' phase runs 0 to 15.
constexpr int kOutlineDashPhases = 16;
// An outline of fewer points encloses nothing: the extraction waits for
// both outlines and says so.
constexpr int kMinOutlinePoints = 3;
constexpr const char* kOutlinesMissingText = "Draw the inner and the outer outline first!";
// An object of this kind is never extracted from.
constexpr const char* kKindMovie = "Movie";

// The points of a blob; empty when it is missing or damaged (a length that
// is no whole number of points, or a point that is not finite).
CPointFArray ReadOutlineBlob(const std::string& name);
// 1 when written.
int WriteOutlineBlob(const std::string& name, const CPointFArray& points);
} // namespace qm

// The outline of Bezier nodes as points: with fewer than 4 nodes none;
// otherwise each node's anchor followed by the flattened segment to the
// next node, and the last anchor. No segment returns from the last node to
// the first: the polygon closes with a straight edge there.
void FlattenOutline(const CPathNodeArray& nodes, CPointFArray& out);

class CExtractObjectTool : public CNamedTool
{
public:
    // Reads both outlines from the data folder.
    CExtractObjectTool(const qm::SubToolRow& row, qm::ToolContext& context);
    // Writes both outlines back.
    ~CExtractObjectTool() override;

    void Activate() override { ShowOptionPanel(); }
    // A fresh panel with the tool's pen mode; the outline choice is the panel's.
    qm::ToolPanel* ShowOptionPanel() override;
    // The panel's outline choice and pen mode; both editors take the mode.
    void ApplyOptions(CGraphObject* selected) override;
    // Mode 0 a cross; modes 1 and 2 a cross over the chosen outline's nodes
    // and handles (and segments in mode 2); mode 3 its transform frame.
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
    // Mode 0 draws the chosen outline anew, modes 1 to 3 edit it.
    int OnLButtonDown(const qm::CanvasInput& input) override;
    // The outlines over the selected object's edit frame (window pixels).
    void DrawFrameOutlines(const qm::Rect& client) override;

    // "Begin Extract Object": the selected paint object (another kind is
    // offered for conversion first) matted between the outlines, one undo
    // step; a modal progress shows how far it got and stops it on Esc.
    // Without both outlines nothing happens but a hint in the status bar.
    void ExtractObject();
    // The chosen outline loses its selected nodes (pen modes 1 to 3, while
    // it keeps 3 nodes or more).
    void DeleteOutlinePoint();

    // 0 draw a new outline, 1 nodes and segments, 2 insert nodes and
    // continuity, 3 the whole outline.
    int32_t m_penMode = 0;
    int32_t m_outlineChoice = qm::kInnerOutline;
    CPathTracker m_innerPath;
    CPathTracker m_outerPath;
    // The flattened outlines in canvas coordinates (what the ants show).
    CPointFArray m_innerPoints;
    CPointFArray m_outerPoints;
    int32_t m_dashPhase = 0;
    // Set while an editor's loop runs: its path is in window pixels then.
    int32_t m_editing = 0;
    qm::ToolContext& Context() const { return m_context; }

private:
    CPathTracker& chosenPath() { return m_outlineChoice == qm::kOuterOutline ? m_outerPath : m_innerPath; }
    CPointFArray& chosenPoints() { return m_outlineChoice == qm::kOuterOutline ? m_outerPoints : m_innerPoints; }
    const CPointFArray& otherPoints() const
    {
        return m_outlineChoice == qm::kOuterOutline ? m_innerPoints : m_outerPoints;
    }
    int drawOutline(const qm::CanvasInput& input);
    int editOutline(const qm::CanvasInput& input);
    // A copy of the chosen editor's path in window pixels, in the pen mode
    // (during an edit loop the editor's path is in window pixels already).
    CPathTracker windowPath();
    // The selected paint object to extract from; null when there is none
    // or the user declined to convert the selected object.
    CPainterObject* extractionTarget();

    qm::ToolContext& m_context;
};
