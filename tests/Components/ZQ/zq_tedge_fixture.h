// Trim edges on hand-built faces: straight edges on bilinear patches, with
// face and boundary records held by the test.
#pragma once

#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_o_tedge.h"
#include "Components/ZQ/src/zq_object.h"
#include "zq_bs_fixture.h"
#include "zq_srf_fixture.h"
#include "zq_topo_fixture.h"

#include <vector>

// A curve of one degree-1 spline through the points at the given knots.
inline zq_curve* polyline(int dim, const std::vector<double>& knots, const std::vector<double>& points)
{
    zq_curve* crv = zq_bld_crv(dim);
    crv->bs0 = crv->bs = make_bs(dim, 1, 0, 0, knots, points);
    zq_set_nbs(crv);
    return crv;
}

// Straight 3-D edges and (u, v) pedges, typed as the trim edge builder takes
// them.
inline zq_ob* line3(const double* A, const double* B, double t0 = 0.0, double t1 = 1.0)
{
    return (zq_ob*)topo_line(A, B, 3, t0, t1);
}

inline zq_ob* line2(double u0, double v0, double u1, double v1, double t0 = 0.0, double t1 = 1.0)
{
    const double a[2] = {u0, v0}, b[2] = {u1, v1};
    return (zq_ob*)topo_line(a, b, 2, t0, t1);
}

// The bilinear patch through four corners (u, v) = (0, 0), (1, 0), (0, 1), (1, 1).
inline zq_surface* patch(const std::vector<double>& corners)
{
    return make_srf(3, 1, 1, 0, 0, {0.0, 1.0}, {0.0, 1.0}, corners);
}

// A face and its outer boundary held by the test; trim edges point at them.
struct Face {
    zq_face face{};
    zq_boundary bnd{};
    explicit Face(zq_surface* srf, int flipnorm = 0)
    {
        face.id = ZQ_FACE_ID;
        face.srf = srf;
        face.flipnorm = flipnorm;
        bnd.id = ZQ_BOUNDARY_ID;
        bnd.owner = (zq_ob*)&face;
        face.ob = &bnd;
    }
    ~Face()
    {
        while (bnd.te) {
            zq_tedge* te = bnd.te;
            zq_delete_var(&te);
        }
        zq_delete_var(&face.srf);
    }
};

// The unit square z = 0, its boundary counter-clockwise from the origin.
inline void square(Face& f)
{
    static const double P[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    zq_tedge* prev = NULL;
    for (int i = 0; i < 4; ++i) {
        const double *A = P[i], *B = P[(i + 1) % 4];
        prev = zq_bld_te(NULL, prev, &f.bnd, line3(A, B), 0.0, 0, -1, 1, line2(A[0], A[1], B[0], B[1]), 0.0, NULL);
        if (!f.bnd.te)
            f.bnd.te = prev;
    }
}

inline int ring_size(zq_tedge* te)
{
    int n = 0;
    zq_tedge* p = te;
    do {
        if (!p->next || p->next->prev != p)
            return -1;
        p = p->next;
        ++n;
    } while (p != te && n < 100);
    return n;
}

inline const std::vector<double> kFloor = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};

// Two trim edges of two faces sharing the y axis, the first owning the edge.
struct Twins {
    Face a{patch(kFloor)};
    Face b;
    zq_tedge *ta, *tb;
    explicit Twins(const std::vector<double>& other, int flip_a = 0, int flip_b = 0, int rev_b = 1)
        : b(patch(other), flip_b)
    {
        a.face.flipnorm = flip_a;
        const double O[3] = {0, 0, 0}, Y[3] = {0, 1, 0};
        ta = zq_bld_te(NULL, NULL, &a.bnd, line3(O, Y), 0.0, 0, -1, 1, line2(0, 0, 0, 1), 0.0, NULL);
        zq_ob* pb = rev_b ? line2(0, 1, 0, 0, -1, 0) : line2(0, 0, 0, 1);
        tb = zq_bld_te(NULL, NULL, &b.bnd, NULL, 0.0, rev_b, -1, 1, pb, 0.0, ta);
        a.bnd.te = ta;
        b.bnd.te = tb;
    }
};

// (0, v, u): the wall x = 0 standing on the floor's edge u = 0.
inline const std::vector<double> kWall = {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1};
