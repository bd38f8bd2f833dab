/*
 * Cuts lines of constant u or v out of trimmed faces and checks which parameter stretches remain.
 * The result is a curve whose splines form a ring, one for each stretch inside the face, so a hole
 * gives two splines, and a line with nothing inside gives a null curve without an error. The
 * helpers turn that ring into parameter pairs and compare them and single points with expected
 * values.
 */
#include "Components/ZQ/src/zq_face_iso.h"

#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "zq_test_support.h"
#include "zq_topo_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class ZqFaceIso : public ZqTest {};

// The parameter range of each spline of the curve, in ring order.
std::vector<std::pair<double, double>> stretches(zq_curve* crv)
{
    std::vector<std::pair<double, double>> out;
    zq_spline* bs = crv->bs0;
    // The splines form a ring without a null end, so nbs has to bound the walk.
    for (int i = 0; i < crv->nbs; ++i, bs = bs->next) {
        double d[2];
        EXPECT_EQ(zq_domain((zq_ob*)bs, d), 0);
        out.push_back({d[0], d[1]});
    }
    return out;
}

void expect_stretches(zq_curve* crv, const std::vector<std::pair<double, double>>& expected)
{
    // A failed ASSERT leaves only this helper, not the calling test, which is why callers check
    // the curve again before using it.
    ASSERT_NE(crv, nullptr);
    auto got = stretches(crv);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << i;
    }
}

void expect_point(zq_ob* obj, double t, double x, double y, double z)
{
    double P[3];
    ASSERT_GE(zq_eval1_0(t, obj, P), 0);
    EXPECT_NEAR(P[0], x, 1e-12);
    EXPECT_NEAR(P[1], y, 1e-12);
    EXPECT_NEAR(P[2], z, 1e-12);
}

// Receives a copy of the pointer, so the caller's variable is not cleared and must not be used
// afterwards.
void delete_face(zq_face* f)
{
    zq_delete_var(&f);
}

TEST_F(ZqFaceIso, CurvesStopAtTheOuterBoundary)
{
    zq_face* f = topo_rect_face(0.2, 0.1, 0.8, 0.9);
    int err = 0;
    zq_curve* u = zq_crv_uface(0.5, f->srf, f->ob, &err);
    EXPECT_EQ(err, 0);
    expect_stretches(u, {{0.1, 0.9}});
    if (u) {
        EXPECT_EQ(u->dim, 3);
        // The surface maps (u, v) to (u, v, 0) and the curve keeps v as its parameter, so t = 0.1
        // lies at (0.5, 0.1, 0).
        expect_point((zq_ob*)u->bs0, 0.1, 0.5, 0.1, 0);
        expect_point((zq_ob*)u->bs0, 0.9, 0.5, 0.9, 0);
    }
    zq_curve* v = zq_crv_vface(0.5, f->srf, f->ob, &err);
    expect_stretches(v, {{0.2, 0.8}});
    // Inside the surface but outside the face, or outside the surface.
    EXPECT_EQ(zq_crv_uface(0.1, f->srf, f->ob, &err), nullptr);
    EXPECT_EQ(zq_crv_vface(0.95, f->srf, f->ob, &err), nullptr);
    EXPECT_EQ(zq_crv_uface(1.5, f->srf, f->ob, &err), nullptr);
    // Lines that miss the face are a normal outcome: the null result comes with err still 0.
    EXPECT_EQ(err, 0);
    zq_delete_var(&u);
    zq_delete_var(&v);
    delete_face(f);
}

TEST_F(ZqFaceIso, AHoleSplitsTheCurve)
{
    zq_face* f = topo_rect_face(0.2, 0.1, 0.8, 0.9);
    topo_add_hole(f, 0.4, 0.6);
    int err = 0;
    zq_curve* u = zq_crv_uface(0.5, f->srf, f->ob, &err);
    expect_stretches(u, {{0.1, 0.4}, {0.6, 0.9}});
    if (u)
        expect_point((zq_ob*)u->bs0->next, 0.6, 0.5, 0.6, 0);
    zq_curve* v = zq_crv_vface(0.45, f->srf, f->ob, &err);
    expect_stretches(v, {{0.2, 0.4}, {0.6, 0.8}});
    // Through the face's class as its iso-curve.
    zq_ob* w = zq_onetwo((zq_ob*)f, 0.5, 1);
    ASSERT_NE(w, nullptr);
    // The generic call with 0.5 and 1 must yield the same curve as the direct cut at u = 0.5.
    EXPECT_EQ(zq_compare(w, (zq_ob*)u), 0);
    zq_delete(&w);
    zq_delete_var(&u);
    zq_delete_var(&v);
    delete_face(f);
}

TEST_F(ZqFaceIso, AlongASideThereIsNothingInside)
{
    zq_face* f = topo_rect_face(0.2, 0.1, 0.8, 0.9);
    int err = 0;
    EXPECT_EQ(zq_crv_uface(0.2, f->srf, f->ob, &err), nullptr);
    delete_face(f);
}

TEST_F(ZqFaceIso, OnAFullKnotTheColumnIsCopied)
{
    zq_face* f = topo_rect_face(0, 0, 1, 1);
    zq_delete((zq_ob**)&f->srf);
    // A tent of degree 1 in both directions whose ridge z = 1 lies on the interior knot u = 0.5.
    f->srf = make_srf(3, 1, 1, 0, 0, {0, 0.5, 1}, {0, 1}, {0, 0, 0, 0.5, 0, 1, 1, 0, 0, 0, 1, 0, 0.5, 1, 1, 1, 1, 0});
    int err = 0;
    zq_curve* u = zq_crv_uface(0.5 + 0.1 * ZQ_tol_knot, f->srf, f->ob, &err);
    expect_stretches(u, {{0, 1}});
    if (u) {
        zq_spline* bs = u->bs0;
        // The parameter is a tenth of the knot tolerance off the knot. Exact equality holds only
        // if the control column is taken over; interpolating there would shift x and lower z
        // slightly.
        EXPECT_EQ(bs->node0->Pw[0], 0.5);
        EXPECT_EQ(bs->node0->Pw[2], 1.0);
        expect_point((zq_ob*)bs, 0.5, 0.5, 0.5, 1);
    }
    zq_delete_var(&u);
    delete_face(f);
}

}  // namespace
