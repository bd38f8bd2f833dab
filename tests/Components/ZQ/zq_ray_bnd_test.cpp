/*
 * Checks where lines of constant u or v meet a trimming boundary or a planar spline, and how one
 * curve turns into the next at a shared vertex. Small builders make boundaries and splines from
 * plain coordinate lists, and one helper runs either ray direction and turns the returned lists
 * into vectors that compare exactly. Most shapes are tried in both directions, so a u-ray and a
 * v-ray have to agree on mirrored input. The tests free what they build, and the one that replaces
 * the global error hook has to put it back.
 */
#include "Components/ZQ/src/zq_ray_bnd.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_o_boundary.h"
#include "zq_test_support.h"
#include "zq_topo_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ZqRayBnd : public ZqTest {};

// A boundary of straight pedges through the (u, v) corners, closed back to
// the first, with no face.
zq_boundary* ray_bnd_polygon(const std::vector<double>& uv, int btype)
{
    // The coordinates come in pairs, so eight numbers make four corners and four edges.
    int n = (int)uv.size() / 2;
    std::vector<zq_tedge*> te(n);
    for (int i = 0; i < n; ++i) {
        const double* a = &uv[2 * i];
        // The modulo closes the loop: with four corners, edge 3 runs from corner 3 back to corner
        // 0.
        const double* b = &uv[2 * ((i + 1) % n)];
        // Each edge gets the same segment twice, as a 3-D line at z = 0 and as a 2-D line in (u,
        // v).
        double A[3] = {a[0], a[1], 0}, B[3] = {b[0], b[1], 0};
        te[i] = topo_te(topo_line(A, B, 3), topo_line(a, b, 2), 0);
    }
    return topo_bnd(te.data(), n, btype);
}

std::vector<double> ray_bnd_values(zq_cp_list* list)
{
    std::vector<double> out;
    zq_cpoint* p = list ? list->cp1 : NULL;
    // The walk is bounded by the list's own count, not by a null link. A null list gives an empty
    // vector, so "no hits" compares equal to V().
    for (int i = 0; list && i < list->n; ++i, p = p->next)
        out.push_back(p->coord[0]);
    return out;
}

// The values found along the ray: cross where it passes through the boundary, touch for the ends
// of an outer side that lies on the ray itself.
struct Hits {
    std::vector<double> cross, touch;
};

// With u true the ray is the line u = x and the values are v; otherwise it is v = x and the values
// are u. err starts at -1, so the check for 0 also proves that the call wrote it.
Hits ray(bool u, double x, zq_boundary* b)
{
    zq_cp_list *cross = NULL, *touch = NULL;
    int err = -1;
    EXPECT_EQ(u ? zq_x_bnd_rayu(x, b, &cross, &touch, &err) : zq_x_bnd_rayv(x, b, &cross, &touch, &err), 0);
    EXPECT_EQ(err, 0);
    // The values are copied out before the lists are deleted.
    Hits h{ray_bnd_values(cross), ray_bnd_values(touch)};
    zq_delete_var(&cross);
    zq_delete_var(&touch);
    return h;
}

using V = std::vector<double>;

TEST_F(ZqRayBnd, SquareWithAndWithoutHole)
{
    TopoSquare sq = topo_square();
    for (bool u : {true, false}) {
        SCOPED_TRACE(u ? "u-ray" : "v-ray");
        EXPECT_EQ(ray(u, 0.5, sq.outer).cross, V({0, 1}));
        // The line at 1 runs along a side of the unit square: nothing is crossed, and the side's
        // two ends are reported as touches.
        Hits side = ray(u, 1, sq.outer);
        EXPECT_EQ(side.cross, V());
        EXPECT_EQ(side.touch, V({0, 1}));
        EXPECT_EQ(ray(u, 0, sq.outer).cross, V());
        EXPECT_EQ(ray(u, 1.5, sq.outer).cross, V());
    }
    // The hole goes onto the face, yet the rays below still start from the outer boundary, so they
    // must reach the face's other loops through it.
    topo_add_hole(sq.face, 0.25, 0.75);
    for (bool u : {true, false}) {
        SCOPED_TRACE(u ? "u-ray" : "v-ray");
        // At 0.25 and 0.75 the ray runs along a side of the hole. Unlike an outer side, its ends
        // count as crossings, just as when the ray passes through the middle at 0.5.
        EXPECT_EQ(ray(u, 0.25, sq.outer).cross, V({0, 0.25, 0.75, 1}));
        EXPECT_EQ(ray(u, 0.75, sq.outer).cross, V({0, 0.25, 0.75, 1}));
        EXPECT_EQ(ray(u, 0.5, sq.outer).cross, V({0, 0.25, 0.75, 1}));
        // At 0.1 the ray passes beside the hole and meets the outer square alone.
        EXPECT_EQ(ray(u, 0.1, sq.outer).cross, V({0, 1}));
    }
    topo_free_faces(sq.face);
}

