/*
 * Computes the grid's layout and check states and applies clicks to the owner's ints, without
 * touching any window. setItems fixes the columns and the first radio item, on which the later
 * calculations depend. A radio group's int holds the radio base plus the chosen button's distance
 * from the first radio item, so the radio items should follow one another.
 */
#include "ui/controls/button_grid_model.h"

#include "ui/controls/control_ids.h"

#include <algorithm>

namespace qm {

void ButtonGridModel::setItems(const CButtonGridItem* items, int count, int cell, int columns)
{
    count = std::clamp(count, 0, kGridMaxItems);
    m_items.assign(items, items + count);
    m_cell = cell;
    // Keeps the columns between 1 and the item count, so rows and buttonRect never divide by zero:
    // 4 items with 6 columns asked give 4, and no items give 1.
    m_columns = std::max(1, std::min(columns, std::max(count, 1)));
    m_firstRadio = 0;
    for (int i = 0; i < count; ++i) {
        if (m_items[static_cast<size_t>(i)].m_type == kGridItemRadio) {
            m_firstRadio = i;
            break;
        }
    }
}

int ButtonGridModel::indexOfId(int id) const
{
    for (int i = 0; i < count(); ++i) {
        if (item(i).m_id == id)
            return i;
    }
    return -1;
}

int ButtonGridModel::rows() const
{
    // Rounds up: 8 items in 6 columns need 2 rows.
    return count() / m_columns + (count() % m_columns != 0 ? 1 : 0);
}

int ButtonGridModel::clientWidth() const
{
    return m_columns * m_cell + 2;
}

int ButtonGridModel::clientHeight() const
{
    return rows() * m_cell + 2;
}

Rect ButtonGridModel::buttonRect(int i) const
{
    const int dx = (i % m_columns) * m_cell;
    const int dy = (i / m_columns) * m_cell;
    // With cell 34 and 6 columns, item 7 sits in column 1 of row 1: dx and dy are 34, giving (35,
    // 35) to (68, 68).
    return Rect{1 + dx, 1 + dy, m_cell + dx, m_cell + dy};
}

std::vector<bool> ButtonGridModel::layoutChecks()
{
    std::vector<bool> checks(m_items.size(), false);
    for (int i = 0; i < count(); ++i) {
        CButtonGridItem& it = m_items[static_cast<size_t>(i)];
        if (it.m_type == kGridItemToggle) {
            checks[static_cast<size_t>(i)] = it.m_bound && *it.m_bound != 0;
        } else if (it.m_type == kGridItemRadio) {
            it.m_radioIndex = i - m_firstRadio;
            // With base 10, a bound value of 12 checks the radio button of index 2.
            checks[static_cast<size_t>(i)] = it.m_bound && *it.m_bound - m_radioBase == it.m_radioIndex;
        }
    }
    return checks;
}

std::vector<std::optional<bool>> ButtonGridModel::refreshChecks() const
{
    std::vector<std::optional<bool>> checks(m_items.size());
    for (int i = 0; i < count(); ++i) {
        const CButtonGridItem& it = item(i);
        if (!it.m_bound)
            continue;
        if (it.m_type == kGridItemToggle)
            checks[static_cast<size_t>(i)] = *it.m_bound != 0;
        else if (it.m_type == kGridItemRadio)
            checks[static_cast<size_t>(i)] = *it.m_bound >= 0 && i == *it.m_bound + m_firstRadio - m_radioBase;
    }
    return checks;
}

ButtonGridModel::Click ButtonGridModel::click(int id)
{
    Click result;
    const int i = indexOfId(id);
    if (i < 0)
        return result;
    const CButtonGridItem& it = item(i);
    result.command = it.m_id;
    if (it.m_type == kGridItemToggle && it.m_bound) {
        *it.m_bound = *it.m_bound ? 0 : 1;
    } else if (it.m_type == kGridItemRadio && it.m_bound) {
        // c: the button of the current choice.
        const int c = *it.m_bound + m_firstRadio - m_radioBase;
        // The owner's int may hold anything, so the range is tested before item(c) is read.
        const bool designatesRadio = *it.m_bound >= 0 && c >= 0 && c < count() && item(c).m_type == kGridItemRadio;
        if (!designatesRadio) {
            // No current choice: the clicked button keeps the state it
            // toggled to and nothing else changes.
        } else if (c == i) {
            // A radio button cannot be unchecked by a click.
            result.checks.emplace_back(i, true);
        } else {
            result.checks.emplace_back(c, false);
            *it.m_bound = m_radioBase + i - m_firstRadio;
        }
    }
    return result;
}

} // namespace qm
