#pragma once
// What the text tools' pages decide without a window: the alignment index
// of the eight alignment buttons, the symbol list's characters, the edit of
// a selected text from the text attribute page (one undo step, the text's
// arrangement kept), the arrangement page's enable rules and its circle
// rules (a path does not survive a switch to or from the circle; the whole
// path mode does not apply to a circle).

#include "scene/text/text_style.h"

#include <cstdint>
#include <string>

class CScene;
class CTextObject;

namespace qm {

// The alignment buttons: horizontal left, centre, right, justified, then
// the same vertically.
constexpr int kAlignmentButtonCount = 8;
// index = alignment + 4 x orientation.
int AlignmentIndexOf(const CTextStyle& style);
// Indexes 0-3: horizontal with that alignment; 4-7: vertical, index - 4.
// Others leave the style alone.
void SetAlignmentIndex(CTextStyle& style, int index);

// The symbol list: one line per character code 33 to 255.
constexpr int kSymbolFirstCode = 33;
constexpr int kSymbolLineCount = 223;
// The character of a line (code 33 + line) as the text holds it, UTF-8;
// empty for a line outside the list.
std::string SymbolText(int line);
// The line of a text's first character; -1 when it is not in the list.
int SymbolLineOf(const std::string& text);

// The text attribute page's Apply on the scene's selected object: a "Text"
// takes the page's style with its own arrangement (mode, path, character
// rotation and order), which the page's style takes too, as one undo step;
// its edit frame's text path follows. Anything else is left alone. True
// when a text was changed.
bool ApplyPageStyleToSelection(CScene& scene, CTextStyle& pageStyle);

// The arrangement page's buttons as the arrangement allows them.
struct ArrangeEnables
{
    // Modify, Insert and Total: curve arrangements only.
    bool penModes = false;
    // "Delete Selected Control Points": curve arrangements with deletable
    // selected nodes.
    bool deletePoints = false;
    // "Reverse Char Order" and "Rotate Char": the circle only.
    bool charButtons = false;
};
ArrangeEnables ArrangeEnablesFor(int32_t arrangement, bool deletableNodes);

// The arrangement page's fields.
struct ArrangeFields
{
    int32_t rotate = 0;
    int32_t reverse = 0;
    int32_t arrangement = 0;
};
ArrangeFields ArrangeFieldsOf(const CTextStyle& style);

// The fields written into the text (laid out again): across the circle
// (to it or from it) the old path is dropped so that the new arrangement
// starts from its own; a circle takes no whole-path mode (Total becomes
// Modify). Returns the pen mode to use.
int32_t ApplyArrangeFields(CTextObject& text, const ArrangeFields& fields, int32_t penMode);

// What the text tool reads from its page and shows there: the style new
// texts are made of and "Area Limit".
struct TextAttribValues
{
    CTextStyle style;
    int32_t areaLimit = 0;
};

// What the text-arrange tool reads from its page: the pen mode (1 nodes and
// segments, 2 inserted nodes, 3 the whole path).
struct TextArrangeValues
{
    int32_t penMode = 1;
};

} // namespace qm