TEST_F(ZqRayBnd, VerticesCountByHowTheLoopPasses)
{
    // The ray passes two vertices transversally.
    zq_boundary* diamond = ray_bnd_polygon({0.5, 0, 1, 0.5, 0.5, 1, 0, 0.5}, 0);
    // Two edges meet at each vertex on the ray, but the vertex must be counted once, giving 0 and
    // 1 rather than doubled values.
    for (bool u : {true, false})
        EXPECT_EQ(ray(u, 0.5, diamond).cross, V({0, 1})) << u;
    zq_delete_var(&diamond);
    // Touching a vertex from outside adds nothing; a notch whose tip the ray
    // touches from inside adds the tip twice.
    zq_boundary* tri = ray_bnd_polygon({0.2, 0.5, 0.8, 0.2, 0.8, 0.8}, 0);
    EXPECT_EQ(ray(true, 0.2, tri).cross, V());
    EXPECT_EQ(ray(false, 0.8, tri).cross, V());
    zq_delete_var(&tri);
    zq_boundary* notch = ray_bnd_polygon({0, 0, 1, 0, 0.5, 0.5, 1, 1, 0, 1}, 0);
    EXPECT_EQ(ray(true, 0.5, notch).cross, V({0, 0.5, 0.5, 1}));
    zq_delete_var(&notch);
    zq_boundary* vnotch = ray_bnd_polygon({0, 0, 1, 0, 1, 1, 0.5, 0.5, 0, 1}, 0);
    EXPECT_EQ(ray(false, 0.5, vnotch).cross, V({0, 0.5, 0.5, 1}));
    // The u-ray meets the same tip with one edge on either side of it, so here the tip is an
    // ordinary single crossing.
    EXPECT_EQ(ray(true, 0.5, vnotch).cross, V({0, 0.5}));
    zq_delete_var(&vnotch);
}

TEST_F(ZqRayBnd, EarlyAnswerNearTheTarget)
{
    zq_boundary* b = ray_bnd_polygon({0, 0, 1, 0, 1, 1, 0, 1}, 0);
    zq_cp_list* cross = NULL;
    int err = 0;
    // The crossing at v = 1 matches the target 1.0 within 1e-9, which gives the answer 1.
    EXPECT_EQ(zq_x_bnd_rayu_eps(0.5, b, &cross, NULL, 1e-9, 1.0, &err), 1);
    // The same target without a list for the crossings gives 0.
    EXPECT_EQ(zq_x_bnd_rayu_eps(0.5, b, NULL, NULL, 1e-9, 1.0, &err), 0);
    // The square is crossed at 0 and 1, neither of them near 0.3.
    EXPECT_EQ(zq_x_bnd_rayv_eps(0.5, b, &cross, NULL, 1e-9, 0.3, &err), 0);
    zq_delete_var(&cross);
    zq_delete_var(&b);
}

// A planar spline of degree m through the given (u, v[, w]) control
// points with uniform clamped knots.
zq_spline* ray_bnd_spline(int m, int rat, const std::vector<double>& pts)
{
    int ncoord = rat ? 3 : 2;
    int npts = (int)pts.size() / ncoord;
    // A clamped spline of degree m with npts control points has npts - m spans; five points at
    // degree 2 make three.
    zq_spline* s = zq_bld_bs_kn(2, NULL, NULL, 0, m, npts - m, rat, 0, 1);
    zq_cnd* k = s->node0;
    for (int i = 0; i < npts; ++i, k = k->next)
        for (int j = 0; j < ncoord; ++j)
            k->Pw[j] = pts[ncoord * i + j];
    return s;
}

