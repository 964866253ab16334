/*
 * Sprays random dots onto a paint object for as long as the left button is held. OnLButtonDown
 * opens one undo step and runs a timed drag loop; each tick calls SprayAt, which lets
 * PaintPainterSegment supply the pixels, mask and buffer position to SprayDots. SprayDots picks
 * its dots from m_cells, a shuffled list of the cells in a size x size square. That list depends
 * on m_size, so BuildCellTable must run after any change of size and before the next spray.
 * Settings are read and clamped on construction and written back on destruction.
 */
#include "tools/gun_tool.h"

#include "geometry/raster/mask_buffer.h"
#include "geometry/raster/pixel_buffer.h"
#include "geometry/raster/pixel_ops.h"
#include "scene/objects/painter_object.h"
#include "scene/painter_commands.h"
#include "scene/scene.h"
#include "tools/area_strokes.h"
#include "tools/paint_drag.h"
#include "tools/paint_tool.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"
#include "tools/tool_panel_values.h"

#include <algorithm>
#include <chrono>
#include <numeric>

namespace {

// A mask byte of this value means fully selected; it also stands in when there is no mask.
constexpr uint32_t kFull = 255;
constexpr float kPercent = 0.01f;
// The changed rectangle reaches this much beyond half the size.
constexpr int kSprayMargin = 2;

uint32_t byteOf(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFFu;
}

} // namespace

// The generator is seeded with the clock in whole seconds, so tools made within the same second
// start with the same sequence.
CGunTool::CGunTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : CNamedTool(row), m_context(context),
      m_random(static_cast<std::minstd_rand::result_type>(std::chrono::system_clock::now().time_since_epoch() /
                                                          std::chrono::seconds(1)))
{
    m_editFlag = 1;
    const qm::Profile& profile = context.GetProfile();
    m_size = profile.GetInt(qm::kGunSection, qm::kGunSizeKey, qm::kDefaultGunSize);
    m_degree = profile.GetInt(qm::kGunSection, qm::kGunDegreeKey, qm::kDefaultGunDegree);
    // Masking to eight bits keeps a stray setting out of the neighbouring channels when they are
    // packed: 256 becomes 0 and -1 becomes 255.
    const auto channel = [&profile](const char* key, int fallback) {
        return static_cast<uint32_t>(profile.GetInt(qm::kGunSection, key, fallback)) & 0xFFu;
    };
    m_color = channel(qm::kGunAlphaKey, 255) << 24 | channel(qm::kGunRedKey, 0) << 16 |
              channel(qm::kGunGreenKey, 255) << 8 | channel(qm::kGunBlueKey, 0);
    // A hand-edited or damaged file must not make a size of 0 (the cells
    // divide by it) or a degree past the timer's base (a negative period).
    clampSettings();
    BuildCellTable();
}

// The transparent option is not written, so a new tool starts with it off.
CGunTool::~CGunTool()
{
    qm::Profile& profile = m_context.GetProfile();
    profile.WriteInt(qm::kGunSection, qm::kGunSizeKey, m_size);
    profile.WriteInt(qm::kGunSection, qm::kGunDegreeKey, m_degree);
    profile.WriteInt(qm::kGunSection, qm::kGunAlphaKey, static_cast<int>(byteOf(m_color, 24)));
    profile.WriteInt(qm::kGunSection, qm::kGunRedKey, static_cast<int>(byteOf(m_color, 16)));
    profile.WriteInt(qm::kGunSection, qm::kGunGreenKey, static_cast<int>(byteOf(m_color, 8)));
    profile.WriteInt(qm::kGunSection, qm::kGunBlueKey, static_cast<int>(byteOf(m_color, 0)));
}

// A cell number encodes row * size + column, so with size 4 the cells run from 0 to 15 and cell 6
// is row 1, column 2. SprayDots decodes with the current m_size, which is why the table and the
// size must change together.
void CGunTool::BuildCellTable()
{
    // A stored size outside the panel's range must not size a huge table.
    m_size = std::clamp(m_size, 1, static_cast<int>(qm::kMaxGunSize));
    m_cells.resize(static_cast<size_t>(m_size) * static_cast<size_t>(m_size));
    std::iota(m_cells.begin(), m_cells.end(), 0);
    std::shuffle(m_cells.begin(), m_cells.end(), m_random);
}

void CGunTool::Activate()
{
    ShowOptionPanel();
    if (auto* painter = dynamic_cast<CPainterObject*>(m_context.Scene().GetSelectedObject())) {
        BuildCellTable();
        painter->UpdateSelectionMask();
    }
}

qm::ToolPanel* CGunTool::ShowOptionPanel()
{
    return qm::ShowToolOptionPanel(*this, m_context);
}

void CGunTool::clampSettings()
{
    m_size = std::clamp(m_size, qm::kGunSizeRange[0], qm::kGunSizeRange[1]);
    m_degree = std::clamp(m_degree, qm::kGunDegreeRange[0], qm::kGunDegreeRange[1]);
}

void CGunTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    if (auto* panel = qm::PanelValuesOf<qm::GunValues>(*this)) {
        const qm::GunValues values = panel->ReadValues();
        m_size = values.size;
        m_degree = static_cast<int32_t>(values.degree);
        m_color = values.color;
        m_transparent = values.transparent;
        clampSettings();
    }
    // Runs even without a panel, so the dots get a new order each time options are applied.
    BuildCellTable();
}

