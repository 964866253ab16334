/*
 * Checks the small value types for points, vectors and rectangles, and the conversion from float
 * to integer that saturates. Three rules recur: vectors that are nearly zero are not normalised,
 * values go to the archive as bare floats in a fixed order, and rectangles are taken as given
 * without sorting their sides. The two types differ in equality, which allows a small difference
 * for three-component vectors but separates points that are one float step apart. Most inputs are
 * tables of edge values with results worked out by hand.
 */
#include "geometry/point_f.h"

#include "platform/archive.h"

#include "tests/support/byte_fixtures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

TEST(PointF, ArithmeticKeepsBothCoordinates)
{
    // The values are exact in binary, so plain equality holds through the chain: (3, -4), (4, -2),
    // (2, -4), (3, -6), (1.5, -3).
    CPointF p(3.0f, -4.0f);
    p += CPointF(1.0f, 2.0f);
    EXPECT_EQ(p, CPointF(4.0f, -2.0f));
    p -= CPointF(2.0f, 2.0f);
    EXPECT_EQ(p, CPointF(2.0f, -4.0f));
    p *= 1.5f;
    EXPECT_EQ(p, CPointF(3.0f, -6.0f));
    p /= 2.0f;
    EXPECT_EQ(p, CPointF(1.5f, -3.0f));

    EXPECT_EQ(CPointF(1.0f, 2.0f) + CPointF(10.0f, 20.0f), CPointF(11.0f, 22.0f));
    EXPECT_EQ(CPointF(1.0f, 2.0f) - CPointF(10.0f, 20.0f), CPointF(-9.0f, -18.0f));
    EXPECT_EQ(CPointF(3.0f, -6.0f) / 3.0f, CPointF(1.0f, -2.0f));
    EXPECT_EQ(CPointF(3.0f, -6.0f).Scaled(-0.5f), CPointF(-1.5f, 3.0f));
    EXPECT_FLOAT_EQ(CPointF(3.0f, 4.0f).Length(), 5.0f);
    EXPECT_FLOAT_EQ(DotProduct(CPointF(1.0f, 2.0f), CPointF(3.0f, -4.0f)), -5.0f);
    // 2.0000002f is the next float above 2, so point equality has no tolerance.
    EXPECT_FALSE(CPointF(1.0f, 2.0f) == CPointF(1.0f, 2.0000002f));
}

TEST(PointF, NormalizeLeavesNearZeroVectorsAlone)
{
    struct Case
    {
        CPointF in;
        CPointF out;
    };
    // The cut-off applies to the squared length and lies somewhere between 1e-18 and 1e-14. Above
    // it both coordinates are divided by the length: (3, -4) has length 5 and becomes (0.6, -0.8).
    const Case cases[] = {
        {{3.0f, -4.0f}, {0.6f, -0.8f}},   {{1e-9f, 0.0f}, {1e-9f, 0.0f}}, // squared length 1e-18: unchanged
        {{0.0f, 0.0f}, {0.0f, 0.0f}},                                     // no direction, no division
        {{1e-7f, 0.0f}, {1.0f, 0.0f}},                                    // squared length 1e-14: still normalised
        {{0.0f, -250.0f}, {0.0f, -1.0f}},
    };
    for (const auto& c : cases) {
        CPointF p = c.in;
        p.Normalize();
        EXPECT_FLOAT_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y;
    }
}

TEST(PointF, ArchiveFormIsTwoLittleEndianFloats)
{
    // A point takes two floats and a vector three, written one after the other with no count or
    // tag between them. The reader must therefore ask for the same types in the same order.
    qm::MemoryStream stream;
    {
        qm::Archive ar(stream, qm::Archive::Mode::Store);
        WritePointF(ar, CPointF(1.5f, -2.25f));
        WriteVector3(ar, CVector3(0.5f, 7.0f, -1.0f));
        ar.flush();
    }
    EXPECT_EQ(stream.bytes(), qm::test::floatBytes({1.5f, -2.25f, 0.5f, 7.0f, -1.0f}));

    stream.rewind();
    qm::Archive ar(stream, qm::Archive::Mode::Load);
    CPointF p;
    CVector3 v;
    ReadPointF(ar, p);
    ReadVector3(ar, v);
    EXPECT_EQ(p, CPointF(1.5f, -2.25f));
    EXPECT_EQ(v.x, 0.5f);
    EXPECT_EQ(v.y, 7.0f);
    EXPECT_EQ(v.z, -1.0f);
    // The five floats are used up by now, so another read has to throw instead of returning a
    // made-up point.
    EXPECT_THROW(ReadPointF(ar, p), qm::ArchiveError);
}

