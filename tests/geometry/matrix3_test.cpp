/*
 * Pins down the arithmetic of the 3x3 float matrix and of two separate routines that work on n x n
 * arrays of doubles. Points are row vectors, so a product reads left to right: the matrix on which
 * Multiply is called acts first, its argument second. Expected matrices are written out with
 * makeMatrix and compared element by element through expectMatrixNear. The array routines take
 * their elements row by row and report a singular input with a zero result.
 */
#include "geometry/matrix3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The values go to m0 to m8 in list order, row by row, through a table of pointers to the named
// fields. A shorter list leaves the remaining fields as the default constructor set them. A list
// must not hold more than nine values, since i is not checked against the table.
CMatrix3 makeMatrix(std::initializer_list<float> v)
{
    CMatrix3 m;
    float* f[9] = {&m.m0, &m.m1, &m.m2, &m.m3, &m.m4, &m.m5, &m.m6, &m.m7, &m.m8};
    int i = 0;
    for (float x : v)
        *f[i++] = x;
    return m;
}

// A tolerance of 0 demands equal elements, which the copy and identity checks rely on. The index
// in the message names the field that differs.
void expectMatrixNear(const CMatrix3& a, const CMatrix3& b, float tol, const std::string& what)
{
    const float fa[9] = {a.m0, a.m1, a.m2, a.m3, a.m4, a.m5, a.m6, a.m7, a.m8};
    const float fb[9] = {b.m0, b.m1, b.m2, b.m3, b.m4, b.m5, b.m6, b.m7, b.m8};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(fa[i], fb[i], tol) << what << " element m" << i;
}

} // namespace

TEST(Matrix3, PointsAreRowVectorsWithTranslationInM6M7)
{
    // The 99s fill the third column, so a mapping that used it would be far off. By hand, (1, 10)
    // gives x = 2 + 50 + 11 = 63 and y = 3 + 70 + 13 = 86.
    CMatrix3 m = makeMatrix({2, 3, 99, 5, 7, 99, 11, 13, 99});
    CPointF out;
    m.Transform(CPointF(1.0f, 10.0f), out);
    EXPECT_EQ(out, CPointF(2 * 1 + 5 * 10 + 11, 3 * 1 + 7 * 10 + 13)); // third column ignored
    EXPECT_EQ(m.Apply(CPointF(1.0f, 10.0f)), out);

    // In-place mapping reads both coordinates before writing.
    CPointF p(1.0f, 10.0f);
    m.Transform(p, p);
    EXPECT_EQ(p, out);

    // Integer mapping truncates toward zero on both sides of zero.
    CMatrix3 shift;
    shift.SetTranslation(CPointF(-2.7f, 1.7f));
    EXPECT_EQ(shift.TransformPoint(qm::Point{1, 0}), (qm::Point{-1, 1})); // (-1.7, 1.7)
    qm::Point q;
    // Shifted, (0, -3) is (-2.7, -1.3). Rounding down would give (-3, -2) here, so this point
    // tells truncation from floor on both axes.
    shift.Transform(qm::Point{0, -3}, q);
    EXPECT_EQ(q, (qm::Point{-2, -1}));

    CMatrix3 copy;
    copy.Copy(m);
    expectMatrixNear(copy, m, 0.0f, "copy");
    copy.SetIdentity();
    expectMatrixNear(copy, CMatrix3(), 0.0f, "identity");
}

TEST(Matrix3, PositiveRotationTurnsClockwiseOnScreen)
{
    CMatrix3 r;
    // A right angle in radians is not exact in floating point, so its cosine comes out near zero
    // and the mapped point needs a tolerance. The translation elements must be exactly zero, as
    // the turn is about the origin.
    r.SetRotation(90.0f);
    const CPointF p = r.Apply(CPointF(1.0f, 0.0f));
    // +x turns to +y, which points down on the canvas.
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_EQ(r.m6, 0.0f);
    EXPECT_EQ(r.m7, 0.0f);

    CMatrix3 s;
    s.SetScale(CPointF(2.0f, -3.0f));
    EXPECT_EQ(s.Apply(CPointF(1.0f, 1.0f)), CPointF(2.0f, -3.0f));
}

