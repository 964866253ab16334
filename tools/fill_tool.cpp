#include "tools/fill_tool.h"

#include "geometry/raster/flood_fill.h"
#include "scene/objects/painter_object.h"
#include "scene/objects/pixel_capture.h"
#include "scene/painter_commands.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "tools/paint_drag.h"
#include "tools/selection_area_tools.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"

#include <algorithm>

namespace {

int channel(uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFFu);
}

} // namespace

qm::Rect FloodFillPainter(CPainterObject& painter, qm::Point point, uint32_t color, int tolerance,
                          bool everythingSelected)
{
    CPixelBuffer& pixels = painter.GetPixels();
    if (pixels.PixelCount() == 0)
        return qm::Rect{};
    const qm::Point seed = painter.ClientToBuffer(CPointF(static_cast<float>(point.x), static_cast<float>(point.y)));
    // Without a selection area every pixel is let through: no mask to read.
    const CMaskBuffer* mask = everythingSelected ? nullptr : painter.GetSelectionMask();
    const uint8_t* maskBytes =
        mask && mask->m_width == pixels.Width() && mask->m_height == pixels.Height() ? mask->Data() : nullptr;
    // The search reads the pixels before it writes any of them, so the
    // object's own buffer serves as the pixels measured and the ones filled.
    const qm::Rect region = ScanlineFloodFill(pixels.Data(), pixels.Data(), maskBytes, pixels.Width(), pixels.Height(),
                                              seed.x, seed.y, color, tolerance, [&painter](const qm::Rect& r) {
                                                  if (qm::PixelCapture* before = painter.GetBeforeCapture())
                                                      before->RecordRect(r);
                                              });
    if (qm::PixelCapture* after = painter.GetAfterCapture())
        after->RecordRect(region);
    painter.SetTextureDirty(1);
    return region;
}

CFillTool::CFillTool(const qm::SubToolRow& row, qm::ToolContext& context) : CNamedTool(row), m_context(context)
{
    m_editFlag = 1;
    const qm::Profile& profile = context.GetProfile();
    const char* section = qm::kProfileSectionPaint;
    SetTolerance(profile.GetInt(section, qm::kFillToleranceKey, qm::kDefaultFillTolerance));
    const uint32_t start = qm::kDefaultFillColor;
    auto byte = [&](const char* key, int shift) {
        return static_cast<uint32_t>(std::clamp(profile.GetInt(section, key, channel(start, shift)), 0, 255)) << shift;
    };
    m_fillColor = byte(qm::kFillColorAlphaKey, 24) | byte(qm::kFillColorRedKey, 16) | byte(qm::kFillColorGreenKey, 8) |
                  byte(qm::kFillColorBlueKey, 0);
}

CFillTool::~CFillTool()
{
    qm::Profile& profile = m_context.GetProfile();
    const char* section = qm::kProfileSectionPaint;
    profile.WriteInt(section, qm::kFillToleranceKey, m_tolerance);
    profile.WriteInt(section, qm::kFillColorAlphaKey, channel(m_fillColor, 24));
    profile.WriteInt(section, qm::kFillColorRedKey, channel(m_fillColor, 16));
    profile.WriteInt(section, qm::kFillColorGreenKey, channel(m_fillColor, 8));
    profile.WriteInt(section, qm::kFillColorBlueKey, channel(m_fillColor, 0));
}

void CFillTool::SetTolerance(int tolerance)
{
    m_tolerance = std::clamp(tolerance, 0, qm::kMaxFillTolerance);
}

qm::ToolPanel* CFillTool::ShowOptionPanel()
{
    return qm::ShowToolOptionPanel(*this, m_context);
}

int CFillTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    (void)point;
    window.setCursor(qm::DragCursor::Cross);
    return 1;
}

int CFillTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CScene& scene = m_context.Scene();
    CPainterObject* painter = AcquireForPaint(scene, input.pt);
    if (!painter)
        return 0;
    // The fill is one undo step (the region's rectangle before and after
    // it), kept when the step goes at the return.
    qm::UndoStep step = qm::UndoStep::Pixels(*painter, qm::PixelStepMode::Replace);
    const bool everythingSelected = painter->UpdateSelectionMask() < 0;
    FloodFillPainter(*painter, input.pt, m_fillColor, m_tolerance, everythingSelected);
    // A click beside the pixels changes none of them: the step finds them
    // as they were and records nothing. The redraw costs no more than one
    // frame.
    painter->Invalidate(1);
    m_context.Redraw();
    scene.NotifyViews(nullptr, qm::kNotifyObjects);
    return 1;
}
