#pragma once
// The arrow tool ("ARROW"): selects canvas objects by clicking (Ctrl adds
// to the selection) or by a rubber band over empty canvas, and drags the
// edit frame of what it hits: the body moves every selected object (Shift
// locks the move to a line), the side and corner handles scale, the
// rotation handle turns, the rotation centre moves. Each drag is one undo
// step; a click that moves nothing leaves none (an empty step would make
// the next Edit > Undo seem to do nothing and would throw away what Redo
// still held). The program makes it current after start-up, after opening
// a project and after a reset.

#include "geometry/interaction/handle_cursor.h"
#include "scene/objects/graph_object.h"
#include "tools/named_tool.h"

namespace qm {
class ToolContext;
struct SubToolRow;
} // namespace qm

class CArrowTool : public CNamedTool
{
public:
    CArrowTool(const qm::SubToolRow& row, qm::ToolContext& context);

    int OnLButtonDown(const qm::CanvasInput& input) override;
    // The cursor of what lies under the pointer on a selected object; 0
    // (the window's own cursor) elsewhere.
    int SetCursor(qm::DragWindow& window, qm::Point point) override;

private:
    void selectInBand(qm::Point start);
    void dragFrame(CGraphObject& object, const qm::HitRecord& hit, qm::Point start);

    qm::ToolContext& m_context;
};

namespace qm {

// The pointer over a selected object's frame or path (hit as the scene's
// hit test fills it), the object turned by rotation degrees; Arrow for a miss.
DragCursor ArrowCursorFor(const HitRecord& hit, float rotation);

// The canvas cursor of a handle cursor (Arrow for none).
DragCursor DragCursorOf(CursorId id);

} // namespace qm