qm::GunValues CGunTool::OptionValues() const
{
    qm::GunValues values;
    values.size = m_size;
    values.degree = static_cast<float>(m_degree);
    values.transparent = m_transparent;
    values.color = m_color;
    return values;
}

int CGunTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    (void)point;
    window.setCursor(qm::DragCursor::Cross);
    return 1;
}

// Tries a number of cells set by size and degree, and blends the colour into those that fall
// inside the circle, the buffer and the mask. Rejected cells still use up an attempt, so fewer
// dots than attempts may land.
bool CGunTool::SprayDots(CPixelBuffer& pixels, const uint8_t* mask, qm::Point at)
{
    const int size = m_size;
    const int half = size / 2;
    const int width = pixels.Width();
    // The square starts half a size before the point and is size pixels wide: size 5 covers -2 to
    // +2, size 4 covers -2 to +1. Clipping to the buffer here allows an early exit when nothing
    // can be hit.
    const qm::Rect square =
        qm::intersectRect(qm::Rect{at.x - half, at.y - half, at.x - half + size, at.y - half + size},
                          qm::Rect{0, 0, width, pixels.Height()});
    if (square.isEmpty() || m_cells.empty())
        return false;
    // The degree is the percentage of the square's cells to try: size 20 with degree 50 gives 400
    // * 50 * 0.01 = 200 attempts.
    int attempts = static_cast<int>(static_cast<float>(size * size) * static_cast<float>(m_degree) * kPercent);
    // Small products truncate to 0, as with size 1 and degree 50. Falling back to the full square
    // also keeps the modulo below from dividing by zero.
    if (attempts < 1)
        attempts = size * size;
    // The squared radius in integers: size 5 gives 25 / 4 = 6, so offset (2, 1) with 5 is inside
    // and (2, 2) with 8 is outside.
    const int radius2 = size * size / 4;
    const size_t count = m_cells.size();
    bool changed = false;
    // Every spray walks the shuffled cells from the first, in random strides.
    size_t cursor = 0;
    for (int i = 0; i < attempts; ++i) {
        // The stride is 0 to attempts - 1, plus the step of one below, so no cell repeats until
        // the cursor passes the end and restarts at the first cell.
        cursor += m_random() % static_cast<unsigned>(attempts);
        if (cursor >= count)
            cursor = 0;
        const int cell = m_cells[cursor];
        ++cursor;
        const int row = cell / size;
        const int column = cell % size;
        const int dx = column - half;
        const int dy = row - half;
        if (dx * dx + dy * dy > radius2)
            continue;
        const int x = at.x - half + column;
        const int y = at.y - half + row;
        if (x < square.left || x >= square.right || y < square.top || y >= square.bottom)
            continue;
        // The mask is indexed like the pixels, so it must have the buffer's width and height.
        const size_t index = static_cast<size_t>(y) * width + x;
        const uint32_t m = mask ? mask[index] : kFull;
        if (m == 0)
            continue;
        uint32_t& px = pixels.Data()[index];
        const uint32_t before = px;
        // In this mode a partial mask value does not weaken the dot; any nonzero mask byte lets it
        // through in full.
        if (m_transparent) {
            // Only what is there takes paint, and it keeps its alpha.
            if (qm::alphaOf(px) == 0)
                continue;
            px = qm::withAlpha(BlendPixelOver(px, m_color), qm::alphaOf(px));
        } else {
            px = BlendPixelOver(px, m_color);
            // Partly selected pixels have their blended alpha scaled down: mask 128 and alpha 255
            // give 128 * 255 >> 8 = 127.
            if (m != kFull)
                px = qm::withAlpha(px, (m * qm::alphaOf(px)) >> 8);
        }
        // A dot that leaves the pixel's value as it was does not count as a change.
        changed |= px != before;
    }
    return changed;
}

qm::Rect CGunTool::SprayAt(CPainterObject& painter, qm::Point client)
{
    const int margin = m_size / 2 + kSprayMargin;
    // Both segment ends are the same point, so the segment shrinks to a single spray. The margin
    // must cover the circle: size 20 gives 10 + 2 = 12 pixels on each side.
    return qm::PaintPainterSegment(painter, client, client, qm::Point{margin, margin},
                                   [this](CPixelBuffer& pixels, const uint8_t* mask, qm::Point at, qm::Point) {
                                       return SprayDots(pixels, mask, at);
                                   });
}

int CGunTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CPainterObject* target = AcquireForPaint(m_context.Scene(), input.pt);
    if (!target) {
        m_context.ShowStatusText(qm::kNoPainterToSprayMessage);
        return 0;
    }
    // Leaving the scope commits the whole press-and-hold as one undo step.
    qm::UndoStep step = qm::UndoStep::Pixels(*target, qm::PixelStepMode::Strokes);
    target->GetSelectionMask();
    qm::ToolDragOptions options;
    // A higher degree shortens the period, so degree 50 ticks every 80 ms. The clamp keeps the
    // period at 1 ms or more even if m_degree, a public field, was set directly.
    options.tickMs = qm::kGunTickBaseMs - std::clamp(m_degree, 0, qm::kGunTickBaseMs - 1);
    qm::ToolDrag drag(m_context, options);
    qm::ToolDragEvent ev;
    // Nothing lands at the press itself before the first tick, and moves
    // alone spray nothing.
    while (drag.Next(ev)) {
        if (ev.kind == qm::MouseEventKind::LeftUp)
            break;
        if (ev.kind != qm::MouseEventKind::Tick)
            continue;
        SprayAt(*target, ev.input.pt);
        m_context.Redraw();
    }
    return 1;
}
