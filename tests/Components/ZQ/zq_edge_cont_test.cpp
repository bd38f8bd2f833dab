#include "Components/ZQ/src/zq_edge_cont.h"

#include "Components/ZQ/src/zq_eval_srf.h"
#include "zq_tedge_fixture.h"
#include "zq_test_support.h"

#include <gtest/gtest.h>

namespace {

class ZqEdgeCont : public ZqTest {};

// (-u, v, 0): the floor continued beyond x = 0, its normal pointing down.
const std::vector<double> kFloorBeyond = {0, 0, 0, -1, 0, 0, 0, 1, 0, -1, 1, 0};

TEST_F(ZqEdgeCont, CreaseAndFlatJoin)
{
    struct Case {
        const std::vector<double>* other;
        int want;
    } cases[] = {{&kWall, 0}, {&kFloorBeyond, 1}};
    for (const Case& c : cases) {
        Twins tw(*c.other);
        int err = 5;
        EXPECT_EQ(zq_gcon_of_te(tw.tb, &err), c.want);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(tw.ta->gcon, c.want);
        EXPECT_EQ(tw.tb->gcon, c.want);
    }
}

TEST_F(ZqEdgeCont, KnownOrMissingPartner)
{
    Twins tw(kWall);
    tw.ta->gcon = tw.tb->gcon = 0;
    int err = 77;
    EXPECT_EQ(zq_gcon_of_te(tw.ta, &err), 0);
    EXPECT_EQ(err, 77);  // nothing was computed

    // Without a twin the answer is -1 and the would-be partner is left alone.
    tw.tb->gcon = 1;
    tw.ta->twin = NULL;
    tw.ta->gcon = -1;
    EXPECT_EQ(zq_gcon_of_te(tw.ta, &err), -1);
    EXPECT_EQ(tw.tb->gcon, 1);
    tw.ta->twin = tw.tb;
}

TEST_F(ZqEdgeCont, ParametersMoveOntoThePoint)
{
    // (u, v, uv): curved, so the first tangent-plane step is not exact.
    zq_surface* srf = patch({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1});
    double P[3];
    ASSERT_GE(zq_eval_srf_0(0.3, 0.7, srf, P), 0);
    double uv[2] = {0.5, 0.5};
    EXPECT_EQ(zq_pV_from_V_gcon(P, uv, srf), 1);
    EXPECT_NEAR(uv[0], 0.3, 1e-9);
    EXPECT_NEAR(uv[1], 0.7, 1e-9);
    zq_delete_var(&srf);

    // A patch collapsed to a point has no tangent plane.
    zq_surface* dot = patch({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    uv[0] = uv[1] = 0.5;
    EXPECT_EQ(zq_pV_from_V_gcon(P, uv, dot), 0);
    zq_delete_var(&dot);
}

}  // namespace
