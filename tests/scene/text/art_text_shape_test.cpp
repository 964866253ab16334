#include "geometry/bezier_flatten.h"
#include "geometry/contour_list.h"
#include "geometry/interaction/path_frame.h"
#include "geometry/raster/mask_buffer.h"
#include "platform/error_report.h"
#include "platform/font/font.h"
#include "scene/text/art_text_shape.h"
#include "scene/text/bezier_arc_length.h"
#include "scene/text/glyph_source.h"
#include "scene/text/quad_warp.h"
#include "scene/text/text_codes.h"

#include "tests/scene/text/text_layout_support.h"
#include "tests/support/captured_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace qm::test;

namespace {

std::unique_ptr<CArtTextShape> laidOut(const CTextStyle& s)
{
    auto shape = std::make_unique<CArtTextShape>();
    shape->SetStyle(s);
    EXPECT_EQ(shape->Layout(), 1);
    return shape;
}

// How far a laid-out glyph moved from where it was built (straight modes
// only move glyphs).
CPointF moved(const CTextStyle& s, const CTextGlyph& g)
{
    return firstAnchor(g) - firstAnchor(*glyphAlone(s, g.GetCode()));
}

// A cubic sampled densely: points and the length run up to each.
struct DenseCurve
{
    std::vector<CPointF> points;
    std::vector<float> lengths;

    explicit DenseCurve(const CPathNodeArray& nodes)
    {
        const CPointF q[4] = {nodes[0].m_anchor, nodes[0].m_outControl, nodes[1].m_inControl, nodes[1].m_anchor};
        const CBezierPoints curve(q, 4);
        for (int i = 0; i <= 2000; ++i) {
            points.push_back(curve.PointAt(static_cast<float>(i) / 2000.0f));
            lengths.push_back(i == 0 ? 0.0f : lengths.back() + (points[i] - points[i - 1]).Length());
        }
    }
    float total() const { return lengths.back(); }
    // The length up to the sample nearest to p, and how near it is.
    float position(const CPointF& p, float* distance = nullptr) const
    {
        float best = 1e30f, at = 0.0f;
        for (size_t i = 0; i < points.size(); ++i) {
            const float d = (points[i] - p).Length();
            if (d < best) {
                best = d;
                at = lengths[i];
            }
        }
        if (distance)
            *distance = best;
        return at;
    }
};

} // namespace

TEST(ArtTextShape, BuildsOneLinePerTextLineWithEmptyLinesAsSpaces)
{
    CTextStyle s = motionStyle(0);
    s.m_text = "A\n\nBC\r\n";
    auto shape = laidOut(s);
    ASSERT_EQ(shape->GetLineCount(), 3);
    EXPECT_EQ(shape->GetMaxLineLength(), 2);
    EXPECT_EQ(shape->GetLine(1).GetCount(), 1);
    EXPECT_EQ(shape->GetLine(1).GetAt(0).GetCode(), U' ');
    // The empty line still takes its height: the third line sits two line
    // heights down.
    const int a = -shape->GetLine(0).GetAt(0).GetCell().top, b = shape->GetLine(0).GetAt(0).GetCell().bottom;
    EXPECT_EQ(moved(s, shape->GetLine(2).GetAt(0)).y, 2.0f * static_cast<float>(a + b));

    s.m_text = "";
    auto empty = laidOut(s);
    EXPECT_EQ(empty->GetLineCount(), 0);
    EXPECT_TRUE(empty->GetSubPaths().IsEmpty());
}

