/*
 * Implements the edge of a face boundary, which pairs a 3-D curve (edge) with a 2-D curve (pedge)
 * in the parameter space of the face's surface. Two twins share one 3-D edge that only one of them
 * holds, so geometric queries first go through zq_edge_of_te. A te with neither an edge nor a twin
 * stands for a side where the surface collapses to a point, and zq_q_te_sing recognises it. The
 * parameter of a te is that of its pedge; when revedge is set, it is the negated parameter of the
 * 3-D edge, and evaluation, closest point and span queries convert between the two. The functions
 * reach the object system through the class record registered at the end.
 */
#include "Components/ZQ/src/zq_o_tedge.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs_join.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_clspt.h"
#include "Components/ZQ/src/zq_edge_cont.h"
#include "Components/ZQ/src/zq_eval_srf.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_o_bs.h"
#include "Components/ZQ/src/zq_o_point.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_ring.h"
#include "Components/ZQ/src/zq_solve.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_ana.h"
#include "Components/ZQ/src/zq_srf_iter.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_tangent.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <initializer_list>

// The own edge comes first, then the twin's. The result still belongs to whichever te holds it, so
// callers must not delete it. NULL is a normal answer for a te at a surface pole.
zq_ob* zq_edge_of_te(zq_tedge* te)
{
    if (!te)
        return NULL;
    if (te->edge)
        return te->edge;
    return te->twin ? te->twin->edge : NULL;
}

// The owner is cast without a look at its id, so a te's owner has to be a zq_boundary or NULL.
zq_face* zq_face_of_te(zq_tedge* te)
{
    if (!te || !te->owner)
        return NULL;
    return (zq_face*)((zq_boundary*)te->owner)->owner;
}

zq_surface* zq_srf_of_te(zq_tedge* te)
{
    zq_face* face = zq_face_of_te(te);
    return face ? face->srf : NULL;
}

namespace {

// Coordinates of a surface point: on the stack for small dimensions.
class scratch {
public:
    // Up to 10 numbers live in local_, more are allocated. get() can therefore be NULL when an
    // allocation fails, and callers test it before use.
    explicit scratch(int n) : n_(n), p_(n <= 10 ? local_ : zq_al_dbl(n)) {}
    ~scratch()
    {
        if (p_ != local_)
            zq_dal_dbl(&p_, n_);
    }
    // A copy would point into the other object's local_ or free the same memory twice.
    scratch(const scratch&) = delete;
    scratch& operator=(const scratch&) = delete;
    double* get() { return p_; }

private:
    int n_;
    double local_[10];
    double* p_;
};

// The (u, v) of a 2-D control point, divided by its weight when homogeneous.
void uv_of(const zq_spline* bs, const double* Pw, double* uv)
{
    // Only rat == -1 means that a weight follows the two coordinates. A zero weight is not divided
    // by; the coordinates are then taken as they stand.
    double w = bs->rat == -1 && Pw[2] != 0.0 ? Pw[2] : 1.0;
    uv[0] = Pw[0] / w;
    uv[1] = Pw[1] / w;
}

// The inverse of uv_of: the weight stays and the coordinates are multiplied by it. With weight 2,
// the point (0.5, 1) is stored as (1, 2).
void set_uv(const zq_spline* bs, double* Pw, const double* uv)
{
    double w = bs->rat == -1 ? Pw[2] : 1.0;
    Pw[0] = uv[0] * w;
    Pw[1] = uv[1] * w;
}

bool near(double a, double b, double tol)
{
    return std::fabs(a - b) <= tol;
}

bool equal1(double a, double b)
{
    return zq_q_V_equal(&a, &b, 1) != 0;
}

}  // namespace

// Returns the side of the surface domain, 1 to 4, along which the pedge runs if the surface is
// singular there, otherwise 0. Sides 1 and 3 are the lowest and highest v, sides 4 and 2 the
// lowest and highest u. With match set, the pedge's knots must also agree with its coordinates. A
// non-NULL pole receives the surface point and needs room for srf->dim numbers; it is written only
// after the side tests have passed.
int zq_q_te_sing(zq_tedge* te, int match, double* pole)
{
    if (!te || te->twin || te->edge)
        return 0;
    zq_surface* srf = zq_srf_of_te(te);
    if (!srf || !te->pedge || te->pedge->id != ZQ_CURVE_ID)
        return 0;
    zq_curve* crv = (zq_curve*)te->pedge;
    zq_spline* bs = crv->bs0;
    // With m and n both 1 the pedge is a single straight piece, so the control points at node0 and
    // noden are its two ends and describe it completely.
    if (crv->nbs != 1 || !bs || bs->dim != 2 || bs->m != 1 || bs->n != 1 || !bs->node0 || !bs->noden)
        return 0;
    double A[2], B[2];
    uv_of(bs, bs->node0->Pw, A);
    uv_of(bs, bs->noden->Pw, B);
    double k0 = *bs->node0->t, k1 = *bs->noden->t;
    double dom[4];
    if (zq_domain((zq_ob*)srf, dom) != 0)
        return 0;
    // The tolerances grow with the domain. A u range of 0 to 100 allows 100 times the deviation
    // that a range of 0 to 1 does.
    double du = ZQ_tol_knot * (dom[2] - dom[0]), dv = ZQ_tol_knot * (dom[3] - dom[1]);
    int side = 0;
    // Equal u at both ends means the pedge runs along a u side, equal v along a v side. The index
    // given to zq_q_srf_sing is the side number less one.
    if (near(A[0], B[0], du)) {
        if (near(A[0], dom[0], du) && zq_q_srf_sing(srf, 3))
            side = 4;
        else if (near(A[0], dom[2], du) && zq_q_srf_sing(srf, 1))
            side = 2;
    } else if (near(A[1], B[1], dv)) {
        if (near(A[1], dom[1], dv) && zq_q_srf_sing(srf, 0))
            side = 1;
        else if (near(A[1], dom[3], dv) && zq_q_srf_sing(srf, 2))
            side = 3;
    }
    if (side == 0)
        return 0;
    if (match) {
        // The sides are followed counterclockwise: u rises along side 1 and v along side 2, while
        // u falls along side 3 and v along side 4. With knots 0 and 1, side 3 must start at u = 1
        // and end at u = 0.
        bool ok = side == 1   ? equal1(A[0], k0) && equal1(B[0], k1)
                  : side == 2 ? equal1(A[1], k0) && equal1(B[1], k1)
                  : side == 3 ? equal1(A[0], k1) && equal1(B[0], k0)
                              : equal1(A[1], k1) && equal1(B[1], k0);
        if (!ok)
            return 0;
    }
    // This query writes to the surface: srf->node is put back to the first node before the
    // evaluation.
    srf->node = srf->node0;
    scratch tmp(srf->dim);
    double* out = pole ? pole : tmp.get();
    if (!out || zq_eval_srf_0(A[0], A[1], srf, out) < 0)
        return 0;
    return side;
}

