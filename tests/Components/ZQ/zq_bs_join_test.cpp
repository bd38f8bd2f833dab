/*
 * Checks dividing a spline at a knot, appending splines to a curve, finding the spline that holds
 * a parameter, and turning a curve into joined splines. A curve keeps its splines in a ring headed
 * by bs0, and appending shifts the parameters of the newcomers so that they follow on from the
 * last end. The tests delete appended splines through their curve, while the splines returned by
 * zq_bs_div and zq_bs_crv are deleted on their own.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_join.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_vec.h"
#include "zq_bs_fixture.h"

#include <vector>

namespace {

// A clamped spline of degree m in the plane z = 0 on the given knots of the
// domain (node0 .. noden) with control points (x, y) from xy, linked after
// prev when given.
zq_spline* spline(int m, const std::vector<double>& breaks, const std::vector<double>& xy, zq_spline* prev = NULL)
{
    // n + 1 breaks bound n spans, and xy must hold n + m pairs because the second loop runs past
    // noden to the end of the node list.
    int n = (int)breaks.size() - 1;
    zq_spline* bs = zq_bld_bs_kn(3, NULL, prev, 0, m, n, 0, 0, 1);
    zq_cnd* p = bs->node0;
    // The values are written through pointers the builder has already set, so no knot is allocated
    // here.
    for (int i = 0; i <= n; ++i, p = p->next)
        *p->t = breaks[i];
    int i = 0;
    for (p = bs->node0; p; p = p->next, ++i) {
        p->Pw[0] = xy[2 * i];
        p->Pw[1] = xy[2 * i + 1];
        p->Pw[2] = 0.0;
    }
    return bs;
}

// Control points (i, i^2) for i = 0 .. n + m - 1.
zq_spline* clamped(int m, const std::vector<double>& breaks)
{
    // Three breaks at degree 3 give 2 + 3 = 5 points, from (0, 0) to (4, 16).
    std::vector<double> xy;
    for (int i = 0; i < (int)breaks.size() - 1 + m; ++i)
        xy.insert(xy.end(), {(double)i, (double)(i * i)});
    return spline(m, breaks, xy);
}

// The buffer has three doubles because the splines in these tests are three-dimensional.
std::vector<double> bs_join_point_at(zq_spline* bs, double t)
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
    // Dividing changes the spline in place, so a copy is kept as the reference curve.
    zq_spline* whole = (zq_spline*)zq_copy((zq_ob*)after);
    // The returned spline is the part before the cut; the one passed in keeps the part after it.
    zq_spline* before = zq_bs_div(after, 1.0);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before, after);
    EXPECT_EQ(before->n, 1);
    EXPECT_EQ(after->n, 1);
    EXPECT_EQ(before->next, after);
    EXPECT_EQ(*before->noden->t, 1.0);
    EXPECT_EQ(*after->node0->t, 1.0);
    // The two ends hold equal values in separate doubles, so shifting the parameters of one part
    // cannot move the other.
    EXPECT_NE(before->noden->t, after->node0->t);
    EXPECT_EQ(zq_check((zq_ob*)before), 0);
    EXPECT_EQ(zq_check((zq_ob*)after), 0);
    std::vector<double> shared(zq_Pw_bsk(before), zq_Pw_bsk(before) + 3);
    EXPECT_EQ(shared, std::vector<double>(after->node0->Pw, after->node0->Pw + 3));
    EXPECT_EQ(shared, bs_join_point_at(whole, 1.0));
    for (double t : {0.25, 0.5, 0.9})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(bs_join_point_at(before, t)[c], bs_join_point_at(whole, t)[c], 1e-14);
    for (double t : {1.1, 1.5, 2.0})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(bs_join_point_at(after, t)[c], bs_join_point_at(whole, t)[c], 1e-14);
    zq_db_bs(&before);
    zq_db_bs(&after);
    zq_db_bs(&whole);
}

namespace {

double start_of(const zq_spline* bs)
{
    return *bs->node0->t;
}
double end_of(const zq_spline* bs)
{
    return *bs->noden->t;
}

std::vector<zq_spline*> ring_of(const zq_curve* crv)
{
    std::vector<zq_spline*> out;
    zq_spline* s = crv->bs0;
    // The head is taken before the test, so a ring of one yields one entry. The limit of ten stops
    // the walk if the links never lead back to bs0.
    do {
        out.push_back(s);
        s = s->next;
    } while (s != crv->bs0 && out.size() < 10);
    return out;
}

// Three cubics on [0, 1], [1, 2], [2, 3].
zq_curve* three_splines()
{
    zq_curve* crv = zq_bld_crv(3);
    // Each cubic is built on [0, 1]; appending moves the second to [1, 2] and the third to [2, 3].
    for (int i = 0; i < 3; ++i)
        zq_crv_app_bs(crv, clamped(3, {0, 1}));
    return crv;
}

}  // namespace

TEST_F(ZqJoin, AppendingSplinesAndChainsFollowsOnInParameter)
{
    zq_curve* crv = zq_bld_crv(3);
    // The first spline keeps its own domain [3, 5], so what follows must start at 5 and not at 0.
    zq_spline* first = clamped(2, {3, 4, 5});
    EXPECT_EQ(zq_crv_app_bs(crv, first), first);
    EXPECT_EQ(crv->nbs, 1);
    EXPECT_EQ(start_of(first), 3.0);
    // A ring of two, headed by the cubic: both follow on, the quadratic
    // keeps its double interior knot as one shared value shifted once.
    zq_spline* cubic = clamped(3, {10, 11});
    // The cubic moves by -5 to [5, 6] and this one by +10, taking -4, -3, -1 to 6, 7, 9. Shifting
    // once per node instead of once per value would move the shared -3 twice.
    zq_spline* quad = make_bs(3, 2, 0, 0, {-4, -4, -3, -3, -1, -1}, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0});
    cubic->next = cubic->prev = quad;
    quad->next = quad->prev = cubic;
    // A box is computed first so that the append has one to discard.
    ASSERT_NE(zq_box((zq_ob*)crv), nullptr);
    // The result is the head of the ring, not the spline just added.
    EXPECT_EQ(zq_crv_app_bs(crv, cubic), first);
    EXPECT_EQ(crv->nbs, 3);
    EXPECT_EQ(crv->form, -2);
    EXPECT_EQ(crv->box, nullptr);
    EXPECT_EQ(ring_of(crv), (std::vector<zq_spline*>{first, cubic, quad}));
    EXPECT_EQ(start_of(cubic), 5.0);
    EXPECT_EQ(end_of(cubic), 6.0);
    EXPECT_EQ(bs_knots(quad), (std::vector<double>{6, 6, 7, 7, 9, 9}));
    EXPECT_EQ(bs_shared_values(quad), 3);
    for (zq_spline* s : ring_of(crv))
        EXPECT_EQ(zq_check((zq_ob*)s), 0);
    EXPECT_EQ(zq_check((zq_ob*)crv), 0);
    EXPECT_EQ(zq_crv_app_bs(crv, NULL), first);
    EXPECT_EQ(crv->nbs, 3);
    zq_db_crv(&crv);
}

TEST_F(ZqJoin, FindingTheSplineOfAParameter)
{
    zq_curve* crv = three_splines();
    std::vector<zq_spline*> ring = ring_of(crv);
    // From the spline the search starts at; a parameter on a junction
    // stays with the spline reached first.
    struct {
        int from;
        double t;
        int found, at;
    } cases[] = {
        {0, 1.5, 1, 1}, {2, 0.5, 1, 0},  {0, 1.0, 1, 0}, {2, 1.0, 1, 1},
        {0, 3.0, 1, 2}, {1, -0.5, 0, 0}, {0, 3.5, 0, 2}, {2, 0.0, 1, 0},
    };
    for (auto c : cases) {
        // The outcome depends on the starting spline: 1.0 found from spline 0 stays there, while
        // from spline 2 the walk back stops at spline 1. A failed search rests on the nearest end,
        // spline 0 for -0.5 and spline 2 for 3.5.
        crv->bs = ring[c.from];
        EXPECT_EQ(zq_find_bs(c.t, crv), c.found) << c.from << " " << c.t;
        EXPECT_EQ(crv->bs, ring[c.at]) << c.from << " " << c.t;
    }
    zq_db_crv(&crv);

    // A periodic spline takes any parameter, moved by whole periods.
    zq_curve* closed = zq_bld_crv(3);
    zq_crv_app_bs(closed, clamped(3, {0, 2}));
    // Setting the form by hand makes the search treat the period as 2, so 7.5 moves to 1.5 and
    // -3.5 to 0.5.
    closed->bs0->form = 2;
    EXPECT_EQ(zq_find_bs(7.5, closed), 1);
    EXPECT_EQ(zq_find_bs(-3.5, closed), 1);
    zq_db_crv(&closed);
    EXPECT_EQ(zq_find_bs(0.0, nullptr), 0);
}

TEST_F(ZqJoin, QuadraticAndCubicBecomeOneCubic)
{
    // Tangent where they meet, so the joined spline is smooth enough to check.
    zq_curve* crv = zq_bld_crv(3);
    // Both pieces pass through (2, 0) in direction (1, -1), one arriving from (1, 1) and the other
    // leaving towards (3, -1).
    zq_crv_app_bs(crv, spline(2, {0, 1}, {0, 1, 1, 1, 2, 0}));
    zq_crv_app_bs(crv, spline(3, {0, 1}, {2, 0, 3, -1, 4, 0, 5, 1}));
    zq_spline* one = zq_bs_crv(crv);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->next, one);
    // The result takes the higher of the two degrees, so the quadratic has to be raised.
    EXPECT_EQ(one->m, 3);
    EXPECT_EQ(one->rat, 0);
    EXPECT_EQ(start_of(one), 0.0);
    EXPECT_EQ(end_of(one), 2.0);
    EXPECT_EQ(zq_check((zq_ob*)one), 0);
    // The step is a binary fraction, so t hits the junction at 1.0 and the end at 2.0 exactly.
    for (double t = 0.0; t <= 2.0; t += 0.125) {
        std::vector<double> want(3);
        zq_eval1_0(t, (zq_ob*)crv, want.data());
        std::vector<double> got = bs_join_point_at(one, t);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c], 1e-14) << t;
    }
    // The curve itself is left as it was.
    EXPECT_EQ(crv->nbs, 2);
    EXPECT_EQ(crv->bs0->m, 2);
    zq_db_bs(&one);
    zq_db_crv(&crv);
    EXPECT_EQ(zq_bs_crv(nullptr), nullptr);
}

TEST_F(ZqJoin, EndsApartStaySeparate)
{
    zq_curve* crv = zq_bld_crv(3);
    zq_crv_app_bs(crv, spline(3, {0, 1}, {0, 0, 1, 0, 2, 0, 3, 0}));
    // The second piece starts at (3, 0.001) where the first ends at (3, 0), a gap that must keep
    // them apart.
    zq_crv_app_bs(crv, spline(3, {0, 1}, {3, 1e-3, 4, 0, 5, 0, 6, 0}));
    zq_spline* first = zq_bs_crv(crv);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->next, first);
    EXPECT_EQ(first->next->next, first);
    zq_spline* second = first->next;
    // The parameters still meet although the points do not.
    EXPECT_EQ(end_of(first), start_of(second));
    zq_db_bs(&second);
    zq_db_bs(&first);

    zq_crv_bs_merge(0.0, crv);
    EXPECT_EQ(crv->nbs, 2);
    EXPECT_EQ(crv->form, -1);
    zq_db_crv(&crv);
}
