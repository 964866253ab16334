/*
 * Finds the commands of function keys in one fixed table and tracks the held keys in a bitset
 * indexed by key number. A key-down goes through functionKeyAction(), which notes the key first
 * and looks at the table after. Unless a release or one of the forget calls clears the key, its
 * next press counts as a repeat.
 */
#include "app/core/function_keys.h"

#include "app/core/app_ids.h"

#include <array>

namespace qm {
namespace {

constexpr int kFirstKey = 1;
constexpr int kLastKey = 12;

// clang-format off
constexpr auto kRows = std::to_array<FunctionKeyRow>({
    {2, kCmdToggleTitleBar, false},
    {3, kCmdViewBrushStyle, false},
    {4, kCmdViewDecoration, false},
    {5, kCmdViewObjectList, false},
    {6, kCmdCaptureDesktop, true},
    {7, kCmdCaptureWindow, true},
    {8, kCmdCaptureRegion, true},
    {10, kCmdConvertToPaintObject, true},
    {12, kCmdNewEmptyPaintObject, true},
});
// clang-format on

bool isFunctionKey(int n)
{
    // Guards the tracker's 13 bits, indexes 0 to 12: the bitset's test, set and reset throw beyond
    // them.
    return n >= kFirstKey && n <= kLastKey;
}

const FunctionKeyRow* findRow(int n)
{
    for (const FunctionKeyRow& row : kRows)
        if (row.key == n)
            return &row;
    return nullptr;
}

} // namespace

std::span<const FunctionKeyRow> functionKeyRows()
{
    return kRows;
}

int functionKeyCommand(int n)
{
    const FunctionKeyRow* row = findRow(n);
    return row ? row->command : 0;
}

bool FunctionKeyTracker::press(int n)
{
    if (!isFunctionKey(n))
        return false;
    const bool first = !m_down.test(static_cast<size_t>(n));
    m_down.set(static_cast<size_t>(n));
    return first;
}

void FunctionKeyTracker::release(int n)
{
    if (isFunctionKey(n))
        m_down.reset(static_cast<size_t>(n));
}

bool FunctionKeyTracker::isDown(int n) const
{
    return isFunctionKey(n) && m_down.test(static_cast<size_t>(n));
}

int functionKeyAction(FunctionKeyTracker& keys, int n, bool sceneBusy)
{
    // Noted before the busy test, so F10 held down while a filter runs does not start its command
    // when the filter ends.
    if (!keys.press(n))
        return 0;
    const FunctionKeyRow* row = findRow(n);
    if (!row || (row->editsScene && sceneBusy))
        return 0;
    return row->command;
}

} // namespace qm