// Takes the points at 1/4, 1/2 and 3/4 of the pedge's domain, maps them to the surface and
// measures their distance to the nearest point of the 3-D edge. A point further off than T makes
// the result 1. Negative results name the step that failed: -1 missing input or domain, -2 the
// pedge, -3 the surface, -4 the closest point, -5 the edge. A te without a 3-D edge gives 0. The
// surface and the edge must be 3-dimensional, since S and E hold three numbers.
int zq_check_te_tol_and_dir(zq_tedge* te)
{
    if (!te || !te->pedge)
        return -1;
    zq_ob* edge = zq_edge_of_te(te);
    if (!edge)
        return 0;
    zq_surface* srf = zq_srf_of_te(te);
    if (!srf)
        return -1;
    // Both curves may be off by their own tolerance, so the two add up, but the limit never drops
    // below ZQ_tol_dist.
    double T = std::fmax(ZQ_tol_dist, te->e_tol + te->pe_tol);
    double e[2], p[2];
    if (zq_domain(edge, e) != 0 || zq_domain(te->pedge, p) != 0)
        return -1;
    double s = te->revedge ? e[1] : e[0], end = te->revedge ? e[0] : e[1];
    const double w[3] = {0.25, 0.5, 0.75};
    srf->node = srf->node0;
    int marked = 0;
    for (double f : w) {
        double uv[2], S[3], E[3];
        if (zq_eval1_0((1.0 - f) * p[0] + f * p[1], te->pedge, uv) < 0)
            return -2;
        if (zq_eval2_0(uv[0], uv[1], (zq_ob*)srf, S) < 0)
            return -3;
        double t = 0.0;
        if (zq_clspt_crv(edge, S, 0, &t) != ZQ_CLSPT_FOUND)
            return -4;
        if (zq_eval1_0(t, edge, E) < 0)
            return -5;
        if (zq_v_dist(S, E, 3) > T)
            marked = 1;
    }
    if (te->revedge ? end >= s - ZQ_tol_knot : end <= s + ZQ_tol_knot)
        return 2;
    return marked;
}

// Creates a te and links it into the ring between prev and next. The curves are stored, not
// copied, and belong to the te from then on, since deleting it deletes them. NULL is returned only
// when creation fails, before any argument has been used, so the caller then still owns both
// curves.
zq_tedge* zq_bld_te(zq_tedge* next, zq_tedge* prev, zq_boundary* boundary, zq_ob* edge, double e_tol, int revedge,
                    int gcon, int mono, zq_ob* pedge, double pe_tol, zq_tedge* twin)
{
    zq_tedge* te = (zq_tedge*)zq_create(ZQ_TEDGE_ID);
    if (!te)
        return NULL;
    zq_ring_link_between(te, next, prev);
    te->owner = (zq_ob*)boundary;
    te->edge = edge;
    te->e_tol = e_tol;
    te->pedge = pedge;
    te->pe_tol = pe_tol;
    te->revedge = revedge;
    te->gcon = gcon;
    te->mono = mono;
    te->twin = twin;
    // The twin link must hold in both directions; deletion relies on tw->twin leading back before
    // it hands over an edge.
    if (twin)
        twin->twin = te;
    return te;
}

namespace {

// The (u, v) on the surface nearest the 3-D point P, starting from uv.
// 1 found, 0 not found, -1 an error was reported.
int snap_uv(zq_surface* srf, const double* P, double* uv, int* err)
{
    double S[3], Su[3], Sv[3], N[3], Q[3];
    zq_snode grid[3] = {};
    zq_srfdat rec;
    zq_set_sp1(&grid[0], &grid[1], &grid[2], S, Su, Sv);
    zq_set_srfdat(srf, uv, S, Su, Sv, N, &grid[0], NULL, &rec);
    // A plane needs no iteration: the point and derivatives at the first knots describe it, and
    // (u, v) follows directly. P must be copied into S after the evaluation, which would otherwise
    // overwrite it.
    if (zq_get_srf_type(srf) == ZQ_STYPE_PLANE) {
        if (zq_eval_srf_1(*srf->node0->u, *srf->node0->v, srf, S, Su, Sv) < 0)
            return 0;
        zq_V_copy(P, S, 3);
        *err = 0;
        zq_pVofV_pl(&rec, err);
        return *err ? -1 : 1;
    }
    // Failure to converge gives 0, not -1, and err stays untouched, so the caller can go on with
    // the joint it already has.
    return zq_d_pt_srf_it(P, &rec, Q, ZQ_tol_dist * 0.01) > 0 ? 1 : 0;
}

// Moves the joint of the two pedge pieces onto uv at parameter k: the end of
// before, the start of after, each piece keeping its own knot value.
void move_joint(zq_curve* before, zq_curve* after, double k, const double* uv)
{
    // The prev of a curve's first spline is its last spline, which saves walking the chain.
    zq_spline* last = before->bs0->prev;
    *last->noden->t = k;
    zq_cnd* cp = last->noden;
    // The last control point lies m - 1 nodes after noden. For m = 3 this takes two steps, for m =
    // 1 none.
    for (int i = 1; i < last->m && cp->next; ++i)
        cp = cp->next;
    set_uv(last, cp->Pw, uv);
    zq_spline* first = after->bs0;
    *first->node0->t = k;
    set_uv(first, first->node0->Pw, uv);
}

// Leaves the part after t in curve and puts the part before it in *before. If zq_crv_div hands
// back the curve itself, *before is cleared, because the caller would otherwise delete the same
// curve through two pointers.
bool split_at(zq_curve* curve, double t, zq_curve** before)
{
    *before = zq_crv_div(curve, t);
    if (*before == curve)
        *before = NULL;
    return *before != NULL;
}

}  // namespace