TEST(ArtTextShape, CollectsEveryGlyphOutlineInOrder)
{
    auto shape = laidOut(motionStyle(0));
    ASSERT_EQ(shape->GetLineCount(), 1);
    const CTextLine& line = shape->GetLine(0);
    ASSERT_EQ(line.GetCount(), 6);
    const std::u32string motion = U"Motion";
    int subPaths = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(line.GetAt(i).GetCode(), motion[static_cast<size_t>(i)]);
        subPaths += line.GetAt(i).GetSubPaths().GetSize();
    }
    EXPECT_EQ(shape->GetSubPaths().GetSize(), subPaths);
    // Glyphs run left to right: each starts after the one before.
    for (int i = 1; i < 6; ++i)
        EXPECT_GT(line.GetAt(i).GetFloatBounds().left, line.GetAt(i - 1).GetFloatBounds().left);
    CContourList contours;
    shape->GetContours(contours);
    int expected = 0;
    for (int i = 0; i < 6; ++i)
        expected += line.GetAt(i).GetGlyphPolygon()->GetContourCount();
    EXPECT_EQ(contours.GetSize(), expected);
}

TEST(ArtTextShape, AlignmentPensAndStacking)
{
    CTextStyle s = motionStyle(0, 40);
    s.m_text = "Motion\nMo\nMotion-on\nM";
    s.m_pitch = 5.7f; // whole pixels: 5
    s.m_lineDistance = 7.9f;
    const int pitch = 5;
    for (int alignment : {0, 1, 2, 3}) {
        SCOPED_TRACE(alignment);
        s.m_alignment = alignment;
        auto shape = laidOut(s);
        ASSERT_EQ(shape->GetLineCount(), 4);
        const int widest = shape->GetMaxLineWidth();
        int stacked = 0;
        for (int l = 0; l < 4; ++l) {
            const CTextLine& line = shape->GetLine(l);
            const int n = line.GetCount();
            const int width = line.GetWidth(pitch);
            EXPECT_LE(width, widest);
            // Where each cell's left landed, and where the last cell ends.
            std::vector<int> pens;
            for (int i = 0; i < n; ++i) {
                const CPointF d = moved(s, line.GetAt(i));
                pens.push_back(static_cast<int>(d.x) + line.GetAt(i).GetCell().left);
                EXPECT_EQ(d.x, std::floor(d.x));
                if (l > 0 || i > 0) {
                    EXPECT_EQ(static_cast<int>(d.y), stacked);
                }
            }
            const int end = pens.back() + line.GetAt(n - 1).GetCellWidth();
            // Gaps between neighbours: the pitch, or in justified lines the
            // pitch and an equal share of the spare width.
            const int gap = alignment == 3 && n > 1 ? pitch + (widest - width) / (n - 1) : pitch;
            for (int i = 1; i < n; ++i)
                EXPECT_EQ(pens[static_cast<size_t>(i)],
                          pens[static_cast<size_t>(i) - 1] + line.GetAt(i - 1).GetCellWidth() + gap);
            switch (alignment) {
            case 0:
                EXPECT_EQ(pens.front(), 0);
                break;
            case 1:
                EXPECT_EQ(pens.front(), (widest - width) / 2);
                break;
            case 2:
                EXPECT_EQ(end, 0);
                break;
            case 3:
                // A single glyph is centred; longer lines span the widest.
                EXPECT_EQ(pens.front(), n > 1 ? 0 : (widest - width) / 2);
                if (n > 1) {
                    EXPECT_LE(widest - end, n - 2);
                }
                break;
            }
            // The next line moves down by the distance, this line's descent
            // and the next line's ascent.
            int top = 0, bottom = 0;
            line.GetMaxExtent(pitch, top, bottom);
            if (l + 1 < 4) {
                int nextTop = 0, nextBottom = 0;
                shape->GetLine(l + 1).GetMaxExtent(pitch, nextTop, nextBottom);
                stacked += 7 + bottom + nextTop;
            }
        }
    }
}

