#include "render/stamping/stroke_history.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test keeps the history of its own drag.
class StrokeHistoryTest : public ::testing::Test
{
protected:
    CPointFArray history;
};

} // namespace

TEST(StrokeHistory, DirectionAngleOfVectors)
{
    struct Case
    {
        CPointF v;
        float degrees;
    };
    const Case cases[] = {
        {{1, 0}, 0.0f},  {{0, 1}, 90.0f},    {{-1, 0}, 180.0f}, {{0, -1}, 270.0f},
        {{3, 3}, 45.0f}, {{-2, -2}, 225.0f}, {{5, -5}, 315.0f}, {{0, 0}, 90.0f},
    };
    for (const Case& c : cases) {
        const float a = qm::directionAngle(c.v);
        EXPECT_NEAR(a, c.degrees, 1e-3f) << c.v.x << "," << c.v.y;
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
    }
}

// Directions between two dabs blend the short way round, also across 0/360.
TEST(StrokeHistory, DirectionsTurnTheShortWayRound)
{
    struct Case
    {
        float from, to, t, expected;
    };
    const Case cases[] = {
        {350.0f, 10.0f, 0.5f, 0.0f},    {10.0f, 350.0f, 0.5f, 0.0f},   {350.0f, 10.0f, 0.25f, 355.0f},
        {10.0f, 350.0f, 0.75f, 355.0f}, {90.0f, 180.0f, 0.5f, 135.0f}, {0.0f, 180.0f, 0.5f, 90.0f},
        {200.0f, 200.0f, 0.7f, 200.0f}, {359.0f, 1.0f, 1.0f, 1.0f},    {30.0f, 300.0f, 1.0f, 300.0f},
    };
    for (const Case& c : cases) {
        const float a = qm::turnToward(c.from, c.to, c.t);
        EXPECT_NEAR(a, c.expected, 1e-3f) << c.from << " -> " << c.to << " at " << c.t;
        EXPECT_GE(a, 0.0f);
        EXPECT_LT(a, 360.0f);
    }
    EXPECT_NEAR(qm::shortestTurn(350.0f, 10.0f), 20.0f, 1e-4f);
    EXPECT_NEAR(qm::shortestTurn(10.0f, 350.0f), -20.0f, 1e-4f);
    EXPECT_EQ(qm::wrapDegrees(-1e-6f), 0.0f);
}

TEST(StrokeHistory, BezierTangent)
{
    const CPointF p0(0, 0), p1(10, 0), p2(20, 10), p3(20, 20);
    // At the ends the derivative is three times the control arm.
    const CPointF t0 = BezierTangentAt(p0, p1, p2, p3, 0.0f);
    const CPointF t1 = BezierTangentAt(p0, p1, p2, p3, 1.0f);
    EXPECT_FLOAT_EQ(t0.x, 30.0f);
    EXPECT_FLOAT_EQ(t0.y, 0.0f);
    EXPECT_FLOAT_EQ(t1.x, 0.0f);
    EXPECT_FLOAT_EQ(t1.y, 30.0f);
    EXPECT_FLOAT_EQ(BezierDerivative(0, 10, 20, 20, 0.5f), 3.0f * (0.25f * 10 + 0.5f * 10 + 0.0f));

    // Controls on their anchors: the chord, or straight down when the start
    // and the end's control share x.
    const CPointF chord = BezierTangentAt(CPointF(1, 2), CPointF(1, 2), CPointF(7, 5), CPointF(7, 5), 1.0f);
    EXPECT_FLOAT_EQ(chord.x, 6.0f);
    EXPECT_FLOAT_EQ(chord.y, 3.0f);
    const CPointF down = BezierTangentAt(CPointF(4, 2), CPointF(4, 2), CPointF(4, 9), CPointF(4, 9), 1.0f);
    EXPECT_FLOAT_EQ(down.x, 0.0f);
    EXPECT_FLOAT_EQ(down.y, 1.0f);
}

