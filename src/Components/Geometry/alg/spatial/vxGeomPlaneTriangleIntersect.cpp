/*
 * Cuts a triangle with a plane by classifying its corners as below, on or above it. The two
 * overloads that take a plane reduce to the core one: the longer computes, snaps and signs the
 * corner distances, and the shorter drops the parameters and edge pairs. The core then picks its
 * case from the sum of the signs and the number of non-zero signs. The order of its tests matters,
 * because later cases rely on what earlier ones have ruled out.
 */
#include "Components/Geometry/alg/spatial/vxGeomPlaneTriangleIntersect.h"

#include <cmath>
#include <cstdlib>

namespace vxGeom {

namespace {

/// (1 − t) × p + t × q.
vxLinear::Point lerp(const vxLinear::Point& p, const vxLinear::Point& q, double t)
{
    return vxLinear::Point((1.0 - t) * p.mX + t * q.mX, (1.0 - t) * p.mY + t * q.mY, (1.0 - t) * p.mZ + t * q.mZ);
}

void setPair(int e[2], int first, int second)
{
    e[0] = first;
    e[1] = second;
}

}  // namespace

int intersect(const vxLinear::Point& p0, const vxLinear::Point& p1, const vxLinear::Point& p2,
              const double distances[3], const int signs[3], vxLinear::Point& a, double& ta, int ea[2],
              vxLinear::Point& b, double& tb, int eb[2])
{
    const vxLinear::Point* P[3] = {&p0, &p1, &p2};
    const double* d = distances;
    const int sum = signs[0] + signs[1] + signs[2];
    const int k = (signs[0] != 0) + (signs[1] != 0) + (signs[2] != 0);

    if (std::abs(sum) == 3)
        return 0;
    // Only two equal signs and a zero sum to ±2, so the triangle touches the plane at the corner
    // whose sign is 0.
    if (std::abs(sum) == 2) {
        const int i = signs[0] == 0 ? 0 : signs[1] == 0 ? 1 : 2;
        a = *P[i];
        ta = 1.0;
        setPair(ea, i, i);
        return 1;
    }
    if (k == 0)
        return 3;
    if (k == 1) {
        // An edge lies in the plane: its two corners, in triangle order.
        int i = 0, j = 1;
        if (signs[0] != 0) {
            i = 1;
            j = 2;
        } else if (signs[1] != 0) {
            i = 0;
            j = 2;
        }
        a = *P[i];
        b = *P[j];
        ta = tb = 1.0;
        setPair(ea, i, i);
        setPair(eb, j, j);
        return 2;
    }
    // The two non-zero signs are opposite here, as equal ones returned above, so the divisors
    // below cannot be zero.
    if (k == 2) {
        // One corner on the plane, the opposite edge crossing it.
        double l;
        if (signs[0] == 0) {
            // With d[1] = 3 and d[2] = −1, l is 0.75 and b is 0.25 × p1 + 0.75 × p2; the pair (2,
            // 1) names p2 first because l is its weight.
            l = d[1] / (d[1] - d[2]);
            b = lerp(p1, p2, l);
            setPair(ea, 0, 0);
            setPair(eb, 2, 1);
            a = p0;
        } else if (signs[2] == 0) {
            l = d[0] / (d[0] - d[1]);
            b = lerp(p0, p1, l);
            setPair(ea, 2, 2);
            setPair(eb, 1, 0);
            a = p2;
        } else {
            l = d[2] / (d[2] - d[0]);
            b = lerp(p2, p0, l);
            setPair(ea, 1, 1);
            setPair(eb, 0, 2);
            a = p1;
        }
        ta = 1.0;
        tb = l;
        return 2;
    }

    // All three corners off the plane: the lone corner L and its two edges.
    const int L = signs[0] == signs[1] ? 2 : signs[1] == signs[2] ? 0 : 1;
    // Pc comes before L in the winding and Qc after it; a lies on the edge Pc–L and b on L–Qc.
    const int Pc = (L + 2) % 3;
    const int Qc = (L + 1) % 3;
    // Both edges are interpolated from their positive end to their negative end, whichever way the
    // triangle runs. A neighbour that walks the same edge the other way thus evaluates the same
    // expression and gets the same point, given the same distances. The parameter is the weight of
    // the negative end, so that corner goes first in the pair.
    if (d[Pc] > 0.0) {
        ta = d[Pc] / (d[Pc] - d[L]);
        a = lerp(*P[Pc], *P[L], ta);
        setPair(ea, L, Pc);
    } else {
        ta = d[L] / (d[L] - d[Pc]);
        a = lerp(*P[L], *P[Pc], ta);
        setPair(ea, Pc, L);
    }
    if (d[L] > 0.0) {
        tb = d[L] / (d[L] - d[Qc]);
        b = lerp(*P[L], *P[Qc], tb);
        setPair(eb, Qc, L);
    } else {
        tb = d[Qc] / (d[Qc] - d[L]);
        b = lerp(*P[Qc], *P[L], tb);
        setPair(eb, L, Qc);
    }
    return 2;
}

int intersect(const double plane[4], const vxLinear::Point& p0, const vxLinear::Point& p1, const vxLinear::Point& p2,
              double tolerance, vxLinear::Point& a, double& ta, int ea[2], vxLinear::Point& b, double& tb, int eb[2])
{
    const vxLinear::Point* P[3] = {&p0, &p1, &p2};
    double d[3];
    int s[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = plane[0] * P[i]->mX + plane[1] * P[i]->mY + plane[2] * P[i]->mZ + plane[3];
        // Snapping comes before the sign is taken, so that a distance and its sign agree, as the
        // core expects.
        if (std::fabs(d[i]) < tolerance)
            d[i] = 0.0;
        s[i] = d[i] > 0.0 ? 1 : d[i] < 0.0 ? -1 : 0;
    }
    return intersect(p0, p1, p2, d, s, a, ta, ea, b, tb, eb);
}

int intersect(const double plane[4], const vxLinear::Point& p0, const vxLinear::Point& p1, const vxLinear::Point& p2,
              double tolerance, vxLinear::Point& a, vxLinear::Point& b)
{
    double ta, tb;
    int ea[2], eb[2];
    return intersect(plane, p0, p1, p2, tolerance, a, ta, ea, b, tb, eb);
}

}  // namespace vxGeom
