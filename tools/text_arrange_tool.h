#pragma once
// The text-arrange tool ("Modify Text Arrange"): edits the path or envelope
// a selected text is laid out along, as the curve tool edits a curve: nodes
// and segments (mode 1), inserted nodes and continuity (2) or the whole
// path (3). Each press is one undo step. A straight text has no path and
// the tool leaves it alone.

#include "tools/named_tool.h"

#include <cstdint>

class CTextObject;

namespace qm {
class ToolContext;
struct SubToolRow;
} // namespace qm

class CTextArrangeTool : public CNamedTool
{
public:
    CTextArrangeTool(const qm::SubToolRow& row, qm::ToolContext& context);

    // Shows the arrangement page; the selected text's path is taken afresh.
    void Activate() override;
    qm::ToolPanel* ShowOptionPanel() override;
    // The page's pen mode is in m_penMode; the selected text's path takes it.
    void ApplyOptions(CGraphObject* selected) override;
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
    int OnLButtonDown(const qm::CanvasInput& input) override;

    // Kept for the page's sake; the tool does not read it.
    int32_t m_reserved = 1;
    // 1 nodes and segments, 2 inserted nodes and continuity, 3 the whole path.
    int32_t m_penMode = 1;

private:
    // The selected text when it is laid out along a path, else null.
    CTextObject* arrangedText() const;

    qm::ToolContext& m_context;
};
