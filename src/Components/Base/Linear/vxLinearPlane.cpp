/*
 * Builds planes and projects onto them by subtracting the component along the unit normal. The
 * ParamPlane constructors store v as given, then orthogonalize corrects it using the normal and u
 * already set.
 */
#include "Components/Base/Linear/vxLinearPlane.h"

#include "Components/Base/Linear/impl/vxLinear.h"

namespace vxLinear {

Plane::Plane(const Point& p1, const Point& p2, const Point& p3) : mOrigin(p1), mNormal(cross(p2 - p1, p3 - p1)) {}

ParamPlane::ParamPlane(const Point& origin, const Vector& u, const Vector& v, bool sameLength)
    : mOrigin(origin), mNormal(cross(u, v)), mU(u), mV(v)
{
    orthogonalize(sameLength);
}

ParamPlane::ParamPlane(const Point& origin, const Normal& normal, const Vector& u, const Vector& v, bool sameLength)
    : mOrigin(origin), mNormal(normal), mU(u), mV(v)
{
    orthogonalize(sameLength);
}

void ParamPlane::orthogonalize(bool sameLength)
{
    const Normal w(cross(mNormal, mU));
    // With normal z, u = (2, 0, 0) and v = (1, 3, 0), w is (0, 1, 0) and v becomes (0, 3, 0), or
    // (0, 2, 0) with sameLength.
    mV = w * dot(mV, w);
    if (!sameLength)
        return;
    // Scaling a zero v to the length of u would divide by zero.
    const double len = mV.length();
    if (len > 0.0)
        mV *= mU.length() / len;
}

Vector project(const Vector& v, const Plane& plane)
{
    return v - plane.mNormal * dot(v, plane.mNormal);
}

Point project(const Point& p, const Plane& plane)
{
    // An invalid normal is zero, so p comes back unchanged.
    return p - plane.mNormal * dot(p - plane.mOrigin, plane.mNormal);
}

bool isAbove(const Point& p, const Plane& plane, double tol)
{
    return plane.eval(p) >= -tol;
}

}  // namespace vxLinear
