/*
 * Walks the trim loops of a face and collects the values where a line of constant u or v meets
 * them. Boxes discard loops and edges the line misses. A spline straddling the line is solved
 * according to its degree, while one with an end on the line is settled by how the loop continues
 * from there. Both paths report through one recorder, which compares the value with a target so
 * that the walk can stop early. The solver for general degree moves the spline's current-span
 * cache and restores it, so a spline must not be scanned by two threads at once.
 */
#include "Components/ZQ/src/zq_ray_bnd.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_line.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_solve.h"
#include "Components/ZQ/src/zq_tangent.h"
#include "Components/ZQ/src/zq_vec.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Throughout, a is the coordinate the ray fixes (0 for a u-ray, 1 for a
// v-ray) and o = 1 - a the one it records.
namespace {

constexpr int kRayRoutine = 7770;

// The tolerance is absolute while |x| is at most 1 and relative beyond, so x = 500 is compared
// within 500 times ZQ_tol_mach10.
double end_tol(double x)
{
    return ZQ_tol_mach10 * std::max(1.0, std::fabs(x));
}

// Coordinate i of a control point, divided by its weight when stored
// homogeneously.
double coord(const zq_spline* bs, const double* Pw, int i)
{
    return bs->rat == -1 ? Pw[i] / Pw[bs->dim] : Pw[i];
}

double weight(const zq_spline* bs, const double* Pw)
{
    return bs->rat != 0 ? Pw[bs->dim] : 1.0;
}

// A point in the plane with its weight: the ray and recorded coordinates.
struct wpt {
    double r, s, w;
};

// Whichever way a rational spline is stored, the result holds plain coordinates beside the weight,
// so later blending has to multiply the weight back in.
wpt point_of(const zq_spline* bs, const zq_cnd* k, int a)
{
    return {coord(bs, k->Pw, a), coord(bs, k->Pw, 1 - a), weight(bs, k->Pw)};
}

// The Bezier point at the knot of mid, between the control points of prev
// and mid (quadratic knot insertion, weights blended alike).
wpt junction(const zq_spline* bs, const zq_cnd* prev, const zq_cnd* mid, int a)
{
    wpt P = point_of(bs, prev, a), Q = point_of(bs, mid, a);
    double t0 = *prev->prev->t, t1 = *prev->t, t2 = *mid->t;
    // With a repeated knot the junction is itself a control point. These two tests also keep t2 -
    // t0 from being zero in the division below.
    if (t2 == t1)
        return Q;
    if (t1 == t0)
        return P;
    // For knots 0, 1, 4 this gives al = 1/4, so with unit weights the junction is three quarters
    // of P plus one quarter of Q.
    double al = (t1 - t0) / (t2 - t0);
    double w = (1 - al) * P.w + al * Q.w;
    return {((1 - al) * P.w * P.r + al * Q.w * Q.r) / w, ((1 - al) * P.w * P.s + al * Q.w * Q.s) / w, w};
}

// Answers 0 so that a solver can return the failure directly. The code always goes to err, while
// zq_error hears of it only when hook is set, which is the case for u-rays.
int fail(bool hook, int code, int* err)
{
    *err = code;
    if (hook) {
        int e = 0;
        zq_error(kRayRoutine, code, 904, 2, &e);
    }
    return 0;
}

// Interpolates on the segment that ends at k, the first control point at or past x. With P = (2,
// 10), Q = (6, 30) and x = 3 the ratio is 0.25, so the value is 15 and t lies a quarter of the way
// between the two knots.
int cross_deg1(double x, const zq_spline* bs, const zq_cnd* k, bool hook, int a, double* t, double* v, int* err)
{
    double e = end_tol(x);
    wpt P = point_of(bs, k->prev, a), Q = point_of(bs, k, a);
    if (std::fabs(x - Q.r) < e) {
        *t = *k->t;
        *v = Q.s;
        return 1;
    }
    // A segment with no extent across the ray has no single crossing, and the ratio below would
    // divide by almost zero.
    if (std::fabs(Q.r - P.r) < e)
        return fail(hook, 2, err);
    double r = (x - P.r) / (Q.r - P.r);
    *v = P.s + r * (Q.s - P.s);
    *t = *k->prev->t + r * (*k->t - *k->prev->t);
    return 1;
}

// Solves a quadratic spline without evaluating it. The leg of the control polygon that brackets x
// touches the curve at the junction Q0, so x lies either on the span that starts there or on the
// one that ends there. That span is put in Bezier form and its quadratic is solved directly.
int cross_deg2(double x, const zq_spline* bs, const zq_cnd* k, bool hook, int a, double* t, double* v, int* err)
{
    double e = end_tol(x);
    bool up = coord(bs, zq_Pw_bsk(bs), a) > coord(bs, bs->node0->Pw, a);
    const zq_cnd* km1 = k->prev;
    if (!km1->prev || !km1->prev->t)
        return fail(hook, 1, err);
    wpt Q0 = junction(bs, km1, k, a);
    if (std::fabs(x - Q0.r) < e) {
        *t = *km1->t;
        *v = Q0.s;
        return 1;
    }
    // The span's Bezier points in order of travel and its knots.
    wpt B[3];
    double ta, tb;
    // The ray has not yet been reached at Q0, so the crossing lies on the span after it. Otherwise
    // it lies on the span before.
    if (up ? x > Q0.r : x < Q0.r) {
        if (!k->next || !k->next->Pw)
            return fail(hook, 1, err);
        B[0] = Q0;
        B[1] = point_of(bs, k, a);
        B[2] = junction(bs, k, k->next, a);
        ta = *km1->t;
        tb = *k->t;
    } else {
        const zq_cnd* km2 = km1->prev;
        if (!km2->Pw || !km2->prev || !km2->prev->t)
            return fail(hook, 1, err);
        B[0] = junction(bs, km2, km1, a);
        B[1] = point_of(bs, km1, a);
        B[2] = Q0;
        ta = *km2->t;
        tb = *km1->t;
    }
    // Subtracting x and multiplying by the weight gives the Bezier ordinates of the numerator
    // alone. Its zeros are the crossings, because the denominator plays no part in them.
    double b = (B[0].r - x) * B[0].w, c = (B[1].r - x) * B[1].w, aa = (B[2].r - x) * B[2].w;
    double D = aa + b - 2 * c;
    double s;
    // The numerator is D s^2 - 2 (b - c) s + b. Ordinates 0, 0, 1 with unit weights and x = 0.25
    // give b = c = -0.25, aa = 0.75, D = 1 and root = 0.5, hence s = 0.5.
    if (std::fabs(D) >= e) {
        double root = std::sqrt(std::max(0.0, c * c - aa * b));
        // The sign of the root is chosen so that the numerator rises at s when the spline rises
        // and falls when it falls; the other root belongs to the parabola's opposite branch.
        // Rounding may push the discriminant just below zero, hence the clamp above.
        double r = up ? (b - c) + root : (b - c) - root;
        // Both forms give the same s, since b + r (s - 1) equals s (b - aa) at a root. For a small
        // D the first one divides finally by the difference of the end ordinates instead of by D.
        s = std::fabs(D) < 1 ? (b + r * (r / D - 1)) / (b - aa) : r / D;
    } else {
        // With D near zero the quadratic term vanishes and the numerator is linear from b to aa.
        s = b / (b - aa);
    }
    double w0 = (1 - s) * (1 - s) * B[0].w, w1 = 2 * s * (1 - s) * B[1].w, w2 = s * s * B[2].w;
    *v = (w0 * B[0].s + w1 * B[1].s + w2 * B[2].s) / (w0 + w1 + w2);
    *t = ta + s * (tb - ta);
    return 1;
}

// Where x lies against one span's ends: 0 at the start, 1 at the end,
// 2 inside, -1 before, 3 after.
int classify(double x, double e, double r0, double r1)
{
    if (std::fabs(x - r0) < e)
        return 0;
    if (std::fabs(x - r1) < e)
        return 1;
    if ((r0 < x && x < r1) || (r1 < x && x < r0))
        return 2;
    // Outside the span the nearer end tells which way to search, which works for rising and
    // falling splines alike.
    return std::fabs(x - r0) < std::fabs(x - r1) ? -1 : 3;
}

// The root of the span's ray coordinate minus x on [0, 1], through its
// power form; false unless there is exactly one.
bool span_root(double x, zq_spline* bs, int a, double* s)
{
    zq_spline* bez = zq_bs_sp_to_Bez(bs, NULL);
    if (!bez)
        return false;
    // A homogeneous coordinate carries its weight, so x has to be scaled by the same weight before
    // it is subtracted.
    for (zq_cnd* k = bez->node0; k && k->Pw; k = k->next)
        k->Pw[a] -= bez->rat == -1 ? x * k->Pw[bez->dim] : x;
    *bez->node0->t = 0;
    *bez->noden->t = 1;
    bez->ctype = 104;
    bool ok = false;
    if (zq_bs_Bez_to_pow(bez)) {
        int m = bez->m;
        std::vector<double> coef, roots(m + 1);
        for (zq_cnd* k = bez->node0; k && k->Pw && (int)coef.size() <= m; k = k->next)
            coef.push_back(k->Pw[a]);
        // The power form must supply all m + 1 coefficients, and a count of roots other than one
        // is refused because the caller could not tell which to take.
        if ((int)coef.size() == m + 1 && zq_ply_zero(coef.data(), m, 0, 1, 1, 1, roots.data()) == 1) {
            *s = roots[0];
            ok = true;
        }
    }
    // The borrowed Bezier piece goes back on success and on failure alike.
    zq_Bez_ret(&bez);
    return ok;
}

// Evaluates span node's polynomial at t into P (dim doubles).
bool span_point(zq_spline* bs, zq_cnd* node, double t, std::vector<double>& P)
{
    // Selects the span to evaluate and leaves the cache there, so the caller has to save and
    // restore bs->node.
    bs->node = node;
    return zq_eval_span_0(t, bs, P.data()) >= 0;
}

// Starts from the span suggested by the control polygon and steps along the knots until a span's
// end points enclose x or one of them meets it. The polygon only approximates the curve at higher
// degree, so the first guess may be some spans off.
int cross_general(double x, zq_spline* bs, zq_cnd* k, bool hook, int a, double* t, double* v, int* err)
{
    double e = end_tol(x);
    zq_cnd* hint = bs->node;
    std::vector<double> P0(bs->dim), P1(bs->dim);
    // The last non-empty span that ends at or before the bracket.
    zq_cnd* sp = NULL;
    for (zq_cnd* j = bs->node0; j != bs->noden; j = j->next) {
        if (*j->t < *j->next->t)
            sp = j;
        if (j->next == k)
            break;
    }
    int dir = 0, reversals = 0, result = 0;
    while (sp) {
        double ta = *sp->t, tb = *sp->next->t;
        if (!span_point(bs, sp, ta, P0) || !span_point(bs, sp, tb, P1))
            break;
        int where = classify(x, e, P0[a], P1[a]);
        if (where == 0 || where == 1) {
            *t = where == 0 ? ta : tb;
            *v = where == 0 ? P0[1 - a] : P1[1 - a];
            result = 1;
            break;
        }
        if (where == 2) {
            double s;
            if (!span_root(x, (bs->node = sp, bs), a, &s)) {
                fail(hook, 2, err);
                break;
            }
            *t = ta + s * (tb - ta);
            if (!span_point(bs, sp, *t, P0))
                break;
            *v = P0[1 - a];
            result = 1;
            break;
        }
        int step = where < 0 ? -1 : 1;
        // A change of direction means the previous step overshot. Two are tolerated and the third
        // ends the search, which could otherwise swing between neighbouring spans forever.
        if (dir != 0 && step != dir && ++reversals == 3) {
            *err = 3;
            break;
        }
        dir = step;
        // The next non-empty span that way.
        zq_cnd* n = sp;
        // Spans between equal knots have no length and are skipped. Running off either end of the
        // domain leaves n NULL, which ends the search without a crossing.
        do {
            n = step < 0 ? (n == bs->node0 ? NULL : n->prev) : (n->next == bs->noden ? NULL : n->next);
        } while (n && !(*n->t < *n->next->t));
        sp = n;
    }
    bs->node = hint;
    return result;
}

// Finds the first control point at or past x in the spline's overall direction and passes it to
// the solver for the degree. The search begins at the second point because the solvers read its
// predecessor. x must lie inside the spline's range: a line would be extrapolated for an x before
// its start.
int cross_bs(double x, zq_spline* bs, bool hook, int a, double* t, double* v, int* err)
{
    *err = 0;
    if (!bs || !bs->node0 || !bs->node0->Pw || !bs->noden)
        return 0;
    bool up = coord(bs, zq_Pw_bsk(bs), a) > coord(bs, bs->node0->Pw, a);
    zq_cnd* k = bs->node0->next;
    for (; k && k->Pw; k = k->next) {
        double r = coord(bs, k->Pw, a);
        if (up ? r >= x : r <= x)
            break;
    }
    if (!k || !k->Pw)
        return 0;
    if (bs->m == 1)
        return cross_deg1(x, bs, k, hook, a, t, v, err);
    if (bs->m == 2)
        return cross_deg2(x, bs, k, hook, a, t, v, err);
    return cross_general(x, bs, k, hook, a, t, v, err);
}

// The splines of a pedge, a curve or a lone spline.
zq_spline* first_bs(zq_ob* pedge)
{
    if (!pedge)
        return NULL;
    if (pedge->id == ZQ_CURVE_ID)
        return ((zq_curve*)pedge)->bs0;
    return pedge->id == ZQ_SPLINE_ID ? (zq_spline*)pedge : NULL;
}

int n_bs(zq_ob* pedge)
{
    if (!pedge)
        return 0;
    if (pedge->id == ZQ_CURVE_ID)
        return ((zq_curve*)pedge)->nbs;
    return pedge->id == ZQ_SPLINE_ID ? 1 : 0;
}

zq_spline* last_bs(zq_ob* pedge)
{
    zq_spline* bs = first_bs(pedge);
    // The splines of a curve form a ring, so the one before the first is the last.
    return bs && pedge->id == ZQ_CURVE_ID ? bs->prev : bs;
}

// Records a value; true when it lands within eps of target.
bool record(double value, zq_cp_list** list, double eps, double target)
{
    if (list)
        zq_cpl_bld_ins(value, list);
    // The comparison is made even when the list is NULL. It is strict, so an eps of 0 matches
    // nothing.
    return std::fabs(value - target) < eps;
}

// Handles a vertex lying on the ray from the spline that arrives there. The side from which the
// loop arrives and the side to which it leaves decide between one crossing, a pair of values and
// nothing. The reasons given below for each choice hold for loops that keep the inside on their
// left.
int end_on_ray(double x, zq_spline* S, zq_tedge* T, zq_cp_list** cross, zq_cp_list** touch, double eps, double target,
               int a)
{
    const double c = ZQ_tol_knot;
    int o = 1 - a;
    if (!S || !T || !S->node0 || !S->node0->Pw)
        return 0;
    double A[2] = {coord(S, S->node0->Pw, 0), coord(S, S->node0->Pw, 1)};
    double* Bw = zq_Pw_bsk(S);
    double B[2] = {coord(S, Bw, 0), coord(S, Bw, 1)};
    // A spline that merely starts on the ray is left to its predecessor, whose end is the same
    // vertex; otherwise the vertex would be recorded twice.
    if (std::fabs(x - B[a]) >= c)
        return 0;
    if (std::fabs(x - A[a]) < c) {
        bool hit = record(A[o], touch, eps, target);
        // The call comes before the test of hit so that the second end is recorded even when the
        // first already matched.
        return record(B[o], touch, eps, target) || hit ? 1 : 0;
    }
    // Follow the loop past the splines that run along the ray.
    zq_tedge* te = T;
    zq_spline* D = S;
    zq_spline* start = NULL;
    for (;;) {
        if (D == last_bs(te->pedge)) {
            te = te->next;
            if (!te || !(D = first_bs(te->pedge)))
                return 0;
        } else {
            D = D->next;
        }
        // Coming back to the first spline visited means that no spline of the loop ends off the
        // ray.
        if (D == start)
            return 0;
        if (!start)
            start = D;
        if (!D->node0 || !D->node0->Pw)
            return 0;
        if (std::fabs(coord(D, zq_Pw_bsk(D), a) - B[a]) >= c)
            break;
    }
    // C is where the loop leaves the ray. It equals B at a plain vertex and differs when splines
    // in between run along the ray.
    double C[2] = {coord(D, D->node0->Pw, 0), coord(D, D->node0->Pw, 1)};
    bool arrive_down = B[a] <= A[a];
    bool leave_down = coord(D, zq_Pw_bsk(D), a) <= B[a];
    // Values to record and where; a v-ray mirrors the u-ray's choices.
    auto both = [&](zq_cp_list** list) {
        bool hit = record(B[o], list, eps, target);
        return record(C[o], list, eps, target) || hit ? 1 : 0;
    };
    bool mirror = a == 1;
    if (arrive_down == leave_down) {
        double lo = std::min(B[o], C[o]), hi = std::max(B[o], C[o]);
        // The loop passes through the ray, so exactly one value is recorded. Of a run along the
        // ray the end next to the inside is taken: a u-ray reached with u falling, with B at v = 2
        // and C at v = 5, records 2 and leaves the run outside.
        double value = (arrive_down != mirror) ? lo : hi;
        return record(value, cross, eps, target) ? 1 : 0;
    }
    // Turning back: the gap between the arriving and leaving runs decides.
    double gap = arrive_down ? C[o] - B[o] : B[o] - C[o];
    if (mirror)
        gap = -gap;
    // The loop comes back around a notch, and both ends bound the gap in the inside stretch. A
    // u-ray reached with u falling at v = 2 and left at v = 5 has gap 3, so 2 and 5 are both
    // crossings. A negative gap means a flat tip of the inside, which adds nothing.
    if (gap > c)
        return both(cross);
    if (gap < -c)
        return 0;
    double T1[3], T2[3];
    int err = 0;
    // B and C coincide, so only the turn at the vertex can tell a notch from a tip. A right turn
    // is a notch and counts as a pair of crossings; other nonzero answers, including an undecided
    // or failed one, go to the touch list.
    int K = zq_turn_at_V(NULL, 0, zq_bs_end(S), T->pedge, 0, zq_bs_start(D), te->pedge, T1, T2, &err);
    if (K == -1)
        return both(cross);
    if (K != 0)
        return both(touch);
    // The tangent is continuous although the loop turns back, so it runs along the ray. Its sense
    // replaces the turn: on a u-ray reached with u falling, heading towards higher v means bending
    // right, hence a crossing.
    bool steep = T1[o] > c;
    bool to_cross = arrive_down != mirror ? steep : !steep;
    return both(to_cross ? cross : touch);
}

// Clamping keeps the order of the values, so a sorted list stays sorted.
void clamp_list(zq_cp_list* list, double lo, double hi)
{
    if (!list)
        return;
    zq_cpoint* p = list->cp1;
    for (int i = 0; p && i < list->n; ++i, p = p->next)
        p->coord[0] = std::min(std::max(p->coord[0], lo), hi);
}

bool box_meets(zq_ob* obj, double x, double e, int a)
{
    zq_mmbox* box = zq_box(obj);
    // Without a box the object cannot be ruled out.
    return !box || (box->min[a] - x <= e && x - box->max[a] <= e);
}

// Visits the ring of boundaries and each one's ring of trim edges, ending a ring at its entry or
// at NULL. A value near the target returns at once, leaving the lists partly filled and not
// clamped to the surface domain.
int ray(double x, zq_boundary* first, zq_cp_list** cross, zq_cp_list** touch, double eps, double target, int* err,
        int a)
{
    if (err)
        *err = 0;
    double e = end_tol(x);
    bool hook = a == 0;
    zq_boundary* b = first;
    while (b) {
        if (box_meets((zq_ob*)b, x, e, a) && b->te) {
            zq_tedge* te = b->te;
            do {
                bool failed = false;
                if (box_meets(te->pedge, x, e, a)) {
                    zq_spline* bs = first_bs(te->pedge);
                    for (int i = 0, n = n_bs(te->pedge); bs && i < n; ++i, bs = bs->next) {
                        if (!bs->node0 || !bs->node0->Pw)
                            continue;
                        double r0 = coord(bs, bs->node0->Pw, a), r1 = coord(bs, zq_Pw_bsk(bs), a);
                        double h = std::min(r0, r1), l = std::max(r0, r1);
                        int hit = 0;
                        // The ends are kept apart from the interior by e, so a vertex is judged
                        // once by end_on_ray and not also solved as a crossing of each adjoining
                        // spline.
                        if (h + e <= x && x <= l - e) {
                            double t, v;
                            int e2 = 0;
                            // Without a cross list interior crossings are not computed at all, so
                            // they cannot match the target either.
                            if (cross && cross_bs(x, bs, hook, a, &t, &v, &e2))
                                hit = record(v, cross, eps, target);
                            if (e2)
                                failed = true;
                        } else if (std::fabs(x - h) < e) {
                            // The spline's own end coordinate is passed instead of x, so the
                            // vertex tests compare exact end values and do not inherit the offset
                            // of the ray.
                            hit = end_on_ray(h, bs, te, cross, touch, eps, target, a);
                        } else if (std::fabs(l - x) < e) {
                            hit = end_on_ray(l, bs, te, cross, touch, eps, target, a);
                        }
                        if (hit) {
                            if (failed && err)
                                *err = 1;
                            return hit;
                        }
                    }
                }
                if (failed && err)
                    *err = 1;
                te = te->next;
            } while (te && te != b->te);
        }
        b = b->next;
        if (b == first)
            break;
    }
    // Rounding can put a crossing slightly outside the surface, so the lists are limited to its
    // domain when the boundaries belong to a face. The domain is read as both minima followed by
    // both maxima.
    zq_face* f = first && first->owner && first->owner->id == ZQ_FACE_ID ? (zq_face*)first->owner : NULL;
    double d[4];
    if (f && f->srf && zq_domain((zq_ob*)f->srf, d) == 0) {
        int o = 1 - a;
        clamp_list(cross ? *cross : NULL, d[o], d[o + 2]);
        clamp_list(touch ? *touch : NULL, d[o], d[o + 2]);
    }
    return 0;
}

}  // namespace

