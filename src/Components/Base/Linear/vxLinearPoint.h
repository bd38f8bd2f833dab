// Points, vectors and unit normals in double precision, in three and two
// dimensions, and the homogeneous point that projective transforms produce.
//
// All are plain values with their coordinates stored contiguously (x, y, z, w),
// so data() hands them out as an array and operator[] reads coordinate 0, 1, 2.
// The members are mX, mY, mZ because x, y, z name the static unit axes.
// A point is a position and a vector a displacement: matrices move points by
// their translation and vectors not. Nothing here throws; degenerate input
// gives false, an invalid Normal or a documented fallback.
#pragma once

#include "Components/Base/Linear/vxLinearTolerance.h"

#include <cmath>

namespace vxLinear {

struct Vector;
struct Normal;
struct Vector2;
struct HPoint;
struct PointFlt;
struct VectorFlt;
struct Point2Flt;

/// A position in space.
struct Point {
    double mX = 0.0, mY = 0.0, mZ = 0.0;

    static const Point origin;

    constexpr Point() = default;
    constexpr Point(double x, double y, double z) : mX(x), mY(y), mZ(z) {}
    /// (x/w, y/w, z/w); w = 0 is the caller's to avoid.
    explicit Point(const HPoint& h);
    explicit Point(const PointFlt& p);

    bool operator==(const Point& o) const { return mX == o.mX && mY == o.mY && mZ == o.mZ; }
    Vector asVector() const;

    const double* data() const { return &mX; }
    double* data() { return &mX; }
    double operator[](int i) const { return data()[i]; }
};

/// A displacement in space, of any length.
struct Vector {
    double mX = 0.0, mY = 0.0, mZ = 0.0;

    static const Vector x, y, z, zero;

    constexpr Vector() = default;
    constexpr Vector(double x, double y, double z) : mX(x), mY(y), mZ(z) {}
    /// (x, y, 0).
    explicit constexpr Vector(const Vector2& v);
    explicit Vector(const VectorFlt& v);

    bool operator==(const Vector& o) const { return mX == o.mX && mY == o.mY && mZ == o.mZ; }
    Point asPoint() const { return Point(mX, mY, mZ); }
    double length() const { return std::sqrt(mX * mX + mY * mY + mZ * mZ); }

    /// A vector perpendicular to this one, not normalised; zero for zero.
    Vector orthogonalVector() const;
    /// Normalises in place by the Normal rule; a vector too short to have a
    /// direction becomes zero and the result is false.
    bool normalize();
    /// The Normal built from this vector.
    Normal normalized() const;

    const double* data() const { return &mX; }
    double* data() { return &mX; }
    double operator[](int i) const { return data()[i]; }
};

/// A unit vector, or the zero vector marked invalid.
///
/// Invariant: either valid and of unit length (to rounding), or invalid and
/// (0, 0, 0). Everything that builds one from coordinates normalises: when
/// x² + y² + z² > epsilon2Tol the coordinates are scaled to unit length,
/// otherwise all are cleared. Keep to the building operations; writing the
/// members directly can break the invariant.
struct Normal {
    double mX = 0.0, mY = 0.0, mZ = 0.0;
    bool mValid = false;

    static const Normal x, y, z;

    /// The invalid zero normal.
    constexpr Normal() = default;
    Normal(double x, double y, double z) { set(x, y, z); }
    explicit Normal(const Vector& v) { set(v.mX, v.mY, v.mZ); }
    Normal& operator=(const Vector& v)
    {
        set(v.mX, v.mY, v.mZ);
        return *this;
    }

    inline void set(double x, double y, double z);
    void set(const double xyz[3]) { set(xyz[0], xyz[1], xyz[2]); }

    bool isValid() const { return mValid; }
    /// Flips the direction; an invalid normal stays invalid.
    void reverse()
    {
        mX = -mX;
        mY = -mY;
        mZ = -mZ;
    }
    /// Compares the coordinates only, not the flag.
    bool operator==(const Normal& o) const { return mX == o.mX && mY == o.mY && mZ == o.mZ; }
    Vector asVector() const { return Vector(mX, mY, mZ); }

    const double* data() const { return &mX; }
    double operator[](int i) const { return data()[i]; }

private:
    struct UnitAxis {};
    constexpr Normal(UnitAxis, double x, double y, double z) : mX(x), mY(y), mZ(z), mValid(true) {}
};

/// A homogeneous point (x, y, z, w), the result of a projective transform.
struct HPoint {
    double mX = 0.0, mY = 0.0, mZ = 0.0, mW = 1.0;

