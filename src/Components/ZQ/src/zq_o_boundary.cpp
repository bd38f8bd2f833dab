/*
 * Implements the methods of a closed loop of trim edges and hands them to the class registry as
 * one record. The checks walk the ring once, compare the end of each edge with the start of the
 * following one, and then derive the orientation from a signed area summed over the
 * parameter-space curves. The other walks take their length from the ring count, so they end after
 * one turn. The 2-D box is built on first request, clipped to the surface domain of the owning
 * face, and then kept in the record until it is deleted or set. Deleting a loop also repairs its
 * neighbours and the entry pointer of its face.
 */
#include "Components/ZQ/src/zq_o_boundary.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_ring.h"
#include "Components/ZQ/src/zq_vec.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Adds the signed-area terms of the chain A, B to the running sum.
double area_term(const double* A, const double* B)
{
    // Trapezoid between the segment and the u axis, positive when the segment runs towards smaller
    // u. Round the unit square (0,0), (1,0), (1,1), (0,1) the four terms are 0, 0, 1 and 0, so a
    // counter-clockwise loop gives +1.
    return 0.5 * (A[0] - B[0]) * (A[1] + B[1]);
}

// Evaluates without moving the spline's current span for good.
int eval_kept(zq_spline* bs, double t, bool below, double* P)
{
    zq_cnd* hint = bs->node;
    // The limit from below is needed at the end of a span: at a knot the plain evaluation belongs
    // to the span that follows.
    int r = below ? zq_evalb1_0(t, (zq_ob*)bs, P) : zq_eval1_0(t, (zq_ob*)bs, P);
    bs->node = hint;
    return r;
}

// The control point of node k in plain coordinates; false for a weight not
// above 0 of a homogeneous spline.
bool plain_point(const zq_spline* bs, const zq_cnd* k, double* P)
{
    P[0] = k->Pw[0];
    P[1] = k->Pw[1];
    // Unless rat is -1 the first two numbers are coordinates already. Homogeneous points carry
    // them multiplied by the weight, which sits behind the last coordinate.
    if (bs->rat != -1)
        return true;
    double w = k->Pw[bs->dim];
    // Written as a negated comparison so that a NaN weight is refused as well.
    if (!(w > 0))
        return false;
    P[0] /= w;
    P[1] /= w;
    return true;
}

// One spline's chain: start point, inner control points, end point.
int polygon_area(zq_spline* bs, std::vector<double>& P, double* sum)
{
    double prev[2], cur[2];
    // The chain starts on the curve itself and not at the first control point, because without a
    // full knot run at the domain start the two differ.
    if (eval_kept(bs, zq_bs_start(bs), false, P.data()) < 0)
        return -1;
    prev[0] = P[0];
    prev[1] = P[1];
    // Stops one node early: the last control point is replaced by the curve's end point below, for
    // the same reason as at the start.
    for (zq_cnd* k = bs->node0->next; k && k->next && k->next->Pw; k = k->next) {
        if (!plain_point(bs, k, cur))
            return -1;
        *sum += area_term(prev, cur);
        prev[0] = cur[0];
        prev[1] = cur[1];
    }
    if (eval_kept(bs, zq_bs_end(bs), true, P.data()) < 0)
        return -1;
    *sum += area_term(prev, P.data());
    return 0;
}

// Puts k chords on every span of positive length. The end of one span serves as the start of the
// next, so the chain has no gaps.
int sampled_area(zq_spline* bs, int k, std::vector<double>& P, double* sum)
{
    if (eval_kept(bs, zq_bs_start(bs), false, P.data()) < 0)
        return -1;
    double prev[2] = {P[0], P[1]};
    for (zq_cnd* a = bs->node0; a != bs->noden; a = a->next) {
        double ta = *a->t, tb = *a->next->t;
        // Repeated knots make spans of length zero, which add no area.
        if (!(ta < tb))
            continue;
        for (int i = 1; i <= k; ++i) {
            // The last sample takes the knot itself, since adding up k steps could miss it by
            // rounding. With ta = 0, tb = 1 and k = 4 the samples are 0.25, 0.5, 0.75 and tb.
            double t = i == k ? tb : ta + (tb - ta) / k * i;
            if (eval_kept(bs, t, true, P.data()) < 0)
                return -1;
            *sum += area_term(prev, P.data());
            prev[0] = P[0];
            prev[1] = P[1];
        }
    }
    return 0;
}

