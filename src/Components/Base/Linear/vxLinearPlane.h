// Planes: Plane (a point and a normal) and ParamPlane (a plane with two
// in-plane directions u and v, v kept orthogonal to u); projecting onto a
// plane and the side of a plane a point lies on.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"

namespace vxLinear {

struct ParamPlane;

/// The plane through mOrigin perpendicular to mNormal; invalid when the
/// normal is (the default, or three collinear points).
struct Plane {
    Point mOrigin;
    Normal mNormal;

    Plane() = default;
    Plane(const Point& origin, const Normal& normal) : mOrigin(origin), mNormal(normal) {}
    /// Through p1 with the normal of cross(p2 − p1, p3 − p1).
    Plane(const Point& p1, const Point& p2, const Point& p3);
    explicit Plane(const ParamPlane& p);

    bool operator==(const Plane& o) const { return mOrigin == o.mOrigin && mNormal == o.mNormal; }
    bool isValid() const { return mNormal.isValid(); }
    /// D of the equation normal · p + D = 0.
    double calculateD() const { return -dot(mNormal, mOrigin.asVector()); }
    /// The signed distance of p, positive on the side the normal points to.
    double eval(const Point& p) const { return dot(mNormal, p - mOrigin); }
};

/// origin + s·u + t·v, with v orthogonal to u inside the plane.
struct ParamPlane {
    Point mOrigin;
    Normal mNormal;
    Vector mU;
    Vector mV;

    ParamPlane() = default;
    /// The normal is that of cross(u, v); then orthogonalize(sameLength).
    ParamPlane(const Point& origin, const Vector& u, const Vector& v, bool sameLength);
    ParamPlane(const Point& origin, const Normal& normal, const Vector& u, const Vector& v, bool sameLength);

    /// Replaces v by its component along the unit in-plane direction
    /// perpendicular to u; with sameLength, also scales it to the length of u.
    /// A v that comes out zero (v parallel to u, an invalid normal) stays zero.
    void orthogonalize(bool sameLength);

    Point eval(double s, double t) const { return mOrigin + mU * s + mV * t; }
};

inline Plane::Plane(const ParamPlane& p) : mOrigin(p.mOrigin), mNormal(p.mNormal) {}

/// v with its component along the plane's normal removed.
Vector project(const Vector& v, const Plane& plane);
/// The point of the plane closest to p.
Point project(const Point& p, const Plane& plane);
/// True when p is on the normal's side, on the plane, or less than tol below it.
bool isAbove(const Point& p, const Plane& plane, double tol);

}  // namespace vxLinear