TEST(Matrix3, SkewShearsXBeforeY)
{
    struct Case
    {
        CPointF k;
        CPointF p;
    };
    const Case cases[] = {{{0.5f, 0.0f}, {2.0f, 4.0f}},
                          {{0.0f, 0.25f}, {2.0f, 4.0f}},
                          {{0.5f, 0.25f}, {2.0f, 4.0f}},
                          {{-1.0f, 2.0f}, {-3.0f, 1.5f}}};
    for (const auto& c : cases) {
        CMatrix3 m;
        m.SetSkew(c.k);
        const CPointF q = m.Apply(c.p);
        // The y shear works on the already sheared x. For k = (0.5, 0.25) and p = (2, 4), sx = 2 +
        // 0.5 * 4 = 4 and y = 0.25 * 4 + 4 = 5; with the original x it would be 4.5. The cases
        // with one zero factor cannot show this order.
        const float sx = c.p.x + c.k.x * c.p.y;
        EXPECT_FLOAT_EQ(q.x, sx) << c.k.x << "," << c.k.y;
        EXPECT_FLOAT_EQ(q.y, c.k.y * sx + c.p.y) << c.k.x << "," << c.k.y;
    }
}

TEST(Matrix3, MultiplyAppliesTheOtherMatrixAfterThisOne)
{
    CMatrix3 scale, move;
    scale.SetScale(CPointF(2.0f, 2.0f));
    move.SetTranslation(CPointF(10.0f, 0.0f));

    CMatrix3 scaleThenMove = scale;
    // Multiply changes the matrix in place and returns it, so calls can be chained. Here (1, 1) is
    // doubled to (2, 2) and then moved to (12, 2).
    EXPECT_EQ(&scaleThenMove.Multiply(move), &scaleThenMove);
    EXPECT_EQ(scaleThenMove.Apply(CPointF(1.0f, 1.0f)), CPointF(12.0f, 2.0f));

    CMatrix3 moveThenScale = move;
    // In the opposite order the shift is scaled too: (1, 1) moves to (11, 1) and doubles to (22,
    // 2).
    moveThenScale.Multiply(scale);
    EXPECT_EQ(moveThenScale.Apply(CPointF(1.0f, 1.0f)), CPointF(22.0f, 2.0f));
}

TEST(Matrix3, InvertClampsTheDiagonalAndReportsSingularMatrices)
{
    struct Case
    {
        const char* name;
        CMatrix3 in;
        int result;
        CMatrix3 expected; // the matrix afterwards
    };
    // In the last case the determinant is 0 * 2 - 1 * 0.002 = -0.002 as given, but 0.001 * 2 - 1 *
    // 0.002 = 0 once m0 is clamped. The clamp therefore has to come before the singularity test
    // for the result to be 0.
    const Case cases[] = {
        // x scale 0 is taken as 0.001: its inverse scales x by 1000.
        {"zero x scale", makeMatrix({0, 0, 0, 0, 1, 0, 0, 0, 1}), 1, makeMatrix({1000, 0, 0, 0, 1, 0, 0, 0, 1})},
        {"tiny negative y scale", makeMatrix({1, 0, 0, 0, -0.0004f, 0, 0, 0, 1}), 1,
         makeMatrix({1, 0, 0, 0, -1000, 0, 0, 0, 1})},
        {"translation", makeMatrix({1, 0, 0, 0, 1, 0, 5, -7, 1}), 1, makeMatrix({1, 0, 0, 0, 1, 0, -5, 7, 1})},
        // Rows 0 and 1 equal: singular, left as it was.
        {"singular, large diagonal", makeMatrix({1, 1, 0, 1, 1, 0, 3, 4, 1}), 0,
         makeMatrix({1, 1, 0, 1, 1, 0, 3, 4, 1})},
        // Singular only after the clamp: the clamped m0 stays written.
        {"singular after clamp", makeMatrix({0, 1, 0, 0.002f, 2, 0, 0, 0, 1}), 0,
         makeMatrix({0.001f, 1, 0, 0.002f, 2, 0, 0, 0, 1})},
    };
    for (const auto& c : cases) {
        CMatrix3 m = c.in;
        EXPECT_EQ(m.Invert(), c.result) << c.name;
        expectMatrixNear(m, c.expected, 1e-3f, c.name);
    }
}

