/*
 * Edits the path of a text that is not laid out straight, through the text tracker in the selected
 * text's edit frame. arrangedText is the gate: without such a text the cursor and press handlers
 * return 0 and change nothing. The pen mode travels from the option page through ApplyOptions into
 * m_penMode, which then governs both the cursor and what a press does. During a press the tracker
 * is edited, and the callback applies its path to the text.
 */
#include "tools/text_arrange_tool.h"

#include "geometry/interaction/path_tracker.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "scene/text/text_ids.h"
#include "tools/path_edit.h"
#include "tools/shape_tool_support.h"
#include "tools/text_page_rules.h"
#include "tools/tool_context.h"
#include "tools/tool_panel_values.h"

CTextArrangeTool::CTextArrangeTool(const qm::SubToolRow& row, qm::ToolContext& context)
    : CNamedTool(row), m_context(context)
{}

CTextObject* CTextArrangeTool::arrangedText() const
{
    auto* text = dynamic_cast<CTextObject*>(m_context.Scene().GetSelectedObject());
    if (!text || text->TextStyle().m_arrangeMode == qm::kArrangeStraight)
        return nullptr;
    return text;
}

void CTextArrangeTool::Activate()
{
    ShowOptionPanel();
    if (CTextObject* text = arrangedText())
        text->GetEditFrame().SyncTextPath(1);
}

qm::ToolPanel* CTextArrangeTool::ShowOptionPanel()
{
    qm::ToolPanel* panel = qm::ShowToolOptionPanel(*this, m_context);
    if (auto* page = qm::PanelValuesOf<qm::TextArrangeValues>(*this))
        page->ShowValues(qm::TextArrangeValues{m_penMode});
    return panel;
}

void CTextArrangeTool::ApplyOptions(CGraphObject* selected)
{
    (void)selected;
    if (auto* page = qm::PanelValuesOf<qm::TextArrangeValues>(*this))
        m_penMode = page->ReadValues().penMode;
    m_context.Scene().RefreshEditFrames();
    // Add-nodes mode is not handed to the tracker here; it takes effect through m_penMode at the
    // press. The other modes need an arranged text and return without a redraw when there is none.
    if (m_penMode != qm::kEditAddNodes) {
        CTextObject* text = arrangedText();
        if (!text)
            return;
        text->GetEditFrame().m_textTracker.SetEditMode(m_penMode);
    }
    m_context.Redraw();
}

int CTextArrangeTool::SetCursor(qm::DragWindow& window, qm::Point point)
{
    CTextObject* text = arrangedText();
    if (!text)
        return 0;
    const CPathTracker& path = text->GetEditFrame().m_textTracker;
    // The three-point arc is shaped by its points alone.
    return qm::PathEditCursor(window, path, m_penMode, point, path.GetType() != qm::kShapeArc);
}

int CTextArrangeTool::OnLButtonDown(const qm::CanvasInput& input)
{
    CTextObject* text = arrangedText();
    if (!text)
        return 0;
    CObjectEditFrame& frame = text->GetEditFrame();
    // The tracker is synced before the edit, so that the press works on the text's present path.
    frame.SyncTextPath(0);
    const int result = qm::EditPathInPlace(m_context, *text, frame.m_textTracker, m_penMode, 0, input.pt,
                                           [&frame] { frame.ApplyTextPath(); });
    m_context.Scene().NotifyViews(nullptr, qm::kNotifyObjects);
    m_context.Redraw();
    return result;
}
