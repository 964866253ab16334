#pragma once
// The button grid's items, layout and binding: up to ten bitmap buttons in
// cells, each a push, toggle or radio button bound to an int of the owner.
// Pure: the grid control (button_grid_ctrl_wx.h) applies what it decides.

#include "platform/int_geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace qm {

constexpr int kGridItemPush = 0;
constexpr int kGridItemToggle = 1;
constexpr int kGridItemRadio = 2;

} // namespace qm

// One grid item as the owner describes it.
struct CButtonGridItem
{
    std::string m_image; // image name for CBmpBtnClass::SetImage
    int m_id = 0;        // command id, also the button's window id
    std::string m_tooltip;
    int m_type = qm::kGridItemPush;
    int* m_bound = nullptr; // the owner's int; may be null
    int m_radioIndex = 0;   // computed at layout
};

namespace qm {

class ButtonGridModel
{
public:
    // Copies up to ten items; the columns are limited to the item count.
    void setItems(const CButtonGridItem* items, int count, int cell, int columns);
    void setRadioBase(int base) { m_radioBase = base; }

    int count() const { return static_cast<int>(m_items.size()); }
    int cell() const { return m_cell; }
    int columns() const { return m_columns; }
    int radioBase() const { return m_radioBase; }
    const CButtonGridItem& item(int i) const { return m_items[static_cast<size_t>(i)]; }
    // Index of the item with that id, or -1.
    int indexOfId(int id) const;

    int rows() const;
    // columns * cell + 2 by rows * cell + 2.
    int clientWidth() const;
    int clientHeight() const;
    // (1, 1) to (cell, cell) moved by the item's cell, in client pixels.
    Rect buttonRect(int i) const;
    // The first radio item (0 when there is none).
    int firstRadio() const { return m_firstRadio; }
    // Toggle and radio items draw their edge only while checked.
    bool edgeWhenChecked(int i) const { return item(i).m_type != kGridItemPush; }

    // The check states when the buttons are created (computes radio indexes).
    std::vector<bool> layoutChecks();
    // The check states Refresh sets; nothing for items it leaves alone.
    std::vector<std::optional<bool>> refreshChecks() const;

    // A click on the button with that id, whose own check state has already
    // toggled: updates the bound value and says which other buttons change
    // and which command goes to the owner.
    struct Click
    {
        int command = 0;                          // 0: not one of the grid's items
        std::vector<std::pair<int, bool>> checks; // item index, new check state
    };
    Click click(int id);

private:
    std::vector<CButtonGridItem> m_items;
    int m_cell = 34;
    int m_columns = 6;
    int m_radioBase = 0;
    int m_firstRadio = 0;
};

} // namespace qm