// Cuts te at the edge parameter t. The new piece takes the part of the 3-D edge below t and te
// keeps the rest. The te must hold the 3-D edge itself, and both curves must be of class
// ZQ_CURVE_ID; otherwise the result is NULL and err is left as it was. The new piece gets no twin.
zq_tedge* zq_te_div_cof(double t, zq_tedge* te, int* err)
{
    int local_err = 0;
    if (!err)
        err = &local_err;
    if (!te || !te->edge || !te->pedge || te->edge->id != ZQ_CURVE_ID || te->pedge->id != ZQ_CURVE_ID)
        return NULL;
    int gerr = 0;
    int g = zq_gcon_of_te(te, &gerr);
    if (gerr) {
        *err = gerr;
        return NULL;
    }
    // Everything is split on copies so that a failure leaves te untouched.
    zq_curve* edge = (zq_curve*)zq_copy(te->edge);
    zq_curve* pedge = (zq_curve*)zq_copy(te->pedge);
    zq_curve *edge0 = NULL, *pedge0 = NULL;
    zq_tedge* piece = NULL;
    // With revedge set the pedge runs on the negated parameter. For an edge on 0 to 1 cut at 0.3,
    // a pedge on -1 to 0 is cut at -0.3; pedge0, on -1 to -0.3, then belongs to the edge part 0.3
    // to 1.
    bool ok = edge && pedge && split_at(edge, t, &edge0) && split_at(pedge, te->revedge ? -t : t, &pedge0);
    // The pedge may be off the edge by up to pe_tol, so its cut point need not lie under the
    // edge's. When that tolerance is more than rounding, the joint is moved to the surface
    // parameters nearest the cut point.
    if (ok && te->pe_tol > ZQ_tol_mach) {
        zq_surface* srf = zq_srf_of_te(te);
        zq_spline* bs = edge->bs0;
        double P[3], uv[2];
        ok = srf && srf->dim == 3 && bs->dim == 3;
        if (ok) {
            // After the split edge begins at the cut, so its first control point, divided by the
            // weight, is the cut point in space.
            double w = bs->rat == -1 ? bs->node0->Pw[3] : 1.0;
            for (int i = 0; i < 3; ++i)
                P[i] = bs->node0->Pw[i] / w;
            uv_of(pedge->bs0, pedge->bs0->node0->Pw, uv);
            double k = *bs->node0->t;
            int found = snap_uv(srf, P, uv, err);
            // A point that was not found leaves the joint where the split put it; only a reported
            // error abandons the division.
            ok = found >= 0;
            if (found > 0)
                move_joint(pedge0, pedge, te->revedge ? -k : k, uv);
        }
    }
    if (ok) {
        zq_boundary* bnd = (zq_boundary*)te->owner;
        // In the reversed case the lower part of the edge goes with the upper part of the pedge,
        // so the piece takes pedge and follows te in the ring. Otherwise it takes pedge0 and comes
        // before te.
        if (te->revedge)
            piece = zq_bld_te(NULL, te, bnd, (zq_ob*)edge0, te->e_tol, 1, g, te->mono, (zq_ob*)pedge, te->pe_tol, NULL);
        else
            piece =
                zq_bld_te(te, NULL, bnd, (zq_ob*)edge0, te->e_tol, 0, g, te->mono, (zq_ob*)pedge0, te->pe_tol, NULL);
    }
    // No te has taken the curves at this point, because zq_bld_te fails only before storing them,
    // so all four are disposed of here.
    if (!piece) {
        zq_delete_var(&edge);
        zq_delete_var(&edge0);
        zq_delete_var(&pedge);
        zq_delete_var(&pedge0);
        return NULL;
    }
    // The old curves go only once the piece exists. From here on nothing can fail.
    zq_delete(&te->edge);
    zq_delete(&te->pedge);
    te->edge = (zq_ob*)edge;
    te->pedge = (zq_ob*)(te->revedge ? pedge0 : pedge);
    return piece;
}

