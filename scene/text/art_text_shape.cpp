/*
 * Turns a styled text into outlines in successive passes over its glyphs. Layout() builds the
 * glyphs of all lines, sets them in straight lines or places them along the style's path, turns
 * vertical text, and finally gathers the glyph outlines into the shape's sub-paths and rectangle.
 * The passes change the glyphs held by m_lines, so a new pass has to come before that gathering to
 * show in the shape. The path arrangements treat the glyphs of all lines as one sequence.
 */
#include "scene/text/art_text_shape.h"

#include "geometry/bezier_flatten.h"
#include "geometry/contour_list.h"
#include "geometry/interaction/path_frame.h"
#include "geometry/matrix3.h"
#include "platform/error_report.h"
#include "scene/text/glyph_source.h"
#include "scene/text/quad_warp.h"
#include "scene/text/text_codes.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr float kQuarterTurn = 90.0f;

// Vertical text turns the whole shape a quarter turn clockwise; a character
// that stands upright in vertical writing is laid down the other way first,
// so that it comes out upright, and its cell turns with it.
void turnUpright(CTextGlyph& glyph)
{
    const qm::Rect c = glyph.GetCell();
    const float height = static_cast<float>(c.bottom - c.top);
    // x divides the cell's width at y = 0 in the ratio in which its height is divided there. A
    // cell with left 0, top -16, right 10 and bottom 4 gives x = 10 * 4 / 20 = 2; it moves to -2
    // ... 8 and turns into left -16, top -8, right 4, bottom 2, so 8 : 2 matches 16 : 4. A cell
    // without height gives 0 instead of a division by zero.
    const float x =
        height != 0.0f ? static_cast<float>(c.right - c.left) * static_cast<float>(c.bottom) / height : 0.0f;
    glyph.Offset(static_cast<float>(-c.left) - x, 0.0f);
    // The cell has whole-pixel edges, so it follows by the truncated x while the outline moves by
    // the exact one.
    const int shift = -c.left - qm::truncToInt(x);
    const int movedLeft = c.left + shift, movedRight = c.right + shift;
    CMatrix3 turn;
    turn.SetRotation(-kQuarterTurn);
    glyph.Transform(turn);
    glyph.SetCell(qm::Rect{c.top, -movedRight, c.bottom, -movedLeft});
}

int widthOrDouble(int32_t width, int32_t symbolInput)
{
    if (!symbolInput)
        return width;
    // Doubled in 64 bits: a width of 1500000000 is clamped to 2147483647 instead of overflowing.
    const int64_t doubled = int64_t{width} * 2;
    return static_cast<int32_t>(std::clamp<int64_t>(doubled, INT32_MIN, INT32_MAX));
}

// Spacing in whole pixels, held to what a picture can show so that sums of
// widths and gaps stay inside int (styles come from files).
int wholeSpacing(float v)
{
    return std::clamp(qm::truncToInt(v), -qm::kMaxTextSpacing, qm::kMaxTextSpacing);
}

qm::Rect unite(const qm::Rect& a, const qm::Rect& b)
{
    return qm::Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
}

// The angle of p on the circle, from the sine so that the top of the circle
// is -pi / 2 (y points down).
float angleOnCircle(const CPointF& p, const CPointF& centre, float radius)
{
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    // asin covers only the right half of the circle, so points left of the centre are mirrored:
    // the leftmost point has a = 0 and gets pi, one up and to the left with a = -pi / 4 gets -3 pi
    // / 4. The clamp keeps a ratio rounded just past 1 from giving NaN.
    const float a = std::asin(std::clamp(dy / radius, -1.0f, 1.0f));
    if (dx < 0.0f)
        return (dy >= 0.0f ? qm::kArcPi : -qm::kArcPi) - a;
    return a;
}

} // namespace

CArtTextShape::CArtTextShape() = default;
CArtTextShape::~CArtTextShape() = default;

int CArtTextShape::GetMaxLineLength() const
{
    int most = 0;
    for (const auto& line : m_lines)
        most = std::max(most, line->GetCount());
    return most;
}

// The pointers are borrowed from m_lines and end with the next buildLines(). Callers move and turn
// the glyphs through them.
std::vector<CTextGlyph*> CArtTextShape::allGlyphs() const
{
    std::vector<CTextGlyph*> glyphs;
    for (const auto& line : m_lines)
        for (int i = 0; i < line->GetCount(); ++i)
            glyphs.push_back(&line->GetAt(i));
    return glyphs;
}

