/*
 * Checks how a spline surface that claims an analytic type is tested against that shape and
 * described by a record of its axis, radii and centre. Surfaces are made by turning a profile
 * about an axis or from four corners, then either queried through the surface, which keeps the
 * record it finds, or passed to a single shape's routine that fills a record of the caller's.
 * Slightly deformed, unevenly parametrised or wrongly labelled surfaces must be refused, with
 * nothing kept on the surface. Records and views can point into the surface's own data, so they
 * are read before the surface is freed.
 */
#include "zq_srf_rev_fixture.h"
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs_prc.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_srf_ana.h"
#include "Components/ZQ/src/zq_sub_str.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cstring>

namespace {

using ZqSrfAna = ZqTest;

const double kShiftSrfAna[3] = {0.3, -1.2, 2.5};
const double kTurn = 0.7;

// The z axis after make_rev's rotation.
void turned_axis(double* axis)
{
    // Rodrigues' formula for z turned by kTurn about (1, 1, 1)/sqrt(3): k is the part along the
    // turning axis and q the part from the cross product. The three components add up to 1, as
    // they do for (0, 0, 1).
    double c = std::cos(kTurn), s = std::sin(kTurn), k = (1 - c) / 3, q = s / std::sqrt(3.0);
    axis[0] = k + q;
    axis[1] = k - q;
    axis[2] = c + k;
}

void expect_parallel(const double* a, const double* b)
{
    // The absolute value accepts either direction of the axis; both vectors must have unit length
    // for the product to reach 1.
    EXPECT_NEAR(std::fabs(zq_v_dot(a, b, 3)), 1.0, 1e-12);
}

// Builds a bilinear patch from its corners in the order P00, P10, P01, P11, with u running
// fastest, and labels it with the type it claims to be.
zq_surface* bilinear(int stype, const std::vector<double>& corners)
{
    zq_surface* s = make_srf(3, 1, 1, 0, 0, {0.0, 1.0}, {0.0, 2.0}, corners);
    if (s)
        s->stype = stype;
    return s;
}

TEST_F(ZqSrfAna, ExactShapesAreConfirmedAndCached)
{
    struct shape {
        const char* name;
        rev_curve profile;
        int stype;
        // Tells which ends of the profile lie on the axis, where a whole circle shrinks to a
        // point: 1 for the cone that starts at its apex, 3 for the sphere with both ends there.
        int poles;
    };
    const shape shapes[] = {
        {"cylinder", bezier_profile({{2.0, 0.0, 1.0}, {2.0, 3.0, 1.0}}), ZQ_STYPE_CYLINDER, 0},
        {"cone", bezier_profile({{1.0, 0.0, 1.0}, {2.5, 3.0, 1.0}}), ZQ_STYPE_CONE, 0},
        {"apex cone", bezier_profile({{0.0, 0.0, 1.0}, {2.0, 2.0, 1.0}}), ZQ_STYPE_CONE, 1},
        {"sphere", profile_circle(0.0, 0.0, 1.5), ZQ_STYPE_SPHERE, 3},
        {"torus", profile_circle(3.0, 0.0, 1.0), ZQ_STYPE_TORUS, 0},
        {"revolution", bezier_profile({{1.0, 0.0, 1.0}, {2.0, 1.0, 1.0}, {0.5, 2.0, 1.0}, {1.5, 3.0, 1.0}}),
         ZQ_STYPE_SRF_REV, 0},
    };
    for (const shape& sh : shapes) {
        SCOPED_TRACE(sh.name);
        rev_curve profile = sh.profile;
        // A full circle turned about the axis would cover the sphere twice, so the sphere uses a
        // half circle instead.
        if (sh.stype == ZQ_STYPE_SPHERE) {
            // The meridian: the right half of the circle, south to north.
            rev_curve half{2, {0, 0, 1, 1, 2, 2}, {}};
            // Points are radius, height and weight. Two quarter arcs share the point on the
            // equator, and each arc's corner point has the weight cos 45 degrees.
            half.points = {{0, -1.5, 1}, {1.5, -1.5, M_SQRT1_2}, {1.5, 0, 1}, {1.5, 1.5, M_SQRT1_2}, {0, 1.5, 1}};
            profile = half;
        }
        zq_surface* s = make_rev(profile, sh.stype, false, kTurn, kShiftSrfAna);
        ASSERT_NE(s, nullptr);
        // This must be set before the first query, since the record found then is kept and
        // returned again.
        s->polev = sh.poles;
        int status = -1;
        void* rec = zq_get_srf_pro(s, &status);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(status, 0);
        // The same pointer the second time shows that the record was stored and not built anew.
        EXPECT_EQ(zq_get_srf_pro(s, &status), rec);
        EXPECT_EQ(zq_get_srf_type(s), sh.stype);
        double axis[3];
        turned_axis(axis);
        switch (sh.stype) {
        case ZQ_STYPE_CYLINDER: {
            auto* c = (zq_cyl_pro*)rec;
            EXPECT_EQ(c->kase, 2);
            EXPECT_EQ(c->sign, 1);
            EXPECT_EQ(c->nspan, 4);
            EXPECT_NEAR(c->radius, 2.0, 1e-12);
            EXPECT_NEAR(c->height, 3.0, 1e-12);
            expect_parallel(c->axis, axis);
            // The profile starts at height 0, so the centre of the base circle is the origin moved
            // by the shift.
            EXPECT_NEAR(zq_v_dist(c->centre, kShiftSrfAna, 3), 0.0, 1e-12);
            break;
        }
        case ZQ_STYPE_CONE: {
            auto* c = (zq_cne_pro*)rec;
            // The record puts the smaller radius first; for the apex cone that radius is 0.
            EXPECT_LT(c->r1, c->r2);
            EXPECT_NEAR(c->r2, sh.poles ? 2.0 : 2.5, 1e-12);
            EXPECT_NEAR(c->r1, sh.poles ? 0.0 : 1.0, 1e-12);
            EXPECT_EQ(c->sign, 1);
            expect_parallel(c->axis, axis);
            break;
        }
        case ZQ_STYPE_SPHERE: {
            auto* c = (zq_sph_pro*)rec;
            EXPECT_EQ(c->kase, 1);
            EXPECT_EQ(c->sign, 1);
            EXPECT_NEAR(c->radius, 1.5, 1e-12);
            EXPECT_NEAR(zq_v_dist(c->centre, kShiftSrfAna, 3), 0.0, 1e-12);
            expect_parallel(c->axis, axis);
            // The reference direction must be perpendicular to the axis.
            EXPECT_NEAR(zq_v_dot(c->ref, c->axis, 3), 0.0, 1e-12);
            break;
        }
        case ZQ_STYPE_TORUS: {
            auto* c = (zq_tor_pro*)rec;
            EXPECT_EQ(c->kase, 1);
            EXPECT_EQ(c->sign, 1);
            // The major radius is the distance of the profile circle's centre from the axis, the
            // minor one the circle's own radius.
            EXPECT_NEAR(c->major, 3.0, 1e-12);
            EXPECT_NEAR(c->minor, 1.0, 1e-12);
            EXPECT_NEAR(zq_v_dist(c->centre, kShiftSrfAna, 3), 0.0, 1e-12);
            expect_parallel(c->axis, axis);
            break;
        }
        case ZQ_STYPE_SRF_REV: {
            auto* c = (zq_srv_pro*)rec;
            EXPECT_EQ(c->kase, 1);
            // This is the radius at the start of the profile, whose first point is 1 away from the
            // axis.
            EXPECT_NEAR(c->radius, 1.0, 1e-12);
            expect_parallel(c->axis, axis);
            // A view needs points + degree - 1 nodes: 9 + 2 - 1 = 10 for the quadratic circle of
            // four spans and 4 + 3 - 1 = 6 for the cubic profile.
            EXPECT_EQ(c->uview.count, 10);
            EXPECT_EQ(c->vview.count, 6);
            break;
        }
        }
        zq_db_srf(&s);
    }
}

TEST_F(ZqSrfAna, CirclesInTheOtherDirection)
{
    // The same shapes with the two parameter directions exchanged. The measurements stay as they
    // were and only kase differs: 1 instead of 2 for the cylinder, 2 instead of 1 for the torus.
    zq_surface* cyl = make_rev(bezier_profile({{2.0, 0.0, 1.0}, {2.0, 3.0, 1.0}}), ZQ_STYPE_CYLINDER, true);
    zq_surface* tor = make_rev(profile_circle(3.0, 0.0, 1.0), ZQ_STYPE_TORUS, true);
    zq_surface* cne = make_rev(bezier_profile({{1.0, 0.0, 1.0}, {2.5, 3.0, 1.0}}), ZQ_STYPE_CONE, true);
    zq_cyl_pro c;
    zq_tor_pro t;
    zq_cne_pro k;
    EXPECT_EQ(zq_set_pro_cyl(cyl, &c), 1);
    EXPECT_EQ(c.kase, 1);
    EXPECT_EQ(zq_set_pro_tor(tor, &t), 1);
    EXPECT_EQ(t.kase, 2);
    EXPECT_NEAR(t.major, 3.0, 1e-12);
    EXPECT_EQ(zq_set_pro_cne(cne, &k), 1);
    EXPECT_EQ(k.kase, 3);
    zq_db_srf(&cyl);
    zq_db_srf(&tor);
    zq_db_srf(&cne);
}

TEST_F(ZqSrfAna, ConeWithTheLargerCircleFirstIsNormalised)
{
    zq_surface* s = make_rev(bezier_profile({{2.5, 0.0, 1.0}, {1.0, 3.0, 1.0}}), ZQ_STYPE_CONE);
    zq_cne_pro c;
    // The profile goes from radius 2.5 at height 0 to radius 1 at height 3. The record turns this
    // round: c1 is the small circle at height 3 and the axis points down, from the small circle to
    // the large one.
    ASSERT_EQ(zq_set_pro_cne(s, &c), 1);
    EXPECT_EQ(c.kase, 2);
    EXPECT_NEAR(c.r1, 1.0, 1e-12);
    EXPECT_NEAR(c.r2, 2.5, 1e-12);
    EXPECT_NEAR(c.axis[2], -1.0, 1e-12);
    EXPECT_NEAR(c.c1[2], 3.0, 1e-12);
    zq_db_srf(&s);
}

TEST_F(ZqSrfAna, InwardNormalsGiveSignMinusOne)
{
    // Reversing u turns the normals toward the axis.
    rev_curve p = bezier_profile({{2.0, 3.0, 1.0}, {2.0, 0.0, 1.0}});
    // The profile runs from height 3 down to 0, against the direction of the cylinder that gave
    // sign 1.
    zq_surface* s = make_rev(p, ZQ_STYPE_CYLINDER);
    zq_cyl_pro c;
    ASSERT_EQ(zq_set_pro_cyl(s, &c), 1);
    EXPECT_EQ(c.sign, -1);
    zq_db_srf(&s);
}

TEST_F(ZqSrfAna, PerturbedShapesAreRejected)
{
    struct shape {
        const char* name;
        rev_curve profile;
        int stype;
    };
    rev_curve half{2, {0, 0, 1, 1, 2, 2}, {}};
    half.points = {{0, -1.5, 1}, {1.5, -1.5, M_SQRT1_2}, {1.5, 0, 1}, {1.5, 1.5, M_SQRT1_2}, {0, 1.5, 1}};
    const shape shapes[] = {
        {"cylinder", bezier_profile({{2.0, 0.0, 1.0}, {2.0, 3.0, 1.0}}), ZQ_STYPE_CYLINDER},
        {"cone", bezier_profile({{1.0, 0.0, 1.0}, {2.5, 3.0, 1.0}}), ZQ_STYPE_CONE},
        {"sphere", half, ZQ_STYPE_SPHERE},
        {"torus", profile_circle(3.0, 0.0, 1.0), ZQ_STYPE_TORUS},
    };
    for (const shape& sh : shapes) {
        SCOPED_TRACE(sh.name);
        zq_surface* s = make_rev(sh.profile, sh.stype);
        s->polev = sh.stype == ZQ_STYPE_SPHERE ? 3 : 0;
        // The middle of the domain sits over the fifth column.
        scale_column(s, 4, 1.001);
        int status;
        // Moving one column by a thousandth is enough to lose the shape. The type is then answered
        // as 0, although the surface still carries its label, and no record is left on it.
        EXPECT_EQ(zq_get_srf_pro(s, &status), nullptr);
        EXPECT_EQ(zq_get_srf_type(s), 0);
        EXPECT_EQ(s->sub, nullptr);
        zq_db_srf(&s);
    }
    // A revolution is judged on its first circular span alone.
    zq_surface* s = make_rev(bezier_profile({{1.0, 0.0, 1.0}, {2.0, 1.0, 1.0}, {1.5, 2.0, 1.0}}), ZQ_STYPE_SRF_REV);
    // Column 1 is the middle point of the first quarter arc, so the change falls inside the one
    // span that is examined.
    scale_column(s, 1, 1.001);
    EXPECT_EQ(zq_get_srf_type(s), 0);
    zq_db_srf(&s);
}

TEST_F(ZqSrfAna, CircleOfFiveSpansAndEqualConeRadiiAreRejected)
{
    zq_surface* cyl =
        make_rev(bezier_profile({{2.0, 0.0, 1.0}, {2.0, 3.0, 1.0}}), ZQ_STYPE_CYLINDER, false, 0.0, nullptr, 5);
    zq_cyl_pro c;
    EXPECT_EQ(zq_set_pro_cyl(cyl, &c), 0);
    // A refused circle leaves its span count at 0.
    EXPECT_EQ(c.nspan, 0);
    // Both ends have radius 2, so this is a cylinder labelled as a cone; a cone needs two
    // different radii.
    zq_surface* cne = make_rev(bezier_profile({{2.0, 0.0, 1.0}, {2.0, 3.0, 1.0}}), ZQ_STYPE_CONE);
    zq_cne_pro k;
    EXPECT_EQ(zq_set_pro_cne(cne, &k), 0);
    zq_db_srf(&cyl);
    zq_db_srf(&cne);
}

TEST_F(ZqSrfAna, ViewBufferRefusesRowsBeyondItsCapacity)
{
    // A row of 41 points at degree 1 needs 41 nodes, more than the fixed buffer holds.
    std::vector<double> uknots, points;
    for (int i = 0; i <= 40; ++i)
        uknots.push_back(i);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i <= 40; ++i)
            points.insert(points.end(), {double(i), double(j), 0.0});
    zq_surface* s = make_srf(3, 1, 1, 0, 0, uknots, {0.0, 1.0}, points);
    ASSERT_NE(s, nullptr);
    // One node more than the stated capacity is cleared as a guard: if its knot pointer is still
    // null afterwards, nothing was written past the end.
    zq_cnd nodes[ZQ_PRO_VIEW_NODES + 1];
    memset(nodes, 0, sizeof nodes);
    zq_view_bs view{};
    view.nodes = nodes;
    // On entry count is the capacity of the caller's array.
    view.count = ZQ_PRO_VIEW_NODES;
    EXPECT_EQ(zq_set_auto_spline(s, s->node0, 1, &view), nullptr);
    EXPECT_EQ(nodes[ZQ_PRO_VIEW_NODES].t, nullptr);
    // A column fits and views the surface's own data.
    ASSERT_NE(zq_set_auto_spline(s, s->node0, 2, &view), nullptr);
    // Equal pointers, not just equal values: the view refers to the surface's points and knots, so
    // it must not outlive the surface.
    EXPECT_EQ(view.bs.node0->Pw, s->node0->Pw);
    EXPECT_EQ(view.bs.noden->t, s->node0->vnext->v);
    EXPECT_DOUBLE_EQ(view.box.max[1], 1.0);
    // An allocated array follows the row's length.
    zq_view_bs grown{};
    // Starting without an array, the routine allocates one and sets count to its length, so the
    // caller has to free it with that same size.
    ASSERT_NE(zq_set_auto_spline(s, s->node0, 1, &grown), nullptr);
    EXPECT_EQ(grown.count, 41);
    EXPECT_DOUBLE_EQ(grown.box.max[0], 40.0);
    zq_dal(&grown.nodes, grown.count * (int)sizeof(zq_cnd));
    zq_db_srf(&s);
}