TEST_F(ZqRayBnd, SplineCrossingLandsOnTheRay)
{
    struct Case {
        int m, rat;
        std::vector<double> pts;
    };
    // The first coordinate of the control points runs one way between 0 and 1 in each case, so
    // every x below is met exactly once. The rat -1 case is the rat 1 case with coordinates
    // already multiplied by the weight: (0.6, 1) at weight 2 becomes (1.2, 2).
    const Case cases[] = {
        {1, 0, {0, 0, 0.3, 0.4, 1, 0.2}},
        {2, 0, {0, 0, 0.8, 1, 1, 0}},
        {2, 0, {0, 0.1, 0.2, 0.7, 0.5, 0.2, 0.9, 0.5, 1, 0}},
        {2, 1, {0, 0, 1, 0.6, 1, 2, 0.7, 0.2, 0.5, 1, 0.9, 1}},
        {2, -1, {0, 0, 1, 0.6 * 2, 1 * 2, 2, 0.7 * 0.5, 0.2 * 0.5, 0.5, 1, 0.9, 1}},
        {3, 0, {0, 0, 0.1, 1, 0.4, -1, 0.6, 0.3, 0.8, 0.2, 1, 1}},
        {3, 1, {1, 0, 1, 0.7, 1, 2, 0.3, -1, 0.5, 0, 0.3, 1}},
    };
    for (const Case& c : cases) {
        zq_spline* s = ray_bnd_spline(c.m, c.rat, c.pts);
        for (double x : {0.05, 0.3, 0.5, 0.77, 0.95}) {
            SCOPED_TRACE(testing::Message() << "degree " << c.m << " rat " << c.rat << " x " << x);
            double t = -1, v = -1;
            int err = -1;
            EXPECT_EQ(zq_x_bs_rayu_v(x, s, &t, &v, &err), 1);
            EXPECT_EQ(err, 0);
            double P[2] = {-1, -1};
            // Evaluating the spline at the returned t checks t and v independently of the routine
            // that found them.
            EXPECT_GE(zq_eval1_0(t, (zq_ob*)s, P), 0);
            EXPECT_NEAR(P[0], x, 1e-12);
            EXPECT_NEAR(P[1], v, 1e-12);
        }
        zq_db_bs(&s);
    }
    // The v-ray finds the same point on the mirrored spline.
    zq_spline* s = ray_bnd_spline(2, 0, {0, 0, 1, 0.8, 0, 1});
    double t, u;
    int err;
    ASSERT_EQ(zq_x_bs_rayv_u(0.5, s, &t, &u, &err), 1);
    double P[2];
    zq_eval1_0(t, (zq_ob*)s, P);
    EXPECT_NEAR(P[1], 0.5, 1e-12);
    EXPECT_NEAR(P[0], u, 1e-12);
    zq_db_bs(&s);
}

int hook_calls = 0;
// Stands in for the global error hook: it checks what is reported, counts the call and stores the
// code in err, which the test then reads back.
void count_error(int routine, int code, int, int, int* err)
{
    EXPECT_EQ(routine, 7770);
    EXPECT_EQ(code, 2);
    ++hook_calls;
    *err = code;
}

TEST_F(ZqRayBnd, CubicWithThreeRootsFails)
{
    // The first coordinate goes 0, 1.5, -0.5, 1. At t = 0.5 it is 0.5625 - 0.1875 + 0.125 = 0.5
    // and falling, so the curve meets u = 0.5 once there and once on either side.
    zq_spline* s = ray_bnd_spline(3, 0, {0, 0, 1.5, 0.3, -0.5, 0.6, 1, 1});
    void (*old)(int, int, int, int, int*) = zq_error;
    zq_error = count_error;
    hook_calls = 0;
    double t, v;
    int err = 0;
    EXPECT_EQ(zq_x_bs_rayu_v(0.5, s, &t, &v, &err), 0);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(hook_calls, 1);
    // The mirrored spline fails alike, without the hook.
    zq_spline* m = ray_bnd_spline(3, 0, {0, 0, 0.3, 1.5, 0.6, -0.5, 1, 1});
    EXPECT_EQ(zq_x_bs_rayv_u(0.5, m, &t, &v, &err), 0);
    EXPECT_EQ(err, 2);
    EXPECT_EQ(hook_calls, 1);
    // The hook is global, so later tests would report into this one's counter if it stayed. The
    // checks above do not end the test when they fail, so this line is still reached.
    zq_error = old;
    zq_db_bs(&s);
    zq_db_bs(&m);
}

