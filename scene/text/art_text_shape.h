#pragma once
// Art text: a text style turned into outline geometry. One glyph per
// character from the font's outlines, grouped into lines, spaced, aligned,
// stacked, turned for vertical writing, and then left in straight lines or
// arranged along the style's path (an arc through three points, bent along
// the whole curve, or one of four envelopes). The shape's sub-paths are the
// glyph outlines: it is the outline of a text object, ready for the styled
// shape, and the source of a figure text's contours.

#include "geometry/shapes/compound_shape.h"
#include "scene/text/text_glyph.h"
#include "scene/text/text_style.h"

#include <memory>
#include <vector>

class CContourList;

namespace qm {
// Envelopes divide the pitch by the font width; widths below the smallest
// width a layout font is made with count as that, so a zero width cannot
// divide by zero.
constexpr float kMinEnvelopeFontWidth = static_cast<float>(kMinFontSize);
// The arc's sweep and the glyphs' turn.
constexpr float kArcPi = 3.1415925f;
constexpr float kArcTwoPi = 6.283185f;
constexpr float kArcHalfPi = 1.5707963f;
constexpr double kArcDegreesPerRadian = 57.29578226691561;
// Pitch and line distance are held to +-this many pixels.
constexpr int kMaxTextSpacing = 10000;
// Arcs up to this radius carry text (path editing draws arcs only up to a
// radius of 1000).
constexpr float kMaxTextArcRadius = 100000.0f;
// Mode 2 measures the straight text in a rectangle grown by this much.
constexpr float kCurveReferenceMargin = 1.0f;
} // namespace qm

class CArtTextShape : public CCompoundShape
{
public:
    CArtTextShape();
    ~CArtTextShape() override;

    void SetStyle(const CTextStyle& style) { m_style = style; }
    const CTextStyle& GetStyle() const { return m_style; }

    // Rebuilds lines, glyphs and sub-paths from the style; returns 1.
    int Layout();
    // Moves the shape and every glyph.
    void Offset(float dx, float dy) override;

    // The outline contours of every glyph of every line, in line and glyph order.
    void GetContours(CContourList& out) const;

    int GetLineCount() const { return static_cast<int>(m_lines.size()); }
    // The largest glyph count of a line.
    int GetMaxLineLength() const;
    // The widest line's width (pixels, cells and pitch).
    int GetMaxLineWidth() const { return m_maxWidth; }
    const CTextLine& GetLine(int i) const { return *m_lines[static_cast<size_t>(i)]; }

private:
    void buildLines();
    void stackLines();
    // Places the glyphs along the arrangement path by the given mode.
    void layoutAlongPath(int mode);
    void layoutOnArc(const std::vector<CTextGlyph*>& glyphs);
    void layoutAlongCurve(const std::vector<CTextGlyph*>& glyphs);
    void layoutInEnvelopes(const std::vector<CTextGlyph*>& glyphs, int mode);
    // The glyphs' sub-paths into the shape; the rectangle their union.
    void collectGlyphs();
    void turnVertical();
    // The extents of every glyph's anchors and controls (GetFloatBounds of
    // the collected shape).
    CRectF glyphFloatBounds() const;
    std::vector<CTextGlyph*> allGlyphs() const;

    CTextStyle m_style;
    std::vector<std::unique_ptr<CTextLine>> m_lines;
    int32_t m_maxWidth = 0;
};
