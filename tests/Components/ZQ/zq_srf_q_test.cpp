/*
 * Checks copying a surface, splitting a one-span patch in two, and the shape queries for bi-Bezier
 * form, flatness, parallelograms, collapsed edges and singular points. The nets come from
 * srf_q_make_srf, which takes a function of column and row, and split halves are compared with the
 * original through srf_q_patch_point, a Bernstein sum worked out apart from the kernel. A positive
 * rational flag means plain coordinates beside a weight, and a negative one means coordinates
 * already multiplied by it. Edges are numbered 0 for the v start, 1 for the u end, 2 for the v end
 * and 3 for the u start.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_q.h"

#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {

using ZqSrfQ = ZqTest;

// Both ranges need a non-zero width, because srf_q_patch_point divides by it.
struct domain {
    double u0, u1, v0, v1;
};

// Above degree 1 the knot vector starts before node0, so walks that must see the repeated leading
// knots begin at the node returned here.
zq_snode* srf_q_corner(zq_snode* n)
{
    while (n->uprev)
        n = n->uprev;
    while (n->vprev)
        n = n->vprev;
    return n;
}

// A surface with clamped simple knots spread over the domain; control
// point (i, j) (column i, row j) written by f.
zq_surface* srf_q_make_srf(int dim, int mu, int mv, int nu, int nv, int ratu, int ratv, domain d,
                     const std::function<void(int, int, double*)>& f, int stype = 0)
{
    zq_surface* s = zq_bld_srf(dim, stype, mu, mv, nu, nv, ratu, ratv, 0, 0);
    if (!s || zq_set_srf_sim_knu(s) || zq_set_srf_sim_knv(s))
        return nullptr;
    // Clamped ends repeat a knot and the nodes may share its storage, so each address is rescaled
    // once. On the domain -1 to 1 with two spans the knot 2 becomes 1; a second pass would turn
    // that into 0.
    std::set<double*> seen;
    for (zq_snode* n = srf_q_corner(s->node0); n; n = n->unext)
        if (seen.insert(n->u).second)
            *n->u = d.u0 + (d.u1 - d.u0) * *n->u / nu;
    for (zq_snode* n = srf_q_corner(s->node0); n; n = n->vnext)
        if (seen.insert(n->v).second)
            *n->v = d.v0 + (d.v1 - d.v0) * *n->v / nv;
    int i = 0;
    // Control points start at node0, not at the knot corner, so i and j count from there.
    for (zq_snode* col = s->node0; col; col = col->unext, ++i) {
        int j = 0;
        for (zq_snode* n = col; n; n = n->vnext, ++j)
            f(i, j, n->Pw);
    }
    return s;
}

// A bicubic 3-D patch of varied control points; w(i, j) the weights when
// rational, stored as the flag says.
zq_surface* srf_q_make_patch(domain d, int rat = 0, int stype = 0)
{
    return srf_q_make_srf(
        3, 3, 3, 1, 1, rat, rat, d,
        [rat](int i, int j, double* P) {
            P[0] = i + 0.1 * j * j;
            P[1] = j - 0.2 * i;
            P[2] = sin(1.0 + i + 2.0 * j);
            if (rat) {
                // The weights are 1, 1.3 or 1.6: positive, and uneven enough that treating them as
                // equal would move the surface.
                const double w = 1.0 + 0.3 * ((i + 2 * j) % 3);
                P[3] = w;
                if (rat < 0)
                    for (int k = 0; k < 3; ++k)
                        P[k] *= w;
            }
        },
        stype);
}

double srf_q_bernstein(int m, int i, double t)
{
    // Builds the binomial coefficient factor by factor: for m = 3 and i = 2 it goes 1, 3, 3. At t
    // = 0 or 1 the factor pow(0, 0) is 1, so the end points come out exactly.
    double c = 1.0;
    for (int k = 0; k < i; ++k)
        c = c * (m - k) / (k + 1);
    return c * pow(t, i) * pow(1.0 - t, m - i);
}

// The point of a one-span clamped patch at (u, v), straight from the
// Bernstein form of its net (a = (u - u0)/(u1 - u0) unless BEZIER01).
void srf_q_patch_point(const zq_surface* s, double u, double v, double* out)
{
    const double a = (u - zq_srf_u0(s)) / (zq_srf_u1(s) - zq_srf_u0(s));
    const double b = (v - zq_srf_v0(s)) / (zq_srf_v1(s) - zq_srf_v0(s));
    const bool rat = s->ratu || s->ratv;
    double acc[4] = {0, 0, 0, 0};
    int i = 0;
    for (zq_snode* col = s->node0; col; col = col->unext, ++i) {
        int j = 0;
        for (zq_snode* n = col; n; n = n->vnext, ++j) {
            const double B = srf_q_bernstein(s->mu, i, a) * srf_q_bernstein(s->mv, j, b);
            // The denominator always sums the weights, but the coordinates are scaled by w just
            // for a positive flag, since with a negative one they hold that factor already. A
            // polynomial patch uses 1 for both, and its denominator is the sum of the Bernstein
            // products, which is 1.
            const double w = rat ? n->Pw[3] : 1.0;
            const double scale = s->ratu > 0 || s->ratv > 0 ? w : 1.0;
            for (int k = 0; k < 3; ++k)
                acc[k] += B * scale * n->Pw[k];
            acc[3] += B * w;
        }
    }
    for (int k = 0; k < 3; ++k)
        out[k] = acc[k] / acc[3];
}

// Takes as many doubles per point as zq_srf_ncoord reports, so comparing two results covers the
// weights of a rational net too.
std::vector<double> points_of(const zq_surface* s)
{
    std::vector<double> out;
    for (zq_snode* col = s->node0; col; col = col->unext)
        for (zq_snode* n = col; n; n = n->vnext)
            out.insert(out.end(), n->Pw, n->Pw + zq_srf_ncoord(s));
    return out;
}

// Knot values along the corner row and column, and how many distinct
// values they share.
std::vector<double> srf_q_knots_of(const zq_surface* s, int* distinct = nullptr)
{
    std::vector<double> out;
    std::set<const double*> seen;
    for (zq_snode* n = srf_q_corner(s->node0); n; n = n->unext)
        out.push_back(*n->u), seen.insert(n->u);
    for (zq_snode* n = srf_q_corner(s->node0); n; n = n->vnext)
        out.push_back(*n->v), seen.insert(n->v);
    // The set holds addresses, so two equal knots stored in separate doubles count as two. That is
    // how a test sees whether sharing was kept.
    if (distinct)
        *distinct = (int)seen.size();
    return out;
}

// Steps i columns and j rows on from node0. Both indices must lie within the net, as the links are
// followed without a check.
zq_snode* srf_q_node_at(zq_surface* s, int i, int j)
{
    zq_snode* n = s->node0;
    for (; i > 0; --i)
        n = n->unext;
    for (; j > 0; --j)
        n = n->vnext;
    return n;
}

TEST_F(ZqSrfQ, CopyReproducesKnotsPointsPolesAndBox)
{
    const domain d = {0.0, 2.0, -1.0, 1.0};
    zq_surface* one = srf_q_make_patch(d, -1);
    zq_surface* many =
        srf_q_make_srf(3, 2, 3, 3, 2, 0, 0, d, [](int i, int j, double* P) { P[0] = i, P[1] = j, P[2] = i * j; });
    ASSERT_TRUE(one && many);
    for (zq_surface* src : {one, many}) {
        // Set by hand to show that the mark is copied as it stands, whatever the shape of the net.
        src->poleu = 2;
        zq_set_box_srf(src);
        zq_surface* copy = zq_srf_copy(src, nullptr);
        ASSERT_NE(copy, nullptr);
        int shared_src = 0, shared_copy = 0;
        EXPECT_EQ(srf_q_knots_of(copy, &shared_copy), srf_q_knots_of(src, &shared_src));
        EXPECT_EQ(shared_copy, shared_src);
        EXPECT_EQ(points_of(copy), points_of(src));
        EXPECT_EQ(copy->poleu, 2);
        EXPECT_EQ(copy->ratu, src->ratu);
        ASSERT_TRUE(zq_q_box_valid(copy->box));
        // Equal contents are not enough: the copy needs a box of its own, because the two surfaces
        // are released separately.
        EXPECT_NE(copy->box, src->box);
        EXPECT_EQ(copy->box->max[2], src->box->max[2]);
        EXPECT_EQ(zq_compare((zq_ob*)copy, (zq_ob*)src), 0);
        zq_db_srf(&copy);
    }
    zq_db_srf(&one);
    zq_db_srf(&many);
}

TEST_F(ZqSrfQ, CopyIntoGivenSurfaceKeepsItsSharingAndRefusesOtherShapes)
{
    zq_surface* src = srf_q_make_srf(3, 2, 2, 2, 2, 0, 0, {0, 4, 0, 1},
                               [](int i, int j, double* P) { P[0] = i, P[1] = j, P[2] = 0.5 * i; });
    zq_surface* dst = srf_q_make_srf(3, 2, 2, 2, 2, 0, 0, {0, 1, 0, 1}, [](int, int, double* P) { P[0] = P[1] = P[2] = 0; });
    ASSERT_TRUE(src && dst);
    int before = 0, after = 0;
    srf_q_knots_of(dst, &before);
    // Copying into an existing surface must write the new values through its present knot storage,
    // so this address has to stay the same afterwards.
    double* u_ptr = dst->node0->u;
    EXPECT_EQ(zq_srf_copy(src, dst), dst);
    EXPECT_EQ(dst->node0->u, u_ptr);
    EXPECT_EQ(srf_q_knots_of(dst, &after), srf_q_knots_of(src));
    EXPECT_EQ(after, before);
    EXPECT_EQ(points_of(dst), points_of(src));
    EXPECT_EQ(zq_compare((zq_ob*)dst, (zq_ob*)src), 0);
    // A rational source would write four doubles into three-double points.
    zq_surface* wide =
        srf_q_make_srf(3, 2, 2, 2, 2, 1, 1, {0, 1, 0, 1}, [](int, int, double* P) { P[0] = P[1] = P[2] = 0, P[3] = 1; });
    zq_surface* coarse =
        srf_q_make_srf(3, 2, 2, 1, 2, 0, 0, {0, 1, 0, 1}, [](int, int, double* P) { P[0] = P[1] = P[2] = 0; });
    EXPECT_EQ(zq_srf_copy(wide, dst), nullptr);
    // Refused because the source has two spans in u and this target has one, so their nets differ
    // in size.
    EXPECT_EQ(zq_srf_copy(src, coarse), nullptr);
    EXPECT_EQ(zq_srf_copy(nullptr, dst), nullptr);
    for (zq_surface* s : {src, dst, wide, coarse})
        zq_db_srf(&s);
}

struct split_case {
    const char* name;
    int rat;
    bool in_u;
    // An actual parameter value rather than a fraction; it must fall inside the domain of the
    // split direction, 0 to 2 for u and 0 to 1 for v.
    double t;
};

TEST_F(ZqSrfQ, SplitHalvesTraceTheOriginal)
{
    const split_case cases[] = {{"u polynomial", 0, true, 0.5},
                                {"v polynomial", 0, false, 0.25},
                                {"u homogeneous", -1, true, 1.5},
                                {"u plain rational", 1, true, 0.5},
                                {"v plain rational", 1, false, 0.7}};
    for (const split_case& c : cases) {
        SCOPED_TRACE(c.name);
        const domain d = {0.0, 2.0, 0.0, 1.0};
        // The split cuts patch in place, so a second identical surface is kept whole as the
        // reference, and a third of the same shape receives the lower part.
        zq_surface* patch = srf_q_make_patch(d, c.rat);
        zq_surface* whole = srf_q_make_patch(d, c.rat);
        zq_surface* out = srf_q_make_patch(d, c.rat);
        ASSERT_TRUE(patch && whole && out);
        (c.in_u ? zq_Bezs_spl_u : zq_Bezs_spl_v)(patch, c.t, out);
        const double s = c.t;
        EXPECT_EQ(c.in_u ? zq_srf_u1(out) : zq_srf_v1(out), s);
        EXPECT_EQ(c.in_u ? zq_srf_u0(patch) : zq_srf_v0(patch), s);
        EXPECT_EQ(c.in_u ? zq_srf_u0(out) : zq_srf_v0(out), c.in_u ? d.u0 : d.v0);
        // The direction that is not split keeps its full range in the output.
        EXPECT_EQ(c.in_u ? zq_srf_v1(out) : zq_srf_u1(out), c.in_u ? d.v1 : d.u1);
        for (double f : {0.0, 0.3, 1.0})
            for (double g : {0.0, 0.6, 1.0}) {
                const double lo = c.in_u ? d.u0 : d.v0, hi = c.in_u ? d.u1 : d.v1;
                // Maps a fraction of each half to a parameter of the original: for t = 1.5 on 0 to
                // 2, f = 0.3 gives 0.45 below the cut and 1.65 above it. The values 0 and 1 for f
                // bring in the cut itself from both sides.
                const double p_before = lo + (s - lo) * f, p_after = s + (hi - s) * f;
                const double q = c.in_u ? d.v0 + (d.v1 - d.v0) * g : d.u0 + (d.u1 - d.u0) * g;
                double A[3], B[3], C[3], D[3];
                srf_q_patch_point(out, c.in_u ? p_before : q, c.in_u ? q : p_before, A);
                srf_q_patch_point(whole, c.in_u ? p_before : q, c.in_u ? q : p_before, B);
                srf_q_patch_point(patch, c.in_u ? p_after : q, c.in_u ? q : p_after, C);
                srf_q_patch_point(whole, c.in_u ? p_after : q, c.in_u ? q : p_after, D);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(A[k], B[k], 1e-12);
                    EXPECT_NEAR(C[k], D[k], 1e-12);
                }
            }
        for (zq_surface* x : {patch, whole, out})
            zq_db_srf(&x);
    }
}

TEST_F(ZqSrfQ, SplitOfRelativePatchMovesKnotsAFractionOfTheWay)
{
    const domain d = {0.0, 2.0, 0.0, 1.0};
    zq_surface* patch = srf_q_make_patch(d, 0, ZQ_BEZIER01);
    zq_surface* whole = srf_q_make_patch(d, 0, ZQ_BEZIER01);
    zq_surface* out = srf_q_make_patch(d);
    ASSERT_TRUE(patch && whole && out);
    // For this type the parameter is relative: 0.25 of the way from 0 to 2 puts the cut at 0.5.
    zq_Bezs_spl_u(patch, 0.25, out);
    EXPECT_EQ(zq_srf_u1(out), 0.5);
    EXPECT_EQ(zq_srf_u0(patch), 0.5);
    double A[3], B[3];
    srf_q_patch_point(out, 0.5, 0.4, A);
    srf_q_patch_point(whole, 0.5, 0.4, B);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(A[k], B[k], 1e-12);
    for (zq_surface* x : {patch, whole, out})
        zq_db_srf(&x);
}

TEST_F(ZqSrfQ, SplitIgnoresAnOutputOfAnotherShape)
{
    zq_surface* patch = srf_q_make_patch({0, 1, 0, 1});
    zq_surface* small =
        srf_q_make_srf(3, 1, 1, 1, 1, 0, 0, {0, 1, 0, 1}, [](int, int, double* P) { P[0] = P[1] = P[2] = 0; });
    ASSERT_TRUE(patch && small);
    const std::vector<double> before = points_of(small);
    // The bicubic halves do not fit a bilinear output. The split must then leave both surfaces
    // alone, which the checks on the points and on the u start confirm.
    zq_Bezs_spl_u(patch, 0.5, small);
    zq_Bezs_spl_v(patch, 0.5, small);
    zq_Bezs_spl_u(nullptr, 0.5, small);
    EXPECT_EQ(points_of(small), before);
    EXPECT_EQ(zq_srf_u0(patch), 0.0);
    zq_db_srf(&patch);
    zq_db_srf(&small);
}

TEST_F(ZqSrfQ, BiBezierOnlyForOneClampedNonPowerSpan)
{
    zq_surface* patch = srf_q_make_patch({0, 1, 0, 1});
    zq_surface* two = srf_q_make_srf(3, 2, 2, 2, 1, 0, 0, {0, 1, 0, 1}, [](int, int, double* P) { P[0] = P[1] = P[2] = 0; });
    ASSERT_TRUE(patch && two);
    EXPECT_EQ(zq_q_biBez(patch), 1);
    EXPECT_EQ(zq_q_biBez(two), 0);
    EXPECT_EQ(zq_q_biBez(nullptr), 0);
    // The power types are turned down although the knots have not changed, while the relative
    // Bezier type below is accepted.
    patch->stype = ZQ_POWER;
    EXPECT_EQ(zq_q_biBez(patch), 0);
    patch->stype = ZQ_POWER01;
    EXPECT_EQ(zq_q_biBez(patch), 0);
    patch->stype = ZQ_BEZIER01;
    EXPECT_EQ(zq_q_biBez(patch), 1);
    // Unclamped at u1: the node right of noden gets a value of its own.
    patch->stype = 0;
    zq_snode* right = patch->noden->unext;
    double* shared = right->u;
    double own = 5.0;
    right->u = &own;
    EXPECT_EQ(zq_q_biBez(patch), 0);
    // The replacement is a local variable, so the surface's own storage has to be back in place
    // before the surface is released.
    right->u = shared;
    zq_db_srf(&patch);
    zq_db_srf(&two);
}

TEST_F(ZqSrfQ, PlanarityAgainstTheMiddleTangentPlane)
{
    // The points i * (1, 0, 0.5) + j * (0.3, 1, 0), raised by 1 in z, lie in one plane whatever
    // their weights. The bump lifts just the middle point of the 3 by 3 net.
    auto plane = [](double bump, int rat) {
        return srf_q_make_srf(3, 2, 2, 1, 1, rat, rat, {0, 1, 0, 1}, [bump, rat](int i, int j, double* P) {
            const double w = rat ? 2.0 + i : 1.0;
            P[0] = i + 0.3 * j;
            P[1] = j;
            P[2] = 1.0 + 0.5 * i + (i == 1 && j == 1 ? bump : 0.0);
            for (int k = 0; rat < 0 && k < 3; ++k)
                P[k] *= w;
            if (rat)
                P[3] = w;
        });
    };
    double P[3], N[3];
    zq_surface* flat = plane(0.0, 0);
    zq_surface* bumped = plane(0.1, 0);
    // Homogeneous points must be divided by their weight first.
    zq_surface* hom = plane(0.0, -1);
    ASSERT_TRUE(flat && bumped && hom);
    EXPECT_EQ(zq_q_srf_plnr(flat, 1e-9, P, N), 1);
    // Normal of the plane through (1, 0, 0.5) and (0.3, 1, 0): (-0.5, 0.15, 1).
    EXPECT_NEAR(fabs(N[2]), 1.0 / sqrt(1.2725), 1e-12);
    // The middle point has the coefficient 0.5 * 0.5 = 0.25 at the patch centre, so a bump of 0.1
    // raises the tangent plane there by 0.025. The middle point then stands 0.075 above it in z,
    // too far for 0.01 and well within 0.2.
    EXPECT_EQ(zq_q_srf_plnr(bumped, 0.01, P, N), 0);
    EXPECT_EQ(zq_q_srf_plnr(bumped, 0.2, P, N), 1);
    EXPECT_EQ(zq_q_srf_plnr(hom, 1e-9, P, N), 1);
    EXPECT_EQ(zq_q_srf_plnr(nullptr, 1.0, P, N), 0);
    for (zq_surface* s : {flat, bumped, hom})
        zq_db_srf(&s);
}

TEST_F(ZqSrfQ, ParallelogramComparesOppositeSides)
{
    auto quad = [](double top_shift) {
        // The bottom side has length 1 and the top side 1 + top_shift, so a shift of 0.5 gives
        // sides of 1 and 1.5, a trapezoid.
        return srf_q_make_srf(3, 1, 1, 1, 1, 0, 0, {0, 1, 0, 1}, [top_shift](int i, int j, double* P) {
            P[0] = i * (j ? 1.0 + top_shift : 1.0) + 0.5 * j;
            P[1] = j;
            P[2] = 0;
        });
    };
    zq_surface* prll = quad(0.0);
    zq_surface* trap = quad(0.5);
    ASSERT_TRUE(prll && trap);
    EXPECT_EQ(zq_q_pln_prll(prll), 1);
    EXPECT_EQ(zq_q_pln_prll(trap), 0);
    EXPECT_EQ(zq_q_pln_prll(nullptr), 0);
    zq_db_srf(&prll);
    zq_db_srf(&trap);
}

// A quadratic patch whose top row collapses to one point, stored
// homogeneously with weights that differ along that row.
zq_surface* srf_q_dome(int rat)
{
    return srf_q_make_srf(3, 2, 2, 1, 1, rat, rat, {0, 1, 0, 1}, [rat](int i, int j, double* P) {
        // Weights 1, 2, 3 along a row make the stored top points (0, 0, 2, 1), (0, 0, 4, 2) and
        // (0, 0, 6, 3): different as stored, but one point after division by the weight.
        const double w = rat ? 1.0 + i : 1.0;
        P[0] = j == 2 ? 0.0 : i - 1.0;
        P[1] = j == 2 ? 0.0 : j - 1.0;
        P[2] = j;
        for (int k = 0; rat < 0 && k < 3; ++k)
            P[k] *= w;
        if (rat)
            P[3] = w;
    });
}

TEST_F(ZqSrfQ, CollapsedEdgeByPointsOrByPoleFlags)
{
    for (int rat : {0, -1}) {
        SCOPED_TRACE(rat);
        zq_surface* s = srf_q_dome(rat);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(zq_q_srf_sing(s, 2), 1);
        EXPECT_EQ(zq_q_srf_sing(s, 0), 0);
        EXPECT_EQ(zq_q_srf_sing(s, 1), 0);
        // Edge numbers outside 0 to 3 give 0 rather than an error.
        EXPECT_EQ(zq_q_srf_sing(s, 4), 0);
        EXPECT_EQ(zq_q_srf_sing(s, -1), 0);
        // Once a pole flag is set, the flags decide and the points are not consulted: edge 0 now
        // counts as collapsed although its points are apart, and edge 2 does not although its
        // points coincide.
        s->polev = 1;
        EXPECT_EQ(zq_q_srf_sing(s, 2), 0);
        EXPECT_EQ(zq_q_srf_sing(s, 0), 1);
        s->polev = 0;
        s->poleu = 3;
        EXPECT_EQ(zq_q_srf_sing(s, 1), 1);
        EXPECT_EQ(zq_q_srf_sing(s, 3), 1);
        EXPECT_EQ(zq_q_srf_sing(s, 2), 0);
        zq_db_srf(&s);
    }
    EXPECT_EQ(zq_q_srf_sing(nullptr, 0), 0);
}

TEST_F(ZqSrfQ, UnmarkedCoincidentEdgePoints)
{
    zq_surface* s = srf_q_dome(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(zq_q_srf_sing_e(s, 2), 1);
    EXPECT_EQ(zq_q_srf_sing_e(s, 0), 0);
    // Neighbouring points of this edge are 1 apart, so a tolerance of 1.5 makes them coincide,
    // although the two ends are 2 apart.
    EXPECT_EQ(zq_q_srf_sing_eps(s, 0, 1.5), 1);
    EXPECT_EQ(zq_q_srf_sing_e(s, 5), 0);
    // Marked collapsed: not a fault of the net.
    s->polev = 2;
    EXPECT_EQ(zq_q_srf_sing_e(s, 2), 0);
    // This marks the opposite edge, which does not excuse the coincident points on edge 2.
    s->polev = 1;
    EXPECT_EQ(zq_q_srf_sing_e(s, 2), 1);
    zq_db_srf(&s);

    zq_surface* hom = srf_q_dome(-1);
    ASSERT_NE(hom, nullptr);
    EXPECT_EQ(zq_q_srf_sing_e(hom, 2), 1);
    EXPECT_EQ(zq_q_srf_sing_e(hom, 3), 0);
    // A point with zero weight cannot be divided out. It sits on the u start, so edge 3, which
    // passed a moment ago, is now reported.
    srf_q_node_at(hom, 0, 1)->Pw[3] = 0.0;
    EXPECT_EQ(zq_q_srf_sing_e(hom, 3), 1);
    zq_db_srf(&hom);
    EXPECT_EQ(zq_q_srf_sing_e(nullptr, 0), 0);
}

TEST_F(ZqSrfQ, SingularPointFlagsPerEdge)
{
    zq_surface* s = srf_q_make_patch({0, 1, 2, 3});
    ASSERT_NE(s, nullptr);
    // The value 7 is none of the results, so it shows whether the call wrote to the array.
    int flags[4] = {7, 7, 7, 7};
    const double u0[2] = {0.0, 2.5};
    EXPECT_EQ(zq_q_srf_singular_pt(s, u0, flags), 0);
    EXPECT_EQ(flags[0], 7);  // nothing written without pole flags

    s->poleu = 1;
    EXPECT_EQ(zq_q_srf_singular_pt(s, u0, flags), 1);
    // The point has u = 0, the start of u, and poleu = 1 marks that edge, so flag 3 alone is set.
    EXPECT_EQ(std::vector<int>(flags, flags + 4), (std::vector<int>{0, 0, 0, 1}));
    s->formu = 1;  // closed in u: u0 and u1 are one edge
    EXPECT_EQ(zq_q_ob_singular_pt((zq_ob*)s, u0, flags), 1);
    EXPECT_EQ(std::vector<int>(flags, flags + 4), (std::vector<int>{0, 1, 0, 1}));

    s->formu = 0;
    s->poleu = 0;
    s->polev = 3;
    const double corner_pt[2] = {1.0, 3.0};
    // The corner lies on the u end as well, but just the v edges are marked, so flag 2 is the
    // single one set.
    EXPECT_EQ(zq_q_srf_singular_pt(s, corner_pt, flags), 1);
    EXPECT_EQ(std::vector<int>(flags, flags + 4), (std::vector<int>{0, 0, 1, 0}));
    const double inner[2] = {0.5, 2.5};
    EXPECT_EQ(zq_q_srf_singular_pt(s, inner, flags), 0);

    zq_spline* bs = zq_bld_bs(3, nullptr, nullptr, 0, 1, 1, 0, 0);
    // The general query accepts any object: a surface goes through to the surface test, while a
    // spline or null gives 0.
    EXPECT_EQ(zq_q_ob_singular_pt((zq_ob*)bs, corner_pt, flags), 0);
    EXPECT_EQ(zq_q_ob_singular_pt(nullptr, corner_pt, flags), 0);
    zq_db_bs(&bs);
    zq_db_srf(&s);
}

}  // namespace