namespace {

// Entry 0 states the count, and the numbers passed to report are positions in this table. A new
// message therefore needs its place, its prefix and the count in entry 0 kept in step.
const char* const check_messages[] = {
    "0: 43 (number of valid ZQ_TEDGE zq_check() messages)",
    "1: The ZQ_TEDGE class record is corrupt.",
    "2: tedge ->prev or ->next is NULL",
    "3: tedge ->prev->next or ->next->prev is not equal to tedge",
    "4: tedge has no face",
    "5: te equals te->twin",
    "6: tedge and tedge->twin both own a 3D edge",
    "7: neither tedge nor tedge->twin own a 3D edge",
    "8: tedge->twin has no face",
    "9: tedge and tedge's twin both go the same direction",
    "10: tedge's face has NULL surface",
    "11: tedge's surface is not 3 dimensional",
    "12: tedge->edge is NULL and zq_q_te_sing() returned FALSE",
    "13: zq_check() reported that the tedge's 3D edge is bad",
    "14: tedge's 3D edge is not 3 dimensional",
    "15: tedge has a NULL parameter space curve",
    "16: The tedge's parameter space curve is bad",
    "17: The tedge's parameter space curve is not 2 dimensional",
    "18: zq_domian() was unable to determine the pedge's domain",
    "19: zq_domian() was unable to determine the 3D edge's domain",
    "20: revedge is TRUE and (start edge param) != -(end pedge param)",
    "21: revedge is TRUE and (end edge param) != -(start pedge param)",
    "22: revedge is 0 and (start edge param) != (start pedge param)",
    "23: revedge is 0 and (end edge param) != (end pedge param)",
    "24: zq_eval1_0() unable to evaluate tedge at start",
    "25: zq_eval1_0() unable to evaluate tedge at end",
    "26: zq_eval1_0() unable to evaluate pedge at start",
    "27: zq_eval1_0() unable to evaluate pedge at end",
    "28: zq_eval2_0() unable to evaluate tedge's surface at start",
    "29: zq_eval2_0() unable to evaluate tedge's surface at end",
    "30: tedge and pedge not within tolerance at start",
    "31: tedge and pedge not within tolerance at end",
    "32: pedge is not contained within domain of face->srf",
    "33: tedge has no twin but gcon is set",
    "34: pedge is not G1",
    "35: edge is not G1",
    "36: tedge->mono != 1",
    "37: tedge->pedge has incorrect bounding box",
    "38: tedge->pedge has bspline with an incorrect bounding box",
    "39: ->gcon has illegal value (<-1 or >2)",
    "40: ->revedge has illegal value(<0 or > 1)",
    "41: edge or pedge is not within tolerance on interior",
    "42: edge direction, pedge direction and revedge flag do not jibe",
    "43: unknown trouble with edge and pedge",
};
const char* const compare_messages[] = {
    "0: 7 (number of valid ZQ_TEDGE zq_compare() messages)",
    "1: Different ->e_tol values",
    "2: Different ->pe_tol values",
    "3: Different ->revedge values",
    "4: Different ->gcon values",
    "5: Different ->mono values",
    "6: Different 3D edges.",
    "7: Different parameter space edges",
};
const zq_messages messages = {check_messages, compare_messages};

zq_tedge* as_te(zq_ob* obj)
{
    return (zq_tedge*)obj;
}

// The direction as seen from the face's oriented side: a flipped face reverses the sense of
// revedge. Twins must differ in it, so between two unflipped faces one twin has revedge 0 and the
// other 1, while if just one face is flipped both need the same value.
int effective_dir(zq_tedge* te)
{
    zq_face* face = zq_face_of_te(te);
    return (te->revedge != 0) != (face && face->flipnorm != 0);
}

// Step of the check on the pedge's spline boxes: each end control point must
// lie within its box.
template <class Report>
bool check_pedge_boxes(zq_tedge* te, bool debug, Report report)
{
    if (te->pedge->id != ZQ_CURVE_ID)
        return true;
    zq_curve* crv = (zq_curve*)te->pedge;
    zq_spline* bs = crv->bs0;
    for (int i = 0; bs && i < crv->nbs; ++i, bs = bs->next) {
        // Splines without a valid box are skipped, so a missing box is not an error.
        if (!zq_q_box_valid(bs->box) || !bs->node0)
            continue;
        zq_cnd* last = bs->node0;
        while (last->next)
            last = last->next;
        double A[2], B[2];
        uv_of(bs, bs->node0->Pw, A);
        uv_of(bs, last->Pw, B);
        for (int c = 0; c < 2; ++c) {
            double lo = std::fmin(A[c], B[c]), hi = std::fmax(A[c], B[c]);
            // report has to be called before debug is tested, or the debug run would not print the
            // message. In a debug run the scan goes on whatever report returns.
            if (bs->box->min[c] - lo > ZQ_tol_mach && !report(38) && !debug)
                return false;
            if (hi - bs->box->max[c] > ZQ_tol_mach && !report(38) && !debug)
                return false;
        }
    }
    return true;
}

// Both the quiet and the printing check run these steps. report returns whether to continue, and a
// step that allows it goes on after a failure. Where later steps need the missing value, such as a
// pedge or its domain, the function returns in either mode. The order matters, since later steps
// use pointers and domains tested earlier.
template <class Report>
void run_checks(zq_tedge* te, bool debug, Report report)
{
    if (zq_check_class_rec(ZQ_TEDGE_ID, ZQ_POB1_ID, "ZQ_TEDGE", sizeof(zq_tedge)) && !report(1))
        return;
    if (!te->prev || !te->next) {
        if (!report(2))
            return;
    } else if ((te->prev->next != te || te->next->prev != te) && !report(3)) {
        return;
    }
    zq_face* face = zq_face_of_te(te);
    if (!face && !report(4))
        return;
    if (zq_tedge* tw = te->twin) {
        if (tw == te && !report(5))
            return;
        if (te->edge && tw->edge && !report(6))
            return;
        if (!te->edge && !tw->edge && !report(7))
            return;
        if (!zq_face_of_te(tw) && !report(8))
            return;
        if (face && zq_face_of_te(tw) && effective_dir(te) == effective_dir(tw) && !report(9))
            return;
    }
    zq_surface* srf = face ? face->srf : NULL;
    if (face && !srf && !report(10))
        return;
    if (srf && srf->dim != 3 && !report(11))
        return;
    zq_ob* edge = zq_edge_of_te(te);
    if (edge) {
        // The permission for kinks is a global switch, so it is turned on just around the check of
        // this edge and off again at once. When kinks are allowed, the G1 test below is skipped as
        // well.
        bool kinks = !debug && zq_o_check_edge_kinks_allowed();
        if (kinks)
            zq__allow_kinks();
        int bad = zq_check(edge);
        if (kinks)
            zq__dont_allow_kinks();
        if (bad && !report(13))
            return;
        if (zq_dim(edge) != 3 && !report(14))
            return;
        if (!kinks && zq_q_G1(edge) != 1 && !report(35))
            return;
    } else if (!zq_q_te_sing(te, 1, NULL) && !report(12)) {
        return;
    }
    if (!te->pedge) {
        report(15);
        return;  // everything below measures the pedge
    }
    // Unlike the 3-D edge, the pedge may have kinks in both modes.
    zq__allow_kinks();
    int pbad = zq_check(te->pedge);
    zq__dont_allow_kinks();
    if (pbad && !report(16))
        return;
    if (zq_dim(te->pedge) != 2 && !report(17))
        return;
    if (te->mono != 1 && !report(36))
        return;
    if (!check_pedge_boxes(te, debug, report))
        return;
    double p[2], e[2];
    if (zq_domain(te->pedge, p) != 0) {
        report(18);
        return;
    }
    if (edge) {
        if (zq_domain(edge, e) != 0) {
            report(19);
            return;
        }
        // The allowed difference grows with the length of the edge's domain. With revedge set the
        // ends correspond crosswise and negated: an edge on 2 to 5 needs a pedge on -5 to -2.
        double d = (e[1] - e[0]) * std::sqrt(ZQ_tol_mach);
        if (te->revedge) {
            if (std::fabs(e[0] + p[1]) > d && !report(20))
                return;
            if (std::fabs(e[1] + p[0]) > d && !report(21))
                return;
        } else {
            if (std::fabs(e[0] - p[0]) > d && !report(22))
                return;
            if (std::fabs(e[1] - p[1]) > d && !report(23))
                return;
        }
    }
    double E0[3], E1[3], uv0[2], uv1[2], S0[3], S1[3], N0[3], N1[3];
    bool pts = true;
    // The te is evaluated at pedge parameters, as its own evaluation turns them into edge
    // parameters. pts is cleared before report is called, so a run that continues knows that an
    // end point is missing and skips the distance test.
    if (zq_eval1_0(p[0], (zq_ob*)te, E0) < 0 && (pts = false, !report(24)))
        return;
    if (zq_eval1_0(p[1], (zq_ob*)te, E1) < 0 && (pts = false, !report(25)))
        return;
    if (zq_eval1_0(p[0], te->pedge, uv0) < 0) {
        report(26);
        return;
    }
    if (zq_eval1_0(p[1], te->pedge, uv1) < 0) {
        report(27);
        return;
    }
    // The arrays below hold three coordinates, so a surface of another dimension must not be
    // evaluated into them.
    if (!srf || srf->dim != 3)
        return;
    srf->node = srf->node0;
    bool normals = debug || !zq_o_check_bad_normals_allowed();
    if (normals) {
        auto eval = [&](const double* uv, double* S, double* N) {
            return debug ? zq_eval2_0(uv[0], uv[1], (zq_ob*)srf, S) >= 0
                         : zq_eval2_0normal(uv[0], uv[1], (zq_ob*)srf, 1, S, N) >= 0;
        };
        if (!eval(uv0, S0, N0) && (pts = false, !report(28)))
            return;
        if (!eval(uv1, S1, N1) && (pts = false, !report(29)))
            return;
    }
    // With bad normals allowed nothing was evaluated, so there is nothing to
    // compare the edge's ends with.
    if (pts && normals && (debug || zq_o_check_edge_srf_tolerance_allowed())) {
        double T = te->e_tol + te->pe_tol;
        // With practically no tolerance the points must be equal. Otherwise the debug run compares
        // the plain distance, and the quiet run measures with the help of the normal. The normals
        // are filled only in the quiet run, so they must not be read when debug is set.
        auto off = [&](const double* E, const double* S, const double* N) {
            if (T <= ZQ_tol_mach)
                return !zq_q_V_equal(E, S, 3);
            if (debug)
                return !zq_q_dist2(E, S, T * T, 3);
            return zq_V_proj_clspt_srf(E, S, N) > T;
        };
        if (off(E0, S0, N0) && !report(30))
            return;
        if (off(E1, S1, N1) && !report(31))
            return;
    }
    double dom[4];
    if (zq_domain((zq_ob*)srf, dom) != 0) {
        if (!report(32))
            return;
    } else if (debug || zq_o_check_pedge_outside_test()) {
        // Only the two ends of the pedge are tested against the domain. c picks u or v, with the
        // lower bound at dom[c] and the upper at dom[c + 2].
        for (const double* uv : {uv0, uv1}) {
            for (int c = 0; c < 2; ++c) {
                if ((uv[c] < dom[c] - ZQ_tol_knot || uv[c] > dom[c + 2] + ZQ_tol_knot) && !report(32))
                    return;
            }
        }
    }
    if (!te->twin && te->gcon >= 0 && !report(33))
        return;
    // The accepted range is -2 to 2, the same one that reading and writing enforce.
    if ((te->gcon < -2 || te->gcon > 2) && !report(39))
        return;
    if (te->revedge != 0 && te->revedge != 1 && !report(40))
        return;
    int verdict = zq_check_te_tol_and_dir(te);
    if (verdict == 2)
        report(42);
    else if (verdict < 0)
        report(43);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_te(obj), false, report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_te(obj), true, report); });
}