int zq_x_bnd_rayu_eps(double x, zq_boundary* bnd, zq_cp_list** cross, zq_cp_list** touch, double eps, double target,
                      int* err)
{
    return ray(x, bnd, cross, touch, eps, target, err, 0);
}

int zq_x_bnd_rayu(double x, zq_boundary* bnd, zq_cp_list** cross, zq_cp_list** touch, int* err)
{
    // With eps 0 no value can match, so the scan always covers the whole ring.
    return zq_x_bnd_rayu_eps(x, bnd, cross, touch, 0, 1e10, err);
}

int zq_x_bnd_rayv_eps(double y, zq_boundary* bnd, zq_cp_list** cross, zq_cp_list** touch, double eps, double target,
                      int* err)
{
    return ray(y, bnd, cross, touch, eps, target, err, 1);
}

int zq_x_bnd_rayv(double y, zq_boundary* bnd, zq_cp_list** cross, zq_cp_list** touch, int* err)
{
    return zq_x_bnd_rayv_eps(y, bnd, cross, touch, 0, 1e10, err);
}

int zq_x_bs_rayu_v(double x, zq_spline* bs, double* t, double* v, int* err)
{
    return cross_bs(x, bs, true, 0, t, v, err);
}

int zq_x_bs_rayv_u(double y, zq_spline* bs, double* t, double* u, int* err)
{
    return cross_bs(y, bs, false, 1, t, u, err);
}