TEST(PointF, Vector3EqualityAllowsLessThanOneTenThousandth)
{
    struct Case
    {
        CVector3 b;
        bool equal;
    };
    const Case cases[] = {
        {{0.00009f, 0.00009f, 0.00009f}, true}, {{-0.00009f, 0.00009f, -0.00009f}, true},
        {{0.0001f, 0.0001f, 0.0001f}, false}, // the bound itself is outside
        {{0.0f, 0.0f, 0.0001f}, false},       // one component is enough
        {{0.0f, 0.0002f, 0.0f}, false},
    };
    // Comparing against zero makes each difference the component itself, with no rounding from a
    // subtraction, so the bound can be tested exactly.
    const CVector3 a(0.0f, 0.0f, 0.0f);
    for (const auto& c : cases) {
        EXPECT_EQ(a == c.b, c.equal) << c.b.x << "," << c.b.y << "," << c.b.z;
        // Equality must hold in both directions. It does not carry over from pair to pair, though:
        // 0 equals 0.00009 and 0.00009 equals 0.00018, but 0 does not equal 0.00018.
        EXPECT_EQ(c.b == a, c.equal);
    }
}

TEST(PointF, Vector3ProductsDistanceAndNormalize)
{
    const CVector3 x(1.0f, 0.0f, 0.0f), y(0.0f, 1.0f, 0.0f);
    CVector3 out;
    CrossProduct3(x, y, out);
    EXPECT_EQ(out.z, 1.0f);
    EXPECT_EQ(out.x, 0.0f);
    CrossProduct3(y, x, out);
    EXPECT_EQ(out.z, -1.0f);

    // Output may be one of the inputs.
    CVector3 a(2.0f, 3.0f, 4.0f);
    // The result is (-3, 6, -3). If x were stored before y was worked out, y would be 4 * 5 - (-3)
    // * 7 = 41.
    CrossProduct3(a, CVector3(5.0f, 6.0f, 7.0f), a);
    EXPECT_EQ(a.x, 3.0f * 7.0f - 4.0f * 6.0f);
    EXPECT_EQ(a.y, 4.0f * 5.0f - 2.0f * 7.0f);
    EXPECT_EQ(a.z, 2.0f * 6.0f - 3.0f * 5.0f);

    EXPECT_FLOAT_EQ(DotProduct3(CVector3(1.0f, 2.0f, 3.0f), CVector3(-4.0f, 5.0f, 6.0f)), 24.0f);
    // The differences are 2, 3 and 6, and the root of 4 + 9 + 36 is 7.
    EXPECT_FLOAT_EQ(Distance3(CVector3(1.0f, 1.0f, 1.0f), CVector3(3.0f, 4.0f, 7.0f)), 7.0f);

    // Step by step: (4, 5, 6), (4, 3, 6), (4, 3, 12), then halved to (2, 1.5, 6).
    CVector3 d = CVector3(5.0f, 6.0f, 7.0f) - CVector3(1.0f, 1.0f, 1.0f);
    d -= CVector3(0.0f, 2.0f, 0.0f);
    d += CVector3(0.0f, 0.0f, 6.0f);
    d *= 0.5f;
    EXPECT_EQ(d, CVector3(2.0f, 1.5f, 6.0f));
    d.Normalize();
    EXPECT_FLOAT_EQ(DotProduct3(d, d), 1.0f);

    CVector3 tiny(1e-9f, 0.0f, 0.0f);
    tiny.Normalize();
    EXPECT_EQ(tiny.x, 1e-9f);
}

