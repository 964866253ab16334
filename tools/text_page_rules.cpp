/*
 * Converts between page values and text styles and writes finished styles into text objects,
 * without touching a window. Both functions that change a text keep one order: complete the style,
 * set it on the text, sync the edit frame's path, then invalidate, so that the frame is synced
 * with the new style and not the old one. ApplyPageStyleToSelection opens its own undo step, while
 * ApplyArrangeFields opens none.
 */
#include "tools/text_page_rules.h"

#include "geometry/interaction/path_frame.h"
#include "geometry/path_node.h"
#include "scene/objects/edit_frame.h"
#include "scene/objects/object_ids.h"
#include "scene/objects/text_object.h"
#include "scene/scene.h"
#include "scene/undo/undo_step.h"

namespace qm {

namespace {
constexpr int kAlignmentsPerOrientation = 4;

void appendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else {
        // Two bytes hold codes up to 0x7FF, enough for the list's last code, 255. Code 233 (0xE9)
        // becomes C3 A9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The first code point of UTF-8 text below U+0800; -1 otherwise.
int firstCode(const std::string& text)
{
    if (text.empty())
        return -1;
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 < 0x80)
        return b0;
    // The lead byte gives five bits and the next byte six: C3 A9 gives (3 << 6) | 0x29 = 233.
    if ((b0 & 0xE0) == 0xC0 && text.size() >= 2)
        return ((b0 & 0x1F) << 6) | (static_cast<unsigned char>(text[1]) & 0x3F);
    return -1;
}
} // namespace

int AlignmentIndexOf(const CTextStyle& style)
{
    return style.m_alignment + kAlignmentsPerOrientation * style.m_orientation;
}

void SetAlignmentIndex(CTextStyle& style, int index)
{
    if (index < 0 || index >= kAlignmentButtonCount)
        return;
    // Index 6 becomes vertical with alignment 2. AlignmentIndexOf turns that back into 6 only
    // while horizontal is 0 and vertical is 1.
    style.m_orientation = index < kAlignmentsPerOrientation ? kTextHorizontal : kTextVertical;
    style.m_alignment = index % kAlignmentsPerOrientation;
}

std::string SymbolText(int line)
{
    std::string text;
    if (line >= 0 && line < kSymbolLineCount)
        appendUtf8(text, static_cast<uint32_t>(kSymbolFirstCode + line));
    return text;
}

int SymbolLineOf(const std::string& text)
{
    const int code = firstCode(text);
    const int line = code - kSymbolFirstCode;
    return code >= 0 && line >= 0 && line < kSymbolLineCount ? line : -1;
}

bool ApplyPageStyleToSelection(CScene& scene, CTextStyle& pageStyle)
{
    CGraphObject* selected = scene.GetSelectedObject();
    auto* text = dynamic_cast<CTextObject*>(selected);
    if (!selected || selected->m_kind != kKindText || !text)
        return false;
    UndoStep step = UndoStep::ObjectState(scene, *text);
    // The arrangement is the arrangement page's to change, not this page's.
    const CTextStyle& own = text->TextStyle();
    // The page's style is handed over whole below, so without these copies its older arrangement
    // would replace the text's own.
    pageStyle.m_rotateAlongArc = own.m_rotateAlongArc;
    pageStyle.m_arcOrder = own.m_arcOrder;
    pageStyle.m_arrangeMode = own.m_arrangeMode;
    pageStyle.m_arrangePath.Copy(own.m_arrangePath);
    text->SetTextStyle(pageStyle);
    text->GetEditFrame().SyncTextPath(0);
    text->Invalidate(1);
    step.End();
    scene.SetModified(1);
    return true;
}

ArrangeEnables ArrangeEnablesFor(int32_t arrangement, bool deletableNodes)
{
    ArrangeEnables e;
    // This relies on the order of the values: straight (0) and circle (1) fail the test, the curve
    // arrangements 2 to 6 pass.
    e.penModes = arrangement > kArrangeArc;
    e.deletePoints = e.penModes && deletableNodes;
    e.charButtons = arrangement == kArrangeArc;
    return e;
}

ArrangeFields ArrangeFieldsOf(const CTextStyle& style)
{
    return ArrangeFields{style.m_rotateAlongArc, style.m_arcOrder, style.m_arrangeMode};
}

int32_t ApplyArrangeFields(CTextObject& text, const ArrangeFields& fields, int32_t penMode)
{
    CTextStyle style = text.TextStyle();
    const int32_t before = style.m_arrangeMode;
    style.m_rotateAlongArc = fields.rotate;
    style.m_arcOrder = fields.reverse;
    style.m_arrangeMode = fields.arrangement;
    // Going from 2 to 3 keeps the path, while 1 to 2 or 2 to 1 empties it.
    if (before != fields.arrangement && (before == kArrangeArc || fields.arrangement == kArrangeArc))
        style.m_arrangePath.RemoveAll();
    text.SetTextStyle(style);
    text.GetEditFrame().SyncTextPath(0);
    text.Invalidate(1);
    if (penMode == kEditTransform && fields.arrangement == kArrangeArc)
        return kEditSelectNodes;
    return penMode;
}

} // namespace qm
