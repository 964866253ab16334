#include "ui/decoration/page_layout_wx.h"

#include "ui/color/color_icon_ctrl_wx.h"
#include "ui/controls/brush_draw_ctrl_wx.h"
#include "ui/controls/data_exchange_wx.h"
#include "ui/controls/edit_ctrl_wx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

namespace qm {
namespace {

// A cell: the label, then the control (pixels). A column is at least a
// cell wide, wider where its widest label needs more room.
constexpr int kMargin = 4;
constexpr int kCellWidth = 124;
constexpr int kLabelWidth = 56;
constexpr int kLabelGap = 4;
constexpr int kControlWidth = 62;
constexpr int kCellGap = 6;
constexpr int kRowHeight = 25;
constexpr int kControlHeight = 20;
constexpr int kChoiceWidth = 150;

bool isLabelled(const PageControl& c)
{
    return c.kind != PageControlKind::Check && c.kind != PageControlKind::Button;
}

// Where each column starts and where its controls stand after their labels.
struct Columns
{
    std::vector<int> left;
    std::vector<int> labelWidth;
    int width = 0;
};

Columns measureColumns(const wxWindow& page, std::span<const PageControl> controls)
{
    int count = 0;
    for (const PageControl& c : controls)
        count = std::max(count, c.column + 1);
    Columns columns;
    columns.labelWidth.assign(static_cast<size_t>(count), kLabelWidth);
    std::vector<int> cellWidth(static_cast<size_t>(count), kCellWidth);
    for (const PageControl& c : controls) {
        const auto column = static_cast<size_t>(c.column);
        const wxString label = wxString::FromUTF8(c.label);
        if (isLabelled(c) && !label.empty())
            columns.labelWidth[column] = std::max(columns.labelWidth[column], page.GetTextExtent(label).x + kLabelGap);
    }
    int x = kMargin;
    for (size_t column = 0; column < cellWidth.size(); ++column) {
        cellWidth[column] = std::max(kCellWidth, columns.labelWidth[column] + kControlWidth + kCellGap);
        columns.left.push_back(x);
        x += cellWidth[column];
    }
    columns.width = x;
    return columns;
}

wxRect controlRect(const PageControl& c, const Columns& columns)
{
    const auto column = static_cast<size_t>(c.column);
    const int x = columns.left[column];
    const int labelWidth = columns.labelWidth[column];
    const int cellWidth = (column + 1 < columns.left.size() ? columns.left[column + 1] : columns.width) - x;
    const int y = kMargin + c.row * kRowHeight;
    switch (c.kind) {
    case PageControlKind::Check:
    case PageControlKind::Button:
        return wxRect(x, y, cellWidth - kCellGap, kControlHeight + 2);
    case PageControlKind::Preview:
        return wxRect(x + labelWidth, y, kControlWidth, 2 * kRowHeight - 4);
    case PageControlKind::Choice:
        // Wide enough for its texts: the row holds nothing else. Taller
        // than a field, it starts a pixel higher to stay within its row.
        return wxRect(x + labelWidth, y - 1, kChoiceWidth, kRowHeight + 1);
    default:
        return wxRect(x + labelWidth, y, kControlWidth, kControlHeight);
    }
}

bool buildOne(wxWindow* page, const PageControl& c, const Columns& columns)
{
    const wxRect rect = controlRect(c, columns);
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
    wxStaticText* label = nullptr;
    if (isLabelled(c))
        label =
            new wxStaticText(page, wxID_ANY, c.label, wxPoint(columns.left[static_cast<size_t>(c.column)], rect.y + 3));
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
    const Columns columns = measureColumns(*page, controls);
    for (const PageControl& c : controls)
        if (!buildOne(page, c, columns))
            return false;
    return true;
}

int PageControlsWidth(const wxWindow& page, std::span<const PageControl> controls)
{
    return measureColumns(page, controls).width;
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