    constexpr HPoint() = default;
    constexpr HPoint(double x, double y, double z, double w) : mX(x), mY(y), mZ(z), mW(w) {}
    /// (x, y, z, 1).
    explicit constexpr HPoint(const Point& p) : mX(p.mX), mY(p.mY), mZ(p.mZ), mW(1.0) {}

    /// Inside the clip volume: -w <= x, y <= w and -w <= z, and z <= w only
    /// when the far test is asked for.
    bool insideView(bool testFar) const;

    const double* data() const { return &mX; }
    double operator[](int i) const { return data()[i]; }
};

/// A position in the plane.
struct Point2 {
    double mX = 0.0, mY = 0.0;

    static const Point2 origin;

    constexpr Point2() = default;
    constexpr Point2(double x, double y) : mX(x), mY(y) {}
    explicit constexpr Point2(const double xy[2]) : mX(xy[0]), mY(xy[1]) {}
    explicit Point2(const Point2Flt& p);

    bool operator==(const Point2& o) const { return mX == o.mX && mY == o.mY; }
    Vector2 asVector2() const;

    const double* data() const { return &mX; }
    double* data() { return &mX; }
    double operator[](int i) const { return data()[i]; }
};

/// A displacement in the plane.
struct Vector2 {
    double mX = 0.0, mY = 0.0;

    static const Vector2 zero;

    constexpr Vector2() = default;
    constexpr Vector2(double x, double y) : mX(x), mY(y) {}
    explicit constexpr Vector2(const double xy[2]) : mX(xy[0]), mY(xy[1]) {}

    bool operator==(const Vector2& o) const { return mX == o.mX && mY == o.mY; }
    Point2 asPoint2() const { return Point2(mX, mY); }
    double length2() const { return mX * mX + mY * mY; }
    double length() const { return std::sqrt(length2()); }
    /// Scales to unit length; false, and unchanged, when shorter than epsilonTol.
    bool normalize();

