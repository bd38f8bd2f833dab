// The affine transform of three-dimensional space.
//
// Points are row vectors multiplied on the left, p' = p·M: the rows m[0],
// m[1], m[2] are the images of the X, Y and Z axes and m[3] is the
// translation, the image of the origin; the fourth column is implicitly
// (0, 0, 0, 1). A product A·B applies A first. The building operations
// (translate, scale, rotate*, mirror) prepend: M becomes Op·M, so the new
// operation acts on points before what M already holds, in M's local frame.
// Normals are transformed by normalMatrix, the inverse transpose.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxLinear {

struct Line;
struct Plane;
struct ParamLine;
struct ParamPlane;
struct Range3d;
struct AffineMatrixFlt;
struct ProjMatrix;

/// A tag promising that a projective matrix is affine: its fourth column is
/// (0, 0, 0, 1).
struct Promise {};

struct AffineMatrix {
    /// Rows X, Y, Z, then the translation row: m00 m01 m02 … t0 t1 t2.
    double m[4][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}};

    static const AffineMatrix Identity;

    /// The identity.
    constexpr AffineMatrix() = default;
    /// s on the diagonal of the linear part, zero translation.
    explicit constexpr AffineMatrix(double s) : m{{s, 0.0, 0.0}, {0.0, s, 0.0}, {0.0, 0.0, s}, {0.0, 0.0, 0.0}} {}
    explicit AffineMatrix(const AffineMatrixFlt& f);
    /// The first three columns of the four rows.
    AffineMatrix(Promise, const ProjMatrix& p);

    void identity() { *this = AffineMatrix(); }
    bool operator==(const AffineMatrix& o) const;

    /// M ← A·M; A may be this matrix.
    void preMult(const AffineMatrix& a);
    /// result = A·M; result must be another object than this and a.
    void preMult(AffineMatrix& result, const AffineMatrix& a) const;
    /// M ← M·B.
    AffineMatrix& operator*=(const AffineMatrix& b);

    void translate(double x, double y, double z);
    void translate(const Vector& v) { translate(v.mX, v.mY, v.mZ); }
    /// Scales the X, Y and Z rows; the translation is unchanged.
    void scale(double x, double y, double z);
    /// Scales the linear part; the translation is unchanged.
    void scale(double s);
    void rotateX(double angle);
    void rotateY(double angle);
    void rotateZ(double angle);
    /// The rotation about a unit axis through the origin, right-handed.
    void rotate(double angle, const Normal& axis);
    /// The rotation about a line; points on the line stay fixed.
    void rotate(double angle, const Line& line);
    /// The rotation that turns one direction onto the other. Parallel ones
    /// leave the matrix unchanged; opposite ones turn by π about a
    /// perpendicular of from.
    void rotate(const Normal& from, const Normal& to);
    /// The reflection in the plane, whose normal must be valid.
    void mirror(const Plane& plane);

    /// Inverts in place; false, and unchanged, when singular (a pivot below
    /// epsilonTol).
    bool invert();
    /// An inverted copy; a singular matrix comes back unchanged, so callers
    /// that must know use invert.
    AffineMatrix inverse() const;
    /// The inverse transpose with zero translation, negated when the matrix
    /// mirrors, so that normals keep facing outwards. When singular, ok is
    /// false and the matrix itself comes back.
    AffineMatrix normalMatrix(bool& ok) const;
    /// The determinant of the linear part.
    double det3x3() const;

    Vector getX() const { return Vector(m[0][0], m[0][1], m[0][2]); }
    Vector getY() const { return Vector(m[1][0], m[1][1], m[1][2]); }
    Vector getZ() const { return Vector(m[2][0], m[2][1], m[2][2]); }
    Vector getTranslate() const { return Vector(m[3][0], m[3][1], m[3][2]); }
    void getFrame(Point& origin, Vector& x, Vector& y, Vector& z) const;
    void setFrame(const Point& origin, const Vector& x, const Vector& y, const Vector& z);
};

inline constexpr AffineMatrix AffineMatrix::Identity{};

inline Point operator*(const Point& p, const AffineMatrix& a)
{
    const auto& m = a.m;
    return Point(p.mX * m[0][0] + p.mY * m[1][0] + p.mZ * m[2][0] + m[3][0],
                 p.mX * m[0][1] + p.mY * m[1][1] + p.mZ * m[2][1] + m[3][1],
                 p.mX * m[0][2] + p.mY * m[1][2] + p.mZ * m[2][2] + m[3][2]);
}

/// Vectors take the linear part only.
inline Vector operator*(const Vector& v, const AffineMatrix& a)
{
    const auto& m = a.m;
    return Vector(v.mX * m[0][0] + v.mY * m[1][0] + v.mZ * m[2][0], v.mX * m[0][1] + v.mY * m[1][1] + v.mZ * m[2][1],
                  v.mX * m[0][2] + v.mY * m[1][2] + v.mZ * m[2][2]);
}

AffineMatrix operator*(const AffineMatrix& a, const AffineMatrix& b);
/// The direction is transformed as a vector and not renormalised.
ParamLine operator*(const ParamLine& line, const AffineMatrix& m);
/// The normal goes through the inverse transpose (the linear part itself when
/// singular) and is renormalised; v is made orthogonal to u again.
ParamPlane operator*(const ParamPlane& plane, const AffineMatrix& m);
/// The axis-aligned box around the eight transformed corners; an unbounded
/// box stays unbounded.
Range3d operator*(const Range3d& box, const AffineMatrix& m);

}  // namespace vxLinear
