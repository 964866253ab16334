#pragma once
// What a text object makes of its style, without the object itself: the
// laid-out outline with the arrangement path a mode needs, the object-list
// label, and the contours of a conversion to figure text.

#include "scene/text/art_text_shape.h"
#include "scene/text/text_style.h"

#include <memory>
#include <string>

class CContourList;

namespace qm {

// The mode the style is laid out with now: an arc without exactly three
// path nodes, or another arrangement with fewer than two, is laid out
// straight until it has its path.
int EffectiveArrangeMode(const CTextStyle& style);

// The text object's outline for the style (its SetTextStyle):
// - laid out with the effective mode; straight text is centred on the
//   origin (the middle of its bounds, whole pixels);
// - when the style's own mode needs a path it lacks, the style gets one from
//   the straight text's bounds (an arc: three nodes at the bottom-left, the
//   top middle and the bottom-right; any other: two nodes across the
//   middle; each node smooth, unselected, its controls on its anchor) and
//   the text is laid out again on it.
// The style keeps its mode; only its path may change.
std::unique_ptr<CArtTextShape> BuildTextOutline(CTextStyle& style);

// "Text ( " + text + " )".
std::string TextObjectLabel(const std::string& text);

// The contours of every glyph of the style's outline as BuildTextOutline
// lays it out (the conversion of a text object to figure text). The style
// may gain its path as there.
void TextOutlineContours(CTextStyle& style, CContourList& out);

} // namespace qm
