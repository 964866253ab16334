#pragma once
// The option panels of the fill tool (its colour and "Allow Error|", the
// tolerance) and of the magic wand (the tolerance alone), made on the
// "Tool Option" page by the options host. A change in a panel reaches its
// tool at once.

namespace qm {

class WxToolOptionsHost;

// Control ids of the panels.
constexpr int kFillColorControlId = 1062;
constexpr int kToleranceSliderId = 1057;

// Registers both panels' makers under their tools' ids.
void RegisterFillPanels(WxToolOptionsHost& host);

} // namespace qm