int compare(zq_ob* a, zq_ob* b)
{
    zq_tedge *p = as_te(a), *q = as_te(b);
    if (!equal1(p->e_tol, q->e_tol))
        return 1;
    if (!equal1(p->pe_tol, q->pe_tol))
        return 2;
    if (p->revedge != q->revedge)
        return 3;
    // A gcon of -1 counts as unknown and agrees with any value: 1 and -1 compare equal, 1 and 2 do
    // not.
    if (p->gcon != q->gcon && p->gcon != -1 && q->gcon != -1)
        return 4;
    if (p->mono != q->mono)
        return 5;
    // The edges are looked up through the twins, so a te that holds its edge can equal one that
    // borrows it.
    if (zq_compare(zq_edge_of_te(p), zq_edge_of_te(q)) != 0)
        return 6;
    return zq_compare(p->pedge, q->pedge) != 0 ? 7 : 0;
}

// Fields not set here are zero or NULL, including the ring pointers, so a new te is not yet a ring
// of one. gcon starts at -1, as a te without a twin must have a negative value.
zq_ob* create()
{
    zq_tedge* te = (zq_tedge*)zq_al_mem(sizeof(zq_tedge));
    if (!te)
        return NULL;
    *te = zq_tedge{};
    te->id = ZQ_TEDGE_ID;
    te->gcon = -1;
    return (zq_ob*)te;
}