TEST(ArtTextShape, ArcPlacesGlyphsAlongTheCircleInEitherOrder)
{
    for (int order : {0, 1}) {
        for (int rotate : {0, 1}) {
            SCOPED_TRACE(order * 10 + rotate);
            CTextStyle s = motionStyle(1);
            s.m_arcOrder = order;
            s.m_rotateAlongArc = rotate;
            s.m_arrangePath.Add(pathNode(0, 300));
            s.m_arrangePath.Add(pathNode(300, 100));
            s.m_arrangePath.Add(pathNode(600, 300));
            auto shape = laidOut(s);
            float radius = 0;
            CPointF centre;
            CircleThroughPoints(CPointF(0, 300), CPointF(300, 100), CPointF(600, 300), &radius, &centre);
            const auto glyphs = glyphsOf(*shape);
            ASSERT_EQ(glyphs.size(), 6u);
            std::vector<float> angles;
            for (const CTextGlyph* g : glyphs) {
                const CPointF c = centreOf(*g) - centre;
                // Standing on the circle, outside it.
                EXPECT_GT(c.Length(), radius);
                EXPECT_LT(c.Length(), radius + 48.0f);
                angles.push_back(std::atan2(c.y, c.x));
                // Turned to the tangent or left upright.
                const CRectF b = g->GetFloatBounds(), alone = glyphAlone(s, g->GetCode())->GetFloatBounds();
                if (!rotate) {
                    EXPECT_NEAR(b.Width(), alone.Width(), 1e-3f);
                }
            }
            // Order 1 runs from the first node to the last; order 0 the other way.
            for (size_t i = 1; i < angles.size(); ++i) {
                if (order == 1)
                    EXPECT_GT(angles[i], angles[i - 1]);
                else
                    EXPECT_LT(angles[i], angles[i - 1]);
            }
            const float first = centreOf(*glyphs.front()).x, last = centreOf(*glyphs.back()).x;
            EXPECT_EQ(first < last, order == 1);
            if (rotate) {
                // The outermost glyphs lean with the arc.
                const CRectF b = glyphs.front()->GetFloatBounds();
                const CRectF alone = glyphAlone(s, glyphs.front()->GetCode())->GetFloatBounds();
                EXPECT_GT(std::fabs(b.Width() - alone.Width()), 2.0f);
            }
        }
    }
}

TEST(ArtTextShape, GentleArcsStillCarryTheText)
{
    // Radius about 3,000: wider than path editing draws, still an arc.
    CTextStyle s = motionStyle(1);
    s.m_arcOrder = 1;
    s.m_arrangePath.Add(pathNode(-300, 15));
    s.m_arrangePath.Add(pathNode(0, 0));
    s.m_arrangePath.Add(pathNode(300, 15));
    auto shape = laidOut(s);
    const auto glyphs = glyphsOf(*shape);
    EXPECT_LT(centreOf(*glyphs.front()).x, -200.0f);
    EXPECT_GT(centreOf(*glyphs.back()).x, 200.0f);
    for (const CTextGlyph* g : glyphs) {
        const CPointF c = centreOf(*g);
        EXPECT_LT(c.y, 20.0f);
        EXPECT_GT(c.y, -60.0f);
    }
}

TEST(ArtTextShape, ArcThroughCollinearNodesPlacesNothing)
{
    CTextStyle s = motionStyle(1);
    for (float x : {0.0f, 100.0f, 200.0f})
        s.m_arrangePath.Add(pathNode(x, 50));
    auto shape = laidOut(s);
    for (const CTextGlyph* g : glyphsOf(*shape))
        EXPECT_EQ(moved(s, *g), CPointF(0, 0));
    EXPECT_TRUE(allFinite(*shape));
}

TEST(ArtTextShape, AlongThePathKeepsGlyphOrderAndHugsTheCurve)
{
    CTextStyle s = motionStyle(2);
    CPathNode a = pathNode(0, 300), b = pathNode(700, 300);
    a.m_outControl = CPointF(150, 0);
    b.m_inControl = CPointF(500, 650);
    s.m_arrangePath.Add(a);
    s.m_arrangePath.Add(b);
    auto shape = laidOut(s);
    const DenseCurve curve(s.m_arrangePath);
    // The straight text's height lies across the curve.
    const float band = laidOut(motionStyle(0))->GetFloatBounds().Height() + 2.0f;
    float previous = -1.0f;
    std::vector<float> positions;
    for (const CTextGlyph* g : glyphsOf(*shape)) {
        float sum = 0.0f, farthest = 0.0f;
        int count = 0;
        forEachPoint(*g, [&](const CPointF& p) {
            float distance = 0.0f;
            sum += curve.position(p, &distance);
            farthest = std::max(farthest, distance);
            ++count;
        });
        // Every point within half the band of the curve...
        EXPECT_LE(farthest, band / 2.0f + 1.0f);
        // ...and glyph after glyph along it.
        const float at = sum / static_cast<float>(count);
        EXPECT_GT(at, previous);
        previous = at;
        positions.push_back(at);
    }
    // The text spans the whole path, its glyphs spread by their widths.
    EXPECT_LT(positions.front(), 0.2f * curve.total());
    EXPECT_GT(positions.back(), 0.8f * curve.total());
    EXPECT_TRUE(allFinite(*shape));
}

