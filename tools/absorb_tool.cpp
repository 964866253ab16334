/*
 * Turns the screen pixel under the pointer into an opaque colour and passes it on for as long as
 * the left button is held. OnLButtonDown runs the drag and calls PickAt for the press and for
 * later moves, and PickAt reads the screen and ends in SetColor, which does the handing on. The
 * flags that choose the receivers are members, copied from the option panel by ApplyOptions, so a
 * pick works from the values last applied.
 */
#include "tools/absorb_tool.h"

#include "render/brushes/paint_brush.h"
#include "scene/scene.h"
#include "scene/tool_manager.h"
#include "tools/paint_tool.h"
#include "tools/palette_table.h"
#include "tools/tool_context.h"
#include "tools/tool_drag.h"
#include "tools/tool_ids.h"
#include "tools/tool_panel_values.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;
// What a pixel that cannot be read gives.
constexpr uint32_t kUnreadableColor = 0xFFFFFFFFu;

} // namespace

namespace qm {

uint32_t PickedColorFromScreen(const std::optional<uint32_t>& rgb)
{
    // 0x00336699 becomes 0xFF336699: whatever the top byte held, the result has alpha 255.
    return rgb ? kOpaque | (*rgb & kRgbMask) : kUnreadableColor;
}

} // namespace qm

CAbsorbTool::CAbsorbTool(const qm::SubToolRow& row, qm::ToolContext& context) : CNamedTool(row), m_context(context) {}

qm::ToolPanel* CAbsorbTool::ShowOptionPanel()
{
    return qm::ShowToolOptionPanel(*this, m_context);
}

void CAbsorbTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    auto* panel = qm::PanelValuesOf<qm::AbsorbValues>(*this);
    // Without a panel the flags keep the values they had.
    if (!panel)
        return;
    const qm::AbsorbValues values = panel->ReadValues();
    m_addToLibrary = values.addToLibrary;
    m_toBrush = values.toBrush;
    m_toFill = values.toFill;
    m_toGun = values.toGun;
}

qm::AbsorbValues CAbsorbTool::OptionValues() const
{
    qm::AbsorbValues values;
    values.addToLibrary = m_addToLibrary;
    values.toBrush = m_toBrush;
    values.toFill = m_toFill;
    values.toGun = m_toGun;
    values.color = m_color;
    return values;
}

int CAbsorbTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    (void)point;
    window.setCursor(qm::DragCursor::Cross);
    return 1;
}

void CAbsorbTool::PickAt(qm::Point client)
{
    SetColor(qm::PickedColorFromScreen(m_context.ScreenColorAt(client)));
}

void CAbsorbTool::SetColor(uint32_t argb)
{
    m_color = argb;
    CToolManager& tools = m_context.Scene().GetToolManager();
    // The colour window shows every pick, whatever the flags: it is where
    // the picked colour is seen and where the library takes it from.
    CMaterial flat;
    flat.m_kind = kMaterialColor;
    flat.m_color = argb;
    m_context.WriteMaterial(flat);
    if (m_toBrush) {
        // The brush tool paints with it from its next dab on.
        if (CTool* brushTool = tools.GetToolById(qm::kToolBrush)) {
            if (CPaintBrush* brush = brushTool->GetBrush()) {
                brush->m_material = flat;
                // The material is replaced first, so the stamp is prepared with the new colour in
                // place.
                brush->PrepareStamp();
                m_context.Redraw();
            }
        }
    }
    const auto give = [&tools, argb](int id) {
        // The cast gives null both for an id without a tool and for a tool that takes no picked
        // colour; either is skipped.
        if (auto* target = dynamic_cast<qm::PickedColorTarget*>(tools.GetToolById(id)))
            target->SetPickedColor(argb);
    };
    if (m_toFill)
        give(qm::kToolFill);
    if (m_toGun)
        give(qm::kToolGun);
    // OptionValues reads m_color, so this has to follow the assignment at the top.
    if (auto* panel = qm::PanelValuesOf<qm::AbsorbValues>(*this))
        panel->ShowValues(OptionValues());
}

int CAbsorbTool::OnLButtonDown(const qm::CanvasInput& input)
{
    m_context.ShowColorWindow();
    // The loop sees later events only, so a click without a move gets its colour here.
    PickAt(input.pt);
    qm::ToolDrag drag(m_context);
    qm::ToolDragEvent ev;
    while (drag.Next(ev)) {
        // The release itself picks nothing. If the loop ends without a release, the library gets
        // nothing, but the picks already handed on stay.
        if (ev.kind == qm::MouseEventKind::LeftUp) {
            // The library takes the colour the window holds: the last pick.
            if (m_addToLibrary)
                m_context.AddColorToLibrary();
            break;
        }
        if (ev.kind == qm::MouseEventKind::Move || ev.kind == qm::MouseEventKind::LeftDown)
            PickAt(ev.input.pt);
    }
    return 1;
}