TEST(Matrix3, InvertOfAGeneralAffineMatrixUndoesIt)
{
    CMatrix3 m;
    m.SetScale(CPointF(1.5f, 0.5f));
    CMatrix3 step;
    step.SetRotation(33.0f);
    // Scale, rotation and translation all take part. The diagonal ends near 1.26 and 0.42, far
    // above the 0.001 clamp, so the inverse is a true one and the product can be compared with the
    // identity.
    m.Multiply(step);
    step.SetTranslation(CPointF(-40.0f, 25.0f));
    m.Multiply(step);

    CMatrix3 inv = m;
    ASSERT_EQ(inv.Invert(), 1);
    CMatrix3 product = m;
    product.Multiply(inv);
    expectMatrixNear(product, CMatrix3(), 1e-5f, "m * inverse");
    const CPointF p = inv.Apply(m.Apply(CPointF(17.0f, -3.0f)));
    EXPECT_NEAR(p.x, 17.0f, 1e-4f);
    EXPECT_NEAR(p.y, -3.0f, 1e-4f);
}

TEST(Matrix3, DeterminantByColumnElimination)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<double> m;
        int n;
        double det;
    };
    // The negligible row would give 1e-7 * (2 * 6 - 3 * 5) = -3e-7 by plain arithmetic. That lies
    // outside the 1e-9 tolerance below, so the case does depend on the cut-off.
    const Case cases[] = {
        {"1x1", {-4}, 1, -4},
        {"2x2", {1, 2, 3, 4}, 2, -2},
        {"3x3", {2, -3, 1, 2, 0, -1, 1, 4, 5}, 3, 49},
        // The first pivot is in column 1: the sign of its cofactor is negative.
        {"3x3 leading zero", {0, 1, 2, 1, 0, 3, 4, -3, 8}, 3, -2},
        // A zero first row ends it without looking further (NaN would spread).
        {"3x3 zero first row", {0, 0, 0, nan, nan, nan, nan, nan, nan}, 3, 0},
        // Entries at or below 1e-6 in row 0 count as zero.
        {"3x3 negligible first row", {1e-7, 0, 0, 1, 2, 3, 4, 5, 6}, 3, 0},
        {"4x4", {1, 0, 2, -1, 3, 0, 0, 5, 2, 1, 4, -3, 1, 0, 5, 0}, 4, 30},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(MatrixDeterminant(c.m.data(), c.n), c.det, 1e-9) << c.name;
}

TEST(Matrix3, InverseWritesZerosWhenSingular)
{
    double out[9];
    // Filling with 7 makes an entry that was never written visible. The matrix is singular because
    // its second row is twice the first.
    std::fill(std::begin(out), std::end(out), 7.0);
    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
    EXPECT_EQ(MatrixInverse(singular, out, 3), 0);
    for (double v : out)
        EXPECT_EQ(v, 0.0);

    const double m[9] = {2, -3, 1, 2, 0, -1, 1, 4, 5};
    ASSERT_NE(MatrixInverse(m, out, 3), 0);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Element (i, j) of m times its inverse, which must be 1 on the diagonal and 0
            // elsewhere.
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += m[i * 3 + k] * out[k * 3 + j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
    }

    // The smallest size leaves no smaller matrix to expand into, so it is checked by itself: 1 / 4
    // is exactly 0.25.
    const double one[1] = {4};
    ASSERT_NE(MatrixInverse(one, out, 1), 0);
    EXPECT_EQ(out[0], 0.25);
}
