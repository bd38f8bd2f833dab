#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_join.h"
#include "Components/ZQ/src/zq_o_crv.h"

#include <vector>

namespace {

// A clamped spline of degree m through the given knots of the domain
// (node0 .. noden) with control points (i, i^2, 0) for i = 0 .. n + m - 1.
zq_spline* clamped(int m, const std::vector<double>& breaks)
{
    int n = (int)breaks.size() - 1;
    zq_spline* bs = zq_bld_bs_kn(3, NULL, NULL, 0, m, n, 0, 0, 1);
    zq_cnd* p = bs->node0;
    for (int i = 0; i <= n; ++i, p = p->next)
        *p->t = breaks[i];
    int i = 0;
    for (p = bs->node0; p; p = p->next, ++i) {
        p->Pw[0] = i;
        p->Pw[1] = i * i;
        p->Pw[2] = 0.0;
    }
    return bs;
}

std::vector<double> point_at(zq_spline* bs, double t)
{
    std::vector<double> P(3);
    zq_eval1_0(t, (zq_ob*)bs, P.data());
    return P;
}

}  // namespace

class ZqJoin : public ZqTest {};

TEST_F(ZqJoin, SplittingACubicAtItsInteriorKnot)
{
    zq_spline* after = clamped(3, {0, 1, 2});
    zq_spline* whole = (zq_spline*)zq_copy((zq_ob*)after);
    zq_spline* before = zq_bs_div(after, 1.0);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before, after);
    EXPECT_EQ(before->n, 1);
    EXPECT_EQ(after->n, 1);
    EXPECT_EQ(before->next, after);
    EXPECT_EQ(*before->noden->t, 1.0);
    EXPECT_EQ(*after->node0->t, 1.0);
    EXPECT_NE(before->noden->t, after->node0->t);
    EXPECT_EQ(zq_check((zq_ob*)before), 0);
    EXPECT_EQ(zq_check((zq_ob*)after), 0);
    std::vector<double> shared(zq_Pw_bsk(before), zq_Pw_bsk(before) + 3);
    EXPECT_EQ(shared, std::vector<double>(after->node0->Pw, after->node0->Pw + 3));
    EXPECT_EQ(shared, point_at(whole, 1.0));
    for (double t : {0.25, 0.5, 0.9})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(point_at(before, t)[c], point_at(whole, t)[c], 1e-14);
    for (double t : {1.1, 1.5, 2.0})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(point_at(after, t)[c], point_at(whole, t)[c], 1e-14);
    zq_db_bs(&before);
    zq_db_bs(&after);
    zq_db_bs(&whole);
}
