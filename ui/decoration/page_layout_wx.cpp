#include "ui/decoration/page_layout_wx.h"

#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/brush_draw_ctrl_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>

namespace qm {
namespace {

// A cell: the label, then the control (pixels).
constexpr int kMargin = 4;
constexpr int kCellWidth = 124;
constexpr int kLabelWidth = 56;
constexpr int kControlWidth = 62;
constexpr int kRowHeight = 25;
constexpr int kControlHeight = 20;
constexpr int kChoiceWidth = 150;

wxRect controlRect(const PageControl& c)
{
    const int x = kMargin + c.column * kCellWidth;
    const int y = kMargin + c.row * kRowHeight;
    switch (c.kind) {
    case PageControlKind::Check:
    case PageControlKind::Button:
        return wxRect(x, y, kCellWidth - 6, kControlHeight + 2);
    case PageControlKind::Preview:
        return wxRect(x + kLabelWidth, y, kControlWidth, 2 * kRowHeight - 4);
    case PageControlKind::Choice:
        // Wide enough for its texts: the row holds nothing else.
        return wxRect(x + kLabelWidth, y, kChoiceWidth, kControlHeight + 6);
    default:
        return wxRect(x + kLabelWidth, y, kControlWidth, kControlHeight);
    }
}

bool buildOne(wxWindow* page, const PageControl& c)
{
    const wxRect rect = controlRect(c);
    const int id = c.field.id;
    wxWindow* made = nullptr;
    switch (c.kind) {
    case PageControlKind::Number:
        made = CreateNumericField(page, c.field, rect);
        break;
    case PageControlKind::Choice: {
        auto* choice = new wxChoice(page, id, rect.GetPosition(), rect.GetSize());
        for (const char* text : c.texts)
            choice->Append(text);
        made = choice;
        break;
    }
    case PageControlKind::Check:
        made = new wxCheckBox(page, id, c.label, rect.GetPosition(), rect.GetSize());
        break;
    case PageControlKind::Button:
        made = new wxButton(page, id, c.label, rect.GetPosition(), rect.GetSize());
        break;
    case PageControlKind::Swatch: {
        auto* swatch = new CColorIconCtrl;
        if (!swatch->Create(page, id, rect, c.style))
            return false;
        made = swatch;
        break;
    }
    case PageControlKind::Preview: {
        auto* preview = new CBrushDrawCtrl;
        if (!preview->Create(page, id, rect, 0))
            return false;
        made = preview;
        break;
    }
    }
    if (!made)
        return false;
    const bool labelled = c.kind != PageControlKind::Check && c.kind != PageControlKind::Button;
    wxStaticText* label = nullptr;
    if (labelled)
        label = new wxStaticText(page, wxID_ANY, c.label, wxPoint(kMargin + c.column * kCellWidth, rect.y + 3));
    if (c.hidden) {
        made->Hide();
        if (label)
            label->Hide();
    }
    return true;
}

} // namespace

bool BuildPageControls(wxWindow* page, std::span<const PageControl> controls)
{
    for (const PageControl& c : controls)
        if (!buildOne(page, c))
            return false;
    return true;
}

void DDX_Choice(DataExchange& dx, int id, int32_t& value)
{
    auto* choice = dynamic_cast<wxChoice*>(dx.dialog ? dx.dialog->FindWindow(id) : nullptr);
    if (!choice)
        return;
    if (dx.saving)
        value = choice->GetSelection();
    else
        choice->SetSelection(value >= 0 && value < static_cast<int>(choice->GetCount()) ? value : wxNOT_FOUND);
}

void DDX_EditInt(DataExchange& dx, int id, int32_t& value)
{
    auto v = static_cast<unsigned int>(value);
    DDX_EditUInt(dx, id, v);
    if (dx.saving)
        value = static_cast<int32_t>(v);
}

} // namespace qm