int CArtTextShape::Layout()
{
    Clear();
    buildLines();
    const int mode = m_style.m_arrangeMode;
    if (mode == qm::kArrangeStraight || mode == qm::kArrangeAlongPath) {
        const int pitch = wholeSpacing(m_style.m_pitch);
        for (const auto& line : m_lines)
            line->Layout(m_style.m_orientation, m_style.m_alignment, pitch, m_maxWidth);
        stackLines();
    } else {
        // These modes place the glyphs as built, without alignment or line stacking. For vertical
        // text the turn below therefore acts on the arranged result, whereas mode 2 bends text
        // that is already turned.
        layoutAlongPath(mode);
    }
    if (m_style.m_orientation == qm::kTextVertical)
        turnVertical();
    // Mode 2 bends the straight result: the shape is collected once, after.
    if (mode == qm::kArrangeAlongPath)
        layoutAlongPath(mode);
    collectGlyphs();
    return 1;
}

void CArtTextShape::buildLines()
{
    m_lines.clear();
    m_maxWidth = 0;
    const std::vector<qm::TextLineCodes> lines = qm::SplitTextLines(m_style.m_text);
    if (lines.empty())
        return;
    // A copy, so that the doubled width stays out of m_style and a second Layout() does not double
    // it again.
    CFontSpec spec = m_style.m_font;
    spec.m_width = widthOrDouble(spec.m_width, m_style.m_symbolInput);
    qm::GlyphSource source(spec);
    const int pitch = wholeSpacing(m_style.m_pitch);
    const bool vertical = m_style.m_orientation == qm::kTextVertical;
    for (const qm::TextLineCodes& codes : lines) {
        auto line = std::make_unique<CTextLine>();
        for (char32_t code : codes) {
            std::unique_ptr<CTextGlyph> glyph = source.MakeGlyph(code);
            if (vertical && !IsLayoutCharacter(code))
                turnUpright(*glyph);
            line->Add(std::move(glyph));
        }
        // Layout() hands this maximum to each line's own layout, so it has to cover all lines
        // before the first one is placed.
        m_maxWidth = std::max(m_maxWidth, line->GetWidth(pitch));
        m_lines.push_back(std::move(line));
    }
}

void CArtTextShape::stackLines()
{
    const int distance = wholeSpacing(m_style.m_lineDistance);
    int64_t total = 0;
    for (size_t i = 1; i < m_lines.size(); ++i) {
        int prevTop = 0, prevBottom = 0, top = 0, bottom = 0;
        m_lines[i - 1]->GetMaxExtent(0, prevTop, prevBottom);
        m_lines[i]->GetMaxExtent(0, top, bottom);
        // With distance 5, a previous bottom extent of 4 and a top extent of 16, the next line
        // goes 25 further down. The running total is held to half the int range, so many lines or
        // large extents cannot overflow the cast below.
        total = std::clamp<int64_t>(total + distance + prevBottom + top, INT32_MIN / 2, INT32_MAX / 2);
        m_lines[i]->Offset(0, static_cast<int>(total));
    }
}

void CArtTextShape::collectGlyphs()
{
    Clear();
    m_polygon.reset();
    m_polygonCurrent = false;
    bool any = false;
    // The rectangle of a text without glyphs. The first glyph replaces it, as uniting with it
    // would pull the bounds to the origin.
    qm::Rect bounds{0, 0, 1, 1};
    for (const auto& line : m_lines) {
        for (int i = 0; i < line->GetCount(); ++i) {
            CTextGlyph& g = line->GetAt(i);
            g.AppendSubPaths(m_subPaths);
            const qm::Rect b = g.GetBounds();
            bounds = any ? unite(bounds, b) : b;
            any = true;
        }
    }
    m_rect = bounds;
}

void CArtTextShape::turnVertical()
{
    CMatrix3 turn;
    // Clockwise takes down to left, so lines stacked below one another become columns that follow
    // from right to left.
    turn.SetRotation(kQuarterTurn);
    // The glyphs turn (the shape is collected from them), so that their
    // contours (figure text) and a later arrangement see the text as shown.
    for (CTextGlyph* g : allGlyphs())
        g->Transform(turn);
}

