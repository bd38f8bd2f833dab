/*
 * Checks the basis operations of the surface kernel against evaluators written here: cutting one
 * span out as a Bezier patch, switching weight storage, going to power form and back, deriving
 * missing forms and splitting a patch into a tree of bounded rectangles. A seeded generator builds
 * a random surface, the operation under test runs, and points of the result are compared with
 * points of the source at the same parameters. The reference points come from a plain Cox-de Boor
 * tensor sum, so they do not depend on the kernel's own evaluation. The tests own what they build
 * and free patches, forms and trees themselves.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_cake.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_basis.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

using ZqSrfBasis = ZqTest;
using Vec = std::vector<double>;

// A surface on clamped knots whose interior values are ku and kv (nu - 1
// and nv - 1 of them between 0 and the ends 0 and 1), random points with
// weights in [0.5, 2] when rational, stored plain (rat 1), homogeneous
// (rat -1) or polynomial (0).
zq_surface* srf_basis_random_srf(std::mt19937& rng, int dim, int mu, int mv, const Vec& ku, const Vec& kv, int rat)
{
    // k interior values separate k + 1 spans, so an empty list gives a single span on [0, 1].
    int nu = (int)ku.size() + 1, nv = (int)kv.size() + 1;
    zq_surface* s = zq_bld_srf(dim, 0, mu, mv, nu, nv, rat, rat, 0, 0);
    zq_set_srf_sim_knu(s);
    zq_set_srf_sim_knv(s);
    // Column knots 1 .. nu hold 1 .. nu; rescale them onto [0, 1] with the
    // given interior values.
    zq_snode* n = s->node0->unext;
    // Writes through the knot pointer, so the nodes that share a value change together and the
    // repeated end knots follow. For ku = {0.2, 0.45, 0.7}, nu is 4 and columns 1 to 4 become 0.2,
    // 0.45, 0.7 and 1.
    for (int i = 0; i < nu; ++i, n = n->unext)
        *n->u = i + 1 < nu ? ku[i] : 1.0;
    n = s->node0->vnext;
    for (int j = 0; j < nv; ++j, n = n->vnext)
        *n->v = j + 1 < nv ? kv[j] : 1.0;
    std::uniform_real_distribution<double> coord(-3.0, 3.0), weight(0.5, 2.0);
    // Starting at node0 a row has nu + mu nodes, one for each control point; the mu - 1 nodes
    // before node0 are needed for knots alone.
    for (zq_snode* row = s->node0; row; row = row->vnext)
        for (zq_snode* p = row; p; p = p->unext) {
            for (int x = 0; x < dim; ++x)
                p->Pw[x] = coord(rng);
            if (rat) {
                double w = weight(rng);
                p->Pw[dim] = w;
                // Homogeneous storage keeps w * x next to w, so the coordinates must be scaled
                // after the weight is drawn.
                if (rat < 0)
                    for (int x = 0; x < dim; ++x)
                        p->Pw[x] *= w;
            }
        }
    return s;
}

// Reduced knot vector of one direction, read along the bottom row (u) or
// the left column (v) from the corner.
Vec srf_basis_knots(const zq_surface* s, bool u)
{
    zq_snode* n = s->node0;
    // node0 sits mu - 1 (or mv - 1) nodes in from the corner. For a cubic with interior knots 0.2,
    // 0.45, 0.7 the walk then yields 0 0 0 0.2 0.45 0.7 1 1 1, nine values.
    for (int i = 1; i < (u ? s->mu : s->mv); ++i)
        n = u ? n->uprev : n->vprev;
    Vec k;
    for (; n; n = u ? n->unext : n->vnext)
        k.push_back(u ? *n->u : *n->v);
    return k;
}

// B-spline basis values N(i, m) at t over the full knot vector (the reduced
// one with its ends repeated), by the Cox-de Boor recursion.
Vec basis(const Vec& reduced, int m, double t)
{
    Vec U;
    U.push_back(reduced.front());
    U.insert(U.end(), reduced.begin(), reduced.end());
    U.push_back(reduced.back());
    // One degree-0 function for each knot interval, empty ones included.
    int count = (int)U.size() - 1;
    Vec N(count, 0.0);
    // Intervals are half open, except that the last nonempty one also takes its right end. Without
    // that case the whole basis would be zero at t = 1 and the point would become 0 / 0.
    for (int i = 0; i < count; ++i)
        N[i] = (U[i] <= t && t < U[i + 1]) || (t == U.back() && U[i] < t && t == U[i + 1]) ? 1.0 : 0.0;
    for (int d = 1; d <= m; ++d)
        for (int i = 0; i + d < count; ++i) {
            // A term over a zero-length knot range counts as zero, which also avoids dividing by
            // zero at repeated knots.
            double a = U[i + d] > U[i] ? (t - U[i]) / (U[i + d] - U[i]) * N[i] : 0.0;
            double b = U[i + d + 1] > U[i + 1] ? (U[i + d + 1] - t) / (U[i + d + 1] - U[i + 1]) * N[i + 1] : 0.0;
            // Works in place: i rises, so N[i + 1] still holds the value of degree d - 1 when N[i]
            // is replaced.
            N[i] = a + b;
        }
    // The last m entries are leftovers of lower degrees. What remains is one value for each
    // control point, e.g. 11 intervals - 3 - 1 + 0 = 7 for the nine-knot cubic above, whose U has
    // 11 entries.
    N.resize(count - m);
    return N;
}

// The surface point at (u, v) by a plain tensor sum of its homogeneous
// control points.
Vec srf_basis_point(const zq_surface* s, double u, double v)
{
    // The knots are read from the surface itself, so a patch cut out of a span is evaluated at the
    // same (u, v) as its source.
    Vec Ku = srf_basis_knots(s, true), Kv = srf_basis_knots(s, false);
    Vec Nu = basis(Ku, s->mu, u);
    Vec Nv = basis(Kv, s->mv, v);
    int dim = s->dim;
    // A negative flag in either direction means the coordinates already contain the weight. Plain
    // points have to be multiplied by it before they are summed.
    bool rat = s->ratu || s->ratv, plain = rat && s->ratu >= 0 && s->ratv >= 0;
    Vec H(dim + 1, 0.0);
    zq_snode* row = s->node0;
    for (size_t j = 0; j < Nv.size(); ++j, row = row->vnext) {
        zq_snode* n = row;
        for (size_t i = 0; i < Nu.size(); ++i, n = n->unext) {
            double w = rat ? n->Pw[dim] : 1.0;
            double f = Nu[i] * Nv[j];
            for (int x = 0; x < dim; ++x)
                H[x] += f * n->Pw[x] * (plain ? w : 1.0);
            // For a polynomial surface this adds up the basis products, which sum to 1, so the
            // division below changes nothing.
            H[dim] += f * w;
        }
    }
    Vec P(dim);
    for (int x = 0; x < dim; ++x)
        P[x] = H[x] / H[dim];
    return P;
}

// The point of a power form at relative (s, r): homogeneous coefficients.
Vec power_point(const zq_surface* p, double s, double r)
{
    int dim = p->dim;
    // The sign of the flags is ignored: the coefficients are read as homogeneous for 1 as well as
    // for -1, unlike the control points in srf_basis_point.
    bool rat = p->ratu || p->ratv;
    Vec H(dim + 1, 0.0);
    zq_snode* row = p->node0;
    for (int l = 0; l <= p->mv; ++l, row = row->vnext) {
        zq_snode* n = row;
        for (int k = 0; k <= p->mu; ++k, n = n->unext) {
            // Node (k, l) holds the coefficient of s^k r^l. std::pow(0, 0) is 1, so the constant
            // term survives at s = 0 or r = 0.
            double f = std::pow(s, k) * std::pow(r, l);
            for (int x = 0; x < dim; ++x)
                H[x] += f * n->Pw[x];
            // A polynomial form has no stored weight; its denominator is the constant 1,
            // contributed once by the (0, 0) term.
            H[dim] += f * (rat ? n->Pw[dim] : (k == 0 && l == 0 ? 1.0 : 0.0));
        }
    }
    Vec P(dim);
    for (int x = 0; x < dim; ++x)
        P[x] = H[x] / H[dim];
    return P;
}

// The tolerance is absolute for small values and relative for large ones. The size check comes
// first because the loop reads b by the indices of a.
void srf_basis_expect_near(const Vec& a, const Vec& b, double tol)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tol * (1.0 + std::fabs(b[i]))) << "coordinate " << i;
}

// Makes the span holding column i, row j current.
void set_span(zq_surface* s, int i, int j)
{
    // The current node is the lower corner of the span: (1, 1) on u knots 0, 0.2, 0.45 and v knots
    // 0, 0.3, 0.8 selects [0.2, 0.45] x [0.3, 0.8].
    s->node = s->node0;
    for (int k = 0; k < i; ++k)
        s->node = s->node->unext;
    for (int k = 0; k < j; ++k)
        s->node = s->node->vnext;
}

TEST_F(ZqSrfBasis, SpanPatchMatchesSurfaceOnItsSpan)
{
    std::mt19937 rng(7);
    for (int rat : {0, 1, -1}) {
        SCOPED_TRACE(rat);
        zq_surface* s = srf_basis_random_srf(rng, 3, 3, 2, {0.2, 0.45, 0.7}, {0.3, 0.8}, rat);
        set_span(s, 1, 1);
        // A value the call would not return, so the check for 0 shows that err was written.
        int err = -5;
        zq_surface* p = zq_srf_sp_to_Bez(s, NULL, &err);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(p->ratu, rat);
        EXPECT_EQ(p->ratv, rat);
        EXPECT_DOUBLE_EQ(zq_srf_u0(p), 0.2);
        EXPECT_DOUBLE_EQ(zq_srf_u1(p), 0.45);
        EXPECT_DOUBLE_EQ(zq_srf_v0(p), 0.3);
        EXPECT_DOUBLE_EQ(zq_srf_v1(p), 0.8);
        for (double a : {0.0, 0.3, 1.0})
            for (double b : {0.0, 0.6, 1.0}) {
                // a and b are relative positions in the span; a = 0.3 gives u = 0.2 + 0.3 * 0.25 =
                // 0.275. The values 0 and 1 test the span's borders, where the patch must meet its
                // neighbours.
                double u = 0.2 + a * 0.25, v = 0.3 + b * 0.5;
                srf_basis_expect_near(srf_basis_point(p, u, v), srf_basis_point(s, u, v), 1e-12);
            }
        // The same into a given patch.
        zq_surface* q = zq_bld_srf_Bez(3, 0, 3, 2, rat, rat, 0, 0);
        EXPECT_EQ(zq_srf_sp_to_Bez(s, q, &err), q);
        srf_basis_expect_near(srf_basis_point(q, 0.3, 0.5), srf_basis_point(s, 0.3, 0.5), 1e-12);
        zq_db_srf(&q);
        zq_db_srf(&p);
        zq_db_srf(&s);
    }
}

// Poles are inherited only where the span touches that end of the surface: 1 marks the start, 2
// the far end and 3 both. The flags are set by hand, without collapsing control points, so the
// test covers how they are passed on and not the geometry.
TEST_F(ZqSrfBasis, SpanPatchPolesAndRefusals)
{
    std::mt19937 rng(3);
    zq_surface* s = srf_basis_random_srf(rng, 3, 3, 3, {0.3, 0.6}, {}, 0);
    s->poleu = 1;
    s->polev = 3;
    int err = 0;
    for (int i = 0; i < 3; ++i) {
        set_span(s, i, 0);
        zq_surface* p = zq_srf_sp_to_Bez(s, NULL, &err);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->poleu, i == 0 ? 1 : 0) << i;
        EXPECT_EQ(p->polev, 3) << "one v span keeps both poles";
        zq_db_srf(&p);
    }
    // With the pole at the far end, the last of the three u spans is the one that keeps it.
    s->poleu = 2;
    set_span(s, 2, 0);
    zq_surface* p = zq_srf_sp_to_Bez(s, NULL, &err);
    EXPECT_EQ(p->poleu, 2);
    zq_db_srf(&p);

    // A patch of other degrees does not fit; a given patch never grows.
    zq_surface* wrong = zq_bld_srf_Bez(3, 0, 2, 3, 0, 0, 0, 0);
    EXPECT_EQ(zq_srf_sp_to_Bez(s, wrong, &err), nullptr);
    EXPECT_EQ(err, 3);
    zq_db_srf(&wrong);
    // Nor does a polynomial patch for a rational surface: its points are
    // one double short.
    zq_surface* rs = srf_basis_random_srf(rng, 3, 3, 3, {0.3, 0.6}, {}, 1);
    zq_surface* poly = zq_bld_srf_Bez(3, 0, 3, 3, 0, 0, 0, 0);
    EXPECT_EQ(zq_srf_sp_to_Bez(rs, poly, &err), nullptr);
    EXPECT_EQ(err, 3);
    zq_db_srf(&poly);
    zq_db_srf(&rs);
    // An invalid dimension reports 1, apart from the 3 for a patch that does not fit. The true
    // value is put back before the surface is used and freed again.
    s->dim = 0;
    EXPECT_EQ(zq_srf_sp_to_Bez(s, NULL, &err), nullptr);
    EXPECT_EQ(err, 1);
    s->dim = 3;
    EXPECT_EQ(zq_srf_sp_to_Bez(NULL, NULL, &err), nullptr);
    zq_db_srf(&s);
}

TEST_F(ZqSrfBasis, EmptySpanGivesNothing)
{
    std::mt19937 rng(5);
    zq_surface* s = srf_basis_random_srf(rng, 2, 2, 2, {0.5, 0.5}, {}, 0);
    // The second and third columns share their knot: span 1 is empty.
    zq_snode* c2 = s->node0->unext->unext;
    // Both columns already hold 0.5, but in separate places. Pointing column 2 at the value of
    // column 1 gives the layout in which equal neighbouring knots share one value.
    for (zq_snode* n = c2; n; n = n->vnext)
        n->u = s->node0->unext->u;
    set_span(s, 1, 0);
    int err = 9;
    EXPECT_EQ(zq_srf_sp_to_Bez(s, NULL, &err), nullptr);
    // An empty span is no error: the result is NULL while err is reset from 9 to 0. A caller has
    // to tell this case from a refusal by err.
    EXPECT_EQ(err, 0);
    // Put the pointer back so that the value is freed once.
    for (zq_snode* n = c2; n; n = n->vnext)
        n->u = nullptr;
    zq_db_srf(&s);
}

// Changing the storage may alter the numbers in the nodes but not the surface. The tolerance can
// be as tight as 1e-14 because the switch only multiplies or divides by the weight.
TEST_F(ZqSrfBasis, StorageSwitchesKeepTheSurface)
{
    std::mt19937 rng(11);
    zq_surface* s = srf_basis_random_srf(rng, 3, 2, 3, {0.4}, {0.5}, 1);
    Vec before = srf_basis_point(s, 0.3, 0.7);
    zq_srf_to_hom(s);
    EXPECT_EQ(s->ratu, -1);
    srf_basis_expect_near(srf_basis_point(s, 0.3, 0.7), before, 1e-14);
    zq_srf_to_real(s);
    EXPECT_EQ(s->ratu, 1);
    srf_basis_expect_near(srf_basis_point(s, 0.3, 0.7), before, 1e-14);
    // The return value tells whether anything was converted: 0 here, as the surface is already
    // rational, and 1 for the polynomial one below.
    EXPECT_EQ(zq_srf_to_rat(s), 0);
    zq_db_srf(&s);

    zq_surface* poly = srf_basis_random_srf(rng, 3, 2, 2, {}, {}, 0);
    Vec p = srf_basis_point(poly, 0.25, 0.5);
    EXPECT_EQ(zq_srf_to_rat(poly), 1);
    EXPECT_EQ(poly->ratu, 1);
    EXPECT_EQ(poly->ratv, 1);
    // Pw[3] follows the three coordinates; the new weights are 1, which leaves the surface
    // unchanged.
    EXPECT_EQ(poly->noden->Pw[3], 1.0);
    srf_basis_expect_near(srf_basis_point(poly, 0.25, 0.5), p, 1e-14);
    zq_db_srf(&poly);
}

TEST_F(ZqSrfBasis, PowerFormRoundTripAndFlags)
{
    std::mt19937 rng(13);
    for (int rat : {0, 1, -1}) {
        SCOPED_TRACE(rat);
        zq_surface* s = srf_basis_random_srf(rng, 3, 3, 2, {}, {}, rat);
        *s->noden->u = 2.0;  // domain [0, 2] x [0, 1]
        int err = 0;
        zq_surface* p = zq_bld_srf_Bez(3, ZQ_BEZIER01, 3, 2, rat, rat, 0, 0);
        ASSERT_EQ(zq_srf_sp_to_Bez(s, p, &err), p);
        // Set once more after the fill, so that the conversion starts from the unit-square type
        // whatever type the fill left behind.
        p->stype = ZQ_BEZIER01;
        ASSERT_EQ(zq_srf_Bez_to_pow(p), p);
        EXPECT_EQ(p->stype, ZQ_POWER01);
        EXPECT_EQ(p->ratu, rat) << "power forms keep the flags";
        // Power forms are read at relative parameters. The u domain has length 2, so a = 0.4
        // belongs to u = 0.8, while in v both scales agree.
        for (double a : {0.0, 0.4, 1.0})
            for (double b : {0.1, 0.9})
                srf_basis_expect_near(power_point(p, a, b), srf_basis_point(s, 2.0 * a, b), 1e-12);
        // The kernel's power evaluation reads the coefficients the same way.
        double S[3];
        // The node's fifth member points to S and the rest are NULL; the evaluated point comes
        // back through it.
        zq_snode n = {NULL, NULL, NULL, NULL, S, NULL, NULL};
        ASSERT_EQ(zq_eval_bipow(0.4, 0.9, 0, 0, p, &n), 0);
        srf_basis_expect_near(Vec(S, S + 3), srf_basis_point(s, 0.8, 0.9), 1e-12);
        EXPECT_EQ(zq_srf_pow_to_Bez(p), ZQ_BEZIER);
        EXPECT_EQ(p->stype, ZQ_BEZIER);
        // Back in Bernstein form the data are homogeneous and say so.
        EXPECT_EQ(p->ratu, rat == 0 ? 0 : -1);
        EXPECT_EQ(p->ratv, rat == 0 ? 0 : -1);
        srf_basis_expect_near(srf_basis_point(p, 0.8, 0.9), srf_basis_point(s, 0.8, 0.9), 1e-12);
        zq_db_srf(&p);
        zq_db_srf(&s);
    }
    EXPECT_EQ(zq_srf_Bez_to_pow(NULL), nullptr);
    EXPECT_EQ(zq_srf_pow_to_Bez(NULL), 0);
}

// A record starts with one form and derives others on request, storing them in itself. Getting the
// plain Bezier form from the power form passes through the homogeneous one, so both are filled by
// a single call.
TEST_F(ZqSrfBasis, FormsRecordDerivesMissingForms)
{
    std::mt19937 rng(17);
    zq_surface* s = srf_basis_random_srf(rng, 3, 2, 2, {}, {}, 1);
    zq_surface* pow = zq_bld_srf_Bez(3, 0, 2, 2, 1, 1, 0, 0);
    int err = 0;
    zq_srf_sp_to_Bez(s, pow, &err);
    zq_srf_Bez_to_pow(pow);
    ASSERT_EQ(pow->ratu, 1);
    zq_biply forms = {NULL, NULL, pow, NULL, 0};
    zq_surface* bez = zq_Bez_biply(&forms);
    ASSERT_NE(bez, nullptr);
    ASSERT_NE(forms.Bezh, nullptr);
    // The source carries 1 and the derived form must carry -1, so the flag has to describe the new
    // storage and cannot be copied.
    EXPECT_EQ(forms.Bezh->ratu, -1);
    EXPECT_EQ(bez->ratu, 1);
    EXPECT_EQ(bez->stype, ZQ_BEZIER);
    srf_basis_expect_near(srf_basis_point(bez, 0.3, 0.6), srf_basis_point(s, 0.3, 0.6), 1e-12);
    srf_basis_expect_near(srf_basis_point(forms.Bezh, 0.3, 0.6), srf_basis_point(s, 0.3, 0.6), 1e-12);
    // Forms already present are handed back as they are, by the same pointer.
    EXPECT_EQ(zq_Bezh_biply(&forms), forms.Bezh);
    EXPECT_EQ(zq_pow_biply(&forms), pow);
    // Derived forms belong to the record's owner. The local bez is not freed separately, because
    // forms.Bez refers to that patch.
    zq_db_srf(&forms.Bez);
    zq_db_srf(&forms.Bezh);
    zq_db_srf(&forms.pow);

    // From a plain Bezier form alone: the homogeneous form, then the power.
    zq_surface* b = zq_bld_srf_Bez(3, 0, 2, 2, 1, 1, 0, 0);
    zq_srf_sp_to_Bez(s, b, &err);
    zq_biply only = {b, NULL, NULL, NULL, 0};
    zq_surface* p = zq_pow_biply(&only);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(only.Bezh->ratu, -1);
    srf_basis_expect_near(power_point(p, 0.3, 0.6), srf_basis_point(s, 0.3, 0.6), 1e-12);
    zq_db_srf(&only.pow);
    zq_db_srf(&only.Bezh);
    zq_db_srf(&only.Bez);
    // With no form to start from, the result is NULL.
    zq_biply none = {NULL, NULL, NULL, NULL, 0};
    EXPECT_EQ(zq_Bez_biply(&none), nullptr);
    EXPECT_EQ(zq_pow_biply(&none), nullptr);
    zq_db_srf(&s);
}

// Every sampled point of the patch over the node's rectangle lies on the
// node's cake.
void expect_bounds(const zq_sp2_node* node, const zq_surface* patch)
{
    // Node rectangles are used directly as patch parameters, so the patch must have the domain [0,
    // 1] x [0, 1] of the root. The samples include the rectangle's borders and corners.
    for (double a : {0.0, 0.25, 0.5, 0.75, 1.0})
        for (double b : {0.0, 0.3, 0.7, 1.0}) {
            Vec P =
                srf_basis_point(patch, node->umin + a * (node->umax - node->umin), node->vmin + b * (node->vmax - node->vmin));
            EXPECT_TRUE(zq_q_pt_on_cake(node->cake, P.data(), 1e-9)) << a << " " << b;
        }
}

// Follows a tree through its life: built and cached by the record, split twice, then freed with
// one subtree held back.
TEST_F(ZqSrfBasis, SubPatchTreeSplitsAndFrees)
{
    std::mt19937 rng(19);
    for (int rat : {0, 1}) {
        SCOPED_TRACE(rat);
        zq_surface* bez = srf_basis_random_srf(rng, 3, 3, 2, {}, {}, rat);
        // The last member, 2, becomes the root's hold count, and the tree stays in the record for
        // the next call.
        zq_biply forms = {bez, NULL, NULL, NULL, 2};
        int err = 0;
        zq_sp2_node* root = zq_tree_biply(&forms, &err);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(root->hold, 2);
        EXPECT_EQ(zq_tree_biply(&forms, &err), root) << "cached";
        expect_bounds(root, bez);
        ASSERT_EQ(zq_sp2_spl(root, bez), 0);
        // Children run counterclockwise from the lower left quarter. The halves are exact in
        // binary, so the limits can be compared with EXPECT_EQ.
        const double rect[4][4] = {{0, 0.5, 0, 0.5}, {0.5, 1, 0, 0.5}, {0.5, 1, 0.5, 1}, {0, 0.5, 0.5, 1}};
        for (int k = 0; k < 4; ++k) {
            zq_sp2_node* c = root->child[k];
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->parent, root);
            EXPECT_EQ(c->umin, rect[k][0]);
            EXPECT_EQ(c->umax, rect[k][1]);
            EXPECT_EQ(c->vmin, rect[k][2]);
            EXPECT_EQ(c->vmax, rect[k][3]);
            expect_bounds(c, bez);
        }
        // A grandchild cut out of the whole patch.
        zq_sp2_node* c3 = root->child[2];
        // The split takes the whole patch and not a piece of it; the node's own rectangle says
        // which part to cut. Child 2 is [0.5, 1] x [0.5, 1].
        ASSERT_EQ(zq_sp2_spl(c3, bez), 0);
        expect_bounds(c3->child[0], bez);
        zq_sp2_node* kept = root->child[2];

        // A held root stays; released, it goes, leaving a held child as a
        // root of its own.
        zq_db_sp2_tr(&root);
        EXPECT_NE(root, nullptr);
        // The counts are set by hand to reach the mixed case: a free root above a held child that
        // has children of its own.
        root->hold = 0;
        kept->hold = 1;
        zq_db_sp2_tr(&root);
        EXPECT_EQ(root, nullptr);
        // The link to the freed parent must be cleared, or the surviving subtree would point to
        // released memory.
        EXPECT_EQ(kept->parent, nullptr);
        ASSERT_NE(kept->child[0], nullptr);
        EXPECT_EQ(kept->child[0]->parent, kept);
        kept->hold = 0;
        zq_db_sp2_tr(&kept);
        EXPECT_EQ(kept, nullptr);
        zq_db_srf(&bez);
    }
    // Without a parent, the node starts on the unit range.
    zq_sp2_node* unit = zq_sub_pat_init(NULL);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->umax, 1.0);
    zq_db_sp2_tr(&unit);
}

// With 0 as the record's last member the tree is not stored, so the caller owns the root and must
// free it.
TEST_F(ZqSrfBasis, TreeHandedOutWhenNotKept)
{
    std::mt19937 rng(23);
    zq_surface* bez = srf_basis_random_srf(rng, 3, 2, 2, {}, {}, 0);
    zq_biply forms = {bez, NULL, NULL, NULL, 0};
    int err = 0;
    zq_sp2_node* root = zq_tree_biply(&forms, &err);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->hold, 0);
    EXPECT_EQ(forms.tree, nullptr);
    zq_db_sp2_tr(&root);
    // A patch the cake cannot bound gives no tree and an error.
    zq_surface* flat = srf_basis_random_srf(rng, 2, 2, 2, {}, {}, 0);
    zq_biply bad = {flat, NULL, NULL, NULL, 1};
    EXPECT_EQ(zq_tree_biply(&bad, &err), nullptr);
    EXPECT_NE(err, 0);
    EXPECT_EQ(bad.tree, nullptr);
    zq_db_srf(&flat);
    zq_db_srf(&bez);
}

}  // namespace
