/*
 * Keeps one brush per tool from construction to destruction, loading it from a data file and
 * saving it back. The option panel and the tool exchange that brush as an AreaToolValues:
 * OptionValues hands it out and ApplyOptions takes it back. After either route the style is set
 * and the tip rebuilt, so painting and the outline drawn on mouse moves use the same tip. Derived
 * tools join in by overriding the virtual steps.
 */
#include "tools/paint_tool.h"

#include "geometry/scene_form.h"
#include "platform/data_folder.h"
#include "scene/scene.h"
#include "tools/palette_table.h"
#include "tools/selection_area_tools.h"
#include "tools/tool_context.h"
#include "tools/tool_panel_values.h"

#include <cmath>

namespace qm {

namespace {

// The brush-tip outline is drawn in the colour of plain feedback lines.
constexpr uint32_t kBrushCursorColorRef = 0x00000000;

} // namespace

void ShowBrushOutline(ToolContext& context, DragWindow& window, CPaintBrush& brush, Point point)
{
    CScene& scene = context.Scene();
    const float zoom = context.Zoom();
    DragFeedback outline;
    outline.colorRef = kBrushCursorColorRef;
    for (const std::vector<CPointF>& strip : brush.GetTipOutlineStrips(point.x, point.y, zoom)) {
        std::vector<Point> line;
        line.reserve(strip.size() + 1);
        for (const CPointF& p : strip)
            line.push_back(Point{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))});
        // Repeating the first point closes the strip into a loop; reserve made room for it. The
        // check keeps front() from being called on an empty strip.
        if (!line.empty())
            line.push_back(line.front());
        outline.polylines.push_back(std::move(line));
    }
    window.showFeedback(outline);
    scene.m_brushCursorShown = 1;
    scene.m_brushCursorX = point.x;
    scene.m_brushCursorY = point.y;
}

PaintTool::PaintTool(const SubToolRow& row, ToolContext& context, std::string dataFile)
    : CNamedTool(row), m_context(context), m_dataFile(std::move(dataFile))
{
    m_editFlag = 1;
    // Loaded into a separate brush, so a failed load cannot leave m_brush half filled.
    CPaintBrush stored;
    if (LoadDataObject(m_dataFile, stored))
        m_brush = stored;
}

PaintTool::~PaintTool()
{
    SaveDataObject(m_dataFile, m_brush);
}

void PaintTool::Activate()
{
    ShowOptionPanel();
}

ToolPanel* PaintTool::ShowOptionPanel()
{
    // The loaded brush can carry another style, so the style is set before the tip is built, and
    // both come before the panel is shown.
    m_brush.m_style = kBrushStylePaint;
    rebuildTip();
    return ShowToolOptionPanel(*this, m_context);
}

void PaintTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    auto* panel = PanelValuesOf<AreaToolValues>(*this);
    if (!panel)
        return;
    takeOptionValues(panel->ReadValues());
    // takeOptionValues replaced the whole brush, style included, so the style must be set again
    // and the tip rebuilt from the new size and shape.
    m_brush.m_style = kBrushStylePaint;
    rebuildTip();
    m_context.Redraw();
}

AreaToolValues PaintTool::OptionValues() const
{
    // Only the brush is filled in; the other fields keep the defaults of AreaToolValues unless a
    // derived tool overrides this.
    AreaToolValues values;
    values.brush = m_brush;
    return values;
}

void PaintTool::takeOptionValues(const AreaToolValues& values)
{
    m_brush = values.brush;
}

void PaintTool::rebuildTip()
{
    m_brush.BuildTipMask();
}

int PaintTool::SetCursor(DragWindow& window, Point point)
{
    (void)point;
    window.setCursor(DragCursor::Cross);
    return 1;
}

int PaintTool::OnMouseMove(DragWindow& window, Point point)
{
    ShowBrushOutline(m_context, window, m_brush, point);
    return 1;
}

} // namespace qm
