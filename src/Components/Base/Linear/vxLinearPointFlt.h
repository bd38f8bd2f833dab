// Single-precision twins of the point and vector types, for mesh storage and
// the data handed to the GL. Converting from double rounds to the nearest
// float; the validity of a Normal is not carried.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxLinear {

// Declared ahead because asVectorFlt and asVector2Flt name these types as return values before
// either is defined.
struct VectorFlt;
struct Vector2Flt;

// A position. The operators below subtract two points into a VectorFlt and move a point by a
// vector, but offer no sum of two points.
struct PointFlt {
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f;

    static const PointFlt origin;

    constexpr PointFlt() = default;
    constexpr PointFlt(float x, float y, float z) : mX(x), mY(y), mZ(z) {}
    // Explicit, so that precision is not lost by a silent conversion: 16777217.0 becomes
    // 16777216.0f.
    explicit constexpr PointFlt(const Point& p)
        : mX(static_cast<float>(p.mX)), mY(static_cast<float>(p.mY)), mZ(static_cast<float>(p.mZ))
    {
    }

    // Exact comparison without a tolerance: 0.0f equals -0.0f, and a NaN makes a point unequal
    // even to itself.
    bool operator==(const PointFlt& o) const { return mX == o.mX && mY == o.mY && mZ == o.mZ; }
    VectorFlt asVectorFlt() const;

    // Treats the members as an array that starts at mX, which needs them adjacent and in x, y, z
    // order. The index of operator[] is not checked and must be 0 to 2.
    const float* data() const { return &mX; }
    float* data() { return &mX; }
    float operator[](int i) const { return data()[i]; }
};

// A displacement or direction, of any length until normalize is called.
struct VectorFlt {
    float mX = 0.0f, mY = 0.0f, mZ = 0.0f;

    static const VectorFlt zero;

    constexpr VectorFlt() = default;
    constexpr VectorFlt(float x, float y, float z) : mX(x), mY(y), mZ(z) {}
    explicit constexpr VectorFlt(const Vector& v)
        : mX(static_cast<float>(v.mX)), mY(static_cast<float>(v.mY)), mZ(static_cast<float>(v.mZ))
    {
    }
    // Each component is rounded by itself, so the result of a unit normal can be off unit length
    // by a float rounding error.
    explicit constexpr VectorFlt(const Normal& n)
        : mX(static_cast<float>(n.mX)), mY(static_cast<float>(n.mY)), mZ(static_cast<float>(n.mZ))
    {
    }

    bool operator==(const VectorFlt& o) const { return mX == o.mX && mY == o.mY && mZ == o.mZ; }
    PointFlt asPointFlt() const { return PointFlt(mX, mY, mZ); }
    // The squares are formed in float, which limits the range: a component of 1e20f already
    // squares to infinity, and one of 1e-23f to zero.
    float length() const { return std::sqrt(mX * mX + mY * mY + mZ * mZ); }
    /// Scales to unit length; a squared length not above epsilon2TolFlt gives
    /// (0, 0, 0) and false.
    bool normalize();

    const float* data() const { return &mX; }
    float* data() { return &mX; }
    float operator[](int i) const { return data()[i]; }
};

struct Point2Flt {
    float mX = 0.0f, mY = 0.0f;

    static const Point2Flt origin;

    constexpr Point2Flt() = default;
    constexpr Point2Flt(float x, float y) : mX(x), mY(y) {}
    explicit constexpr Point2Flt(const Point2& p) : mX(static_cast<float>(p.mX)), mY(static_cast<float>(p.mY)) {}

    bool operator==(const Point2Flt& o) const { return mX == o.mX && mY == o.mY; }
    Vector2Flt asVector2Flt() const;

    const float* data() const { return &mX; }
    float* data() { return &mX; }
    float operator[](int i) const { return data()[i]; }
};

// The difference of two Point2Flt. Unlike the other three types it has no constructor from a
// double-precision type.
struct Vector2Flt {
    float mX = 0.0f, mY = 0.0f;

