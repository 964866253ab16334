#pragma once
// The controls of a decoration or border page as one table: each row is a
// labelled control in a cell of a two-column grid (numeric field, drop-down
// list, check box, colour swatch, push button or brush preview), so that a
// page is its table and its data exchange. A drop-down list is wide and
// keeps its row to itself; a brush preview takes two rows.

#include "tools/tool_option_panel_wx.h"

#include <span>

class wxWindow;

namespace qm {
struct DataExchange;

enum class PageControlKind
{
    Number,
    Choice,
    Check,
    Swatch,
    Button,
    Preview,
};

struct PageControl
{
    PageControlKind kind;
    const char* label;
    int row;
    int column;
    NumericField field; // the id for every kind; range and format for numbers
    std::span<const char* const> texts = {}; // the drop-down's lines
    long style = 0;                          // the swatch's style
    bool hidden = false;
};

// Makes the controls on page; false when one cannot be made. Each column is
// as wide as its widest label needs, in the page's font.
bool BuildPageControls(wxWindow* page, std::span<const PageControl> controls);
// The width the controls take on a page with window's font.
int PageControlsWidth(const wxWindow& window, std::span<const PageControl> controls);

// A drop-down list's selection (-1 none) and a numeric field as an int.
void DDX_Choice(DataExchange& dx, int id, int32_t& value);
void DDX_EditInt(DataExchange& dx, int id, int32_t& value);

} // namespace qm
