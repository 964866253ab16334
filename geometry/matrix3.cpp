/*
 * Builds, combines and inverts the matrices that map points. The setters overwrite the whole
 * matrix, while Multiply appends a transform to what is already there. Invert widens the nine
 * floats to doubles for MatrixInverse, which forms its result from the determinants of minors;
 * MatrixDeterminant in turn calls itself on smaller minors down to 2 x 2.
 */
#include "geometry/matrix3.h"

#include "geometry/angles.h"

#include <cmath>
#include <vector>

namespace {

// The n-1 x n-1 matrix of m without the given row and column.
std::vector<double> minorOf(const double* m, int n, int skipRow, int skipCol)
{
    // Kept entries stay in row-major order, so the result can be used directly as a smaller
    // matrix: dropping row 0 and column 1 of a 3 x 3 leaves elements 3, 5, 6, 8.
    std::vector<double> out;
    out.reserve(static_cast<size_t>(n - 1) * static_cast<size_t>(n - 1));
    for (int r = 0; r < n; ++r) {
        if (r == skipRow)
            continue;
        for (int c = 0; c < n; ++c) {
            if (c != skipCol)
                out.push_back(m[r * n + c]);
        }
    }
    return out;
}

} // namespace

void CMatrix3::SetIdentity()
{
    m0 = 1.0f;
    m1 = 0.0f;
    m2 = 0.0f;
    m3 = 0.0f;
    m4 = 1.0f;
    m5 = 0.0f;
    m6 = 0.0f;
    m7 = 0.0f;
    m8 = 1.0f;
}

qm::Point CMatrix3::TransformPoint(const qm::Point& p) const
{
    const CPointF f = Apply(CPointF(static_cast<float>(p.x), static_cast<float>(p.y)));
    return qm::Point{qm::truncToInt(f.x), qm::truncToInt(f.y)};
}

void CMatrix3::SetRotation(float degrees)
{
    SetIdentity();
    const float a = degrees * qm::kDegToRad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    m0 = c;
    m1 = s;
    m3 = -s;
    m4 = c;
}

void CMatrix3::SetTranslation(const CPointF& t)
{
    SetIdentity();
    m6 = t.x;
    m7 = t.y;
}

void CMatrix3::SetScale(const CPointF& s)
{
    SetIdentity();
    m0 = s.x;
    m4 = s.y;
}

// The y-shear acts on the x that the first shear has already moved: k = (2, 3) takes (0, 1) to (2,
// 1) and then to (2, 7).
void CMatrix3::SetSkew(const CPointF& k)
{
    SetIdentity();
    CMatrix3 shearX;
    shearX.m3 = k.x;
    CMatrix3 shearY;
    shearY.m1 = k.y;
    Multiply(shearX);
    Multiply(shearY);
}

CMatrix3& CMatrix3::Multiply(const CMatrix3& other)
{
    // Both operands are copied first, so a matrix can be multiplied by itself.
    const float a[9] = {m0, m1, m2, m3, m4, m5, m6, m7, m8};
    const float b[9] = {other.m0, other.m1, other.m2, other.m3, other.m4, other.m5, other.m6, other.m7, other.m8};
    float r[9];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    }
    m0 = r[0];
    m1 = r[1];
    m2 = r[2];
    m3 = r[3];
    m4 = r[4];
    m5 = r[5];
    m6 = r[6];
    m7 = r[7];
    m8 = r[8];
    return *this;
}

int CMatrix3::Invert()
{
    // An object scaled to nothing on one axis must still be hit-testable and
    // draggable, so its inverse is taken as if the scale were 0.001.
    auto clampAwayFromZero = [](float& v) {
        if (std::fabs(v) < 0.001f)
            v = v < 0.0f ? -0.001f : 0.001f;
    };
    // With both axes of a plain scale collapsed, the determinant is 0.001f squared, which as a
    // double lies just above the 1e-6 limit in MatrixInverse, so that case still inverts.
    clampAwayFromZero(m0);
    clampAwayFromZero(m4);

    const double in[9] = {m0, m1, m2, m3, m4, m5, m6, m7, m8};
    double out[9];
    if (!MatrixInverse(in, out, 3))
        return 0;
    m0 = static_cast<float>(out[0]);
    m1 = static_cast<float>(out[1]);
    m2 = static_cast<float>(out[2]);
    m3 = static_cast<float>(out[3]);
    m4 = static_cast<float>(out[4]);
    m5 = static_cast<float>(out[5]);
    m6 = static_cast<float>(out[6]);
    m7 = static_cast<float>(out[7]);
    m8 = static_cast<float>(out[8]);
    return 1;
}

double MatrixDeterminant(const double* m, int n)
{
    if (n <= 0)
        return 0.0;
    if (n == 1)
        return m[0];
    if (n == 2)
        return m[0] * m[3] - m[1] * m[2];

    // Column elimination against the first usable pivot in row 0, then
    // expansion along row 0, which then holds a single entry that counts.
    std::vector<double> w(m, m + static_cast<size_t>(n) * static_cast<size_t>(n));
    int a = -1;
    for (int c = 0; c < n; ++c) {
        if (std::fabs(w[c]) > 1e-6) {
            a = c;
            break;
        }
    }
    if (a < 0)
        return 0.0;
    // Subtracting a multiple of column a leaves the determinant unchanged. Row 0 is not updated
    // because minorOf drops it. For rows (2, 4, 0), (1, 3, 0), (0, 0, 1) the factor is 2, the 3
    // becomes 1, and the result is 2 * 1 = 2.
    for (int i = 0; i < n; ++i) {
        if (i == a || !(std::fabs(w[i]) > 1e-6))
            continue;
        const double f = w[i] / w[a];
        for (int r = 1; r < n; ++r)
            w[r * n + i] -= f * w[r * n + a];
    }
    const std::vector<double> minor = minorOf(w.data(), n, 0, a);
    const double sign = (a % 2 == 0) ? 1.0 : -1.0;
    return w[a] * sign * MatrixDeterminant(minor.data(), n - 1);
}

int MatrixInverse(const double* m, double* out, int n)
{
    if (n <= 0)
        return 0;
    // out is cleared before m is read, so the two must not overlap.
    for (int i = 0; i < n * n; ++i)
        out[i] = 0.0;
    const double det = MatrixDeterminant(m, n);
    // Negated so that a NaN determinant is rejected too.
    if (!(std::fabs(det) >= 1e-6))
        return 0;
    if (n == 1) {
        out[0] = 1.0 / det;
        return 1;
    }
    // Adjugate over the determinant.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const std::vector<double> minor = minorOf(m, n, i, j);
            const double sign = ((i + j) % 2 == 0) ? 1.0 : -1.0;
            // Row and column swap on writing, since the adjugate is the transpose of the cofactor
            // matrix.
            out[j * n + i] = sign * MatrixDeterminant(minor.data(), n - 1) / det;
        }
    }
    return 1;
}