// Copies the curves and plain values but not the place in the ring, the owner or the twin. If the
// source borrows its twin's edge, the copy has no 3-D edge.
zq_ob* copy(zq_ob* obj)
{
    zq_tedge* src = as_te(obj);
    zq_tedge* te = as_te(create());
    if (!te)
        return NULL;
    te->e_tol = src->e_tol;
    te->pe_tol = src->pe_tol;
    te->revedge = src->revedge;
    te->gcon = src->gcon;
    te->mono = src->mono;
    if ((src->edge && !(te->edge = zq_copy(src->edge))) || (src->pedge && !(te->pedge = zq_copy(src->pedge)))) {
        zq_delete_var(&te);
        return NULL;
    }
    return (zq_ob*)te;
}

int del(zq_ob** var)
{
    zq_tedge* te = as_te(*var);
    // The shared 3-D edge must outlive this te, so a twin without its own edge takes it over
    // before the deletion below. Its gcon returns to -1, since it no longer has a twin.
    if (zq_tedge* tw = te->twin) {
        if (tw->twin == te) {
            tw->twin = NULL;
            tw->gcon = -1;
            if (!tw->edge) {
                tw->edge = te->edge;
                te->edge = NULL;
            }
        }
    }
    zq_delete(&te->edge);
    zq_delete(&te->pedge);
    // The ring closes over the gap, and its boundary keeps an entry in it.
    zq_tedge* next = te->next;
    // The successor is noted before unlinking, because the boundary may need it as its new entry.
    // If te was alone in the ring, the boundary is left with NULL.
    bool alone = zq_ring_unlink(te);
    zq_boundary* bnd = (zq_boundary*)te->owner;
    if (bnd && bnd->id == ZQ_BOUNDARY_ID && bnd->te == te)
        bnd->te = alone ? NULL : next;
    zq_dal(var, sizeof(zq_tedge));
    return 0;
}

int print(zq_ob* obj, int level)
{
    // Level 0 prints nothing and level 1 just the fields; higher levels also print the curves at
    // one level less.
    if (level == 0)
        return 0;
    zq_tedge* te = as_te(obj);
    zq_prf("tedge pointer: %p\n", (void*)te);
    zq_prf("->next         %p\n", (void*)te->next);
    zq_prf("->prev         %p\n", (void*)te->prev);
    zq_prf("->owner        %p\n", (void*)te->owner);
    zq_prf("->edge         %p\n", (void*)te->edge);
    zq_prf("->pedge        %p\n", (void*)te->pedge);
    zq_prf("->e_tol        %f\n", te->e_tol);
    zq_prf("->pe_tol       %f\n", te->pe_tol);
    zq_prf("->revedge      %d\n", te->revedge);
    zq_prf("->gcon         %d\n", te->gcon);
    zq_prf("->mono         %d\n", te->mono);
    zq_prf("->twin         %p\n", (void*)te->twin);
    if (level == 1)
        return 0;
    int result = 0;
    if (te->edge) {
        if (zq_print(te->edge, level - 1) != 0)
            result = -1;
    } else {
        zq_surface* srf = zq_srf_of_te(te);
        // The message prints three coordinates, so the buffer holds at least three even without a
        // surface of that dimension.
        scratch pole(srf && srf->dim > 3 ? srf->dim : 3);
        if (srf && pole.get() && zq_q_te_sing(te, 0, pole.get()))
            zq_prf("Singular twin edge at ( %g %g %g )\n", pole.get()[0], pole.get()[1], pole.get()[2]);
    }
    if (te->pedge && zq_print(te->pedge, level - 1) != 0)
        result = -1;
    return result;
}

// A flag of 0 means there is no curve, which is success with *curve unchanged. An object that is
// not a curve gives -1 but stays in *curve, so the te being read still owns it.
int read_curve(FILE* file, zq_ob** curve)
{
    int flag;
    if (zq_fread_int(file, &flag) != 0 || (flag != 0 && flag != 1))
        return -1;
    if (flag == 0)
        return 0;
    *curve = zq_read(file);
    return *curve && zq_child((*curve)->id, ZQ_POB1_ID) ? 0 : -1;
}

int write_curve(zq_ob* curve, FILE* file)
{
    int flag = curve ? 1 : 0;
    // The class is tested before the flag goes out, so a wrong object adds nothing to the file.
    if (curve && !zq_child(curve->id, ZQ_POB1_ID))
        return -1;
    if (zq_fwrite_ints(&flag, 1, file) != 1)
        return -1;
    return curve ? zq_write(curve, file) : 0;
}

