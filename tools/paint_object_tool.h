#pragma once
// The paint object tool ("Create Paint Object"): a rectangle dragged on the
// canvas becomes a new, fully transparent paint object over exactly that
// rectangle, selected alone, one undo step; a click selects the object
// under the pointer instead (Ctrl adds it to the selection). New objects
// take the tool's name (the option panel edits it).

#include "platform/int_geometry.h"
#include "tools/named_tool.h"

#include <string>

class CScene;

namespace qm {
class ToolContext;
struct SubToolRow;

// The band's colour: a grey dotted rectangle.
constexpr uint32_t kPaintObjectBandColor = 0x808080;
// A paint area is at least this wide and high.
constexpr int kMinPaintAreaSide = 4;

// Right raised to at least left + 4, bottom to at least top + 4.
Rect PaintAreaWithMinimum(Rect area);
// The selected paint object's pixel area becomes area (at least 4 x 4; the
// overlapping pixels stay) as one undo step, announced with code 4. False,
// and nothing changes, when the selected object is no paint object.
bool SetSelectedPaintArea(CScene& scene, const Rect& area);
// The selected paint object takes the name (code 4); false when the
// selected object is no paint object.
bool RenameSelectedPaintObject(CScene& scene, const std::string& name);
} // namespace qm

class CPaintObjectTool : public CNamedTool
{
public:
    CPaintObjectTool(const qm::SubToolRow& row, qm::ToolContext& context);

    void Activate() override { ShowOptionPanel(); }
    int OnLButtonDown(const qm::CanvasInput& input) override;
    qm::ToolPanel* ShowOptionPanel() override;
    // The panel's name becomes the name of the next paint object (the panel
    // sets it through SetNewObjectName).
    void ApplyOptions(CGraphObject* selected) override { (void)selected; }

    const std::string& NewObjectName() const { return m_name; }
    void SetNewObjectName(std::string name) { m_name = std::move(name); }
    // What the option panel works on.
    qm::ToolContext& Context() const { return m_context; }

private:
    void selectAt(const qm::CanvasInput& input);

    qm::ToolContext& m_context;
    std::string m_name;
};
