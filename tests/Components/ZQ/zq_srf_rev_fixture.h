// Exact rational surfaces of revolution (planes, cylinders, cones,
// spheres, tori and general profiles) for the analytic-shape tests.
#pragma once

#include "zq_srf_fixture.h"

#include "Components/ZQ/src/zq_srf.h"

#include <cmath>
#include <vector>

// A planar profile point: distance from the axis, height, weight.
struct rev_pt {
    double x, z, w;
};

struct rev_curve {
    int degree;
    std::vector<double> knots;  // stored knots (2 fewer than the full vector)
    std::vector<rev_pt> points;
};

// The unit circle in `spans` equal arcs starting at angle 0.
inline rev_curve unit_circle(int spans = 4)
{
    rev_curve c{2, {}, {}};
    double half = M_PI / spans;
    double wm = std::cos(half);
    for (int k = 0; k < spans; ++k) {
        double a = 2 * half * k;
        c.points.push_back({std::cos(a), std::sin(a), 1.0});
        c.points.push_back({std::cos(a + half) / wm, std::sin(a + half) / wm, wm});
        c.knots.push_back(k);
        c.knots.push_back(k);
    }
    c.points.push_back({1.0, 0.0, 1.0});
    c.knots.push_back(spans);
    c.knots.push_back(spans);
    return c;
}

// A circle of radius r about (x, z) in the profile plane.
inline rev_curve profile_circle(double x, double z, double r)
{
    rev_curve c = unit_circle();
    for (rev_pt& p : c.points)
        p = {x + r * p.x, z + r * p.z, p.w};
    return c;
}

// The polyline or Bezier profile through points on [0, 1].
inline rev_curve bezier_profile(std::vector<rev_pt> points)
{
    int m = (int)points.size() - 1;
    rev_curve c{m, {}, points};
    for (int i = 0; i < m; ++i)
        c.knots.push_back(0.0);
    for (int i = 0; i < m; ++i)
        c.knots.push_back(1.0);
    return c;
}

// Sweeps the profile (in the x-z plane) about the z axis, circle in u (or
// in v with circle_in_v), then moves the result by the rotation about
// (1, 1, 1)/sqrt 3 through `turn` and the shift.
inline zq_surface* make_rev(const rev_curve& profile, int stype, bool circle_in_v = false, double turn = 0.0,
                            const double* shift = nullptr, int circle_spans = 4)
{
    rev_curve circle = unit_circle(circle_spans);
    const rev_curve& cu = circle_in_v ? profile : circle;
    const rev_curve& cv = circle_in_v ? circle : profile;
    double c = std::cos(turn), s = std::sin(turn), k = (1 - c) / 3, q = s / std::sqrt(3.0);
    double R[3][3] = {{c + k, k - q, k + q}, {k + q, c + k, k - q}, {k - q, k + q, c + k}};
    std::vector<double> points;
    for (size_t j = 0; j < cv.points.size(); ++j) {
        for (size_t i = 0; i < cu.points.size(); ++i) {
            const rev_pt& pc = circle_in_v ? cv.points[j] : cu.points[i];
            const rev_pt& pp = circle_in_v ? cu.points[i] : cv.points[j];
            double X[3] = {pp.x * pc.x, pp.x * pc.z, pp.z};
            for (int a = 0; a < 3; ++a)
                points.push_back(R[a][0] * X[0] + R[a][1] * X[1] + R[a][2] * X[2] + (shift ? shift[a] : 0.0));
            points.push_back(pc.w * pp.w);
        }
    }
    zq_surface* srf = make_srf(3, cu.degree, cv.degree, 1, 1, cu.knots, cv.knots, points);
    if (srf)
        srf->stype = stype;
    return srf;
}

// Multiplies the distance from the z axis of every control point in the
// given column (u index from node0) by factor; only for unmoved surfaces.
inline void scale_column(zq_surface* srf, int column, double factor)
{
    for (zq_snode* row = srf->node0; row; row = row->vnext) {
        zq_snode* n = row;
        for (int i = 0; i < column && n; ++i)
            n = n->unext;
        if (n) {
            n->Pw[0] *= factor;
            n->Pw[1] *= factor;
        }
    }
}