bool usable(const zq_spline* bs)
{
    // The area reads two coordinates, hence dim >= 2. The end knots are needed for the domain
    // ends.
    return bs && bs->id == ZQ_SPLINE_ID && bs->dim >= 2 && bs->node0 && bs->noden && bs->node0->Pw && bs->node0->t &&
           bs->noden->t;
}

// The area over a ring of nbs splines starting at bs0.
int ring_area(zq_spline* bs0, int nbs, double* area, int n)
{
    if (!usable(bs0) || nbs < 1)
        return -1;
    int spans = 0;
    zq_spline* bs = bs0;
    for (int i = 0; i < nbs; ++i, bs = bs->next) {
        // This also catches a ring that breaks off before nbs splines, since a NULL successor is
        // not usable.
        if (!usable(bs))
            return -1;
        spans += bs->n;
    }
    // Samples per span, rounded up roughly and capped at n. Six samples over four spans give 6 / 4
    // + 1 = 2 per span; three samples on a single span give min(4, 3) = 3.
    int k = n > 0 ? std::min(n / std::max(spans, 1) + 1, n) : 0;
    std::vector<double> P(bs0->dim);
    double sum = 0;
    bs = bs0;
    for (int i = 0; i < nbs; ++i, bs = bs->next) {
        // The buffer is shared by the whole ring and has to hold a full point of the widest
        // spline.
        if ((int)P.size() < bs->dim)
            P.resize(bs->dim);
        if ((n == 0 ? polygon_area(bs, P, &sum) : sampled_area(bs, k, P, &sum)) != 0)
            return -1;
    }
    *area = sum;
    return 0;
}

// The pedge's contribution, whether it is a curve or a lone spline.
int pedge_area(zq_ob* pedge, double* area, int n)
{
    if (!pedge)
        return -1;
    if (pedge->id == ZQ_CURVE_ID)
        return zq_get_te_delta_area((zq_curve*)pedge, area, n);
    if (pedge->id == ZQ_SPLINE_ID)
        return ring_area((zq_spline*)pedge, 1, area, n);
    return -1;
}

}  // namespace

// Negative n is refused here; zero selects the control polygon. *area is written only when the
// whole ring could be measured.
int zq_get_te_delta_area(zq_curve* pedge, double* area, int n)
{
    if (!pedge || !area || n < 0)
        return -1;
    return ring_area(pedge->bs0, pedge->nbs, area, n);
}