TEST(ArtTextShape, EnvelopesPutTheGlyphCornersOnThePath)
{
    // A wave: the envelope corners follow it or the flat edge.
    CPathNode a = pathNode(0, 300), b = pathNode(800, 300);
    a.m_outControl = CPointF(250, 200);
    b.m_inControl = CPointF(550, 400);
    const float height = 48.0f;
    for (int mode : {3, 4, 5, 6}) {
        SCOPED_TRACE(mode);
        CTextStyle s = motionStyle(mode);
        s.m_arrangePath.Add(a);
        s.m_arrangePath.Add(b);
        auto shape = laidOut(s);
        const CPathLengthTable table(s.m_arrangePath);
        const qm::Rect samples = table.GetSampleBounds();
        // The wave swings about 29 pixels either way of its chord.
        EXPECT_GT(samples.height(), 50);
        const auto glyphs = glyphsOf(*shape);
        const float n = static_cast<float>(glyphs.size()), u = s.m_pitch / static_cast<float>(s.m_font.m_width);
        for (size_t e = 0; e < glyphs.size(); ++e) {
            const float t = e / n, o = (e + 1) / n, sf = t + u * (o - t), f = o - u * (o - sf);
            const CPointF p = table.PointAtLength(sf * table.GetTotalLength());
            const CPointF q = table.PointAtLength(f * table.GetTotalLength());
            const CRectF g = glyphs[e]->GetFloatBounds();
            // Each glyph fills its share of the path, in order (its bounds,
            // two pixels wider than the ink, take the share).
            EXPECT_GE(g.left, std::min(p.x, q.x) - 1.0f);
            EXPECT_LE(g.right, std::max(p.x, q.x) + 1.0f);
            EXPECT_LT(g.left, p.x + 0.4f * (q.x - p.x));
            EXPECT_GT(g.right, q.x - 0.4f * (q.x - p.x));
            const float pathTop = std::min(p.y, q.y), pathBottom = std::max(p.y, q.y);
            // The flat edge holds the glyph's box; the few pixels between box
            // and ink stretch as the envelope is taller than the font.
            const float flatBottom = static_cast<float>(samples.bottom) + height;
            const float flatTop = static_cast<float>(samples.top) - height;
            switch (mode) {
            case 3: // top on the path, bottom flat below it
                EXPECT_LE(g.bottom, flatBottom + 1.0f);
                EXPECT_NEAR(g.bottom, flatBottom, 4.0f * (flatBottom - pathTop) / height);
                EXPECT_GE(g.top, pathTop - 1.0f);
                break;
            case 4: // bottom on the path, top flat above it
                EXPECT_GE(g.top, flatTop - 1.0f);
                EXPECT_NEAR(g.top, flatTop, 4.0f * (pathBottom - flatTop) / height);
                EXPECT_LE(g.bottom, pathBottom + 1.0f);
                break;
            case 5: // bottom on the path, top mirrored about the path's top
                EXPECT_LE(g.bottom, pathBottom + 1.0f);
                EXPECT_GE(g.top,
                          std::min(p.y + 2 * (samples.top - p.y), q.y + 2 * (samples.top - q.y)) - height - 1.0f);
                break;
            case 6: // standing on the path, as tall as the font
                EXPECT_LE(g.bottom, pathBottom + 1.0f);
                EXPECT_GE(g.top, pathTop - height - 1.0f);
                EXPECT_GT(g.bottom - g.top, 0.5f * height);
                break;
            }
        }
        EXPECT_TRUE(allFinite(*shape));
    }
}