TEST_F(ZqSrfAna, PlanesAndPlanarQuads)
{
    zq_surface* pln = bilinear(ZQ_STYPE_PLANE, {0, 0, 0, 2, 0, 0, 0, 1, 1, 2, 1, 1});
    zq_pln_pro p;
    // The edges are u = (2, 0, 0) and v = (0, 1, 1), so uu = 4, vv = 2 and uv = 0. det is uv*uv -
    // uu*vv = -8, negative for independent edges.
    ASSERT_EQ(zq_set_pro_pln(pln, &p), 1);
    EXPECT_EQ(p.parallelogram, 1);
    EXPECT_NEAR(std::fabs(p.normal[1]), M_SQRT1_2, 1e-12);
    EXPECT_DOUBLE_EQ(p.uu, 4.0);
    EXPECT_DOUBLE_EQ(p.vv, 2.0);
    EXPECT_DOUBLE_EQ(p.det, -8.0);
    // A collapsed P00 corner takes its vectors at P11.
    zq_surface* tri = bilinear(ZQ_STYPE_PLANE, {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0});
    // P00 and P10 coincide, so the u edge there has no length. At P11 the edges are (1, 0, 0) and
    // (1, 1, 0), which still span the plane.
    ASSERT_EQ(zq_set_pro_pln(tri, &p), 1);
    EXPECT_NEAR(std::fabs(p.normal[2]), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(p.u[0], 1.0);
    EXPECT_DOUBLE_EQ(p.v[1], 1.0);
    zq_surface* quad = bilinear(ZQ_STYPE_PLNQUAD, {0, 0, 0, 2, 0, 0, 0, 1, 0, 3, 2, 0});
    // A parallelogram would have its last corner at (2, 1, 0). With (3, 2, 0) the patch is flat
    // but not linear in its parameters, so det is left at 0.
    ASSERT_EQ(zq_set_pro_pln(quad, &p), 1);
    EXPECT_EQ(p.parallelogram, 0);
    EXPECT_EQ(p.det, 0.0);
    EXPECT_NEAR(std::fabs(p.normal[2]), 1.0, 1e-12);
    EXPECT_EQ(zq_get_srf_type(quad), ZQ_STYPE_PLNQUAD);
    // Out of plane by far more than the distance tolerance.
    zq_surface* bent = bilinear(ZQ_STYPE_PLANE, {0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 1, 1e-3});
    EXPECT_EQ(zq_get_srf_type(bent), 0);
    zq_srf_pro any;
    // The general routine fills a record for whichever shape it finds and names that shape in
    // type.
    EXPECT_EQ(zq_pro_srf(pln, &any), 1);
    EXPECT_EQ(any.type, ZQ_STYPE_PLANE);
    for (zq_surface* s : {pln, tri, quad, bent})
        zq_db_srf(&s);
}

TEST_F(ZqSrfAna, RevolutionRecordGoesWithTheSurface)
{
    // The sanitiser's leak check sees the view arrays freed by the surface.
    zq_surface* s = make_rev(bezier_profile({{1.0, 0.0, 1.0}, {2.0, 1.0, 1.0}, {1.5, 2.0, 1.0}}), ZQ_STYPE_SRF_REV);
    ASSERT_EQ(zq_get_srf_type(s), ZQ_STYPE_SRF_REV);
    auto* rec = (zq_srv_pro*)zq_sub_str_get(&s->sub, 37);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->vview.bs.m, 2);
    // The profile's view shares the surface's first point instead of copying it.
    EXPECT_EQ(rec->vview.bs.node0->Pw, s->node0->Pw);
    zq_db_srf(&s);
    void* none = nullptr;
    // Deleting a record that is not there is allowed and returns 0.
    EXPECT_EQ(zq_db_srv_pro(&none), 0);
}

