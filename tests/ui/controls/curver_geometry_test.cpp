// The curve controls' arithmetic without a window: plot rectangles, the
// curve's way into the plot and back, the guide's position and value.
#include "ui/controls/curver_geometry.h"

#include "geometry/curve_points.h"

#include <gtest/gtest.h>

namespace {

CCurvePoints curveOf(std::initializer_list<CPointF> points)
{
    CCurvePoints c;
    const std::vector<CPointF> v(points);
    c.SetPoints(v.data(), static_cast<int>(v.size()));
    c.SetLimits(0, 255, 0, 255);
    return c;
}

} // namespace

TEST(CurverGeometry, PlotRectangles)
{
    EXPECT_EQ(qm::CurverPlotRect({0, 0, 220, 130}), (qm::Rect{8, 18, 212, 122}));
    EXPECT_EQ(qm::TLCurverPlotRect({0, 0, 240, 120}), (qm::Rect{8, 8, 208, 112}));
    // A tiny guide control keeps a 16-pixel plot.
    EXPECT_EQ(qm::TLCurverPlotRect({0, 0, 20, 10}), (qm::Rect{8, 8, 24, 24}));
}

TEST(CurverGeometry, CurveRoundTripsThroughThePlotAndValuesStandTheRightWayUp)
{
    const CCurvePoints source = curveOf({{0, 0}, {64, 200}, {190, 30}, {255, 255}});
    const qm::Rect plot{8, 18, 212, 122};
    CCurvePoints shown = source;
    qm::CurveToPlot(shown, plot);
    // 255 at the plot's top, 0 at its bottom; x from left to right.
    EXPECT_FLOAT_EQ(shown.m_points[0].x, 8.0f);
    EXPECT_FLOAT_EQ(shown.m_points[0].y, 122.0f);
    EXPECT_FLOAT_EQ(shown.m_points[3].x, 212.0f);
    EXPECT_FLOAT_EQ(shown.m_points[3].y, 18.0f);
    EXPECT_LT(shown.m_points[1].y, shown.m_points[2].y);

    CCurvePoints back = shown;
    qm::CurveFromPlot(back);
    back.SetRange(0, 255, 0, 255);
    ASSERT_EQ(back.GetCount(), source.GetCount());
    for (int i = 0; i < source.GetCount(); ++i) {
        EXPECT_NEAR(back.m_points[i].x, source.m_points[i].x, 1e-3) << i;
        EXPECT_NEAR(back.m_points[i].y, source.m_points[i].y, 1e-3) << i;
    }
}

TEST(CurverGeometry, CurveOutsideItsLimitsIsClampedIntoThePlot)
{
    CCurvePoints c = curveOf({{-40, 300}, {255, -10}});
    qm::CurveToPlot(c, qm::Rect{8, 18, 212, 122});
    // Above 255 lands on the top edge, below 0 on the bottom one.
    EXPECT_FLOAT_EQ(c.m_points[0].x, 8.0f);
    EXPECT_FLOAT_EQ(c.m_points[0].y, 18.0f);
    EXPECT_FLOAT_EQ(c.m_points[1].y, 122.0f);
}

TEST(CurverGeometry, GuideTable)
{
    const qm::Rect plot{8, 8, 208, 112};
    struct Case
    {
        int x;
        int maximum;
        int value;
        int guideX;
    };
    const Case cases[] = {
        {8, 100, 0, 8},
        {207, 100, 99, 207},
        {5000, 100, 99, 207}, // dragged past the right end
        {-30, 100, 0, 8},
        {108, 100, 49, 108},
        // A maximum of 1 or less: the guide rests at the plot's left.
        {150, 1, 0, 8},
        {150, 0, 0, 8},
        {150, -7, 0, 8},
    };
    for (const Case& c : cases) {
        const qm::GuideValue g = qm::GuideValueForX(plot, c.x, c.maximum);
        EXPECT_EQ(g.value, c.value) << c.x << " " << c.maximum;
        EXPECT_EQ(g.x, c.guideX) << c.x << " " << c.maximum;
    }
    EXPECT_EQ(qm::GuideXForValue(plot, 99, 100), 207);
    EXPECT_EQ(qm::GuideXForValue(plot, 100, 100), 209);
    EXPECT_EQ(qm::GuideXForValue(plot, 40, 1), 8);
    EXPECT_EQ(qm::GuideXForValue(plot, 40, 0), 8);
}
