/*
 * Tests surfaces whose points come from a callback in a record kept under id 38 in the surface's
 * sub list, rather than from their control points. sphere_eval is that callback, and
 * sphere_partial supplies the exact values against which evaluation, iso curves, boxes, poles,
 * cakes and splits are checked. srf_prc_make_prc attaches the record before it fills the net,
 * because sphere_partial reads the record to choose between sphere and plane. The ownership tests
 * follow a count that srf_prc_count_delete keeps in file-wide variables, and they start it from
 * zero.
 */
#include "zq_srf_fixture.h"
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_cake.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_prc.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_sub_str.h"

#include <cmath>
#include <set>
#include <vector>

namespace {

using ZqSrfPrc = ZqTest;

// Written by srf_prc_count_delete whenever a procedure is deleted. The two pointers below keep the
// arguments of the latest call and are not reset between tests.
int srf_prc_delete_calls = 0;
void** deleted_var = nullptr;
void* deleted_record = nullptr;

// The partial of order (i, j) of the unit sphere (cos u cos v, sin u cos v,
// sin v); with data1 set, of the plane (u, v, 0).
void sphere_partial(const zq_surface* s, double u, double v, int i, int j, double* out)
{
    // The surface must already carry its record, since data1 is read from it without a check. Any
    // non-null data1 selects the plane.
    const zq_prc* rec = (const zq_prc*)zq_sub_str_get((zq_sub_str**)&s->sub, 38);
    if (rec->data1) {
        out[0] = i == 0 && j == 0 ? u : i == 1 && j == 0 ? 1.0 : 0.0;
        out[1] = i == 0 && j == 0 ? v : i == 0 && j == 1 ? 1.0 : 0.0;
        out[2] = 0.0;
        return;
    }
    // Differentiating a sine or cosine once adds a quarter turn to its angle, so one formula
    // covers all orders: for i = 1, cos(u + pi/2) is -sin u, the u derivative of cos u.
    const double cu = cos(u + i * M_PI / 2), su = sin(u + i * M_PI / 2), cv = cos(v + j * M_PI / 2);
    out[0] = cu * cv;
    out[1] = su * cv;
    // The z coordinate depends on v alone, so any partial that involves u is zero.
    out[2] = i == 0 ? sin(v + j * M_PI / 2) : 0.0;
}

// Fills the table in the evaluators' order: v order outer, u order inner,
// within the total order max(du, dv).
int sphere_eval(double u, double v, int du, int dv, zq_surface* s, double** table)
{
    // With du = dv = 1 the total order is at most 1, so the slots are (0,0), (1,0), (0,1) and the
    // mixed partial has none. A null slot is skipped, but k still advances past it, which keeps
    // the later slots in place.
    const int M = du > dv ? du : dv;
    int k = 0;
    for (int j = 0; j <= dv; ++j)
        for (int i = 0; i <= du && i <= M - j; ++i, ++k)
            if (table[k])
                sphere_partial(s, u, v, i, j, table[k]);
    return 0;
}

// Receives the address of the variable that holds the record, not the record itself, and notes
// both so that a test can compare them. It frees nothing.
int srf_prc_count_delete(void** var)
{
    ++srf_prc_delete_calls;
    deleted_var = var;
    deleted_record = *var;
    return 0;
}

// Goes back to the first knot node in both directions, so that a walk from there covers the whole
// knot vector and not just the part from node0 on.
zq_snode* srf_prc_corner(zq_snode* n)
{
    while (n->uprev)
        n = n->uprev;
    while (n->vprev)
        n = n->vprev;
    return n;
}

// A procedural sphere (or plane) of degree 1 with nu x nv spans on the
// domain, made as its builders make it: record attached, control points the
// surface points at the knots.
zq_surface* srf_prc_make_prc(double u0, double u1, double v0, double v1, bool plane = false, int nu = 1, int nv = 1)
{
    zq_surface* s = zq_bld_srf(3, 0, 1, 1, nu, nv, 0, 0, 0, 0);
    if (!s || zq_set_srf_sim_knu(s) || zq_set_srf_sim_knv(s))
        return nullptr;
    // Nodes may share one stored knot, and rescaling it twice would give a wrong value, so each
    // address is handled once. With the domain 0 to 1 and nu = 2, the knots 0, 1, 2 become 0, 0.5,
    // 1.
    std::set<double*> seen;
    for (zq_snode* n = srf_prc_corner(s->node0); n; n = n->unext)
        if (seen.insert(n->u).second)
            *n->u = u0 + (u1 - u0) * *n->u / nu;
    for (zq_snode* n = srf_prc_corner(s->node0); n; n = n->vnext)
        if (seen.insert(n->v).second)
            *n->v = v0 + (v1 - v0) * *n->v / nv;
    // The plane flag travels as a bare non-null data1; the pointer value is not dereferenced here.
    zq_prc* rec = zq_prc_bs_bld(s, plane ? (void*)1 : nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    rec->callbacks[ZQ_PRC_SRF_EVAL] = (zq_prc_fn)sphere_eval;
    rec->callbacks[ZQ_PRC_DELETE] = (zq_prc_fn)srf_prc_count_delete;
    zq_sub_str_add(&s->sub, rec, 38, sizeof(zq_prc), 1);
    // This has to follow both the rescaling of the knots and the attaching of the record, because
    // sphere_partial uses both.
    for (zq_snode* col = s->node0; col; col = col->unext)
        for (zq_snode* n = col; n; n = n->vnext)
            sphere_partial(s, *n->u, *n->v, 0, 0, n->Pw);
    return s;
}

zq_prc* record(const zq_surface* s)
{
    return (zq_prc*)zq_sub_str_get((zq_sub_str**)&s->sub, 38);
}

// Zeroes the delete count before each test, because the counter is file-wide and the surfaces of
// other tests raise it as well when they are released.
class ZqSrfPrcCounted : public ZqSrfPrc {
protected:
    void SetUp() override
    {
        ZqSrfPrc::SetUp();
        srf_prc_delete_calls = 0;
    }
};

TEST_F(ZqSrfPrc, EvaluationGoesToTheProcedure)
{
    zq_surface* s = srf_prc_make_prc(0, 1, 0, 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(zq_q_srf_prc(s), 1);
    double S[3], Su[3], Sv[3], E[3];
    double* table[3] = {S, Su, Sv};
    EXPECT_EQ(zq_eval_srf_prc(0.3, 0.4, 1, 1, s, table), 0);
    // Slot 2 of the table is the partial (0,1), so Sv is compared with the first v derivative.
    sphere_partial(s, 0.3, 0.4, 0, 1, E);
    for (int k = 0; k < 3; ++k)
        EXPECT_DOUBLE_EQ(Sv[k], E[k]);
    // Without its record the surface no longer counts as procedural, yet evaluation still returns
    // 0 rather than an error code.
    zq_sub_str_clr(&s->sub);
    EXPECT_EQ(zq_q_srf_prc(s), 0);
    EXPECT_EQ(zq_eval_srf_prc(0.3, 0.4, 1, 1, s, table), 0);
    EXPECT_EQ(zq_q_srf_prc(nullptr), 0);
    zq_db_srf(&s);
}

TEST_F(ZqSrfPrc, IsoCurvesEvaluateTheSurface)
{
    zq_surface* s = srf_prc_make_prc(0, 1, -1, 0, false, 2, 2);
    ASSERT_NE(s, nullptr);
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        // Direction 1 runs along u with v held at c, and direction 0 runs along v with u held at
        // 0.2. Each t lies within the range of the running parameter, 0 to 1 for u and -1 to 0 for
        // v.
        const double c = -0.3, t = direction == 1 ? 0.7 : -0.6;
        zq_spline* bs = zq_srf_prc_bs(s, nullptr, direction, direction == 1 ? c : 0.2);
        ASSERT_NE(bs, nullptr);
        EXPECT_EQ(zq_q_bs_prc(bs), 1);
        double V[3][3];
        double* values[3] = {V[0], V[1], V[2]};
        EXPECT_EQ(zq_eval_bs_prc(t, 2, bs, values), 0);
        // The k-th result is the k-th derivative along the running parameter, so k goes into the u
        // order for direction 1 and into the v order for direction 0.
        for (int k = 0; k < 3; ++k) {
            double E[3];
            if (direction == 1)
                sphere_partial(s, t, c, k, 0, E);
            else
                sphere_partial(s, 0.2, t, 0, k, E);
            for (int x = 0; x < 3; ++x)
                EXPECT_DOUBLE_EQ(V[k][x], E[x]);
        }
        // Its control points are curve points at its knots.
        for (zq_cnd* n = bs->node0; n && n->Pw; n = n->next) {
            double E[3];
            sphere_partial(s, direction == 1 ? *n->t : 0.2, direction == 1 ? c : *n->t, 0, 0, E);
            EXPECT_NEAR(n->Pw[2], E[2], 1e-15);
        }
        // Rebuilt into the same spline: one procedure, the new parameter.
        EXPECT_EQ(zq_srf_prc_bs(s, bs, direction, -0.5), bs);
        // A spline keeps its record under id 23, where a surface uses 38. Just the stored
        // parameter is checked here, as -0.5 lies outside the u domain in direction 0.
        zq_prc* rec = (zq_prc*)zq_sub_str_get(&bs->sub, 23);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(((zq_srf_iso_par*)rec->extra)->param, -0.5);
        zq_db_bs(&bs);
    }
    // A spline without a procedure record makes the iso evaluator return 2.
    zq_spline* none = zq_bld_bs(3, nullptr, nullptr, 0, 1, 1, 0, 0);
    double P[3];
    double* values[1] = {P};
    EXPECT_EQ(zq_srf_prc_bs_ev(0.5, 0, none, values), 2);
    zq_db_bs(&none);
    zq_db_srf(&s);
}

TEST_F(ZqSrfPrc, SampledBoxesHoldTheSurfaceTightly)
{
    // One octant of the sphere: x, y in [0, 1], z in [-1, 0].
    zq_surface* s = srf_prc_make_prc(0, M_PI / 2, -M_PI / 2, 0, false, 2, 2);
    ASSERT_NE(s, nullptr);
    zq_mmbox* box = zq_bld_mmbox(3);
    EXPECT_EQ(zq_srf_box_prc(s, 0, box), 0);
    const double lo[3] = {0, 0, -1}, hi[3] = {1, 1, 0};
    // The box must contain the octant and yet overshoot it by less than 1e-3 on each side, so a
    // box that is merely large enough fails.
    for (int k = 0; k < 3; ++k) {
        EXPECT_LE(box->min[k], lo[k]);
        EXPECT_GE(box->max[k], hi[k]);
        EXPECT_GT(box->min[k], lo[k] - 1e-3);
        EXPECT_LT(box->max[k], hi[k] + 1e-3);
    }
    // The current span alone: the first quarter of the octant.
    s->node = s->node0;
    // The flag 1 restricts the box to the span at s->node. There v runs from -pi/2 to -pi/4, so z
    // stays at or below sin(-pi/4), about -0.707, and y reaches at most 0.5.
    EXPECT_EQ(zq_srf_box_gen(s, 1, box), 0);
    EXPECT_LT(box->max[2], -0.7);
    EXPECT_GT(box->min[1], -1e-3);
    EXPECT_LT(box->max[1], 0.71);

    // A limit stops the sampling as soon as it is crossed.
    const int highf[3] = {0, 0, 1};
    const double high[3] = {0, 0, -0.5};
    EXPECT_EQ(
        zq_srf_sub_boxf(s, 0, -M_PI / 2, M_PI / 2, 0, 3, nullptr, nullptr, 1e-6, box, 1, nullptr, highf, nullptr, high),
        1);
    zq_sub_str_clr(&s->sub);
    EXPECT_EQ(zq_srf_box_prc(s, 0, box), 1);
    zq_db_mmbox(&box, 3);
    zq_db_srf(&s);
}

TEST_F(ZqSrfPrc, SampledBoxTakesTheSpanAboveADoubleKnot)
{
    // The octant again, quadratic in v with a double knot at -pi/4: the
    // rows of the run name an empty span and the one above it.
    const double m = -M_PI / 4;
    // The control points all stay zero, so the expected extent can come from the callback alone.
    // The v spans are [-pi/2, m], [m, m] and [m, 0]; unless the last one is sampled, z does not
    // get up to 0.
    zq_surface* s = make_srf(3, 1, 2, 0, 0, {0, M_PI / 2}, {-M_PI / 2, -M_PI / 2, m, m, 0, 0}, std::vector<double>(30));
    ASSERT_NE(s, nullptr);
    zq_prc* rec = zq_prc_bs_bld(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    rec->callbacks[ZQ_PRC_SRF_EVAL] = (zq_prc_fn)sphere_eval;
    zq_sub_str_add(&s->sub, rec, 38, sizeof(zq_prc), 1);
    zq_mmbox* box = zq_bld_mmbox(3);
    EXPECT_EQ(zq_srf_box_gen(s, 0, box), 0);
    EXPECT_LE(box->min[2], -1.0);
    EXPECT_GE(box->max[2], 0.0);
    zq_db_mmbox(&box, 3);
    zq_db_srf(&s);
}

TEST_F(ZqSrfPrc, PolesFoundBySamplingTheEdges)
{
    // At v = -pi/2 the factor cos v vanishes, so the whole u row falls on one point. In polev, bit
    // 1 marks the v start and bit 2 the v end, which gives 1 for this patch and 3 for the one that
    // reaches both poles.
    zq_surface* south = srf_prc_make_prc(0, M_PI / 2, -M_PI / 2, -0.2);
    zq_surface* both = srf_prc_make_prc(0, 1, -M_PI / 2, M_PI / 2);
    zq_surface* plane = srf_prc_make_prc(0, 1, 0, 1, true);
    ASSERT_TRUE(south && both && plane);
    EXPECT_EQ(zq_set_pole_prc(south), 0);
    EXPECT_EQ(south->polev, 1);
    EXPECT_EQ(south->poleu, 0);
    zq_set_pole_prc(both);
    EXPECT_EQ(both->polev, 3);
    EXPECT_EQ(both->poleu, 0);
    // Preset marks must be cleared when no edge collapses, not merely left as they were.
    plane->poleu = 3;
    zq_set_pole_prc(plane);
    EXPECT_EQ(plane->polev, 0);
    EXPECT_EQ(plane->poleu, 0);
    for (zq_surface* s : {south, both, plane})
        zq_db_srf(&s);
}

// Every sample of the patch lies within the cake (with a little slack for
// the sampling).
void expect_inside(zq_surface* s, const zq_cake& c)
{
    for (int a = 0; a <= 10; ++a)
        for (int b = 0; b <= 10; ++b) {
            const double u = zq_srf_u0(s) + (zq_srf_u1(s) - zq_srf_u0(s)) * a / 10;
            const double v = zq_srf_v0(s) + (zq_srf_v1(s) - zq_srf_v0(s)) * b / 10;
            double P[3];
            sphere_partial(s, u, v, 0, 0, P);
            EXPECT_EQ(zq_q_pt_on_cake(&c, P, 1e-6), 1) << u << " " << v;
        }
}

TEST_F(ZqSrfPrc, CakeOfFlatAndOfCurvedPatches)
{
    zq_surface* small = srf_prc_make_prc(0, 0.1, 0, 0.1);
    zq_surface* octant = srf_prc_make_prc(0, M_PI / 2, 0, M_PI / 2 - 0.1);
    ASSERT_TRUE(small && octant);
    zq_cake c;
    EXPECT_EQ(zq_cake_prc_Bez(small, &c), 0);
    EXPECT_LT(c.bend, 0.01);
    EXPECT_NEAR(c.ext1, 0.1, 0.01);
    EXPECT_LT(c.thick, 0.01);
    expect_inside(small, c);
    EXPECT_EQ(zq_cake_prc_Bez(octant, &c), 0);
    // The octant curves too much for a thin cake, and its bend comes out as exactly 1.0, against
    // less than 0.01 for the small patch.
    EXPECT_EQ(c.bend, 1.0);
    // The patch's u-middle is degenerate on the pole.
    zq_surface* pole = srf_prc_make_prc(0, 1, M_PI / 2 - 0.1, M_PI / 2 + 0.1);
    // The middle of this patch lies at v = pi/2, where cos v is zero and the u derivative
    // vanishes, so the call returns 2. A surface without a record returns 1 instead.
    EXPECT_EQ(zq_cake_prc_Bez(pole, &c), 2);
    zq_sub_str_clr(&small->sub);
    EXPECT_EQ(zq_cake_prc_Bez(small, &c), 1);
    for (zq_surface* s : {small, octant, pole})
        zq_db_srf(&s);
}

TEST_F(ZqSrfPrcCounted, CopiesShareTheProcedureAndOnlyTheOriginalDeletesIt)
{
    zq_surface* src = srf_prc_make_prc(0, 1, 0, 1);
    // Built as a plane, so that the data1 comparison below shows the source's value replacing a
    // different one.
    zq_surface* dst = srf_prc_make_prc(0, 1, 0, 1, true);
    ASSERT_TRUE(src && dst);
    zq_prc* rec = record(src);
    EXPECT_EQ(zq_srf_copy_prc(src, dst, 0), 0);
    EXPECT_EQ(srf_prc_delete_calls, 1);  // dst's own first-made record went
    zq_prc* twin = record(dst);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->first, rec);
    EXPECT_EQ(twin->owner, dst);
    EXPECT_EQ(twin->data1, rec->data1);
    EXPECT_NE(twin->callbacks, rec->callbacks);
    // Releasing a copy must not run the delete callback, since the procedure belongs to the record
    // that the copy's first points to.
    zq_db_srf(&dst);
    EXPECT_EQ(srf_prc_delete_calls, 1);
    // The address is taken before the list is cleared, because the record cannot be looked up
    // afterwards.
    void* held = record(src);
    zq_sub_str_clr(&src->sub);
    EXPECT_EQ(srf_prc_delete_calls, 2);
    EXPECT_EQ(deleted_record, held);
    EXPECT_EQ(zq_srf_copy_prc(src, dst, 0), 1);

    // A whole-surface copy passes the procedure on as well.
    zq_surface* sphere = srf_prc_make_prc(0, 1, 0, 1);
    zq_surface* copy = zq_srf_copy(sphere, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(zq_q_srf_prc(copy), 1);
    EXPECT_EQ(record(copy)->first, record(sphere));
    for (zq_surface* s : {src, sphere, copy})
        zq_db_srf(&s);
    // Of the three surfaces just one adds to the count: src lost its record earlier, and the copy
    // is not the owner, which leaves sphere to raise it from 2 to 3.
    EXPECT_EQ(srf_prc_delete_calls, 3);
}

TEST_F(ZqSrfPrcCounted, SplitLeavesTwoProceduralHalvesOnTheSurface)
{
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        srf_prc_delete_calls = 0;
        zq_surface* s = srf_prc_make_prc(0, 1, -1, 0);
        zq_surface* out = srf_prc_make_prc(0, 1, 0, 1, true);
        ASSERT_TRUE(s && out);
        // An arbitrary non-zero type, there to show that the split resets it to 0.
        s->stype = 7;
        zq_Bezs_spl_u(nullptr, 0.5, out);
        (direction == 0 ? zq_Bezs_spl_u : zq_Bezs_spl_v)(s, direction == 0 ? 0.25 : -0.75, out);
        EXPECT_EQ(srf_prc_delete_calls, 1);  // out's former procedure
        ASSERT_TRUE(zq_q_srf_prc(s) && zq_q_srf_prc(out));
        EXPECT_NE(record(s)->callbacks, record(out)->callbacks);
        EXPECT_EQ(record(out)->first, record(s));
        EXPECT_EQ(s->stype, 0);
        EXPECT_EQ(out->stype, 0);
        // The surface given as output receives the part below the cut, and s itself shrinks to the
        // part above it.
        EXPECT_EQ(direction == 0 ? zq_srf_u1(out) : zq_srf_v1(out), direction == 0 ? 0.25 : -0.75);
        EXPECT_EQ(direction == 0 ? zq_srf_u0(s) : zq_srf_v0(s), direction == 0 ? 0.25 : -0.75);
        // Control points are the sphere's points at the nodes' knots.
        for (zq_surface* h : {s, out})
            for (zq_snode* col = h->node0; col; col = col->unext)
                for (zq_snode* n = col; n; n = n->vnext) {
                    double E[3];
                    // One sphere serves for both halves. The points must come from the procedure:
                    // splitting the linear net would put the new points on a chord inside the
                    // sphere and fail this comparison.
                    sphere_partial(s, *n->u, *n->v, 0, 0, E);
                    for (int k = 0; k < 3; ++k)
                        EXPECT_DOUBLE_EQ(n->Pw[k], E[k]);
                }
        zq_db_srf(&out);
        EXPECT_EQ(srf_prc_delete_calls, 1);
        zq_db_srf(&s);
        EXPECT_EQ(srf_prc_delete_calls, 2);
    }
    zq_surface* plain = srf_prc_make_prc(0, 1, 0, 1);
    zq_sub_str_clr(&plain->sub);
    EXPECT_EQ(zq_Bezs_prc_spl(plain, 0, 0.5, plain), 1);
    zq_db_srf(&plain);
}

TEST_F(ZqSrfPrcCounted, DeleteHandsTheCallbackTheHoldersAddress)
{
    zq_surface* s = srf_prc_make_prc(0, 1, 0, 1);
    ASSERT_NE(s, nullptr);
    void* var = record(s);
    // Detaches the record from the list, so that releasing the surface at the end does not delete
    // it a second time.
    s->sub->data = nullptr;  // the entry no longer owns it
    EXPECT_EQ(zq_srf_db_prc(&var), 0);
    EXPECT_EQ(var, nullptr);
    EXPECT_EQ(srf_prc_delete_calls, 1);
    EXPECT_EQ(deleted_var, &var);
    // The holder is null after the first call, and a second call returns 0 without running the
    // callback.
    EXPECT_EQ(zq_srf_db_prc(&var), 0);
    EXPECT_EQ(srf_prc_delete_calls, 1);
    zq_db_srf(&s);
}

}  // namespace
