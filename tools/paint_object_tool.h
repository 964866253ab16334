#pragma once
// The paint object tool ("Create Paint Object"): a rectangle dragged on the
// canvas becomes a new, fully transparent paint object over exactly that
// rectangle, selected alone, one undo step; a click selects the object
// under the pointer instead (Ctrl adds it to the selection). New objects
// take the tool's name (the option panel edits it).

#include "tools/named_tool.h"

#include <string>

namespace qm {
class ToolContext;
struct SubToolRow;

// The band's colour: a grey dotted rectangle.
constexpr uint32_t kPaintObjectBandColor = 0x808080;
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

private:
    void selectAt(const qm::CanvasInput& input);

    qm::ToolContext& m_context;
    std::string m_name;
};
