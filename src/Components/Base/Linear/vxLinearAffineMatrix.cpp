/*
 * Builds, combines and inverts affine transforms, and applies them to lines, planes and boxes.
 * Translation, scaling and the axis rotations edit the rows directly; the general rotations and
 * the mirror form a separate matrix and prepend it through preMult. Where such an operation is not
 * centred on the origin, fixPoint must set its translation before preMult. Inversion and plane
 * transformation run the shared solver on a copy of the linear part, so a singular matrix is left
 * intact.
 */
#include "Components/Base/Linear/vxLinearAffineMatrix.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/impl/vxLinearInvert.h"
#include "Components/Base/Linear/vxLinearAffineMatrixFlt.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Linear/vxLinearRange.h"

#include <algorithm>
#include <cmath>

namespace vxLinear {

namespace {

void setRow(double row[3], const Vector& v)
{
    row[0] = v.mX;
    row[1] = v.mY;
    row[2] = v.mZ;
}

Vector rowOf(const double row[3])
{
    return Vector(row[0], row[1], row[2]);
}

// The rotation about a unit axis through the origin.
AffineMatrix axisRotation(double angle, const Normal& axis)
{
    // The rows are the images of the axes. About Z the first row becomes (c, s, 0), so a quarter
    // turn takes X to Y. The formula holds only for an axis of unit length.
    const double c = std::cos(angle), s = std::sin(angle), C = 1.0 - c;
    const double x = axis.mX, y = axis.mY, z = axis.mZ;
    AffineMatrix r;
    setRow(r.m[0], Vector(c + C * x * x, C * x * y + s * z, C * x * z - s * y));
    setRow(r.m[1], Vector(C * x * y - s * z, c + C * y * y, C * y * z + s * x));
    setRow(r.m[2], Vector(C * x * z + s * y, C * y * z - s * x, c + C * z * z));
    return r;
}

// Gives r the translation that keeps the point o fixed.
void fixPoint(AffineMatrix& r, const Point& o)
{
    // The vector product uses only the linear part, so any translation already in r is ignored and
    // replaced. For a mirror in the plane x = 3, o maps to −3 and the translation becomes 3 − (−3)
    // = 6, which brings 3 back to 3.
    setRow(r.m[3], o.asVector() - o.asVector() * r);
}

}  // namespace

AffineMatrix::AffineMatrix(const AffineMatrixFlt& f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = f.m[i][j];
}

// The fourth column is dropped without a check; the tag is the caller's word that nothing is lost.
AffineMatrix::AffineMatrix(Promise, const ProjMatrix& p)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = p.m[i][j];
}

bool AffineMatrix::operator==(const AffineMatrix& o) const
{
    // Compares the twelve elements exactly, with no tolerance, so matrices that differ only by
    // rounding are unequal.
    return std::equal(&m[0][0], &m[0][0] + 12, &o.m[0][0]);
}

void AffineMatrix::preMult(const AffineMatrix& a)
{
    *this = a * *this;
}

void AffineMatrix::preMult(AffineMatrix& result, const AffineMatrix& a) const
{
    result = a * *this;
}

AffineMatrix& AffineMatrix::operator*=(const AffineMatrix& b)
{
    *this = *this * b;
    return *this;
}

void AffineMatrix::translate(double x, double y, double z)
{
    // The offset passes through the linear part first, since it is given in the local frame: after
    // scale(2), translate(1, 0, 0) moves the origin by 2.
    setRow(m[3], getTranslate() + Vector(x, y, z) * *this);
}

void AffineMatrix::scale(double x, double y, double z)
{
    const double f[3] = {x, y, z};
    // Multiplying whole rows is the same as prepending a diagonal matrix, so uneven factors
    // stretch along the local axes.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] *= f[i];
}

void AffineMatrix::scale(double s)
{
    scale(s, s, s);
}

// The axis rotations only recombine the two rows in the plane of rotation.

void AffineMatrix::rotateX(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Both rows are copied first because each new row needs the old value of the other.
    const Vector y = getY(), z = getZ();
    setRow(m[1], c * y + s * z);
    setRow(m[2], c * z - s * y);
}

void AffineMatrix::rotateY(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const Vector x = getX(), z = getZ();
    // The signs are the reverse of those in rotateX and rotateZ, because a right-handed turn about
    // Y takes Z towards X: at a quarter turn the X row becomes −Z and the Z row becomes X.
    setRow(m[0], c * x - s * z);
    setRow(m[2], s * x + c * z);
}

void AffineMatrix::rotateZ(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const Vector x = getX(), y = getY();
    setRow(m[0], c * x + s * y);
    setRow(m[1], c * y - s * x);
}

void AffineMatrix::rotate(double angle, const Normal& axis)
{
    preMult(axisRotation(angle, axis));
}

void AffineMatrix::rotate(double angle, const Line& line)
{
    AffineMatrix r = axisRotation(angle, line.mDirection);
    // Must precede preMult; without it the turn would be about a parallel axis through the origin.
    fixPoint(r, line.mOrigin);
    preMult(r);
}

void AffineMatrix::rotate(const Normal& from, const Normal& to)
{
    // The cross product gives no usable axis for parallel or opposite directions. The angle then
    // tells them apart: up to π/2 counts as parallel and needs no turn.
    Normal axis(cross(from, to));
    double turn = angle(from, to);
    if (!axis.isValid()) {
        if (turn <= 1.5707963267948966)
            return;
        // A half turn about any perpendicular takes from to its opposite, so the choice of
        // perpendicular does not affect where from lands.
        axis = from.asVector().orthogonalVector();
        turn = toRadians(180.0);
    }
    rotate(turn, axis);
}