TEST(ArtTextShape, VerticalTextTurnsUprightCharactersOnly)
{
    CTextStyle s = motionStyle(0);
    s.m_orientation = 1;
    s.m_text = "a（中";
    auto shape = laidOut(s);
    const auto glyphs = glyphsOf(*shape);
    ASSERT_EQ(glyphs.size(), 3u);
    // Letters and full-width brackets keep their cells; other characters
    // have theirs turned with them.
    for (const CTextGlyph* g : glyphs) {
        const qm::Rect alone = glyphAlone(s, g->GetCode())->GetCell();
        if (IsLayoutCharacter(g->GetCode())) {
            EXPECT_EQ(g->GetCell(), alone);
        } else {
            EXPECT_EQ(g->GetCell().left, alone.top);
            EXPECT_EQ(g->GetCell().right, alone.bottom);
            EXPECT_EQ(g->GetCell().bottom - g->GetCell().top, alone.right - alone.left);
        }
    }
    // The line runs downwards.
    EXPECT_GT(centreOf(*glyphs[1]).y, centreOf(*glyphs[0]).y);
    EXPECT_GT(centreOf(*glyphs[2]).y, centreOf(*glyphs[1]).y);
    // The letter lies on its side: wider than tall turns into taller than wide.
    const CRectF a = glyphs[0]->GetFloatBounds(), upright = glyphAlone(s, U'a')->GetFloatBounds();
    EXPECT_NEAR(a.Height(), upright.Width(), 0.01f);
    // The shape shows what the glyphs hold.
    const CRectF sb = shape->GetFloatBounds();
    for (const CTextGlyph* g : glyphs) {
        EXPECT_GE(g->GetFloatBounds().left, sb.left);
        EXPECT_LE(g->GetFloatBounds().bottom, sb.bottom);
    }
}

TEST(ArtTextShape, UnknownModeReportsAndLeavesGlyphsWhereBuilt)
{
    CapturedReports reports;
    CTextStyle s = motionStyle(9);
    s.m_arrangePath.Add(pathNode(0, 0));
    s.m_arrangePath.Add(pathNode(100, 0));
    auto shape = laidOut(s);
    EXPECT_EQ(reports.messages, std::vector<std::string>{"error"});
    for (const CTextGlyph* g : glyphsOf(*shape))
        EXPECT_EQ(moved(s, *g), CPointF(0, 0));
}

TEST(ArtTextShape, ZeroFontWidthStillPlacesFiniteEnvelopes)
{
    for (int32_t width : {0, -7}) {
        CTextStyle s = motionStyle(6);
        s.m_font.m_width = width;
        s.m_arrangePath.Add(pathNode(0, 100));
        s.m_arrangePath.Add(pathNode(600, 100));
        auto shape = laidOut(s);
        EXPECT_TRUE(allFinite(*shape));
        EXPECT_FALSE(shape->GetSubPaths().IsEmpty());
        // The pitch counts as against the narrowest font: the same places.
        CTextStyle narrowest = s;
        narrowest.m_font.m_width = qm::kMinFontSize;
        const CRectF a = shape->GetFloatBounds(), b = laidOut(narrowest)->GetFloatBounds();
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(a.right, b.right);
    }
}

TEST(ArtTextShape, ExtremeSpacingFromAFileStaysInRange)
{
    for (int alignment : {0, 1, 2, 3}) {
        CTextStyle s = motionStyle(0);
        s.m_text = "Motion\nMo\nM";
        s.m_alignment = alignment;
        s.m_pitch = 1e30f;
        s.m_lineDistance = -1e30f;
        auto shape = laidOut(s);
        EXPECT_TRUE(allFinite(*shape));
        // Held to 10,000 pixels a gap: five gaps in the widest line.
        EXPECT_LT(shape->GetMaxLineWidth(), 6 * qm::kMaxTextSpacing);
    }
}