    const double* data() const { return &mX; }
    double* data() { return &mX; }
    double operator[](int i) const { return data()[i]; }
};

static_assert(sizeof(Point) == 3 * sizeof(double) && sizeof(Vector) == 3 * sizeof(double));
static_assert(sizeof(HPoint) == 4 * sizeof(double));
static_assert(sizeof(Point2) == 2 * sizeof(double) && sizeof(Vector2) == 2 * sizeof(double));

inline constexpr Point Point::origin{0.0, 0.0, 0.0};
inline constexpr Vector Vector::x{1.0, 0.0, 0.0};
inline constexpr Vector Vector::y{0.0, 1.0, 0.0};
inline constexpr Vector Vector::z{0.0, 0.0, 1.0};
inline constexpr Vector Vector::zero{0.0, 0.0, 0.0};
inline constexpr Normal Normal::x{Normal::UnitAxis{}, 1.0, 0.0, 0.0};
inline constexpr Normal Normal::y{Normal::UnitAxis{}, 0.0, 1.0, 0.0};
inline constexpr Normal Normal::z{Normal::UnitAxis{}, 0.0, 0.0, 1.0};
inline constexpr Point2 Point2::origin{0.0, 0.0};
inline constexpr Vector2 Vector2::zero{0.0, 0.0};

inline void Normal::set(double x, double y, double z)
{
    const double s = x * x + y * y + z * z;
    mValid = s > epsilon2Tol;
    if (mValid) {
        const double r = 1.0 / std::sqrt(s);
        mX = x * r;
        mY = y * r;
        mZ = z * r;
    } else {
        mX = mY = mZ = 0.0;
    }
}

inline Point::Point(const HPoint& h)
{
    const double r = 1.0 / h.mW;
    mX = h.mX * r;
    mY = h.mY * r;
    mZ = h.mZ * r;
}

inline Vector Point::asVector() const
{
    return Vector(mX, mY, mZ);
}
inline constexpr Vector::Vector(const Vector2& v) : mX(v.mX), mY(v.mY), mZ(0.0) {}
inline Normal Vector::normalized() const
{
    return Normal(*this);
}
inline Vector2 Point2::asVector2() const
{
    return Vector2(mX, mY);
}

// Arithmetic. Point − point is a vector, point ± vector a point.

inline Vector operator-(const Point& a, const Point& b)
{
    return Vector(a.mX - b.mX, a.mY - b.mY, a.mZ - b.mZ);
}
inline Point operator+(const Point& p, const Vector& v)
{
    return Point(p.mX + v.mX, p.mY + v.mY, p.mZ + v.mZ);
}
inline Point operator-(const Point& p, const Vector& v)
{
    return Point(p.mX - v.mX, p.mY - v.mY, p.mZ - v.mZ);
}
inline Point& operator+=(Point& p, const Vector& v)
{
    p.mX += v.mX;
    p.mY += v.mY;
    p.mZ += v.mZ;
    return p;
}
inline Point& operator-=(Point& p, const Vector& v)
{
    p.mX -= v.mX;
    p.mY -= v.mY;
    p.mZ -= v.mZ;
    return p;
}
inline Point operator-(const Point& p)
{
    return Point(-p.mX, -p.mY, -p.mZ);
}

inline Vector operator+(const Vector& a, const Vector& b)
{
    return Vector(a.mX + b.mX, a.mY + b.mY, a.mZ + b.mZ);
}
inline Vector operator-(const Vector& a, const Vector& b)
{
    return Vector(a.mX - b.mX, a.mY - b.mY, a.mZ - b.mZ);
}
inline Vector operator-(const Vector& v)
{
    return Vector(-v.mX, -v.mY, -v.mZ);
}
inline Vector operator*(const Vector& v, double s)
{
    return Vector(v.mX * s, v.mY * s, v.mZ * s);
}
inline Vector operator*(double s, const Vector& v)
{
    return v * s;
}
/// Multiplies by the reciprocal; s = 0 is the caller's to avoid.
inline Vector operator/(const Vector& v, double s)
{
    return v * (1.0 / s);
}
inline Vector& operator+=(Vector& a, const Vector& b)
{
    a.mX += b.mX;
    a.mY += b.mY;
    a.mZ += b.mZ;
    return a;
}
inline Vector& operator-=(Vector& a, const Vector& b)
{
    a.mX -= b.mX;
    a.mY -= b.mY;
    a.mZ -= b.mZ;
    return a;
}
inline Vector& operator*=(Vector& v, double s)
{
    v.mX *= s;
    v.mY *= s;
    v.mZ *= s;
    return v;
}

inline Vector operator*(const Normal& n, double s)
{
    return Vector(n.mX * s, n.mY * s, n.mZ * s);
}
inline Vector operator*(double s, const Normal& n)
{
    return n * s;
}
/// The reversed normal; its flag is kept.
inline Normal operator-(const Normal& n)
{
    Normal r = n;
    r.reverse();
    return r;
}

inline double dot(const Vector& a, const Vector& b)
{
    return a.mX * b.mX + a.mY * b.mY + a.mZ * b.mZ;
}
inline double dot(const Normal& a, const Normal& b)
{
    return a.mX * b.mX + a.mY * b.mY + a.mZ * b.mZ;
}
inline double dot(const Normal& a, const Vector& b)
{
    return a.mX * b.mX + a.mY * b.mY + a.mZ * b.mZ;
}
inline double dot(const Vector& a, const Normal& b)
{
    return a.mX * b.mX + a.mY * b.mY + a.mZ * b.mZ;
}

inline Vector2 operator-(const Point2& a, const Point2& b)
{
    return Vector2(a.mX - b.mX, a.mY - b.mY);
}
inline Point2 operator+(const Point2& p, const Vector2& v)
{
    return Point2(p.mX + v.mX, p.mY + v.mY);
}
inline Point2 operator-(const Point2& p, const Vector2& v)
{
    return Point2(p.mX - v.mX, p.mY - v.mY);
}
inline Vector2 operator+(const Vector2& a, const Vector2& b)
{
    return Vector2(a.mX + b.mX, a.mY + b.mY);
}
inline Vector2 operator-(const Vector2& a, const Vector2& b)
{
    return Vector2(a.mX - b.mX, a.mY - b.mY);
}
inline Vector2 operator-(const Vector2& v)
{
    return Vector2(-v.mX, -v.mY);
}
inline Vector2 operator*(const Vector2& v, double s)
{
    return Vector2(v.mX * s, v.mY * s);
}
inline Vector2 operator*(double s, const Vector2& v)
{
    return v * s;
}
inline double dot(const Vector2& a, const Vector2& b)
{
    return a.mX * b.mX + a.mY * b.mY;
}

}  // namespace vxLinear