void AffineMatrix::mirror(const Plane& plane)
{
    const Normal& n = plane.mNormal;
    AffineMatrix r;
    // Builds I − 2·n·nᵀ, which flips the part along n and keeps the rest: n = (1, 0, 0) gives the
    // diagonal (−1, 1, 1). This needs a unit n.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = (i == j ? 1.0 : 0.0) - 2.0 * n[i] * n[j];
    fixPoint(r, plane.mOrigin);
    preMult(r);
}

bool AffineMatrix::invert()
{
    double linear[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            linear[i][j] = m[i][j];
    if (!impl::invertInPlace(linear))
        return false;
    // The old translation is saved, then the inverted linear part is stored, because the last step
    // multiplies by the rows just written. With scale 2 and translation 4, the inverse has scale
    // 0.5 and translation −2.
    const Vector t = getTranslate();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = linear[i][j];
    setRow(m[3], -(t * *this));
    return true;
}

AffineMatrix AffineMatrix::inverse() const
{
    AffineMatrix r = *this;
    // The result is ignored on purpose of the contract: a failed invert leaves the copy equal to
    // this matrix.
    r.invert();
    return r;
}

AffineMatrix AffineMatrix::normalMatrix(bool& ok) const
{
    AffineMatrix r = *this;
    ok = r.invert();
    if (!ok)
        return r;
    // Starting j at i + 1 swaps each pair once; a full loop would swap everything back. The result
    // is not normalised: under a uniform scale of 2, unit normals come out with length 0.5.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            std::swap(r.m[i][j], r.m[j][i]);
    setRow(r.m[3], Vector::zero);
    // A mirroring transform turns the inverse transpose inside out.
    if (det3x3() < 0.0)
        for (auto& row : r.m)
            for (double& v : row)
                v = -v;
    return r;
}

double AffineMatrix::det3x3() const
{
    // Expansion along the first row. A negative value means that the transform mirrors, which
    // normalMatrix tests for.
    return m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

void AffineMatrix::getFrame(Point& origin, Vector& x, Vector& y, Vector& z) const
{
    origin = getTranslate().asPoint();
    x = getX();
    y = getY();
    z = getZ();
}

void AffineMatrix::setFrame(const Point& origin, const Vector& x, const Vector& y, const Vector& z)
{
    setRow(m[0], x);
    setRow(m[1], y);
    setRow(m[2], z);
    setRow(m[3], origin.asVector());
}

AffineMatrix operator*(const AffineMatrix& a, const AffineMatrix& b)
{
    AffineMatrix r;
    // The axis rows go through b as vectors and skip its translation, while the translation row
    // goes as a point and picks it up. With a translating x by 1 and b scaling by 2 and then
    // adding 5, the new x translation is 1·2 + 5 = 7.
    for (int i = 0; i < 3; ++i)
        setRow(r.m[i], rowOf(a.m[i]) * b);
    setRow(r.m[3], (rowOf(a.m[3]).asPoint() * b).asVector());
    return r;
}

ParamLine operator*(const ParamLine& line, const AffineMatrix& m)
{
    return ParamLine(line.mOrigin * m, line.mDirection * m);
}

ParamPlane operator*(const ParamPlane& plane, const AffineMatrix& m)
{
    double linear[3][3];
    // Works on a copy because m is const and is needed intact afterwards for the origin, u and v.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            linear[i][j] = m.m[i][j];
    Vector n;
    if (impl::invertInPlace(linear)) {
        // n times the transpose of the inverse: the dot product of n with
        // each row of the inverse.
        for (int j = 0; j < 3; ++j)
            n.data()[j] =
                plane.mNormal[0] * linear[j][0] + plane.mNormal[1] * linear[j][1] + plane.mNormal[2] * linear[j][2];
    } else {
        // Without an inverse, the normal is carried like an ordinary vector.
        n = plane.mNormal.asVector() * m;
    }

    ParamPlane r;
    r.mOrigin = plane.mOrigin * m;
    r.mNormal = n;
    r.mU = plane.mU * m;
    r.mV = plane.mV * m;
    // The normal, u and v were transformed separately, so a shear or uneven scale can leave u and
    // v no longer perpendicular.
    r.orthogonalize(false);
    return r;
}

Range3d operator*(const Range3d& box, const AffineMatrix& m)
{
    // Returned before the corner loop, so the limits of an unbounded box never enter the
    // arithmetic.
    if (box.isUnbounded())
        return box;
    Range3d r;
    // The bits of corner choose the maximum or minimum for x, y and z: corner 5 (binary 101) takes
    // maximum x, minimum y and maximum z. All eight are needed because a rotation can make any of
    // them an extreme.
    for (int corner = 0; corner < 8; ++corner) {
        const Point p(corner & 1 ? box.mMax[0] : box.mMin[0], corner & 2 ? box.mMax[1] : box.mMin[1],
                      corner & 4 ? box.mMax[2] : box.mMin[2]);
        const Point q = p * m;
        // The first corner sets the box outright, so the result does not depend on what a new
        // Range3d holds.
        if (corner == 0)
            r.set(q.data());
        else
            r.include(q.data());
    }
    return r;
}

}  // namespace vxLinear