TEST(ArtTextShape, PathOfNoLengthLaysNothingOut)
{
    const CTextStyle straight = motionStyle(0);
    auto reference = laidOut(straight);
    for (int mode : {2, 3, 4, 5, 6}) {
        SCOPED_TRACE(mode);
        CTextStyle s = motionStyle(mode);
        s.m_arrangePath.Add(pathNode(50, 50));
        s.m_arrangePath.Add(pathNode(50, 50));
        auto shape = laidOut(s);
        EXPECT_TRUE(allFinite(*shape));
        const auto glyphs = glyphsOf(*shape);
        const auto straightGlyphs = glyphsOf(*reference);
        ASSERT_EQ(glyphs.size(), straightGlyphs.size());
        for (size_t i = 0; i < glyphs.size(); ++i) {
            // Mode 2 keeps its straight lines, the envelopes their glyphs as built.
            const CPointF expected =
                mode == 2 ? firstAnchor(*straightGlyphs[i]) : firstAnchor(*glyphAlone(s, glyphs[i]->GetCode()));
            EXPECT_EQ(firstAnchor(*glyphs[i]), expected);
        }
    }
}

TEST(ArtTextShape, SymbolInputDoublesTheWidth)
{
    CTextStyle s = motionStyle(0);
    const int plain = laidOut(s)->GetMaxLineWidth();
    s.m_symbolInput = 1;
    const int doubled = laidOut(s)->GetMaxLineWidth();
    // The pitch does not double: five gaps of 5 pixels.
    EXPECT_NEAR(doubled - 25, 2 * (plain - 25), 6);
    s.m_symbolInput = 0;
    s.m_font.m_width = 2 * s.m_font.m_width;
    EXPECT_EQ(laidOut(s)->GetMaxLineWidth(), doubled);
}

TEST(ArtTextShape, ChineseAndAccentedTextRenderOutlines)
{
    CTextStyle s = motionStyle(0, 40);
    s.m_text = "中文 café Àé";
    auto shape = laidOut(s);
    const auto glyphs = glyphsOf(*shape);
    ASSERT_EQ(glyphs.size(), 10u);
    for (const CTextGlyph* g : glyphs) {
        if (g->GetCode() == U' ')
            continue;
        ASSERT_NE(g->GetGlyphPolygon(), nullptr) << static_cast<uint32_t>(g->GetCode());
        EXPECT_GT(g->GetGlyphPolygon()->GetContourCount(), 0);
        EXPECT_GT(g->GetCellWidth(), 0);
    }
    // Filled, the text covers pixels.
    const qm::Rect b = shape->GetBounds();
    CMaskBuffer mask(b.left, b.top, b.right, b.bottom);
    shape->RenderMask(mask, 0, 0.0f, 0.0f, 0.0f);
    size_t covered = 0;
    for (size_t i = 0; i < mask.ByteCount(); ++i)
        covered += mask.Data()[i] > 128;
    EXPECT_GT(covered, 1000u);

    // The Chinese characters come from a face that has them, not from the
    // Latin face's missing-glyph box.
    // "Arial" is rarely installed: fontconfig's nearest face serves.
    qm::GlyphSource source(s.m_font);
    ASSERT_TRUE(source.HasFont());
    ASSERT_NE(source.FontFor(U'M'), nullptr);
    if (qm::fallbackFamilyFor(source.FontFor(U'M')->GetRequest(), U'中').empty())
        GTEST_SKIP() << "no installed font covers Chinese (fonts-wqy-microhei): stand-in face not checked";
    EXPECT_NE(source.FontFor(U'中'), source.FontFor(U'M'));
    EXPECT_TRUE(source.FontFor(U'中')->GetFace()->hasChar(U'中'));
    EXPECT_EQ(source.FontFor(U'é'), source.FontFor(U'M'));
}
