#pragma once
// The base of the paint tools that keep a brush of their own between runs
// (blur, erase, light, clone, saturation): the brush's data file, the
// option panel, the cross pointer and the tip outline under it.

#include "render/brushes/paint_brush.h"
#include "tools/named_tool.h"
#include "tools/paint_tool_options.h"

#include <string>

namespace qm {

class ToolContext;
struct SubToolRow;

// Draws the outline of the brush's tip at the pointer over the canvas and
// tells the scene where the brush cursor is.
void ShowBrushOutline(ToolContext& context, DragWindow& window, CPaintBrush& brush, Point point);

class PaintTool : public CNamedTool
{
public:
    // The brush is read from the data folder's "<dataFile>.dat" when it
    // exists and reads; a missing or damaged file leaves the defaults.
    PaintTool(const SubToolRow& row, ToolContext& context, std::string dataFile);
    // Writes the brush to its data file (a failed save is reported there
    // and loses only the brush settings).
    ~PaintTool() override;

    // Shows the option panel.
    void Activate() override;
    // The plain tip (style "Paint") built afresh, then the panel.
    ToolPanel* ShowOptionPanel() override;
    // Takes the panel's values (OptionValues' fields the tool keeps), paints
    // with the plain tip built afresh and redraws, so the tip outline under
    // the pointer follows the panel's size at once. Nothing without a panel.
    void ApplyOptions(CGraphObject* selected) override;
    // What the panel shows: the brush and the tool's own settings.
    virtual AreaToolValues OptionValues() const;
    int SetCursor(DragWindow& window, Point point) override;
    int OnMouseMove(DragWindow& window, Point point) override;
    CPaintBrush* GetBrush() override { return &m_brush; }

    ToolContext& Context() const { return m_context; }

protected:
    // The tip the tool's dabs use (the tip mask unless overridden).
    virtual void rebuildTip();
    // The panel's values into the tool: the brush, and what else the tool
    // keeps (each tool adds its own fields).
    virtual void takeOptionValues(const AreaToolValues& values);

    ToolContext& m_context;
    CPaintBrush m_brush;

private:
    std::string m_dataFile;
};

} // namespace qm