TEST_F(ZqSrfAna, ProceduralSurfaceIsNoAnalyticShape)
{
    zq_surface* s = make_rev(profile_circle(3.0, 0.0, 1.0), ZQ_STYPE_TORUS);
    // This first query stores a torus record, so the surface is already recognised when the
    // procedural record is added.
    ASSERT_EQ(zq_get_srf_type(s), ZQ_STYPE_TORUS);
    zq_prc* rec = zq_prc_bs_bld(s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(rec, nullptr);
    zq_sub_str_add(&s->sub, rec, 38, sizeof(zq_prc), 1);
    // The procedural record takes precedence over the torus record found before, and the type
    // becomes 0.
    EXPECT_EQ(zq_get_srf_type(s), 0);
    zq_db_srf(&s);
}

TEST_F(ZqSrfAna, CylinderMidPointOffHalfHeightIsRejected)
{
    // A quadratic profile along the axis parametrised unevenly.
    zq_surface* s = make_rev(bezier_profile({{2.0, 0.0, 1.0}, {2.0, 0.5, 1.0}, {2.0, 3.0, 1.0}}), ZQ_STYPE_CYLINDER);
    zq_cyl_pro c;
    // The height at the middle parameter is 0.25*0 + 0.5*0.5 + 0.25*3 = 1, not the 1.5 of an even
    // parametrisation, although every point lies on the cylinder.
    EXPECT_EQ(zq_set_pro_cyl(s, &c), 0);
    zq_db_srf(&s);
}

TEST_F(ZqSrfAna, OtherTypesAreAnsweredAsStored)
{
    zq_surface* s = bilinear(7, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    int status;
    // A type without an analytic record is not tested at all: there is no record, but the stored 7
    // is returned, whereas a shape that fails its test is answered as 0.
    EXPECT_EQ(zq_get_srf_pro(s, &status), nullptr);
    EXPECT_EQ(zq_get_srf_type(s), 7);
    zq_srf_pro rec;
    EXPECT_EQ(zq_pro_srf(s, &rec), 0);
    // A null surface is accepted and gives 0, like a type that has no record.
    EXPECT_EQ(zq_pro_srf(nullptr, &rec), 0);
    zq_db_srf(&s);
}

}  // namespace
