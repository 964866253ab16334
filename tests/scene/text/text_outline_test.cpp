/*
 * Checks how styled text becomes an outline: straight, on an arc, on a line, and rebuilt from its
 * contours. BuildTextOutline takes the style as an in-out argument: when the arrangement lacks the
 * nodes it needs, it writes default ones into m_arrangePath and lays the glyphs out on them. The
 * tests therefore measure the straight text through a separate mode 0 style first, and predict the
 * nodes from its bounds. EffectiveArrangeMode answers for a style as it stands, falling back to 0
 * where the nodes do not fit the mode.
 */
#include "geometry/contour_list.h"
#include "scene/text/figure_contours.h"
#include "scene/text/text_outline.h"

#include "tests/scene/text/text_layout_support.h"

#include <gtest/gtest.h>

using namespace qm::test;

TEST(TextOutline, StraightTextIsCentredOnTheOrigin)
{
    CTextStyle s = motionStyle(0);
    auto shape = qm::BuildTextOutline(s);
    const qm::Rect b = shape->GetBounds();
    // The sum of two opposite edges is twice the centre, so a limit of 1 lets the centre lie half
    // a unit off the origin.
    EXPECT_LE(std::abs(b.left + b.right), 1);
    EXPECT_LE(std::abs(b.top + b.bottom), 1);
    EXPECT_EQ(s.m_arrangePath.GetSize(), 0);
    // Its glyphs moved with it.
    const CRectF g = glyphsOf(*shape).front()->GetFloatBounds();
    EXPECT_GE(g.left, static_cast<float>(b.left));
}

TEST(TextOutline, ArcWithoutItsThreeNodesGetsThemFromTheStraightText)
{
    CTextStyle s = motionStyle(1);
    CTextStyle straight = motionStyle(0);
    const qm::Rect b = qm::BuildTextOutline(straight)->GetBounds();
    auto shape = qm::BuildTextOutline(s);
    EXPECT_EQ(s.m_arrangeMode, 1);
    ASSERT_EQ(s.m_arrangePath.GetSize(), 3);
    EXPECT_EQ(s.m_arrangePath[0].m_anchor, CPointF(b.left, b.bottom));
    EXPECT_EQ(s.m_arrangePath[1].m_anchor, CPointF((b.left + b.right) / 2, b.top));
    EXPECT_EQ(s.m_arrangePath[2].m_anchor, CPointF(b.right, b.bottom));
    for (const CPathNode& n : s.m_arrangePath) {
        EXPECT_EQ(n.m_inControl, n.m_anchor);
        EXPECT_EQ(n.m_outControl, n.m_anchor);
        EXPECT_EQ(n.m_smooth, 1);
        EXPECT_EQ(n.m_selected, 0);
    }
    // Laid out on that arc: the middle glyphs sit higher than the outer ones.
    const auto glyphs = glyphsOf(*shape);
    // "Motion" gives glyphs 0 to 5. y grows downwards, so a smaller centre y puts glyphs 2 and 3
    // above the end glyphs 0 and 5.
    EXPECT_LT(centreOf(*glyphs[3]).y, centreOf(*glyphs[0]).y);
    EXPECT_LT(centreOf(*glyphs[2]).y, centreOf(*glyphs[5]).y);
    EXPECT_EQ(shape->GetStyle().m_arrangeMode, 1);
}

TEST(TextOutline, OtherModesWithoutTwoNodesGetALineThroughTheMiddle)
{
    CTextStyle s = motionStyle(6);
    // One node is too few for a path, so this stray point must be replaced, not extended: both
    // nodes expected below come from the straight text's bounds.
    s.m_arrangePath.Add(pathNode(500, 500));
    CTextStyle straight = motionStyle(0);
    const qm::Rect b = qm::BuildTextOutline(straight)->GetBounds();
    auto shape = qm::BuildTextOutline(s);
    ASSERT_EQ(s.m_arrangePath.GetSize(), 2);
    EXPECT_EQ(s.m_arrangePath[0].m_anchor, CPointF(b.left, (b.top + b.bottom) / 2));
    EXPECT_EQ(s.m_arrangePath[1].m_anchor, CPointF(b.right, (b.top + b.bottom) / 2));
    // Standing on that line.
    const CRectF laid = shape->GetFloatBounds();
    EXPECT_LE(laid.bottom, (b.top + b.bottom) / 2 + 1.0f);
    EXPECT_EQ(qm::EffectiveArrangeMode(s), 6);
}

TEST(TextOutline, EffectiveModeFallsBackToStraight)
{
    struct Case
    {
        int mode;
        int nodes;
        int effective;
    };
    // Mode 1 wants exactly three nodes, so 2 and 4 both give 0. The other nonzero modes here want
    // at least two: mode 3 keeps its five, and 9 stays 9 once it has two.
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 3, 1}, {1, 4, 0}, {2, 1, 0},
                          {2, 2, 2}, {3, 5, 3}, {6, 1, 0}, {9, 0, 0}, {9, 2, 9}};
    for (const Case& c : cases) {
        CTextStyle s = motionStyle(c.mode);
        for (int i = 0; i < c.nodes; ++i)
            s.m_arrangePath.Add(pathNode(10.0f * i, 0));
        EXPECT_EQ(qm::EffectiveArrangeMode(s), c.effective) << c.mode << " " << c.nodes;
    }
}

TEST(TextOutline, LabelNamesTheText)
{
    EXPECT_EQ(qm::TextObjectLabel("ab"), "Text ( ab )");
    EXPECT_EQ(qm::TextObjectLabel(""), "Text (  )");
}

TEST(TextOutline, FigureContoursRebuildTheTextOutline)
{
    CTextStyle s = motionStyle(1);
    CContourList contours;
    qm::TextOutlineContours(s, contours);
    auto text = qm::BuildTextOutline(s);
    int expected = 0;
    // A glyph without a polygon adds no contours, so it counts as 0 here.
    for (const CTextGlyph* g : glyphsOf(*text))
        expected += g->GetGlyphPolygon() ? g->GetGlyphPolygon()->GetContourCount() : 0;
    ASSERT_EQ(contours.GetSize(), expected);
    auto figure = qm::BuildFigureOutline(contours);
    EXPECT_EQ(figure->GetSubPaths().GetSize(), text->GetSubPaths().GetSize());
    const CRectF a = figure->GetFloatBounds(), b = text->GetFloatBounds();
    EXPECT_NEAR(a.left, b.left, 1.0f);
    EXPECT_NEAR(a.top, b.top, 1.0f);
    EXPECT_NEAR(a.right, b.right, 1.0f);
    EXPECT_NEAR(a.bottom, b.bottom, 1.0f);
}