namespace {

// The position of a text is the number that run_checks reports, so the two must be changed
// together.
const char* const check_texts[] = {
    "0: 15 (number of valid ZQ_BOUNDARY zq_check() messages)",
    "1: The ZQ_BOUNDARY object class record is corrupt.",
    "2: The boundary contains a bad tedge.",
    "3: The boundary has a tedge with a NULL tedge->prev.",
    "4: The boundary has a tedge with a NULL tedge->next.",
    "5: The boundary has a tedge with tedge->prev->next != tedge.",
    "6: The boundary has a tedge with tedge->next->prev != tedge.",
    "7: The boundary has a tedge with tedge->owner != boundary.",
    "8: The pedge's do not form a continuous curve.",
    "9: The boundary contains a NULL tedge.",
    "10: End of last pedge not equal to the start of first pedge.",
    "11: Outer boundary does not have counter-clockwise orientation",
    "12: Inner boundary does not have clockwise orientation",
    "13: ->btype has illegal value (!=0 and !=1)",
    "14: The tedges's 3D edges do not form a continuous curve.",
    "15: End of last tedge not equal to the start of first tedge.",
};
const char* const compare_texts[] = {
    "0: 4 (number of valid ZQ_BOUNDARY zq_compare() messages)",
    "1: Different ->btype flags.",
    "2: Different numbers of tedges.",
    "3: Different tedges.",
    "4: Different parameter space boxes",
};
const zq_messages messages = {check_texts, compare_texts};

zq_boundary* as_bnd(zq_ob* obj)
{
    return (zq_boundary*)obj;
}

// NULL for a loop without an owner or with one of another class, so callers can work on loose
// loops too.
zq_face* face_of(zq_boundary* b)
{
    return b->owner && b->owner->id == ZQ_FACE_ID ? (zq_face*)b->owner : NULL;
}

// Ends of a trim edge: pedge start and end in (u, v), 3-D start and end.
struct te_ends {
    double uv0[2], uv1[2];
    std::vector<double> X0, X1;
    // The points above are meaningful only when the matching flag is set: ok2 for (u, v), ok3 for
    // 3-D.
    bool ok2 = false, ok3 = false;
};

te_ends ends_of(zq_tedge* te)
{
    te_ends e;
    double p[2];
    if (!te->pedge || zq_domain(te->pedge, p) != 0)
        return e;
    double buf[2][8];
    int pd = zq_dim(te->pedge);
    // The dimension has to be tested before the evaluations, which write a whole point into a
    // buffer of eight numbers.
    if (pd >= 2 && pd <= 8 && zq_eval1_0(p[0], te->pedge, buf[0]) >= 0 && zq_evalb1_0(p[1], te->pedge, buf[1]) >= 0) {
        e.uv0[0] = buf[0][0], e.uv0[1] = buf[0][1];
        e.uv1[0] = buf[1][0], e.uv1[1] = buf[1][1];
        e.ok2 = true;
    }
    int d = zq_dim((zq_ob*)te);
    if (d < 1)
        return e;
    e.X0.resize(d);
    e.X1.resize(d);
    // The trim edge is evaluated at the domain ends of its pedge, so both pairs of points belong
    // to the same parameters.
    e.ok3 = zq_eval1_0(p[0], (zq_ob*)te, e.X0.data()) >= 0 && zq_evalb1_0(p[1], (zq_ob*)te, e.X1.data()) >= 0;
    return e;
}

// Tests the end of a against the start of b. Ends that could not be evaluated count as not joined.
// The debug run uses the library's own equality, the plain run the tolerance of the edge.
bool joined3(const te_ends& a, const te_ends& b, double tol, bool debug)
{
    if (!a.ok3 || !b.ok3 || a.X1.size() != b.X0.size())
        return false;
    int d = (int)a.X1.size();
    return debug ? zq_q_V_equal(a.X1.data(), b.X0.data(), d) : zq_v_dist(a.X1.data(), b.X0.data(), d) <= tol;
}

bool joined2(const te_ends& a, const te_ends& b)
{
    return a.ok2 && b.ok2 && zq_q_V_equal(a.uv1, b.uv0, 2);
}

// The loop's signed area with n samples per pedge; false when a pedge is
// missing or cannot be measured.
bool loop_area(zq_boundary* b, int n, double* A)
{
    double sum = 0;
    zq_tedge* te = b->te;
    do {
        double a;
        // A broken ring ends here with *A unset, so the caller must look at the result before it
        // reads the area.
        if (!te || pedge_area(te->pedge, &a, n) != 0)
            return false;
        sum += a;
        te = te->next;
    } while (te != b->te);
    *A = sum;
    return true;
}

// 0, or the orientation message of one attempt.
int orientation(zq_boundary* b, int n, bool debug)
{
    // The plain run treats an area within the tolerance as degenerate. The debug run has no such
    // step and demands that the area exceed the tolerance with the right sign. An area of 0.5
    // passes for btype 0 and yields 12 for btype 1.
    double A;
    bool ok = loop_area(b, n, &A);
    if (!ok || (!debug && std::fabs(A) <= ZQ_tol_knot)) {
        // Where empty boundaries are allowed, a loop that cannot be measured passes as well.
        if (!debug && zq_o_check_empty_face_boundaries_allowed())
            return 0;
        return b->btype == 0 ? 11 : 12;
    }
    if (b->btype == 1)
        return (debug ? A < -ZQ_tol_knot : A < 0) ? 0 : 12;
    if (b->btype == 0)
        return (debug ? A > ZQ_tol_knot : A > 0) ? 0 : 11;
    return 13;
}

// Serves both the plain and the debug check. report(n) records message n and answers whether to go
// on, so the code after a failed test must still cope with the bad data.
template <class Report>
void run_checks(zq_boundary* b, bool debug, Report report)
{
    if (zq_check_class_rec(ZQ_BOUNDARY_ID, ZQ_GOB_ID, "ZQ_BOUNDARY", sizeof(zq_boundary)) != 0 && !report(1))
        return;
    if (!b->te) {
        report(9);
        return;
    }
    zq_tedge* te = b->te;
    te_ends first, last;
    bool linked = true;
    for (int i = 0;; ++i) {
        if (zq_check((zq_ob*)te) != 0 && !report(2))
            return;
        bool broken = false;
        // The comma sets broken before report runs, so the flag holds even when the walk is told
        // to continue.
        if (!te->prev && (broken = true, !report(3)))
            return;
        if (!te->next && (broken = true, !report(4)))
            return;
        if (te->prev && te->prev->next != te && (broken = true, !report(5)))
            return;
        if (te->next && te->next->prev != te && (broken = true, !report(6)))
            return;
        if (te->owner != (zq_ob*)b && !report(7))
            return;
        te_ends e = ends_of(te);
        // The first edge has no predecessor yet. Its junction with the last one is tested after
        // the walk.
        if (i == 0) {
            first = e;
        } else {
            if (!joined2(last, e) && !report(8))
                return;
            if (!joined3(last, e, te->e_tol, debug) && !report(14))
                return;
        }
        last = e;
        // Past a broken link the walk could circle forever.
        if (broken) {
            linked = false;
            break;
        }
        te = te->next;
        // Every edge passed so far satisfies te->next->prev == te, so no two of them share a
        // successor and the walk can close only at the entry.
        if (te == b->te)
            break;
    }
    // Without a whole ring, last is not the real last edge, and neither the closing tests nor the
    // area would mean anything.
    if (!linked) {
        report(9);
        return;
    }
    // For a loop of one edge, first and last are the same, and this tests that the edge closes on
    // itself.
    if (!joined2(last, first) && !report(10))
        return;
    if (!joined3(last, first, b->te->e_tol, debug) && !report(15))
        return;
    if (debug) {
        if (int r = orientation(b, 3, true))
            report(r);
        return;
    }
    if (zq_o_check_bad_boundary_orientation_allowed())
        return;
    int r = 0;
    // The control polygon is the cheapest measure but may turn the other way than the curve.
    // Sampling with 3 and then 6 points follows only after a failure, and one success is enough.
    for (int n : {0, 3, 6}) {
        if ((r = orientation(b, n, false)) == 0)
            return;
    }
    report(r);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_bnd(obj), false, report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_bnd(obj), true, report); });
}