CRectF CArtTextShape::glyphFloatBounds() const
{
    CRectF r;
    bool any = false;
    for (const CTextGlyph* g : allGlyphs()) {
        if (g->GetSubPaths().IsEmpty())
            continue;
        const CRectF b = g->GetFloatBounds();
        r = any ? qm::unionRectF(r, b) : b;
        any = true;
    }
    return r;
}

void CArtTextShape::Offset(float dx, float dy)
{
    // This moves the shape's sub-paths. GetContours() reads the glyphs instead, so they have to
    // move by the same amount.
    CCompoundShape::Offset(dx, dy);
    for (CTextGlyph* g : allGlyphs())
        g->Offset(dx, dy);
    m_rect = qm::Rect{m_rect.left + qm::truncToInt(dx), m_rect.top + qm::truncToInt(dy),
                      m_rect.right + qm::truncToInt(dx), m_rect.bottom + qm::truncToInt(dy)};
}

void CArtTextShape::GetContours(CContourList& out) const
{
    out.RemoveAll();
    CContourList one;
    for (const auto& line : m_lines) {
        for (int i = 0; i < line->GetCount(); ++i) {
            const COutlinePolygon* poly = line->GetAt(i).GetGlyphPolygon();
            if (!poly)
                continue;
            poly->ToContourSet(one);
            for (const CContour& c : one.m_contours)
                out.Add(c);
        }
    }
}

void CArtTextShape::layoutAlongPath(int mode)
{
    const std::vector<CTextGlyph*> glyphs = allGlyphs();
    if (glyphs.empty())
        return;
    switch (mode) {
    case qm::kArrangeArc:
        layoutOnArc(glyphs);
        break;
    case qm::kArrangeAlongPath:
        layoutAlongCurve(glyphs);
        break;
    case qm::kArrangeTopEdge:
    case qm::kArrangeBottomFlatTop:
    case qm::kArrangeBottomMirroredTop:
    case qm::kArrangeStanding:
        layoutInEnvelopes(glyphs, mode);
        break;
    default:
        // Only a damaged record holds another mode: say so once and leave
        // the glyphs where they were built.
        qm::ReportError(qm::kArrangeModeError);
        break;
    }
}