int zq_x_bs_rayu_e(double x, zq_spline* bs, zq_tedge* te, zq_cp_list** cross, zq_cp_list** touch, double eps,
                   double target)
{
    return end_on_ray(x, bs, te, cross, touch, eps, target, 0);
}

int zq_x_bs_rayv_e(double y, zq_spline* bs, zq_tedge* te, zq_cp_list** cross, zq_cp_list** touch, double eps,
                   double target)
{
    return end_on_ray(y, bs, te, cross, touch, eps, target, 1);
}

// Compares the arriving and leaving tangents and, when they are opposite, the curvatures. A flip
// reverses the tangent of a curve that is travelled against its parameter. T1 is written before
// curve 2 is evaluated, so it may be set even when the call fails.
int zq_turn_at_V(const double* nrm, int flip1, double t1, zq_ob* crv1, int flip2, double t2, zq_ob* crv2, double* T1,
                 double* T2, int* err)
{
    int e = 0;
    int* ep = err ? err : &e;
    *ep = 0;
    int n = zq_dim(crv1);
    if (n < 2 || n > 3 || zq_dim(crv2) != n) {
        *ep = 1;
        return 99;
    }
    double A[3] = {0, 0, 0}, B[3] = {0, 0, 0};
    if (zq_eval1_t(t1, crv1, A) < 0) {
        *ep = 1;
        return 99;
    }
    if (flip1)
        zq_V_neg(A, A, n);
    if (T1)
        zq_V_copy(A, T1, n);
    if (crv2 == crv1 && t2 == t1) {
        if (T2)
            zq_V_copy(A, T2, n);
        return 0;
    }
    if (zq_eval1_t(t2, crv2, B) < 0) {
        *ep = 2;
        return 99;
    }
    if (flip2)
        zq_V_neg(B, B, n);
    if (T2)
        zq_V_copy(B, T2, n);
    const double z[3] = {0, 0, 1};
    const double* N = nrm ? nrm : z;
    if (n == 3) {
        // In space a left or right turn has meaning only in the plane across the normal, so both
        // tangents must lie in it.
        if (std::fabs(zq_v_dot(A, N, 3)) > ZQ_tol_ortho) {
            *ep = 3;
            return 99;
        }
        if (std::fabs(zq_v_dot(B, N, 3)) > ZQ_tol_ortho) {
            *ep = 4;
            return 99;
        }
    }
    // Positive when Q lies to the left of P as seen along the normal. In the plane only the z
    // component of the normal matters, and a negative one swaps left and right.
    auto turn = [&](const double* P, const double* Q) {
        if (n == 3)
            return zq_v_trip(N, P, Q);
        return (P[0] * Q[1] - P[1] * Q[0]) * N[2];
    };
    int par = zq_q_V_parallel(A, B, n);
    if (par == 1)
        return 0;
    if (par != -1) {
        double w = turn(A, B);
        return w > 0 ? 1 : w < 0 ? -1 : 4;
    }
    double K1[3] = {0, 0, 0}, K2[3] = {0, 0, 0};
    // A curvature that cannot be taken stays zero: the cusp is undecided.
    flip1 ? zq_eval1_k(t1, crv1, K1) : zq_evalb1_k(t1, crv1, K1);
    flip2 ? zq_evalb1_k(t2, crv2, K2) : zq_eval1_k(t2, crv2, K2);
    double k1, k2;
    if (n == 3) {
        k1 = turn(A, K1);
        k2 = turn(B, K2);
    } else {
        // The length gives the amount of bending and the turn from the tangent gives its side,
        // positive for left.
        k1 = std::copysign(zq_v_len(K1, 2), turn(A, K1));
        k2 = std::copysign(zq_v_len(K2, 2), turn(B, K2));
    }
    double g = (zq_v_len(K1, n) + zq_v_len(K2, n)) * ZQ_tol_mach * 0.5;
    // Equal and opposite bends mean that the path leaves along the way it came, to this order. Two
    // zero curvatures also end here, since 0 <= 0 holds.
    if (std::fabs(k1 + k2) <= g)
        return 2;
    // With k1 = 0.5 and k2 = 0 the path arrives from the left of the straight line on which it
    // goes back, so it turns right and the answer is -1.
    return k1 + k2 > 0 ? -1 : 1;
}
