/*
 * Turns a click on a paint object into a selection area shaped like the similarly coloured region
 * around that pixel. OnLButtonDown opens the undo step, saves or clears the area's backup and
 * empties the area; selectRegion then grows a pixel mask, traces its outlines, places them on the
 * canvas and merges the backup. The backup has to be settled before the mask is freed, since the
 * merge depends on it.
 */
#include "tools/magic_wood_tool.h"

#include "geometry/matrix3.h"
#include "geometry/raster/flood_fill.h"
#include "scene/objects/painter_object.h"
#include "scene/painter_commands.h"
#include "scene/scene.h"
#include "scene/selection/selection_area.h"
#include "tools/selection_area_tools.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"

#include <algorithm>

namespace qm {

int WandPixelCoordinate(float value)
{
    // For example -1.5 becomes -0.5 and truncates to 0, while -2 becomes -1 and is rejected as
    // outside.
    if (value < 0.0f)
        value += 1.0f;
    return truncToInt(value);
}

std::optional<std::vector<uint8_t>> GrowPainterRegion(const CPainterObject& painter, Point point, int tolerance)
{
    const CPixelBuffer& pixels = painter.GetPixels();
    const Rect& rect = pixels.m_rect;
    const CPointF local =
        painter.m_transform.MapPointFExact(CPointF(static_cast<float>(point.x), static_cast<float>(point.y)), 1);
    // Subtracting the pixel rectangle's corner turns object space into 0-based buffer coordinates.
    const int x = WandPixelCoordinate(local.x - static_cast<float>(rect.left));
    const int y = WandPixelCoordinate(local.y - static_cast<float>(rect.top));
    // Checked before growing, because the start pixel must lie inside the buffer.
    if (pixels.PixelCount() == 0 || x < 0 || y < 0 || x >= pixels.Width() || y >= pixels.Height())
        return std::nullopt;
    std::vector<uint8_t> region(pixels.PixelCount(), 0);
    RegionGrowMask(pixels.Data(), pixels.Width(), pixels.Height(), region.data(), x, y, tolerance);
    return region;
}

} // namespace qm

CMagicWoodTool::CMagicWoodTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : CNamedTool(row), m_context(context)
{
    m_editFlag = 1;
    // Going through the setter clamps a stored value that is out of range.
    SetTolerance(
        context.GetProfile().GetInt(qm::kProfileSectionPaint, qm::kMagicWoodToleranceKey, qm::kDefaultFillTolerance));
}

CMagicWoodTool::~CMagicWoodTool()
{
    m_context.GetProfile().WriteInt(qm::kProfileSectionPaint, qm::kMagicWoodToleranceKey, m_tolerance);
}

void CMagicWoodTool::SetTolerance(int tolerance)
{
    m_tolerance = std::clamp(tolerance, 0, qm::kMaxFillTolerance);
}

qm::ToolPanel* CMagicWoodTool::ShowOptionPanel()
{
    return qm::ShowToolOptionPanel(*this, m_context);
}

int CMagicWoodTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    (void)point;
    window.setCursor(qm::DragCursor::Cross);
    return 1;
}

int CMagicWoodTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CScene& scene = m_context.Scene();
    CPainterObject* painter = qm::AcquirePainterOrSay(m_context, input.pt);
    if (!painter)
        return 0;
    // Opened before the area is touched and held until return, so it spans the backup, the
    // clearing and the new region.
    qm::UndoStep step = qm::UndoStep::SelectionArea(scene);
    CSelectionArea& area = scene.GetSelectionArea();
    // The outline pauses until a selection tool sets it going again.
    area.SetHoverOutline(0);
    // CombineWithBackup runs on every hit, so without Shift the old backup has to be dropped or it
    // would join the new region.
    if (input.shift())
        area.SaveBackup();
    else
        area.ClearBackup();
    area.FreeMask();
    selectRegion(*painter, input.pt);
    m_context.Redraw();
    return 1;
}

void CMagicWoodTool::selectRegion(CPainterObject& painter, qm::Point point)
{
    CSelectionArea& area = m_context.Scene().GetSelectionArea();
    std::optional<std::vector<uint8_t>> region = qm::GrowPainterRegion(painter, point, m_tolerance);
    if (!region) {
        // Beside the pixels: the area stays empty, with or without Shift.
        area.Rebuild(1);
        return;
    }
    const CPixelBuffer& pixels = painter.GetPixels();
    const int w = pixels.Width();
    const int h = pixels.Height();
    std::vector<qm::IntPolygon> outlines;
    // A whole-pixel shift needs no matrix: the traced buffer outlines are simply offset by the
    // rectangle's corner plus the canvas shift.
    if (painter.IsUntransformed()) {
        // Canvas pixels are the object's pixels moved by whole pixels.
        const qm::Point shift = painter.CanvasShift();
        TraceMaskOutlines(region->data(), w, h, outlines);
        area.SetFromOutlines(outlines, CPointF(static_cast<float>(pixels.m_rect.left + shift.x),
                                               static_cast<float>(pixels.m_rect.top + shift.y)));
        area.CombineWithBackup();
        area.Rebuild(1);
        return;
    }
    const int border = qm::kWandTraceBorder;
    // The border adds empty pixels on each side, so a region touching the buffer's edge is traced
    // with space around it.
    std::vector<uint8_t> padded = PadMask(region->data(), w, h, border);
    TraceMaskOutlines(padded.data(), w + 2 * border, h + 2 * border, outlines);
    // Back to object space, then through the object's matrix.
    for (qm::IntPolygon& outline : outlines)
        for (qm::Point& p : outline)
            p = qm::Point{p.x + pixels.m_rect.left - border, p.y + pixels.m_rect.top - border};
    CMatrix3 toCanvas;
    toCanvas.SetIdentity();
    painter.m_transform.GetMatrix(toCanvas);
    area.SetFromOutlines(outlines, toCanvas);
    area.CombineWithBackup();
    area.Rebuild(0);
}
