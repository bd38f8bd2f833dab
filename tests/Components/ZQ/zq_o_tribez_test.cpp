/*
 * Tests triangular Bezier patches against an independent Bernstein sum and its finite differences,
 * and against small cases worked by hand. make_patch and random_points supply the nets,
 * expect_evaluates_like_reference compares point and derivatives, and later tests cover iso lines,
 * the conversion from homogeneous to Euclidean values, boxes, copies, drawing, printing and
 * streams. The point order is shared by all of them: row k holds k + 1 points, starting with the
 * corner at u = v = 0. Rational points are stored multiplied by their weight, which comes last.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_o_bs.h"
#include "Components/ZQ/src/zq_o_tribez.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <random>
#include <vector>

namespace {

using ZqTriBez = ZqTest;

// A patch of the given degree, dimension and rationality with points
// (homogeneous when rational) from the list.
zq_tribez* make_patch(int degree, int dim, int rat, const std::vector<double>& points)
{
    zq_tribez* b = (zq_tribez*)zq_create(ZQ_TRIBEZIER_ID);
    b->degree = degree;
    b->dim = dim;
    b->rat = rat;
    // Counts doubles, not points: degree 2 in two dimensions with weights has 6 points of 3
    // doubles, so 18. The list must have exactly this length, because the loop below reads n
    // values from it.
    int n = zq_tribez_net_size(degree, dim + rat);
    EXPECT_EQ((int)points.size(), n);
    b->P = zq_al_dbl(n);
    for (int i = 0; i < n; ++i)
        b->P[i] = points[i];
    return b;
}

// Here m counts the doubles of a point including its weight, so a rational patch in the plane
// needs 3. Coordinates are multiplied by the weight to make them homogeneous, and weights stay
// between 0.5 and 2, so the denominator cannot vanish inside the triangle. The fixed seed makes a
// failure repeatable.
std::vector<double> random_points(int degree, int m, unsigned seed, bool weights)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> coord(-2.0, 2.0), weight(0.5, 2.0);
    std::vector<double> P;
    for (int i = 0; i < (degree + 1) * (degree + 2) / 2; ++i) {
        double w = weights ? weight(gen) : 1.0;
        for (int x = 0; x < m - (weights ? 1 : 0); ++x)
            P.push_back(coord(gen) * w);
        if (weights)
            P.push_back(w);
    }
    return P;
}

double factorial(int n)
{
    return n <= 1 ? 1.0 : n * factorial(n - 1);
}

// The patch by its Bernstein sum, divided through by the weight.
void o_tribez_reference(const zq_tribez* b, double u, double v, double* X)
{
    int n = b->degree, d = b->dim, m = d + b->rat;
    double w = 1.0 - u - v;
    std::vector<double> sum(m, 0.0);
    for (int k = 0; k <= n; ++k)
        for (int l = 0; l <= k; ++l) {
            // Point l of row k has exponent n - k for w, k - l for u and l for v. In a quadratic,
            // point 3 is k = 2, l = 0, whose term is u^2. At the corners std::pow(0, 0) gives 1,
            // so just one term survives.
            int j = k - l, i = n - k;
            double B = factorial(n) / (factorial(i) * factorial(j) * factorial(l)) * std::pow(w, i) * std::pow(u, j) *
                       std::pow(v, l);
            for (int x = 0; x < m; ++x)
                sum[x] += B * b->P[(k * (k + 1) / 2 + l) * m + x];
        }
    for (int x = 0; x < d; ++x)
        X[x] = b->rat ? sum[x] / sum[d] : sum[x];
}

// Point and partial derivatives of the reference by central differences.
void reference_derivatives(const zq_tribez* b, double u, double v, double R[6][16])
{
    // A compromise: the second differences divide by h * h = 1e-8, so a much smaller step would
    // magnify rounding, and a larger one would add truncation error.
    const double h = 1e-4;
    int d = b->dim;
    // Nine samples around (u, v), with a stepping u and c stepping v. Samples taken at a corner or
    // side leave the triangle, which is harmless since the sum is defined there too.
    double X[9][16];
    for (int a = -1; a <= 1; ++a)
        for (int c = -1; c <= 1; ++c)
            o_tribez_reference(b, u + a * h, v + c * h, X[(a + 1) * 3 + c + 1]);
    auto x = [&](int a, int c, int i) { return X[(a + 1) * 3 + c + 1][i]; };
    for (int i = 0; i < d; ++i) {
        // The slots follow the evaluator's output: point, Su, Sv, Suu, Suv, Svv.
        R[0][i] = x(0, 0, i);
        R[1][i] = (x(1, 0, i) - x(-1, 0, i)) / (2 * h);
        R[2][i] = (x(0, 1, i) - x(0, -1, i)) / (2 * h);
        R[3][i] = (x(1, 0, i) - 2 * x(0, 0, i) + x(-1, 0, i)) / (h * h);
        R[4][i] = (x(1, 1, i) - x(1, -1, i) - x(-1, 1, i) + x(-1, -1, i)) / (4 * h * h);
        R[5][i] = (x(0, 1, i) - 2 * x(0, 0, i) + x(0, -1, i)) / (h * h);
    }
}

void expect_evaluates_like_reference(zq_tribez* b, const char* what)
{
    // Besides two inner points these are the three corners and a point on the side u + v = 1,
    // where some barycentric coordinates are zero.
    const double params[][2] = {{0.2, 0.3}, {0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {0.6, 0.1}, {0.25, 0.75}};
    for (const auto& p : params) {
        double S[6][16], R[6][16];
        double* out[6] = {S[0], S[1], S[2], S[3], S[4], S[5]};
        ASSERT_EQ(zq_eval2_n(p[0], p[1], (zq_ob*)b, 1, 2, out), b->rat ? 2 : 0) << what;
        reference_derivatives(b, p[0], p[1], R);
        // The point comes straight from the sum and must agree to 1e-12; the derivatives carry the
        // error of the differences and get a tolerance that grows with their size.
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < (int)b->dim; ++i)
                EXPECT_NEAR(S[k][i], R[k][i], k == 0 ? 1e-12 : 1e-5 * (1.0 + std::fabs(R[k][i])))
                    << what << " degree " << b->degree << " slot " << k << " at " << p[0] << ", " << p[1];
    }
}

TEST_F(ZqTriBez, EveryDegreeEvaluatesWithItsPartialDerivatives)
{
    // Degrees 0 and 1 matter as edge cases, because their second derivatives must come out as
    // zeros although there are too few rows to difference twice.
    for (int degree = 0; degree <= 5; ++degree) {
        zq_tribez* b = make_patch(degree, 3, 0, random_points(degree, 3, 10 + degree, false));
        expect_evaluates_like_reference(b, "polynomial");
        EXPECT_EQ(zq_check((zq_ob*)b), 0);
        zq_delete_var(&b);
    }
    for (int degree = 0; degree <= 4; ++degree) {
        zq_tribez* b = make_patch(degree, 2, 1, random_points(degree, 3, 20 + degree, true));
        expect_evaluates_like_reference(b, "rational");
        zq_delete_var(&b);
    }
}

TEST_F(ZqTriBez, LinearAndQuadraticPatchesByHand)
{
    // The flat triangle (0,0), (2,0), (0,4): Su = (2,0), Sv = (0,4).
    zq_tribez* flat = make_patch(1, 2, 0, {0, 0, 2, 0, 0, 4});
    double S[3][2];
    double* out[3] = {S[0], S[1], S[2]};
    ASSERT_EQ(zq_eval2_n(0.25, 0.5, (zq_ob*)flat, 1, 1, out), 0);
    // u = 0.25 times the side (2, 0) plus v = 0.5 times the side (0, 4) gives (0.5, 2).
    EXPECT_DOUBLE_EQ(S[0][0], 0.5);
    EXPECT_DOUBLE_EQ(S[0][1], 2.0);
    EXPECT_DOUBLE_EQ(S[1][0], 2.0);
    EXPECT_DOUBLE_EQ(S[2][1], 4.0);
    zq_delete_var(&flat);
    // P(u, v) = u^2 as the quadratic with b(0,2,0) = 1: Suu = 2 everywhere.
    zq_tribez* q = make_patch(2, 1, 0, {0, 0, 0, 1, 0, 0});
    double T[6][1];
    double* all[6] = {T[0], T[1], T[2], T[3], T[4], T[5]};
    ASSERT_EQ(zq_eval2_n(0.3, 0.2, (zq_ob*)q, 1, 2, all), 0);
    // u^2 at u = 0.3 is 0.09, and its first derivative 2u is 0.6.
    EXPECT_NEAR(T[0][0], 0.09, 1e-15);
    EXPECT_NEAR(T[1][0], 0.6, 1e-15);
    EXPECT_NEAR(T[2][0], 0.0, 1e-15);
    EXPECT_NEAR(T[3][0], 2.0, 1e-15);
    EXPECT_NEAR(T[4][0], 0.0, 1e-15);
    EXPECT_NEAR(T[5][0], 0.0, 1e-15);
    // A constant patch has no derivatives.
    zq_tribez* c = make_patch(0, 1, 0, {7});
    // The arrays still hold 0.6 and 2.0 from the quadratic, so the zeros expected below show that
    // the slots are written and not just skipped.
    ASSERT_EQ(zq_eval2_n(0.3, 0.2, (zq_ob*)c, 1, 2, all), 0);
    EXPECT_EQ(T[0][0], 7.0);
    EXPECT_EQ(T[1][0], 0.0);
    EXPECT_EQ(T[3][0], 0.0);
    // Derivatives above the second order are refused, even for a patch where they would be zero.
    EXPECT_EQ(zq_eval2_n(0.3, 0.2, (zq_ob*)c, 1, 3, all), -1);
    zq_delete_var(&c);
    zq_delete_var(&q);
}

TEST_F(ZqTriBez, CubicCornersAndUnitWeights)
{
    std::vector<double> P = random_points(3, 3, 5, false);
    zq_tribez* b = make_patch(3, 3, 0, P);
    double X[3];
    // A cubic has rows of 1, 2, 3 and 4 points, so its last row runs from point 6 at u = 1 to
    // point 9 at v = 1.
    const struct {
        double u, v;
        int point;
    } corners[] = {{0, 0, 0}, {1, 0, 6}, {0, 1, 9}};
    for (const auto& c : corners) {
        ASSERT_EQ(zq_eval2_0(c.u, c.v, (zq_ob*)b, X), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(X[i], P[c.point * 3 + i]);
    }
    std::vector<double> H;
    // With each weight at 1 the division changes nothing, so the rational patch must give the same
    // six results as the polynomial one.
    for (int i = 0; i < 10; ++i) {
        H.insert(H.end(), P.begin() + 3 * i, P.begin() + 3 * i + 3);
        H.push_back(1.0);
    }
    zq_tribez* r = make_patch(3, 3, 1, H);
    double S[6][3], R[6][3];
    double* s[6] = {S[0], S[1], S[2], S[3], S[4], S[5]};
    double* t[6] = {R[0], R[1], R[2], R[3], R[4], R[5]};
    ASSERT_EQ(zq_eval2_n(0.3, 0.4, (zq_ob*)b, 1, 2, s), 0);
    // A rational patch answers what its conversion answered: 2 at a point
    // of non-zero weight.
    ASSERT_EQ(zq_eval2_n(0.3, 0.4, (zq_ob*)r, 1, 2, t), 2);
    for (int k = 0; k < 6; ++k)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(S[k][i], R[k][i], 1e-13) << k;
    zq_delete_var(&r);
    zq_delete_var(&b);
}

TEST_F(ZqTriBez, IsoLinesAreTheRestrictedPatch)
{
    for (int rat : {0, 1}) {
        zq_tribez* b = make_patch(4, 3, rat, random_points(4, 3 + rat, 7 + rat, rat));
        const double t = 0.3;
        // The direction names the coordinate that stays at t: u for 1, v for 2, and the third one,
        // 1 - u - v, for 0.
        for (int d : {0, 1, 2}) {
            zq_spline* bs = zq_bs_tri(b, t, d, nullptr);
            ASSERT_NE(bs, nullptr);
            EXPECT_EQ(bs->ctype, ZQ_BEZIER);
            double dom[2];
            zq_domain((zq_ob*)bs, dom);
            EXPECT_EQ(dom[0], 0.0);
            // The line ends where the remaining coordinate reaches zero, so t = 0.3 leaves [0,
            // 0.7], and 0.7 is the last parameter tried below.
            EXPECT_DOUBLE_EQ(dom[1], 1.0 - t);
            for (double s : {0.0, 0.5, 0.7}) {
                // The worked example: at s = 0.5 direction 1 is P(0.3, 0.5),
                // direction 2 P(0.5, 0.3), direction 0 P(0.2, 0.5).
                double u = d == 1 ? t : d == 2 ? s : 1 - t - s;
                double v = d == 1 ? s : d == 2 ? t : s;
                double X[3], Y[3];
                ASSERT_EQ(zq_eval1_0(s, (zq_ob*)bs, X), 0);
                ASSERT_EQ(zq_eval2_0(u, v, (zq_ob*)b, Y), rat ? 2 : 0);
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(X[i], Y[i], 1e-13) << "rat " << rat << " direction " << d << " s " << s;
            }
            zq_ob* via_onetwo = zq_get_class_record(ZQ_TRIBEZIER_ID)->onetwo((zq_ob*)b, t, d);
            EXPECT_EQ(zq_compare(via_onetwo, (zq_ob*)bs), 0);
            zq_delete(&via_onetwo);
            // The spline from zq_bs_tri goes back to the pool, unlike the one from onetwo, which
            // is deleted as an object.
            zq_Bez_ret(&bs);
        }
        zq_delete_var(&b);
    }
}

TEST_F(ZqTriBez, IsoLineLimits)
{
    // The net describes (2u, 2v), which makes the points of each side easy to read off.
    zq_tribez* b = make_patch(2, 2, 0, {0, 0, 1, 0, 0, 1, 2, 0, 1, 1, 0, 2});
    double tol = ZQ_tol_knot;
    EXPECT_EQ(zq_bs_tri(b, 1.0, 1, nullptr), nullptr);
    // At t = 1 the line would shrink to a point, and values within the knot tolerance of 1 are
    // refused as well.
    EXPECT_EQ(zq_bs_tri(b, 1.0 - tol / 2, 1, nullptr), nullptr);
    EXPECT_EQ(zq_bs_tri(b, -2 * tol, 1, nullptr), nullptr);
    EXPECT_EQ(zq_bs_tri(b, 0.5, 3, nullptr), nullptr);
    EXPECT_EQ(zq_bs_tri(nullptr, 0.5, 1, nullptr), nullptr);
    // Just below zero: the patch's own side, over [0, 1 - t].
    zq_spline* reuse = nullptr;
    zq_spline* side = zq_bs_tri(b, -tol / 2, 2, &reuse);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(reuse, side);
    // The end is still computed from the t that was passed: 1 - (-tol / 2).
    EXPECT_EQ(*side->noden->t, 1.0 + tol / 2);
    // Points 0, 1 and 3 of the net, the first of each row. They are compared exactly, so the tiny
    // negative t must not be blended into them.
    const double expected[3][2] = {{0, 0}, {1, 0}, {2, 0}};
    zq_cnd* cp = side->node0;
    for (int k = 0; k < 3; ++k, cp = cp->next) {
        EXPECT_EQ(cp->Pw[0], expected[k][0]);
        EXPECT_EQ(cp->Pw[1], expected[k][1]);
    }
    // The held spline is filled again; one of another degree is refused.
    EXPECT_EQ(zq_bs_tri(b, 0.5, 0, &reuse), side);
    EXPECT_DOUBLE_EQ(*side->noden->t, 0.5);
    // Made for another degree than the patch. After the refusal it still belongs to the test,
    // which returns it itself.
    zq_spline* other = zq_Bez_get(3, 0, ZQ_BEZIER, 2);
    EXPECT_EQ(zq_bs_tri(b, 0.5, 0, &other), nullptr);
    zq_Bez_ret(&other);
    // side and reuse are the same spline, so it is returned just once.
    zq_Bez_ret(&reuse);
    zq_delete_var(&b);
}

TEST_F(ZqTriBez, RationalConversionAtZeroWeight)
{
    // X(u, v) = (u, 0) and w(u, v) = u at u = 0: the limit along u is (1, 0).
    double W[3] = {0, 0, 0}, Wu[3] = {1, 0, 1}, Wv[3] = {0, 0, 0}, Wuu[3] = {0, 0, 0}, Wuv[3] = {0, 0, 0};
    double P[2], Pu[2], Pv[2];
    // With point and weight both zero the quotient of the u derivatives is used: (1, 0) / 1. The
    // curve u / u is constant, so Pu is zero too. The result 1 marks a value found as a limit.
    EXPECT_EQ(zq_conv_2par_rat_der(2, W, Wu, Wv, Wuu, Wuv, nullptr, P, Pu, Pv, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(P[0], 1.0);
    EXPECT_EQ(P[1], 0.0);
    EXPECT_EQ(Pu[0], 0.0);
    // The same zero point without any derivatives leaves nothing to take a limit from.
    EXPECT_EQ(zq_conv_2par_rat_der(2, W, nullptr, nullptr, nullptr, nullptr, nullptr, P, nullptr, nullptr, nullptr,
                                   nullptr, nullptr),
              -1);
    // A zero weight under a non-zero coordinate has no finite value, and that gets a code of its
    // own.
    double far[3] = {1, 0, 0};
    EXPECT_EQ(
        zq_conv_2par_rat_der(2, far, Wu, Wv, nullptr, nullptr, nullptr, P, nullptr, nullptr, nullptr, nullptr, nullptr),
        -2);
    // A regular point without the u derivative's input.
    double reg[3] = {1, 2, 2};
    // Pu is asked for without its input Wu, so the result is 0 where a complete conversion gives
    // 2. The point is still delivered: (1, 2) / 2 = (0.5, 1).
    EXPECT_EQ(
        zq_conv_2par_rat_der(2, reg, nullptr, Wv, nullptr, nullptr, nullptr, P, Pu, Pv, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(P[1], 1.0);
}

TEST_F(ZqTriBez, BoxHoldsTheEuclideanPoints)
{
    // Homogeneous points of (0,0), (1,0), (0,1) with weights 2, 4, 1.
    zq_tribez* b = make_patch(1, 2, 1, {0, 0, 2, 4, 0, 4, 0, 1, 1});
    double lo[2], hi[2];
    ASSERT_EQ(zq_box_get((zq_ob*)b, lo, hi), 0);
    EXPECT_EQ(lo[0], 0.0);
    EXPECT_EQ(lo[1], 0.0);
    // The second point is stored as (4, 0) with weight 4; a box over the undivided values would
    // reach 4.
    EXPECT_EQ(hi[0], 1.0);
    EXPECT_EQ(hi[1], 1.0);
    // The box is kept until it is emptied.
    double big[2] = {5, 5};
    // A null lower corner is accepted, so one corner can be set alone.
    ASSERT_EQ(zq_box_set((zq_ob*)b, nullptr, big), 0);
    zq_box_get((zq_ob*)b, lo, hi);
    EXPECT_EQ(hi[0], 5.0);
    // Emptying the box forces the next request to work it out from the points again, which brings
    // 1.0 back.
    ASSERT_EQ(zq_boxdel((zq_ob*)b), 0);
    zq_box_get((zq_ob*)b, lo, hi);
    EXPECT_EQ(hi[0], 1.0);
    zq_delete_var(&b);
}

TEST_F(ZqTriBez, CopyCompareAndTransforms)
{
    zq_tribez* b = make_patch(2, 3, 0, random_points(2, 3, 3, false));
    b->type = 9;
    double lo[3], hi[3];
    // Asking for the box stores it in the patch, so that the copy has a box to carry over.
    zq_box_get((zq_ob*)b, lo, hi);
    zq_tribez* c = (zq_tribez*)zq_copy((zq_ob*)b);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->P, b->P);
    EXPECT_EQ(zq_compare((zq_ob*)b, (zq_ob*)c), 0);
    EXPECT_EQ(c->box[1][2], b->box[1][2]);
    // The y coordinate of point 1. The differences pile up from here on, and each new code shows
    // which one is found first: degree (501), then type (504), then points (505).
    c->P[4] += 1.0;
    EXPECT_EQ(zq_compare((zq_ob*)b, (zq_ob*)c), 505);
    c->type = 1;
    EXPECT_EQ(zq_compare((zq_ob*)b, (zq_ob*)c), 504);
    c->degree = 1;
    EXPECT_EQ(zq_compare((zq_ob*)b, (zq_ob*)c), 501);
    // Restored before anything else uses the copy, since the degree tells how many points the
    // array holds.
    c->degree = 2;
    // Six points of three doubles make 18, at 8 bytes each.
    EXPECT_EQ(zq_size((zq_ob*)b), (int)sizeof(zq_tribez) + 8 * 18);
    // Moves succeed and leave the patch as it was.
    c->P[4] -= 1.0;
    c->type = 9;
    double V[3] = {1, 1, 1};
    EXPECT_EQ(zq_translate((zq_ob*)b, V), 0);
    EXPECT_EQ(zq_scale((zq_ob*)b, V, 2.0), 0);
    EXPECT_EQ(zq_compare((zq_ob*)b, (zq_ob*)c), 0);
    EXPECT_EQ(zq_dim((zq_ob*)b), 3);
    zq_delete_var(&c);
    zq_delete_var(&b);
}

int o_tribez_drawn = 0;
int count_drawing(int, double*)
{
    ++o_tribez_drawn;
    return 0;
}

TEST_F(ZqTriBez, DisplayDrawsANetOfIsoLines)
{
    zq_tribez* b = make_patch(2, 3, 0, random_points(2, 3, 3, false));
    // Without a drawing callback there is nowhere to draw to, and the call reports -1.
    EXPECT_EQ(zq_display((zq_ob*)b), -1);
    zq_display_callback = count_drawing;
    o_tribez_drawn = 0;
    EXPECT_EQ(zq_display((zq_ob*)b), 0);
    // The callback is global, so it is taken out again before the next test can draw through it.
    zq_display_callback = nullptr;
    // One Bezier span a line: three sides and three lines a density step.
    EXPECT_EQ(o_tribez_drawn, 3 * (zq_display_density_get() + 1));
    zq_delete_var(&b);
}

TEST_F(ZqTriBez, PrintByLevel)
{
    zq_tribez* b = make_patch(1, 1, 0, {1, 2, 3});
    std::string text;
    {
        // The capture lives in its own block, and its text is fetched before the block ends.
        PrintCapture capture;
        zq_print((zq_ob*)b, 2);
        text = PrintCapture::text();
    }
    EXPECT_NE(text.find("->degree          1\n->rat             0  (not rational)\n"), std::string::npos) << text;
    // The net is printed row by row, one point in the first line and two in the second.
    EXPECT_NE(text.find("[ 1 ]\n[ 2 ][ 3 ]\n"), std::string::npos) << text;
    zq_delete_var(&b);
}

TEST_F(ZqTriBez, WriteReadBack)
{
    zq_tribez* b = make_patch(2, 2, 1, random_points(2, 3, 4, true));
    b->type = 3;
    std::string bytes = zq_test_write((zq_ob*)b);
    // 13 bytes of name and terminator, four header words of 4 bytes, then 18 doubles: 173 bytes.
    ASSERT_EQ(bytes.size(), 13 + 16 + 8 * 18u);
    zq_ob* back = zq_test_read(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(zq_compare((zq_ob*)b, back), 0);
    zq_delete(&back);
    // Short bodies fail at every cut.
    for (size_t cut = 13; cut < bytes.size(); cut += 7)
        EXPECT_EQ(zq_test_read(bytes.substr(0, cut)), nullptr) << cut;
    zq_delete_var(&b);

    zq_ob* empty = zq_create(ZQ_TRIBEZIER_ID);
    // A patch without points yields no bytes at all, and neither does the constant patch below,
    // whose degree 0 the reader would refuse.
    EXPECT_EQ(zq_test_write(empty), "");
    zq_delete(&empty);
    zq_tribez* point = make_patch(0, 2, 0, {1, 2});
    EXPECT_EQ(zq_test_write((zq_ob*)point), "");
    zq_delete_var(&point);
}

// Builds name, terminator and four big-endian words by hand, so that values the writer would not
// produce can be fed to the reader. The cast to unsigned turns -1 into four 0xff bytes.
std::string o_tribez_header(int dim, int degree, int rat, int type)
{
    std::string s("ZQ_TRIBEZIER", 13);
    for (int v : {dim, degree, rat, type})
        for (int shift = 24; shift >= 0; shift -= 8)
            s.push_back((char)((unsigned)v >> shift));
    return s;
}

TEST_F(ZqTriBez, ReaderRefusesFieldsOutOfRange)
{
    // Degree 1 in one dimension without weights needs three points of one double, 24 bytes, so the
    // first stream is complete.
    std::string body(8 * 3, '\0');
    zq_ob* sound = zq_test_read(o_tribez_header(1, 1, 0, 0) + body);
    EXPECT_NE(sound, nullptr);
    zq_delete(&sound);
    // One field at a time leaves its range: dimension 1 to 15, degree 1 to 255, rat 0 or 1, type 0
    // to 255.
    const int bad[][4] = {{0, 1, 0, 0},   {16, 1, 0, 0}, {-1, 1, 0, 0},  {1, 0, 0, 0},
                          {1, 256, 0, 0}, {1, 1, 2, 0},  {1, 1, 0, 256}, {1, 1, -1, 0}};
    for (const auto& f : bad)
        EXPECT_EQ(zq_test_read(o_tribez_header(f[0], f[1], f[2], f[3]) + body + body), nullptr)
            << f[0] << " " << f[1] << " " << f[2] << " " << f[3];
    // The largest net the fields allow, with no doubles behind it.
    EXPECT_EQ(zq_test_read(o_tribez_header(15, 255, 1, 0)), nullptr);
}

// The DISABLED_ prefix keeps this out of normal runs, because it writes a seed rather than
// checking anything; it has to be requested explicitly.
TEST_F(ZqTriBez, DISABLED_WriteTheFuzzSeed)
{
    zq_tribez* b = make_patch(2, 3, 1, random_points(2, 4, 11, true));
    zq_test_write_seed("seed-tribezier", (zq_ob*)b);
    zq_delete_var(&b);
}

}  // namespace