TEST_F(StrokeHistoryTest, KeepsTheNewestElevenPoints)
{
    qm::beginStrokeHistory(history, CPointF(-1, -1));
    for (int i = 0; i < 20; ++i)
        qm::appendStrokeHistory(history, CPointF(static_cast<float>(i), 0));
    const CPointFArray& h = history;
    ASSERT_EQ(h.GetSize(), qm::kStrokeHistoryMaxPoints);
    for (int i = 0; i < h.GetSize(); ++i)
        EXPECT_EQ(h[i].x, static_cast<float>(9 + i));
    qm::beginStrokeHistory(history, CPointF(5, 5));
    EXPECT_EQ(history.GetSize(), 1);
    qm::endStrokeHistory(history);
    EXPECT_TRUE(history.IsEmpty());
}

TEST_F(StrokeHistoryTest, WithoutADragTheSegmentGivesTheDirection)
{
    // The segment's own direction points from its end back to its start.
    qm::StrokeAngles a =
        qm::strokeAngles(history, CPointF(0, 0), CPointF(10, 0), 33.0f, qm::kPathFitError, false, false);
    EXPECT_NEAR(a.current, 180.0f, 1e-3f);
    EXPECT_EQ(a.previous, 33.0f);
    a = qm::strokeAngles(history, CPointF(0, 0), CPointF(0, 10), 33.0f, qm::kPathFitError, true, false);
    EXPECT_NEAR(a.current, 270.0f, 1e-3f);
    EXPECT_EQ(a.previous, a.current);
    // Equal ends keep the previous angle.
    a = qm::strokeAngles(history, CPointF(4, 4), CPointF(4, 4), 33.0f, qm::kStrokeFitError, false, false);
    EXPECT_EQ(a.current, 33.0f);
    EXPECT_EQ(a.previous, 33.0f);
    // One point is no drag yet.
    qm::beginStrokeHistory(history, CPointF(0, 0));
    a = qm::strokeAngles(history, CPointF(0, 0), CPointF(-10, 0), 33.0f, qm::kStrokeFitError, false, false);
    EXPECT_NEAR(a.current, 0.0f, 1e-3f);
}

TEST_F(StrokeHistoryTest, ADragGivesTheDirectionOfTravel)
{
    // A quarter turn: heading right, then down.
    qm::beginStrokeHistory(history, CPointF(0, 0));
    const float r = 100.0f;
    for (int i = 1; i <= 10; ++i) {
        const float t = static_cast<float>(i) / 10.0f * 1.5707963f;
        qm::appendStrokeHistory(history, CPointF(r * std::sin(t), r - r * std::cos(t)));
    }
    const qm::StrokeAngles a =
        qm::strokeAngles(history, CPointF(0, 0), CPointF(1, 0), 5.0f, qm::kStrokeFitError, false, false);
    EXPECT_NEAR(a.current, 90.0f, 8.0f);
    EXPECT_TRUE(std::isfinite(a.previous));
    // The history is left whole by the previous-direction fit.
    EXPECT_EQ(history.GetSize(), qm::kStrokeHistoryMaxPoints);
    EXPECT_NEAR(history[10].y, r, 1e-3f);

    // A straight drag: the fits agree, whatever the previous angle passed in.
    qm::beginStrokeHistory(history, CPointF(0, 0));
    for (int i = 1; i <= 5; ++i)
        qm::appendStrokeHistory(history, CPointF(static_cast<float>(10 * i), static_cast<float>(10 * i)));
    const qm::StrokeAngles s =
        qm::strokeAngles(history, CPointF(0, 0), CPointF(1, 0), 5.0f, qm::kPathFitError, false, true);
    EXPECT_NEAR(s.current, 45.0f, 1e-2f);
    EXPECT_NEAR(s.previous, 45.0f, 1e-2f);

    // Two points: previous is current; the first-segment rule of the path
    // stamper applies to a drag too, the stroke stamper's does not.
    qm::beginStrokeHistory(history, CPointF(0, 0));
    qm::appendStrokeHistory(history, CPointF(0, -10));
    const qm::StrokeAngles two =
        qm::strokeAngles(history, CPointF(0, 0), CPointF(1, 0), 5.0f, qm::kStrokeFitError, true, false);
    EXPECT_NEAR(two.current, 270.0f, 1e-2f);
    EXPECT_EQ(two.previous, two.current);
}