// The body holds the optional edge, the optional pedge, the ints revedge, gcon and mono, then the
// two tolerances. The twin and the owner are not part of it. The te becomes a ring of one first,
// so its links are valid even if reading fails.
int read(FILE* file, zq_ob* obj)
{
    zq_tedge* te = as_te(obj);
    te->next = te->prev = te;
    if (read_curve(file, &te->edge) != 0 || read_curve(file, &te->pedge) != 0)
        return -1;
    int ints[3];
    double tols[2];
    if (zq_fread_ints(ints, 3, file) != 3 || ints[1] < -2 || ints[1] > 2 || (ints[2] != 0 && ints[2] != 1))
        return -1;
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (zq_fread_doubles(tols, 2, file) != 2 || !(tols[0] >= 0.0) || !(tols[1] >= 0.0))
        return -1;
    te->revedge = ints[0];
    te->gcon = ints[1];
    te->mono = ints[2];
    te->e_tol = tols[0];
    te->pe_tol = tols[1];
    return 0;
}

// Must keep the order that read expects. A te that borrows its edge writes a flag of 0 for it. The
// range tests come after the curves, so a result of -1 can leave part of the body in the file.
int write(zq_ob* obj, FILE* file)
{
    zq_tedge* te = as_te(obj);
    if (write_curve(te->edge, file) != 0 || write_curve(te->pedge, file) != 0)
        return -1;
    if (te->gcon < -2 || te->gcon > 2 || !(te->e_tol >= 0.0) || !(te->pe_tol >= 0.0))
        return -1;
    // read accepts only 0 or 1 for mono, so any other nonzero value is written as 1.
    int ints[3] = {te->revedge, te->gcon, te->mono ? 1 : 0};
    double tols[2] = {te->e_tol, te->pe_tol};
    if (zq_fwrite_ints(ints, 3, file) != 3)
        return -1;
    return zq_fwrite_doubles(tols, 2, file) == 2 ? 0 : -1;
}

constexpr auto next = zq_ring_next<zq_tedge>;
constexpr auto prev = zq_ring_prev<zq_tedge>;
constexpr auto owner = zq_ring_owner<zq_tedge>;

zq_ob* index(zq_ob* obj, int i)
{
    zq_tedge* te = as_te(obj);
    return i == 0 ? te->edge : i == 1 ? te->pedge : i == 2 ? (zq_ob*)te->twin : NULL;
}

// index also answers for 2, the twin, but the count stops at the two curves the te owns. A loop
// over the count therefore does not wander into the neighbouring face.
int count(zq_ob*)
{
    return 2;
}

int memsize(zq_ob* obj)
{
    zq_tedge* te = as_te(obj);
    // Only the own curves are added, so a shared edge is counted once for a pair of twins.
    return (int)sizeof(zq_tedge) + zq_size(te->edge) + zq_size(te->pedge);
}

int dim(zq_ob* obj)
{
    zq_tedge* te = as_te(obj);
    if (zq_ob* edge = zq_edge_of_te(te))
        return zq_dim(edge);
    zq_surface* srf = zq_srf_of_te(te);
    return srf ? srf->dim : -1;
}

int display(zq_ob* obj)
{
    zq_tedge* te = as_te(obj);
    int n = dim(obj);
    if (n < 1 || !zq_face_of_te(te))
        return -1;
    if (zq_ob* edge = zq_edge_of_te(te))
        return zq_display(edge);
    // Without a 3-D edge the te is a single point at a pole, so it is evaluated mid-domain and
    // shown as a point.
    double p[2];
    scratch X(n);
    if (!X.get() || zq_domain(te->pedge, p) != 0 || zq_eval1_0(0.5 * (p[0] + p[1]), obj, X.get()) < 0)
        return -1;
    zq_point* pt = zq_bld_pt(n, X.get());
    if (!pt)
        return -1;
    int result = zq_display((zq_ob*)pt);
    pt->array = NULL;  // the coordinates are ours
    pt->dim = 0;
    zq_delete_var(&pt);
    return result;
}

zq_mmbox* box(zq_ob* obj)
{
    return zq_box(zq_edge_of_te(as_te(obj)));
}

// The box reported for a te is that of its 3-D edge, so it can be neither dropped nor set through
// the te.
int boxdel(zq_ob*)
{
    return -1;
}

int boxget(zq_ob* obj, double* min, double* max)
{
    return zq_box_get(zq_edge_of_te(as_te(obj)), min, max);
}

int boxset(zq_ob*, double*, double*)
{
    return -1;
}

// Transforms reach the own edge only, so a twin pair moves its edge once.
int mirror(zq_ob* obj, double* P, double* N)
{
    // The pedge stays as it is, because moving the surface in space does not change its
    // parameters. A te that borrows its edge does nothing and returns 0.
    zq_ob* edge = as_te(obj)->edge;
    return edge ? zq_mirror(edge, P, N) : 0;
}
int scale(zq_ob* obj, double* C, double s)
{
    zq_ob* edge = as_te(obj)->edge;
    return edge ? zq_scale(edge, C, s) : 0;
}
int transform(zq_ob* obj, double** M)
{
    zq_ob* edge = as_te(obj)->edge;
    return edge ? zq_transform(edge, M) : 0;
}
int translate(zq_ob* obj, double* V)
{
    zq_ob* edge = as_te(obj)->edge;
    return edge ? zq_translate(edge, V) : 0;
}

// The pedge defines the parameter range, which also works at a pole, where there is no 3-D edge.
int domain(zq_ob* obj, double* out)
{
    return zq_domain(as_te(obj)->pedge, out);
}