TEST_F(ZqRayBnd, TurnAtVertex)
{
    double O[2] = {0, 0}, E[2] = {1, 0}, N[2] = {0, 1}, S[2] = {0, -1}, W[2] = {-1, 0};
    zq_curve* in = topo_line(W, O, 2);
    zq_curve* left = topo_line(O, N, 2);
    zq_curve* right = topo_line(O, S, 2);
    zq_curve* ahead = topo_line(O, E, 2);
    zq_curve* back = topo_line(O, W, 2);
    int err = -1;
    double T1[2], T2[2];
    // The arriving curve is taken at its end, parameter 1, and the leaving one at its start,
    // parameter 0. Heading east and then north is a left turn, answered by 1; right is -1 and
    // straight on is 0.
    EXPECT_EQ(zq_turn_at_V(NULL, 0, 1, (zq_ob*)in, 0, 0, (zq_ob*)left, T1, T2, &err), 1);
    EXPECT_EQ(err, 0);
    EXPECT_DOUBLE_EQ(T1[0], 1);
    EXPECT_DOUBLE_EQ(T2[1], 1);
    EXPECT_EQ(zq_turn_at_V(NULL, 0, 1, (zq_ob*)in, 0, 0, (zq_ob*)right, NULL, NULL, &err), -1);
    EXPECT_EQ(zq_turn_at_V(NULL, 0, 1, (zq_ob*)in, 0, 0, (zq_ob*)ahead, NULL, NULL, &err), 0);
    // Flipping the leaving curve makes it arrive along the same line.
    EXPECT_EQ(zq_turn_at_V(NULL, 0, 1, (zq_ob*)in, 1, 0, (zq_ob*)back, NULL, NULL, &err), 0);
    // Straight lines doubling back: no curvature decides.
    EXPECT_EQ(zq_turn_at_V(NULL, 0, 1, (zq_ob*)in, 0, 0, (zq_ob*)back, NULL, NULL, &err), 2);
    // One line taken at its middle as both curves has equal tangents, hence no turn.
    EXPECT_EQ(zq_turn_at_V(NULL, 0, 0.5, (zq_ob*)in, 0, 0.5, (zq_ob*)in, NULL, NULL, &err), 0);
    // In 3-D the tangents must lie in the plane of the normal.
    double A[3] = {0, 0, 0}, B[3] = {0, 0, 1}, C[3] = {1, 0, 0};
    zq_curve* up = topo_line(A, B, 3);
    zq_curve* flat = topo_line(C, A, 3);
    double nz[3] = {0, 0, 1};
    // The leaving line runs along the normal itself, so no turn can be measured in the plane: the
    // result is 99 with the reason in err.
    EXPECT_EQ(zq_turn_at_V(nz, 0, 1, (zq_ob*)flat, 0, 0, (zq_ob*)up, NULL, NULL, &err), 99);
    EXPECT_EQ(err, 4);
    // Without a normal the plane is that of (0, 0, 1).
    EXPECT_EQ(zq_turn_at_V(NULL, 0, 1, (zq_ob*)up, 0, 0, (zq_ob*)flat, NULL, NULL, &err), 99);
    EXPECT_EQ(err, 3);
    for (zq_curve* c : {in, left, right, ahead, back, up, flat})
        zq_db_crv(&c);
}

TEST_F(ZqRayBnd, FaceClampsToTheSurfaceRange)
{
    // A pedge overshooting the domain slightly records the domain's edge.
    TopoSquare sq = topo_square();
    zq_tedge* bottom = sq.te[0];
    zq_curve* old = (zq_curve*)bottom->pedge;
    // The bottom edge now starts 1e-9 below the domain, at v = -1e-9, and rises to 0 at u = 1.
    double a[2] = {0, -1e-9}, b[2] = {1, 0};
    bottom->pedge = (zq_ob*)topo_line(a, b, 2);
    zq_db_crv(&old);
    Hits h = ray(true, 0, sq.outer);
    EXPECT_EQ(h.touch, V({0, 1}));
    Hits mid = ray(true, 1e-6, sq.outer);
    ASSERT_EQ(mid.cross.size(), 2u);
    // At u = 1e-6 the edge is still just below zero, so the exact comparison passes only if the
    // value was moved to the domain's edge.
    EXPECT_EQ(mid.cross[0], 0.0);
    topo_free_faces(sq.face);
}

}  // namespace