void CArtTextShape::layoutOnArc(const std::vector<CTextGlyph*>& glyphs)
{
    const CPathNodeArray& path = m_style.m_arrangePath;
    if (path.GetSize() != 3)
        return;
    CPointF a = path[0].m_anchor, b = path[1].m_anchor, c = path[2].m_anchor;
    const CPointF ab = b - a, bc = c - b;
    // A negative cross product means the nodes run against growing angles; swapping the ends makes
    // the sweep go from a through b to c with the angle increasing.
    if (ab.x * bc.y - ab.y * bc.x < 0.0f)
        std::swap(a, c);
    // The circle's box is empty for collinear nodes (no circle: nothing is
    // placed) and also for circles wider than path editing draws; text on
    // such a gentle arc is still laid on it, up to a radius where float
    // angles stop placing glyphs to a pixel.
    float radius = -1.0f;
    CPointF centre(0.0f, 0.0f);
    const qm::Rect circle = CircleThroughPoints(a, b, c, &radius, &centre);
    const bool wide = radius > 0.0f && radius <= qm::kMaxTextArcRadius;
    if (circle.right - circle.left == 0 && !wide)
        return;
    const float a0 = angleOnCircle(a, centre, radius);
    const float a1 = angleOnCircle(b, centre, radius);
    const float a2 = angleOnCircle(c, centre, radius);
    // The angles jump from pi to -pi at the left of the circle, and a sweep across that jump needs
    // a full turn added. The nodes (-100, 0), (0, -100), (100, 0) have the angles pi, -pi / 2 and
    // 0, so the sweep is 0 + 2 pi - pi = pi.
    const float sweep = a0 <= a1 && a1 <= a2 ? a2 - a0 : a2 + qm::kArcTwoPi - a0;
    const int n = static_cast<int>(glyphs.size());
    for (int i = 0; i < n; ++i) {
        // i counts places along the sweep. With order 0 and three glyphs, the first place takes
        // glyph 2 and the last takes glyph 0.
        CTextGlyph& g = *glyphs[static_cast<size_t>(m_style.m_arcOrder == 0 ? n - 1 - i : i)];
        // The first and last glyphs sit on the ends of the arc. A single glyph goes to the middle,
        // which also avoids dividing by n - 1 = 0.
        const float angle = n < 2 ? a0 + sweep / 2.0f : a0 + sweep * static_cast<float>(i) / static_cast<float>(n - 1);
        const qm::Rect gb = g.GetBounds();
        // The horizontal middle goes to x = 0 before the turn, so that the final offset sets that
        // middle on the circle.
        g.Offset(static_cast<float>(-((gb.left + gb.right) / 2)), 0.0f);
        if (m_style.m_rotateAlongArc) {
            CMatrix3 turn;
            // Zero at the top of the circle, where text stands upright; a glyph at the far right,
            // angle 0, turns by 90 degrees. Fractions of a degree are cut off.
            const double degrees = std::trunc(static_cast<double>(angle + qm::kArcHalfPi) * qm::kArcDegreesPerRadian);
            turn.SetRotation(static_cast<float>(degrees));
            g.Transform(turn);
        }
        g.Offset(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
    }
}

void CArtTextShape::layoutAlongCurve(const std::vector<CTextGlyph*>& glyphs)
{
    // The straight text's extents (what the shape would hold).
    CRectF reference = glyphFloatBounds();
    reference.InflateRect(qm::kCurveReferenceMargin, qm::kCurveReferenceMargin);
    const CCurveQuadWarp warp(m_style.m_arrangePath, reference);
    // A path without length lays nothing out.
    if (!warp.IsUsable())
        return;
    // One warp serves all glyphs, so the spacing and stacking of the straight text carry over to
    // the curve.
    for (CTextGlyph* g : glyphs)
        g->Transform(warp);
}

void CArtTextShape::layoutInEnvelopes(const std::vector<CTextGlyph*>& glyphs, int mode)
{
    const CPathLengthTable table(m_style.m_arrangePath);
    const float total = table.GetTotalLength();
    // A path without length lays nothing out.
    if (!(total > 0.0f) || !std::isfinite(total))
        return;
    const qm::Rect samples = table.GetSampleBounds();
    const float top = static_cast<float>(samples.top), bottom = static_cast<float>(samples.bottom);
    const float fontWidth = std::max(static_cast<float>(m_style.m_font.m_width), qm::kMinEnvelopeFontWidth);
    const float u = m_style.m_pitch / fontWidth;
    const float height = static_cast<float>(m_style.m_font.m_height);
    const float n = static_cast<float>(glyphs.size());
    for (size_t e = 0; e < glyphs.size(); ++e) {
        const float t = static_cast<float>(e) / n, o = static_cast<float>(e + 1) / n;
        const float s = t + u * (o - t);
        // Each glyph owns an equal share t ... o of the path, and the pitch trims it at both ends.
        // For the second of four glyphs with pitch 2 and font width 20, u = 0.1, s = 0.25 + 0.1 *
        // 0.25 = 0.275 and f = 0.5 - 0.1 * 0.225 = 0.4775.
        const float f = o - u * (o - s);
        const CPointF p = table.PointAtLength(s * total), q = table.PointAtLength(f * total);
        // For a path running to the right the order is top left, bottom left, bottom right, top
        // right (y points down).
        CPointF corners[4];
        switch (mode) {
        case qm::kArrangeTopEdge:
            corners[0] = p;
            corners[1] = CPointF(p.x, bottom + height);
            corners[2] = CPointF(q.x, bottom + height);
            corners[3] = q;
            break;
        case qm::kArrangeBottomFlatTop:
            corners[0] = CPointF(p.x, top - height);
            corners[1] = p;
            corners[2] = q;
            corners[3] = CPointF(q.x, top - height);
            break;
        case qm::kArrangeBottomMirroredTop:
            // Mirrors the path about its highest sample and lifts it by the font height. With top
            // 100 and height 20, a path point at y 130 gets its upper corner at 130 - 60 - 20 =
            // 50, one at y 100 gets 80.
            corners[0] = CPointF(p.x, p.y + 2.0f * (top - p.y) - height);
            corners[1] = p;
            corners[2] = q;
            corners[3] = CPointF(q.x, q.y + 2.0f * (top - q.y) - height);
            break;
        default: // standing on the path
            corners[0] = CPointF(p.x, p.y - height);
            corners[1] = p;
            corners[2] = q;
            corners[3] = CPointF(q.x, q.y - height);
            break;
        }
        CQuadWarp warp;
        // The glyph's own box is stretched onto the corners, so narrow and wide characters take
        // the same share of the path.
        warp.Init(glyphs[e]->GetBounds(), corners);
        glyphs[e]->Transform(warp);
    }
}