    constexpr Vector2Flt() = default;
    constexpr Vector2Flt(float x, float y) : mX(x), mY(y) {}

    bool operator==(const Vector2Flt& o) const { return mX == o.mX && mY == o.mY; }
    Point2Flt asPoint2Flt() const { return Point2Flt(mX, mY); }

    const float* data() const { return &mX; }
    float* data() { return &mX; }
    float operator[](int i) const { return data()[i]; }
};

// Padding would break data() and operator[], which step from mX to the members after it, and would
// leave gaps in arrays read as plain floats.
static_assert(sizeof(PointFlt) == 3 * sizeof(float) && sizeof(VectorFlt) == 3 * sizeof(float));
static_assert(sizeof(Point2Flt) == 2 * sizeof(float) && sizeof(Vector2Flt) == 2 * sizeof(float));

// Defined after the structs because a type is still incomplete inside its own body; inline lets
// every including source file share one definition.
inline constexpr PointFlt PointFlt::origin{0.0f, 0.0f, 0.0f};
inline constexpr VectorFlt VectorFlt::zero{0.0f, 0.0f, 0.0f};
inline constexpr Point2Flt Point2Flt::origin{0.0f, 0.0f};

// Kept out of the struct because VectorFlt is incomplete where PointFlt declares this.
inline VectorFlt PointFlt::asVectorFlt() const
{
    return VectorFlt(mX, mY, mZ);
}
inline Vector2Flt Point2Flt::asVector2Flt() const
{
    return Vector2Flt(mX, mY);
}

// Points from b to a: (3, 0, 0) - (1, 0, 0) gives (2, 0, 0).
inline VectorFlt operator-(const PointFlt& a, const PointFlt& b)
{
    return VectorFlt(a.mX - b.mX, a.mY - b.mY, a.mZ - b.mZ);
}
inline PointFlt operator+(const PointFlt& p, const VectorFlt& v)
{
    return PointFlt(p.mX + v.mX, p.mY + v.mY, p.mZ + v.mZ);
}
inline PointFlt operator-(const PointFlt& p, const VectorFlt& v)
{
    return PointFlt(p.mX - v.mX, p.mY - v.mY, p.mZ - v.mZ);
}
inline VectorFlt operator+(const VectorFlt& a, const VectorFlt& b)
{
    return VectorFlt(a.mX + b.mX, a.mY + b.mY, a.mZ + b.mZ);
}
inline VectorFlt operator-(const VectorFlt& a, const VectorFlt& b)
{
    return VectorFlt(a.mX - b.mX, a.mY - b.mY, a.mZ - b.mZ);
}
inline VectorFlt operator-(const VectorFlt& v)
{
    return VectorFlt(-v.mX, -v.mY, -v.mZ);
}
inline VectorFlt operator*(const VectorFlt& v, float s)
{
    return VectorFlt(v.mX * s, v.mY * s, v.mZ * s);
}
inline VectorFlt operator*(float s, const VectorFlt& v)
{
    return v * s;
}
/// Multiplies by the reciprocal; s = 0 is the caller's to avoid.
inline VectorFlt operator/(const VectorFlt& v, float s)
{
    // One division and three multiplications, so the last bit may differ from dividing each
    // component. With s = 0 the reciprocal is infinite and a zero component becomes NaN.
    return v * (1.0f / s);
}
inline float dot(const VectorFlt& a, const VectorFlt& b)
{
    return a.mX * b.mX + a.mY * b.mY + a.mZ * b.mZ;
}

inline Vector2Flt operator-(const Point2Flt& a, const Point2Flt& b)
{
    return Vector2Flt(a.mX - b.mX, a.mY - b.mY);
}
inline Point2Flt operator+(const Point2Flt& p, const Vector2Flt& v)
{
    return Point2Flt(p.mX + v.mX, p.mY + v.mY);
}
inline Vector2Flt operator*(const Vector2Flt& v, float s)
{
    return Vector2Flt(v.mX * s, v.mY * s);
}

}  // namespace vxLinear
