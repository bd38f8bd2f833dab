/*
 * Checks changes of a spline's parameter and weights that must leave its shape alone. Small
 * splines come from make_bs, are changed in place, and are then compared either by exact knots and
 * points or by sampling. The sampled curves are arcs of the unit circle, because distance 1 from
 * the origin holds whatever speed the new parameter gives.
 */
#include "Components/ZQ/src/zq_bs_reparam.h"

#include "zq_bs_fixture.h"
#include "zq_test_support.h"

#include <cmath>

namespace {

using BsReparam = ZqTest;

TEST_F(BsReparam, LinearChangeMapsEachSharedValueOnce)
{
    zq_spline* bs = make_bs(1, 2, 0, 0, {0, 0, 1, 3, 3}, {0, 1, 2, 3});
    EXPECT_EQ(zq_bs_chv_ln(bs, 10, 20), bs);
    // The interior knot 1 goes to 10 + 10 * 1/3. Mapping per node and not per shared value would
    // move the doubled knot 0 twice, first to 10 and then to about 43.3.
    EXPECT_EQ(bs_knots(bs), (std::vector<double>{10, 10, 10 + 10 / 3.0, 20, 20}));
    EXPECT_EQ(bs_shared_values(bs), 3);
    EXPECT_EQ(zq_bs_chv_ln(NULL, 0, 1), nullptr);
    zq_db_bs(&bs);
}

TEST_F(BsReparam, FactorOneOnlyMakesTheSplineRational)
{
    zq_spline* bs = make_bs(2, 2, 0, 0, {2, 2, 3, 5, 5}, {0, 0, 1, 2, 3, 2, 4, 0});
    EXPECT_EQ(zq_bs_chv_fln(bs, 1.0), 1);
    EXPECT_EQ(bs->rat, 1);
    EXPECT_EQ(bs_knots(bs), (std::vector<double>{2, 2, 3, 5, 5}));
    // Going rational appends a weight of 1 to every point and leaves the coordinates as they were.
    EXPECT_EQ(bs_points(bs), (std::vector<double>{0, 0, 1, 1, 2, 1, 3, 2, 1, 4, 0, 1}));
    zq_db_bs(&bs);
}

// A quarter of the unit circle as a rational quadratic, plain or
// homogeneous, with its middle weight w.
zq_spline* quarter(int rat, double w)
{
    // Homogeneous storage (rat -1) holds coordinates already multiplied by their weight, so the
    // middle point (1, 1) is stored as (w, w, w).
    double s = rat == -1 ? w : 1.0;
    return make_bs(2, 2, rat, 0, {0, 0, 1, 1}, {1, 0, 1, s, s, w, 0, 1, 1});
}

void expect_on_unit_circle(zq_spline* bs)
{
    for (int i = 0; i <= 16; ++i) {
        double P[2];
        ASSERT_EQ(bs_point(bs, i / 16.0, P), 0);
        EXPECT_NEAR(std::hypot(P[0], P[1]), 1.0, 1e-15) << i;
    }
}

TEST_F(BsReparam, EndWeightsKeepTheCurve)
{
    zq_spline* bs = make_bs(2, 2, 1, 0, {0, 0, 1, 1}, {1, 0, 1, 1, 1, 0.5, 0, 1, 1});
    EXPECT_EQ(zq_bs_wtab(bs, 2, 2), 1);
    // Equal end weights need just one common factor: the weights 1, 0.5, 1 double to 2, 1, 2 while
    // the plain coordinates stay put.
    EXPECT_EQ(bs_points(bs), (std::vector<double>{1, 0, 2, 1, 1, 1, 0, 1, 2}));
    zq_db_bs(&bs);

    for (int rat : {1, -1}) {
        bs = quarter(rat, std::sqrt(0.5));
        // Ends 2 and 3 differ, so a common factor cannot reach both from 1 and 1. The domain must
        // still be [0, 1] afterwards.
        ASSERT_EQ(zq_bs_wtab(bs, 2, 3), 1);
        EXPECT_EQ(bs->rat, rat);
        EXPECT_EQ(bs->node0->Pw[2], 2.0);
        EXPECT_EQ(zq_Pw_bsk(bs)[2], 3.0);
        EXPECT_EQ(*bs->node0->t, 0.0);
        EXPECT_EQ(*bs->noden->t, 1.0);
        expect_on_unit_circle(bs);
        zq_db_bs(&bs);
    }
}

TEST_F(BsReparam, EndWeightsOnSeveralSpansKeepTheCurve)
{
    // Two quarters of the unit circle joined at t = 1 on [0, 2].
    double w = std::sqrt(0.5);
    zq_spline* bs = make_bs(2, 2, 1, 0, {0, 0, 1, 1, 2, 2}, {1, 0, 1, 1, 1, w, 0, 1, 1, -1, 1, w, -1, 0, 1});
    ASSERT_EQ(zq_bs_wtab(bs, 1, 4), 1);
    EXPECT_EQ(zq_Pw_bsk(bs)[2], 4.0);
    for (int i = 0; i <= 32; ++i) {
        double P[2];
        ASSERT_EQ(bs_point(bs, i / 16.0, P), 0);
        EXPECT_NEAR(std::hypot(P[0], P[1]), 1.0, 1e-15) << i;
    }
    // Weights that cannot be reached by a positive factor.
    EXPECT_EQ(zq_bs_wtab(bs, -1, 1), 0);
    EXPECT_EQ(zq_bs_wtab(NULL, 1, 1), 0);
    zq_db_bs(&bs);
}

}  // namespace
