#include "Components/Geometry/alg/spatial/vxGeomRayTriangle.h"

namespace vxGeom {

namespace {

// Determinants within this of 0 mean the ray runs parallel to the plane.
constexpr double parallelDeterminant = 1e-6;
// Back faces closer than this to the origin are not hit.
constexpr double cullDistance = 1e-6;

struct RayVec {
    double x, y, z;
};

RayVec cross(const RayVec& a, const RayVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double rayDot(const RayVec& a, const RayVec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Formed in single precision, as the corners are stored, then widened.
RayVec differenceFlt(const float a[3], const float b[3])
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

RayVec rayDifference(const float a[3], const double b[3])
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// a before b by x, then y, then z.
bool lexicographicallyAfter(const float a[3], const float b[3])
{
    if (a[0] != b[0])
        return a[0] > b[0];
    if (a[1] != b[1])
        return a[1] > b[1];
    return a[2] > b[2];
}

int sign(double x)
{
    return (x > 0.0) - (x < 0.0);
}

}  // namespace

bool intersectRayTriangle(const double direction[3], const float origin[3], const float p0[3], const float p1[3],
                          const float p2[3], double& t, double& u, double& v)
{
    const RayVec d{direction[0], direction[1], direction[2]};
    const RayVec e1 = differenceFlt(p1, p0);
    const RayVec e2 = differenceFlt(p2, p0);
    const RayVec h = cross(d, e2);
    const double det = rayDot(e1, h);
    // Conditions are written as what a hit needs, so that NaN input is no hit.
    if (!(det > parallelDeterminant || det < -parallelDeterminant))
        return false;
    const RayVec s = differenceFlt(origin, p0);
    const double U = rayDot(s, h);
    const RayVec q = cross(s, e1);
    const double V = rayDot(d, q);
    const bool inside =
        det > 0.0 ? U >= 0.0 && U <= det && V >= 0.0 && U + V <= det : U <= 0.0 && U >= det && V <= 0.0 && U + V >= det;
    if (!inside)
        return false;
    t = rayDot(e2, q) / det;
    u = U / det;
    v = V / det;
    return !(t < cullDistance && det < 0.0);
}

double rayEdgeVolume(const double from[3], const double through[3], const float a[3], const float b[3])
{
    if (lexicographicallyAfter(a, b))
        return -rayEdgeVolume(from, through, b, a);
    const RayVec d{through[0] - from[0], through[1] - from[1], through[2] - from[2]};
    return rayDot(rayDifference(b, from), cross(rayDifference(a, from), d));
}

bool checkRayTriangle(const double from[3], const double through[3], const float p0[3], const float p1[3],
                      const float p2[3], double& w0, double& w1, double& w2, double& t)
{
    const double v01 = rayEdgeVolume(from, through, p0, p1);
    const double v12 = rayEdgeVolume(from, through, p1, p2);
    const double v20 = rayEdgeVolume(from, through, p2, p0);
    const int s01 = sign(v01), s12 = sign(v12), s20 = sign(v20);
    if (s01 * s12 < 0 || s12 * s20 < 0 || s20 * s01 < 0)
        return false;
    const int h = s01 + s12 + s20;
    if (h == 0)
        return false;
    const RayVec a = rayDifference(p0, from), b = rayDifference(p1, from), c = rayDifference(p2, from);
    const double g = -rayDot(a, cross(b, c));
    if (sign(g) != sign(h))
        return false;
    // Same-signed values cannot sum to zero, so s is never 0 here.
    const double s = v01 + v20 + v12;
    w0 = v12 / s;
    w1 = v20 / s;
    w2 = v01 / s;
    t = g / s;
    return true;
}

}  // namespace vxGeom
