#pragma once
// A tool group: one palette button standing for several sub-tools. It shows
// the current sub-tool's picture and hint, opens a menu of its sub-tools on
// a long press, and hands every tool operation to the current sub-tool. The
// seven groups of the palette differ only in their place in the palette
// table.

#include "scene/tool.h"

#include <memory>
#include <vector>

namespace qm {
class ToolContext;
class ToolRegistry;
struct PaletteRow;
} // namespace qm

class CToolGroup : public CTool
{
public:
    // Sets up the group's palette button and makes the sub-tools of the
    // row, registered classes or pending places; none is activated.
    CToolGroup(qm::ToolContext& context, const qm::PaletteRow& row, const qm::ToolRegistry& registry);

    void Activate() override;
    void Deactivate() override;
    int OnLButtonDown(const qm::CanvasInput& input) override;
    qm::ToolPanel* ShowOptionPanel() override;
    void ApplyOptions(CGraphObject* selected) override;
    int SetCursor(qm::DragWindow& window, qm::Point point) override;
    int OnMouseMove(qm::DragWindow& window, qm::Point point) override;
    // Pen input reaches the sub-tool as a plain press (the base OnPenDown);
    // the pen's other end does nothing on a group.
    void OnPenAltDown(const qm::CanvasInput& input) override { (void)input; }
    // Builds and shows the sub-tool menu; 1.
    int ShowSubToolMenu() override;
    // Makes the sub-tool current (deactivating the old one, activating the
    // new one) and shows it on the button. The current index, an index out
    // of range and a sub-tool that is not built change nothing.
    void SelectSubTool(int index) override;
    CTool* GetSubTool(int index) override;
    int GetSubToolCount() override { return static_cast<int>(m_subTools.size()); }
    CTool* GetCurrentSubTool() override { return GetSubTool(m_currentSubTool); }
    int GetCurrentSubToolId() const override;
    qm::FrameOverlay GetFrameOverlay() override;
    // A group can be current while its current sub-tool can.
    bool IsBuilt() const override;

    int GetCurrentSubToolIndex() const { return m_currentSubTool; }

protected:
    // The group at a place of the palette table.
    CToolGroup(qm::ToolContext& context, int paletteIndex, const qm::ToolRegistry& registry);

private:
    qm::ToolContext& m_context;
    int m_currentSubTool = 0;
    std::vector<std::unique_ptr<CTool>> m_subTools;
};

namespace qm {
// The sub-tool code of a sub-tool menu command (kSubToolMenuFirst + index)
// chosen on the group at a palette index; -1 for a command outside the
// menu's range.
int SubToolCodeForCommand(int groupIndex, int command);
} // namespace qm

// The seven groups of the palette, each built from its place in the table.
class CRectToolGroup : public CToolGroup
{
public:
    CRectToolGroup(qm::ToolContext& c, const qm::ToolRegistry& r) : CToolGroup(c, 0, r) {}
};
class CCurveToolGroup : public CToolGroup
{
public:
    CCurveToolGroup(qm::ToolContext& c, const qm::ToolRegistry& r) : CToolGroup(c, 1, r) {}
};
class CTextToolGroup : public CToolGroup
{
public:
    CTextToolGroup(qm::ToolContext& c, const qm::ToolRegistry& r) : CToolGroup(c, 2, r) {}
};
class CZoomToolGroup : public CToolGroup
{
public:
    CZoomToolGroup(qm::ToolContext& c, const qm::ToolRegistry& r) : CToolGroup(c, 3, r) {}
};
class CMaskToolGroup : public CToolGroup
{
public:
    CMaskToolGroup(qm::ToolContext& c, const qm::ToolRegistry& r) : CToolGroup(c, 5, r) {}
};
class CClipToolGroup : public CToolGroup
{
public:
    CClipToolGroup(qm::ToolContext& c, const qm::ToolRegistry& r) : CToolGroup(c, 8, r) {}
};
class CLightToolGroup : public CToolGroup
{
public:
    CLightToolGroup(qm::ToolContext& c, const qm::ToolRegistry& r) : CToolGroup(c, 13, r) {}
};