int count(zq_ob* obj)
{
    return zq_ring_count(as_bnd(obj)->te);
}

int compare(zq_ob* a, zq_ob* b)
{
    zq_boundary *p = as_bnd(a), *q = as_bnd(b);
    if (p->btype != q->btype)
        return 1;
    int r = zq_compare_rings(p->te, q->te);
    // A ring difference moves up by one, because message 1 is taken by btype: a result of 1
    // becomes 2.
    return r ? r + 1 : 0;
}

zq_ob* create()
{
    zq_boundary* b = (zq_boundary*)zq_al_mem(sizeof(zq_boundary));
    if (!b)
        return NULL;
    *b = zq_boundary{};
    b->id = ZQ_BOUNDARY_ID;
    return (zq_ob*)b;
}

// Appends te to the boundary's ring, making it the entry when it is the
// first.
void append(zq_boundary* b, zq_tedge* te)
{
    te->owner = (zq_ob*)b;
    zq_ring_append(&b->te, te);
}

int del(zq_ob** var);

zq_ob* copy(zq_ob* obj)
{
    zq_boundary* src = as_bnd(obj);
    zq_boundary* b = as_bnd(create());
    if (!b)
        return NULL;
    b->btype = src->btype;
    // A ring of one. create leaves these links to copy and read, and del relies on them to tell a
    // lone loop from a member.
    b->next = b->prev = b;
    int n = count(obj);
    zq_tedge* te = src->te;
    for (int i = 0; i < n; ++i, te = te->next) {
        zq_tedge* c = (zq_tedge*)zq_copy((zq_ob*)te);
        if (!c) {
            // Takes the edges copied so far along with the loop.
            zq_delete_var(&b);
            return NULL;
        }
        append(b, c);
    }
    if (!b->te) {
        zq_delete_var(&b);
        return NULL;
    }
    // Asking for the source's box may build it first. The copy receives no owner here, so it could
    // not repeat the clipping to the face's surface.
    if (zq_mmbox* box = zq_box(obj))
        zq_box_set((zq_ob*)b, box->min, box->max);
    return (zq_ob*)b;
}