int closept(zq_ob* obj, double* point, double* t)
{
    zq_tedge* te = as_te(obj);
    if (zq_ob* edge = zq_edge_of_te(te)) {
        int r = zq_close_point(edge, point, t);
        if (te->revedge && t)
            *t = -*t;
        return r;
    }
    double p[2];
    // At a pole each parameter gives the same point, so the start of the domain is as good an
    // answer as any other.
    if (zq_q_te_sing(te, 0, NULL) && zq_domain(te->pedge, p) == 0) {
        if (t)
            *t = p[0];
        return 0;
    }
    return -1;
}

int pointon(zq_ob* obj, double* point, double distance, double* t)
{
    zq_tedge* te = as_te(obj);
    if (zq_ob* edge = zq_edge_of_te(te)) {
        int r = zq_point_on(edge, point, distance, t);
        // The parameter is negated only when the point was found on the edge, which is when t
        // counts as an answer.
        if (r > 0 && te->revedge && t)
            *t = -*t;
        return r;
    }
    int n = dim(obj);
    if (n < 3)
        return -1;
    scratch pole(n);
    double p[2];
    if (!pole.get() || !zq_q_te_sing(te, 0, pole.get()) || zq_domain(te->pedge, p) != 0)
        return -1;
    if (t)
        *t = p[0];
    return zq_q_dist2(point, pole.get(), distance * distance, n) ? 1 : 0;
}

int active(zq_ob* obj, double t)
{
    zq_tedge* te = as_te(obj);
    zq_ob* edge = zq_edge_of_te(te);
    double ab[2];
    if (!edge && !te->pedge)
        return -1;
    if (zq_domain(edge ? edge : te->pedge, ab) != 0)
        return -1;
    // With d as the margin, the result is 0 beyond it, 3 outside the domain but within it, 2
    // inside and within d of an end, and 1 in the interior.
    double d = (ab[1] - ab[0]) * ZQ_tol_knot;
    if (t < ab[0] - d || t > ab[1] + d)
        return 0;
    if (t < ab[0] || t > ab[1])
        return 3;
    if (t <= ab[0] + d || t >= ab[1] - d)
        return 2;
    return 1;
}

int eval(double t, zq_ob* obj, int side, int n, double** values)
{
    zq_tedge* te = as_te(obj);
    if (zq_ob* edge = zq_edge_of_te(te)) {
        if (!te->revedge)
            return zq_eval1_n(t, edge, side, n, values);
        // A reversed te follows g(t) = f(-t), so the edge is evaluated at -t and from the opposite
        // side: left becomes right, anything else left. Each derivative brings a factor of -1,
        // which leaves the even ones unchanged and flips the odd ones: g' = -f' but g'' = f''.
        int r = zq_eval1_n(-t, edge, side < 0 ? 1 : -1, n, values);
        for (int i = 1; i <= n; i += 2) {
            if (values[i])
                zq_V_neg(values[i], values[i], 3);
        }
        return r;
    }
    zq_surface* srf = zq_srf_of_te(te);
    // values[0] must be present here, because the singularity test writes the pole straight into
    // it.
    if (!srf || srf->dim < 1 || !values || !values[0] || !zq_q_te_sing(te, 0, values[0]))
        return -1;
    // The point does not move along a pole, so the derivatives are zero. Entries that are NULL
    // were not asked for.
    for (int i = n; i >= 1; --i) {
        if (values[i])
            zq_V_zero(values[i], srf->dim);
    }
    return 0;
}

int nspans(zq_ob* obj)
{
    zq_ob* edge = zq_edge_of_te(as_te(obj));
    return edge ? zq_span_count(edge) : 0;
}

int vspans(zq_ob* obj, double* values)
{
    zq_tedge* te = as_te(obj);
    zq_ob* edge = zq_edge_of_te(te);
    if (!edge)
        return -1;
    int n = zq_span_vector(edge, values);
    if (n > 0 && te->revedge && values) {
        // Negating the values reverses their order, so they are swapped from both ends to keep
        // them rising: 0, 1, 3 becomes -3, -1, 0. The saved a keeps a middle element, where i
        // equals j, from being negated twice.
        for (int i = 0, j = n - 1; i <= j; ++i, --j) {
            double a = values[i];
            values[i] = -values[j];
            values[j] = -a;
        }
    }
    return n;
}

zq_ob* divide(zq_ob* obj, double t)
{
    int err = 0;
    zq_tedge* piece = zq_te_div_cof(t, as_te(obj), &err);
    return err ? NULL : (zq_ob*)piece;
}

// The record starts zeroed, so a function that is not assigned here stays NULL. nparams is 1, and
// the functions that depend on the number of parameters go into the c member.
zq_class_record tedge_class = [] {
    zq_class_record r{};
    r.parent = ZQ_POB1_ID;
    r.name = "ZQ_TEDGE";
    r.size = sizeof(zq_tedge);
    r.messages = &messages;
    r.check = check;
    r.check_debug = check_debug;
    r.compare = compare;
    r.copy = copy;
    r.create = create;
    r.del = del;
    r.print = print;
    r.read = read;
    r.write = write;
    r.next = next;
    r.prev = prev;
    r.owner = owner;
    r.index = index;
    r.count = count;
    r.memsize = memsize;
    r.display = display;
    r.box = box;
    r.boxdel = boxdel;
    r.boxget = boxget;
    r.boxset = boxset;
    r.dim = dim;
    r.mirror = mirror;
    r.scale = scale;
    r.transform = transform;
    r.translate = translate;
    r.closept = closept;
    r.domain = domain;
    r.nparams = 1;
    r.pointon = pointon;
    r.active.c = active;
    r.eval.c = eval;
    r.nspans.c = nspans;
    r.vspans.c = vspans;
    r.divide = divide;
    return r;
}();

}  // namespace

// Passes the address of the static record, which lives as long as the program.
zq_registry zq__register_TEDGE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_TEDGE_ID, ZQ_POB1_ID, &tedge_class);
}
