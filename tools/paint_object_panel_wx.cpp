/*
 * Shows the selected paint object's name and pixel rectangle and passes edits of either back to
 * the scene. A scene notification refills the fields from the selection; a committed area edit or
 * a keystroke in the name goes the other way. m_filling is set while code writes the fields, so
 * that the handlers do not take those writes for user edits. With no paint object selected the
 * fields keep their values, and a typed name still reaches the tool.
 */
#include "tools/paint_object_panel_wx.h"

#include "scene/objects/painter_object.h"
#include "scene/scene.h"
#include "scene/scene_ids.h"
#include "tools/paint_object_tool.h"
#include "tools/tool_context.h"
#include "tools/tool_ids.h"
#include "tools/tool_options_host_wx.h"
#include "ui/controls/control_events_wx.h"
#include "ui/controls/control_ids.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// The edits' order in m_edits: left, top, right, bottom.
constexpr int kAreaIds[4] = {kPaintAreaLeftId, kPaintAreaTopId, kPaintAreaRightId, kPaintAreaBottomId};
constexpr double kAreaLimit = 2048.0;
constexpr long kAreaEditStyle = kEditStyleArrows | kEditStyleSpin | kEditStyleFrame;
constexpr int kEditWidth = 58;
constexpr int kEditHeight = 20;
constexpr int kAreaBoxWidth = 196;

int fieldValue(const CEditCtrl* edit)
{
    // Reading an edit truncates toward zero.
    return static_cast<int>(std::trunc(edit->GetValue()));
}

} // namespace

CPaintObjectPanel::CPaintObjectPanel(wxWindow* parent, CPaintObjectTool& tool, ToolContext& context)
    : wxPanel(parent, wxID_ANY), m_tool(tool), m_context(context)
{
    new wxStaticText(this, wxID_ANY, "Name", wxPoint(4, 6));
    // Its typing renames the selected paint object at each keystroke, with
    // no step of its own: Ctrl+Z in it takes the typed name back.
    m_name = new TextField(this, kPaintObjectNameId, wxString::FromUTF8(tool.NewObjectName()), wxPoint(44, 2),
                           wxSize(150, -1));
    // The hint takes as many lines as the palette's width needs.
    auto* hint =
        new wxStaticText(this, wxID_ANY, "Drag and Drop Area on the  Canvas to Create Paint Object", wxPoint(4, 34));
    // Wrap before measuring: everything below is placed from the wrapped height.
    hint->Wrap(std::max(kAreaBoxWidth, parent->GetClientSize().x - 8));
    const int top = 34 + hint->GetBestSize().y + 4;
    // A cross: top above, left and right beside each other, bottom below,
    // each field under its label, the first label under the box's caption.
    const int crossTop = top + 2 * GetCharHeight() + 2;
    // 20 for a field plus 12 of gap makes 32 a row, so the three rows span 2 * 32 + 20 = 84
    // pixels.
    const int step = kEditHeight + 12;
    new wxStaticBox(this, wxID_ANY, "Paint Area", wxPoint(4, top),
                    wxSize(kAreaBoxWidth, crossTop - top + 2 * step + kEditHeight + 8));
    // Created in reading order, which wx uses for Tab, while each index keeps the left, top,
    // right, bottom order of kAreaIds.
    m_edits[1] = addEdit(kPaintAreaTopId, "top", 72, crossTop, -kAreaLimit);
    m_edits[0] = addEdit(kPaintAreaLeftId, "left", 10, crossTop + step, -kAreaLimit);
    m_edits[2] = addEdit(kPaintAreaRightId, "right", 134, crossTop + step, 0.0);
    m_edits[3] = addEdit(kPaintAreaBottomId, "bottom", 72, crossTop + 2 * step, 0.0);
    // Left and top start at 0, so the first area is 256 by 256; it is set before the handlers are
    // bound.
    m_edits[2]->SetValue(256);
    m_edits[3]->SetValue(256);

    // Bound without an id, so onAreaCommitted checks that the sender is one of the four edits.
    Bind(CommandNotifyEvent(CCN_END), &CPaintObjectPanel::onAreaCommitted, this);
    m_name->Bind(wxEVT_TEXT, &CPaintObjectPanel::onNameChanged, this);
    // Codes and callback are in place before the view is attached; the direct refresh then shows
    // an existing selection.
    m_view.m_codes = {kNotifyObjects};
    m_view.SetRefreshCallback([this] { RefreshFromSelection(); });
    m_view.Attach(&context.Scene());
    RefreshFromSelection();
}

CEditCtrl* CPaintObjectPanel::addEdit(int id, const char* label, int x, int y, double minimum)
{
    // The label sits on its field, never over it.
    auto* text = new wxStaticText(this, wxID_ANY, label, wxPoint(x, y));
    text->Move(x, y - text->GetBestSize().y);
    auto* edit = new CEditCtrl;
    edit->Create(kAreaEditStyle, wxRect(x, y, kEditWidth, kEditHeight), this, id);
    edit->SetRange(minimum, kAreaLimit);
    edit->SetFormat(5, 0);
    edit->SetStep(1);
    edit->SetValue(0);
    return edit;
}

CEditCtrl* CPaintObjectPanel::AreaEdit(int id) const
{
    for (int i = 0; i < 4; ++i)
        if (kAreaIds[i] == id)
            return m_edits[i];
    return nullptr;
}

void CPaintObjectPanel::RefreshFromSelection()
{
    // The cast gives null both for no selection and for an object of another kind.
    auto* painter = dynamic_cast<CPainterObject*>(m_context.Scene().GetSelectedObject());
    if (!painter)
        return;
    m_filling = true;
    const Rect r = painter->GetPixelRect();
    m_edits[0]->SetValue(r.left);
    m_edits[1]->SetValue(r.top);
    m_edits[2]->SetValue(r.right);
    m_edits[3]->SetValue(r.bottom);
    // ChangeValue sends no wxEVT_TEXT, so onNameChanged does not run and the tool must be given
    // the name here.
    m_name->ChangeValue(wxString::FromUTF8(painter->GetName()));
    m_tool.SetNewObjectName(painter->GetName());
    m_filling = false;
}

void CPaintObjectPanel::onAreaCommitted(wxCommandEvent& event)
{
    event.Skip();
    if (m_filling || !AreaEdit(event.GetId()))
        return;
    const Rect area = PaintAreaWithMinimum(
        Rect{fieldValue(m_edits[0]), fieldValue(m_edits[1]), fieldValue(m_edits[2]), fieldValue(m_edits[3])});
    // Right and bottom show the adjusted area that is applied; left and top stay as typed.
    m_filling = true;
    m_edits[2]->SetValue(area.right);
    m_edits[3]->SetValue(area.bottom);
    m_filling = false;
    SetSelectedPaintArea(m_context.Scene(), area);
}

void CPaintObjectPanel::onNameChanged(wxCommandEvent& event)
{
    event.Skip();
    if (m_filling)
        return;
    const std::string name = m_name->GetValue().utf8_string();
    m_tool.SetNewObjectName(name);
    RenameSelectedPaintObject(m_context.Scene(), name);
}

void RegisterPaintObjectPanel(WxToolOptionsHost& host)
{
    // A tool of another class gets no panel; otherwise the page, as wx parent, owns the new one.
    host.RegisterPanel(kToolPaintObject, [](wxWindow* page, CTool& tool) -> wxWindow* {
        auto* paintObjectTool = dynamic_cast<CPaintObjectTool*>(&tool);
        return paintObjectTool ? new CPaintObjectPanel(page, *paintObjectTool, paintObjectTool->Context()) : nullptr;
    });
}

} // namespace qm