int del(zq_ob** var)
{
    zq_boundary* b = as_bnd(*var);
    zq_db_mmbox(&b->box, 2);
    // NULL for a lone loop. Otherwise this is the loop that takes over as entry of the face.
    zq_boundary* next = b->next && b->next != b ? b->next : NULL;
    if (zq_face* f = face_of(b)) {
        if (f->ob == b)
            f->ob = next;
    }
    if (next) {
        // In a ring of b and c, c->prev becomes c and then c->next becomes c, which leaves a
        // proper ring of one.
        next->prev = b->prev;
        if (b->prev)
            b->prev->next = next;
    } else if (b->prev && b->prev != b) {
        b->prev->next = NULL;
    }
    int result = zq_delete_ring(&b->te);
    zq_dal(var, sizeof(zq_boundary));
    return result;
}

int print(zq_ob* obj, int level)
{
    // Level 1 adds the summary. Above that the edges are printed two levels lower, so level 2
    // shows just their class lines.
    if (level == 0)
        return 0;
    zq_boundary* b = as_bnd(obj);
    zq_prf("->owner %p  ->prev %p  ->next %p\n", (void*)b->owner, (void*)b->prev, (void*)b->next);
    const char* kind = b->btype == 0 ? "outer boundary)\n" : b->btype == 1 ? "inner boundary)\n" : "illegal value)\n";
    zq_prf("->btype %d (%s", b->btype, kind);
    int n = count(obj);
    zq_prf("Boundary has %d boundary tedge%s", n, n == 1 ? ".\n" : "s.\n");
    if (level == 1)
        return 0;
    if (b->box)
        zq_box_print(b->box, 2);
    int result = 0;
    zq_tedge* te = b->te;
    for (int i = 0; i < n; ++i, te = te->next) {
        zq_prf("\nBoundary Tedge %d of %d: ", i, n);
        if (zq_print((zq_ob*)te, level - 2) != 0)
            result = -1;
    }
    return result;
}

// Each member is checked to be a trim edge before it joins the ring; what
// was linked so far goes with the boundary when the caller deletes it.
int read(FILE* file, zq_ob* obj)
{
    zq_boundary* b = as_bnd(obj);
    b->next = b->prev = b;
    int n;
    if (zq_fread_int(file, &n) != 0 || n <= 0)
        return -1;
    if (zq_read_ring(file, n, ZQ_TEDGE_ID, obj, &b->te) != 0)
        return -1;
    int btype;
    // The value is taken as it comes; a check reports one other than 0 or 1.
    if (zq_fread_int(file, &btype) != 0)
        return -1;
    b->btype = btype;
    return zq_box_read_dim(file, 2, &b->box);
}

// The order must stay the one read expects: the ring with its count, btype, box.
int write(zq_ob* obj, FILE* file)
{
    zq_boundary* b = as_bnd(obj);
    if (zq_write_ring(b->te, file) != 0)
        return -1;
    if (zq_fwrite_ints(&b->btype, 1, file) != 1)
        return -1;
    return zq_box_write(b->box, 2, file);
}

constexpr auto next = zq_ring_next<zq_boundary>;
constexpr auto prev = zq_ring_prev<zq_boundary>;
constexpr auto owner = zq_ring_owner<zq_boundary>;

zq_ob* index(zq_ob* obj, int i)
{
    return zq_ring_index(as_bnd(obj)->te, i);
}

zq_mmbox* box(zq_ob* obj);

int memsize(zq_ob* obj)
{
    int size = (int)sizeof(zq_boundary);
    zq_each_in_ring(as_bnd(obj)->te, [&](zq_tedge* te) { size += zq_size((zq_ob*)te); });
    // Asking for the box can allocate and fill it, so measuring the size may change the object.
    return size + zq_box_size(box(obj), 2);
}

