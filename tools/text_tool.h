#pragma once
// The text tool ("Create Text Object"): a dragged box makes a straight text
// object of the text page's style, its top-left corner at the box's; with
// "Area Limit" on the font is scaled so that the text fills the box. Small
// fonts are drawn with the small-text anti-aliasing. A click without a drag
// selects instead.

#include "scene/text/text_style.h"
#include "tools/named_tool.h"

#include <cstdint>

namespace qm {
class ToolContext;
struct SubToolRow;

// The font size that makes laid-out text of the given box (laid) fill the
// box: each extent less the fixed gaps between characters (along a line)
// and lines, scaled; a vertical text fills the box turned. Integer
// arithmetic; a zero divisor counts as 1; each result at least 4.
struct FittedFont
{
    int width = 0;
    int height = 0;
};
FittedFont FitFontToBox(const CTextStyle& style, int lineCount, int maxLineLength, const Rect& laid, const Rect& box);
} // namespace qm

class CTextTool : public CNamedTool
{
public:
    // "Area Limit" comes from the settings file ("Text Tool"/"Recaclulate
    // Font Size", 0); the style from the text page's data file.
    CTextTool(const qm::SubToolRow& row, qm::ToolContext& context);
    // Writes "Area Limit" back.
    ~CTextTool() override;

    void Activate() override { ShowOptionPanel(); }
    qm::ToolPanel* ShowOptionPanel() override;
    // "Area Limit" and the style from the text page.
    void ApplyOptions(CGraphObject* selected) override;
    int OnLButtonDown(const qm::CanvasInput& input) override;

    // What the text page holds: the style new texts are made of (the tool
    // gives it back with the arrangement cleared and the font as fitted),
    // and whether the font is fitted to the box.
    const CTextStyle& GetTextStyle() const { return m_style; }
    void SetTextStyle(const CTextStyle& style) { m_style = style; }
    int32_t m_areaLimit = 0;

private:
    qm::ToolContext& m_context;
    CTextStyle m_style;
};