TEST(PointF, RectFFieldsAreLeftRightTopBottom)
{
    CRectF r;
    r.SetRect(1.0f, 2.0f, 3.0f, 4.0f); // left, top, right, bottom
    float raw[4];
    // With equal sizes there is no padding, so the raw copy shows the fields in memory order. That
    // order is left, right, top, bottom, unlike the argument order of SetRect, and code that
    // copies the bytes depends on it.
    static_assert(sizeof(CRectF) == sizeof(raw));
    std::memcpy(raw, &r, sizeof(raw));
    EXPECT_EQ(raw[0], 1.0f);
    EXPECT_EQ(raw[1], 3.0f);
    EXPECT_EQ(raw[2], 2.0f);
    EXPECT_EQ(raw[3], 4.0f);

    const CRectF fromInts(qm::Rect{-5, 10, 15, 40});
    EXPECT_EQ(fromInts.left, -5.0f);
    EXPECT_EQ(fromInts.top, 10.0f);
    EXPECT_EQ(fromInts.right, 15.0f);
    EXPECT_EQ(fromInts.bottom, 40.0f);
    EXPECT_EQ(fromInts.Width(), 20.0f);
    EXPECT_EQ(fromInts.Height(), 30.0f);
    EXPECT_EQ(fromInts.CenterPoint(), CPointF(5.0f, 25.0f));

    // Nothing normalises a flipped rectangle.
    CRectF flipped;
    // Width is right minus left, 0 - 10, and height is bottom minus top, 5 - 10. A caller that
    // needs positive sizes has to order the sides first.
    flipped.SetRect(10.0f, 10.0f, 0.0f, 5.0f);
    EXPECT_EQ(flipped.Width(), -10.0f);
    EXPECT_EQ(flipped.Height(), -5.0f);
}

TEST(PointF, RectFMovesGrowsAndHitTestsInclusively)
{
    CRectF r;
    r.SetRect(0.0f, 0.0f, 10.0f, 20.0f);
    struct Case
    {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{0.0f, 0.0f, true},     {10.0f, 20.0f, true},   {5.0f, 10.0f, true},
                          {-0.001f, 5.0f, false}, {10.001f, 5.0f, false}, {5.0f, 20.001f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(r.PtInRect(c.x, c.y), c.inside) << c.x << "," << c.y;

    // Each side moves outward by the given amount, so the width grows by 2 and the height by 4:
    // left -1, top -2, right 11, bottom 22. The two shifts then add up to (3.5, -3.75).
    r.InflateRect(1.0f, 2.0f);
    r.OffsetRect(qm::Point{3, -4});
    r.OffsetRectF(CPointF(0.5f, 0.25f));
    EXPECT_EQ(r.left, 2.5f);
    EXPECT_EQ(r.right, 14.5f);
    EXPECT_EQ(r.top, -5.75f);
    EXPECT_EQ(r.bottom, 18.25f);
}

TEST(PointF, RectFBoundsOfPointsStartFromFirstPoint)
{
    // None of the four bounds comes from the first point, so each of them must be updated by a
    // later one.
    const CPointF pts[] = {{5.0f, 5.0f}, {-1.0f, 7.0f}, {3.0f, -2.0f}, {8.0f, 6.0f}};
    const CRectF r = RectFOfPoints(pts, 4);
    EXPECT_EQ(r.left, -1.0f);
    EXPECT_EQ(r.right, 8.0f);
    EXPECT_EQ(r.top, -2.0f);
    EXPECT_EQ(r.bottom, 7.0f);

    // One point is a rectangle of no size there, not one that includes the origin.
    const CRectF one = RectFOfPoints(pts, 1);
    EXPECT_EQ(one.left, 5.0f);
    EXPECT_EQ(one.right, 5.0f);
    EXPECT_EQ(one.top, 5.0f);
    EXPECT_EQ(one.bottom, 5.0f);
}

TEST(PointF, TruncToIntSaturatesInsteadOfOverflowing)
{
    struct Case
    {
        float in;
        int32_t out;
    };
    // A plain cast is undefined for NaN and for values outside the range of int32_t, which is why
    // those inputs have fixed results. The smallest integer is written as -2147483647 - 1 because
    // 2147483648 does not fit a 32-bit int before the minus sign is applied.
    const Case cases[] = {{-1.7f, -1},
                          {2.7f, 2},
                          {-0.9f, 0},
                          {3e9f, 2147483647},
                          {-3e9f, -2147483647 - 1},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(qm::truncToInt(c.in), c.out) << c.in;
}