int display(zq_ob* obj)
{
    zq_each_in_ring(as_bnd(obj)->te, [](zq_tedge* te) { zq_display((zq_ob*)te); });
    return 0;
}

zq_mmbox* box(zq_ob* obj)
{
    zq_boundary* b = as_bnd(obj);
    // A valid box is returned as it stands. After a change to the edges or the face it has to be
    // dropped with boxdel, or the old extent stays in use.
    if (b->box && zq_q_box_valid(b->box))
        return b->box;
    if (!b->box && !(b->box = zq_bld_mmbox(2)))
        return NULL;
    bool found = false;
    int n = count(obj);
    zq_tedge* te = b->te;
    for (int i = 0; i < n; ++i, te = te->next) {
        // A side effect of the box request: an edge without an owner is attached to this loop.
        if (!te->owner)
            te->owner = obj;
        zq_mmbox* pb = zq_box(te->pedge);
        if (!pb)
            continue;
        // The new box holds no extent yet, so the first one found is copied and the later ones are
        // joined to it.
        if (found)
            zq_box_box_join(b->box, pb, b->box, 2);
        else
            zq_box_copy(pb, b->box, 2);
        found = true;
    }
    zq_face* f = face_of(b);
    double d[4];
    if (!f || !f->srf || zq_domain((zq_ob*)f->srf, d) != 0)
        return found ? b->box : NULL;
    if (!found) {
        b->box->min[0] = d[0], b->box->min[1] = d[1];
        b->box->max[0] = d[2], b->box->max[1] = d[3];
        return NULL;
    }
    for (int k = 0; k < 2; ++k) {
        // Control points may lie outside the surface although the trimmed area does not. A u range
        // up to 1.2 on a domain ending at 1 is cut back to 1.
        b->box->min[k] = std::max(b->box->min[k], d[k]);
        b->box->max[k] = std::min(b->box->max[k], d[k + 2]);
    }
    return b->box;
}

int boxdel(zq_ob* obj)
{
    return zq_box_cache_del(as_bnd(obj)->box, 2);
}

int boxget(zq_ob* obj, double* min, double* max)
{
    return zq_box_cache_get(zq_box(obj), 2, min, max);
}

int boxset(zq_ob* obj, double* min, double* max)
{
    return zq_box_cache_set(&as_bnd(obj)->box, 2, min, max);
}

int dim(zq_ob* obj)
{
    zq_boundary* b = as_bnd(obj);
    if (zq_face* f = face_of(b))
        return zq_dim((zq_ob*)f);
    return zq_dim((zq_ob*)b->te);
}

// Applies op to every trim edge; -1 when any failed.
template <class Op>
int each_te(zq_ob* obj, Op op)
{
    // A failure does not stop the walk: the remaining edges are still treated, and those already
    // changed stay changed.
    int result = 0, n = count(obj);
    zq_tedge* te = as_bnd(obj)->te;
    for (int i = 0; i < n; ++i, te = te->next) {
        if (op((zq_ob*)te) != 0)
            result = -1;
    }
    return result;
}

// Like the three methods below, this leaves b->box alone, since that box lies in parameter space
// and not in 3-D.
int mirror(zq_ob* obj, double* P, double* N)
{
    return each_te(obj, [&](zq_ob* te) { return zq_mirror(te, P, N); });
}
int scale(zq_ob* obj, double* C, double s)
{
    return each_te(obj, [&](zq_ob* te) { return zq_scale(te, C, s); });
}
int transform(zq_ob* obj, double** M)
{
    return each_te(obj, [&](zq_ob* te) { return zq_transform(te, M); });
}
int translate(zq_ob* obj, double* V)
{
    return each_te(obj, [&](zq_ob* te) { return zq_translate(te, V); });
}

// Slots not named here keep the zero of the empty record. The registry receives the address of
// this record, so it must live as long as the registry is used.
zq_class_record boundary_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_BOUNDARY";
    r.size = sizeof(zq_boundary);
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
    return r;
}();

}  // namespace

zq_registry zq__register_BOUNDARY_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_BOUNDARY_ID, ZQ_GOB_ID, &boundary_class);
}
