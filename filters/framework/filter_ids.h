#pragma once
// Ids, texts and timings of the paint filters.

namespace qm {

// The menu command of the filter at registry index i is kFilterCommandBase + i.
constexpr int kFilterCommandBase = 30000;
// The main frame binds this many commands from the base; those past the
// registered filters carry no menu item.
constexpr int kFilterCommandRange = 31;

// Menu levels: the "&Paint Filter" popup itself, and its "Color" submenu.
constexpr int kFilterMenuTop = 0;
constexpr int kFilterMenuColor = 1;

// Shown when a filter starts without a selected paint object.
inline constexpr const char kNoPainterSelectedText[] = "There is not selected painter object!";

// An untouched dialog still sees its preview refreshed this often.
constexpr int kPreviewRefreshMs = 6000;

} // namespace qm
