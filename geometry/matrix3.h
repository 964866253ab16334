#pragma once
// 3 x 3 affine matrix for row vectors [x y 1]: a point maps to
// (m0*x + m3*y + m6, m1*x + m4*y + m7). The third column is never used for
// points. Single-precision; inversion goes through doubles.

#include "geometry/point_f.h"
#include "platform/int_geometry.h"

class CMatrix3
{
public:
    CMatrix3() { SetIdentity(); }

    void SetIdentity();
    void Copy(const CMatrix3& other) { *this = other; }

    // in and out may be the same point. Inline: outlines and meshes map
    // every point through it.
    void Transform(const CPointF& in, CPointF& out) const
    {
        const float x = m0 * in.x + m3 * in.y + m6;
        const float y = m1 * in.x + m4 * in.y + m7;
        out.x = x;
        out.y = y;
    }
    // Integer form: maps as floats, truncates toward zero.
    void Transform(const qm::Point& in, qm::Point& out) const { out = TransformPoint(in); }
    CPointF Apply(const CPointF& p) const
    {
        CPointF out;
        Transform(p, out);
        return out;
    }
    qm::Point TransformPoint(const qm::Point& p) const;

    // Each of these starts from the identity.
    void SetRotation(float degrees);
    void SetTranslation(const CPointF& t);
    void SetScale(const CPointF& s);
    // x-shear by k.x first, then y-shear by k.y.
    void SetSkew(const CPointF& k);

    // this = this x other: with row vectors, other acts after this.
    CMatrix3& Multiply(const CMatrix3& other);

    // 1 on success. Before inverting, m0 and m4 are pushed away from zero to
    // at least 0.001 in magnitude (written into this matrix even on failure),
    // so a collapsed scale still inverts. 0 leaves the matrix otherwise unchanged.
    int Invert();

    float m0, m1, m2;
    float m3, m4, m5;
    float m6, m7, m8;
};

// Determinant of a row-major n x n matrix.
double MatrixDeterminant(const double* m, int n);
// Inverse into out (n x n) and non-zero; 0 with out all zero when the
// determinant's magnitude is below 1e-6.
int MatrixInverse(const double* m, double* out, int n);
