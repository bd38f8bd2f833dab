// The ZQ_CURVE class: a ring of splines parametrised one after the other.
#include "Components/ZQ/src/zq_o_crv.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_join.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

zq_curve* zq_bld_crv(int dim)
{
    zq_curve* crv = (zq_curve*)zq_create(ZQ_CURVE_ID);
    if (crv)
        crv->dim = dim;
    return crv;
}

int zq_db_crv(zq_curve** curve)
{
    zq_delete_var(curve);
    return 0;
}

// The walk ends at a NULL next as well as back at bs0, so a chain that was never closed is counted
// too. An empty curve gets 0. Call it after splines were linked or unlinked by hand, because the
// checks, the copy and the evaluation trust nbs.
int zq_set_nbs(zq_curve* curve)
{
    int n = 0;
    zq_spline* s = curve->bs0;
    if (s) {
        do {
            ++n;
            s = s->next;
        } while (s && s != curve->bs0);
    }
    curve->nbs = n;
    return n;
}

// Use this after changing the splines. The next zq_get_form_crv call then computes the form anew,
// and it also clears a stored 2, which zq_set_form_crv would otherwise hand back untested.
void zq_set_form_crv_invalid(zq_curve* curve)
{
    curve->form = -2;
}

int zq_get_form_crv(zq_curve* curve)
{
    return curve->form == -2 ? zq_set_form_crv(curve) : curve->form;
}

namespace {

// Entry n is the text for the number n that run_checks reports, and entry 0 states the count, so a
// new test needs its text at the matching index and a new count.
const char* const check_messages[] = {
    "0: 14 (number of valid ZQ_CURVE zq_check() messages)",
    "1: ZQ_CURVE object class record is corrupt.",
    "2: ->bs0 is NULL.",
    "3: ->nbs < 1.",
    "4: ->form < -2 or ->form > 2.",
    "5: ->bs0->prev is NULL.",
    "6: ->bs0->prev->next != ->bs0.",
    "7: Unable to determine curve's domain.",
    "8: ->bs0 is a corrupt bspline.",
    "9: ->bs0->prev is a corrupt bspline.",
    "10: ->bs is a corrupt bspline.",
    "11: ->dim != ->bs->dim.",
    "12: Neighboring bsplines not continuously parametrized.",
    "13: Curve does not contain a loop of ->nbs bsplines.",
    "14: ->bs does not point to a bspline in curve's loop.",
};
const char* const compare_messages[] = {
    "0: 9 (number of valid ZQ_CURVE zq_compare() messages)",
    "1: Different ->dim values.",
    "2: Different ->form values.",
    "3: Different ->nbs values.",
    "4: Curves have negative ->nbs values.",
    "5: Different ->bs0 bsplines.",
    "6: Different ->bs0->prev bsplines.",
    "7: Different -bs bsplines.",
    "8: Curves do not have loops of ->nbs bsplines.",
    "9: Curves have different bounding boxes",
};
const zq_messages messages = {check_messages, compare_messages};

zq_curve* as_crv(zq_ob* obj)
{
    return (zq_curve*)obj;
}

// Both end nodes and their knot values must exist before the start or end parameter of a spline
// can be relied on.
bool has_knots(const zq_spline* s)
{
    return s && s->node0 && s->noden && s->node0->t && s->noden->t;
}

// The spline's point at its start (end false) or end, in dim coordinates.
bool end_point(zq_spline* s, bool end, double* P)
{
    // The side is -1 at the end and 1 at the start, so the value is taken from within the spline.
    // With no derivatives asked for, one output array of dim doubles is enough. A positive answer
    // counts as success too.
    double* values[1] = {P};
    return zq_eval1_n(end ? zq_bs_end(s) : zq_bs_start(s), (zq_ob*)s, end ? -1 : 1, 0, values) >= 0;
}

// Domain from the first spline's start to the last spline's end.
bool ring_domain(const zq_curve* crv, double* a, double* b)
{
    // The ring makes bs0->prev the last spline, so no walk is needed. The outputs are written on
    // success alone; callers can keep their own starting values otherwise.
    if (!crv->bs0 || !crv->bs0->prev || !has_knots(crv->bs0) || !has_knots(crv->bs0->prev))
        return false;
    *a = zq_bs_start(crv->bs0);
    *b = zq_bs_end(crv->bs0->prev);
    return true;
}

}  // namespace

// Walks the ring and compares the end of one spline with the start of the next, both in space and
// in parameter. The result is stored when the form was -2; with another stored value it is
// returned and the field stays as it was. For example, a stored 0 on a ring that now closes gives
// 1 but remains 0.
int zq_set_form_crv(zq_curve* curve)
{
    // The joint tests below cannot tell a periodic ring from a closed one: several splines yield
    // at most 1. Returning early keeps the 2 from being lost.
    if (curve->form == 2)
        return 2;
    zq_spline* first = curve->bs0;
    if (!first || curve->dim < 1)
        return -1;
    // Both tolerances are squares, to be compared with squared lengths. They shrink with a small
    // curve: a box whose diagonal is 0.5 has s = 0.25, so e is quartered and the allowed gap, its
    // root, is halved.
    double e = ZQ_tol_dist2, d = ZQ_tol_knot2;
    bool tiny = false;
    if (zq_q_box_valid(curve->box)) {
        double s = zq_v_dist2(curve->box->min, curve->box->max, curve->dim);
        if (s < 1.0) {
            // When the whole box is smaller than the tolerance, the two ends coincide whatever the
            // shape, so a curve of several splines this small is not reported as closed.
            if (s < e)
                tiny = true;
            else
                e *= s;
        }
    }
    double a, b;
    // The parameter tolerance scales in the same way: a domain of length 0.1 multiplies d by 0.01,
    // which allows a knot difference ten times smaller.
    if (ring_domain(curve, &a, &b) && (b - a) * (b - a) < 1.0)
        d *= (b - a) * (b - a);
    // The floors keep the scaled tolerances from sinking towards zero on a very small box or
    // domain, where rounding alone would then break the joints.
    e = fmax(e, ZQ_tol_mach2);
    d = fmax(d, ZQ_tol_mach2);
    double gap = sqrt(e);

    // One block serves both points. Q is its second half, so freeing P with the same 2 * dim
    // releases both.
    double* P = zq_al_dbl(2 * curve->dim);
    if (!P)
        return -1;
    double* Q = P + curve->dim;
    int form = 0;
    zq_spline* s = first;
    do {
        // A single spline's own form becomes the answer further down, so it has to be known by
        // then.
        if (s->form == -2)
            zq_set_form_bs(s);
        zq_spline* next = s->next;
        if (!next || !has_knots(s)) {
            form = -1;
            break;
        }
        // The joint from the last spline back to the first is left out here. The parameter jumps
        // from the domain's end to its start there, so the knot test would fail on a properly
        // closed curve; closure is judged by position alone after the loop.
        if (next == first)
            break;
        double dk = zq_bs_start(next) - zq_bs_end(s);
        if (!has_knots(next) || !end_point(s, true, P) || !end_point(next, false, Q) ||
            zq_v_dist(P, Q, curve->dim) > gap || dk * dk > d) {
            form = -1;
            break;
        }
        s = next;
    } while (s != first);
    // A form still 0 means the inner joints passed. What remains is whether the ends meet: a lone
    // spline answers with its own form, several are closed when the last end point lies within the
    // gap of the first start point.
    if (form == 0) {
        if (first->next == first)
            form = first->form;
        else if (!tiny && end_point(first->prev, true, P) && end_point(first, false, Q) &&
                 zq_v_dist(P, Q, curve->dim) <= gap)
            form = 1;
    }
    zq_dal_dbl(&P, 2 * curve->dim);
    if (curve->form == -2)
        curve->form = form;
    return form;
}

namespace {

// A false answer from report ends the run, which lets the same tests serve both check and
// check_debug. Missing bs0 or bs0->prev ends it regardless, since the later tests follow those
// pointers.
template <class Report>
void run_checks(zq_curve* crv, Report report)
{
    if (zq_check_class_rec(ZQ_CURVE_ID, ZQ_POB1_ID, "ZQ_CURVE", sizeof(zq_curve)) && !report(1))
        return;
    if (!crv->bs0) {
        report(2);
        return;
    }
    if (crv->nbs < 1 && !report(3))
        return;
    if ((crv->form < -2 || crv->form > 2) && !report(4))
        return;
    if (!crv->bs0->prev) {
        report(5);
        return;
    }
    if (crv->bs0->prev->next != crv->bs0 && !report(6))
        return;
    double a = 0.0, b = 0.0;
    // Domain and joint parameters are tested for two or more splines that form a continuous curve.
    // Asking for the form may store it, so a check can change the field from -2.
    bool params = crv->nbs >= 2 && zq_get_form_crv(crv) >= 0;
    if (params && !ring_domain(crv, &a, &b)) {
        if (!report(7))
            return;
        params = false;
    }
    // The tolerance grows with the domain but does not fall below the plain value: a length of 5
    // gives five times ZQ_tol_knot, a length of 0.2 gives it once. Without a domain, a and b are
    // both 0 and the plain value applies.
    double tol = ZQ_tol_knot * fmax(1.0, fabs(b - a));
    zq_spline* s = crv->bs0;
    // A NULL current spline is allowed, so there is nothing to look for.
    bool bs_found = !crv->bs;
    int i = 0;
    for (; i < crv->nbs && s; ++i, s = s->next) {
        if (i > 0 && s == crv->bs0)
            break;
        if (s == crv->bs)
            bs_found = true;
        if (zq_check((zq_ob*)s) != 0) {
            // The first spline reports 8, the last 9 and one in between 10. Messages 10 and 11
            // speak of ->bs, so the current spline is moved to the offender for the caller to
            // find; this counts as having found it in the loop.
            int n = i == 0 ? 8 : i == crv->nbs - 1 ? 9 : 10;
            if (n == 10)
                crv->bs = s, bs_found = true;
            if (!report(n))
                return;
        }
        if (s->dim != crv->dim) {
            crv->bs = s, bs_found = true;
            if (!report(11))
                return;
        }
        if (params && i > 0 && has_knots(s) && has_knots(s->prev) && fabs(zq_bs_start(s) - zq_bs_end(s->prev)) > tol &&
            !report(12))
            return;
    }
    // A sound ring leaves the loop with i equal to nbs and s back at bs0. With nbs 3 and two
    // splines the loop breaks at i = 2; with nbs 2 and three splines it stops on the third one.
    // Both report 13.
    if ((i < crv->nbs || s != crv->bs0) && !report(13))
        return;
    if (!bs_found)
        report(14);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_crv(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_crv(obj), report); });
}

// The answer is the index of a text in compare_messages, or 0 for equal curves. Unknown forms are
// computed first, so -2 on one side does not by itself make two curves differ.
int compare(zq_ob* oa, zq_ob* ob)
{
    zq_curve *A = as_crv(oa), *B = as_crv(ob);
    if (A->dim != B->dim)
        return 1;
    if (zq_get_form_crv(A) != zq_get_form_crv(B))
        return 2;
    if (A->nbs != B->nbs)
        return 3;
    if (A->nbs < 0)
        return 4;
    zq_spline *s = A->bs0, *t = B->bs0;
    for (int i = 0; i < A->nbs; ++i, s = s->next, t = t->next) {
        // Tested before the splines are used: a NULL link or an early return to bs0 means that the
        // ring is shorter than nbs.
        if (!s || !t || (i > 0 && (s == A->bs0 || t == B->bs0)))
            return 8;
        if (zq_compare((zq_ob*)s, (zq_ob*)t) == 0)
            continue;
        if (i == 0)
            return 5;
        if (i == A->nbs - 1)
            return 6;
        // Message 7 refers to the current splines, so both curves are set to the differing pair.
        A->bs = s;
        B->bs = t;
        return 7;
    }
    return 0;
}

// Links s behind the ring's last spline.
void link_last(zq_curve* crv, zq_spline* s)
{
    // The first spline becomes a ring of one, linked to itself. After that bs0->prev is the last
    // spline, which makes appending possible without a walk. The count nbs is left to the caller.
    if (!crv->bs0) {
        crv->bs0 = s->next = s->prev = s;
        return;
    }
    zq_spline* last = crv->bs0->prev;
    s->prev = last;
    s->next = crv->bs0;
    last->next = s;
    crv->bs0->prev = s;
}

// Makes a deep copy: box and splines are duplicated, then linked in the same order. A failure part
// way deletes the new curve together with the splines linked so far.
zq_ob* copy(zq_ob* obj)
{
    zq_curve* src = as_crv(obj);
    if (src->nbs <= 0 || src->dim <= 0)
        return NULL;
    zq_curve* crv = zq_bld_crv(src->dim);
    if (!crv)
        return NULL;
    crv->form = src->form;
    if (src->box) {
        if (!(crv->box = zq_bld_mmbox(crv->dim))) {
            zq_db_crv(&crv);
            return NULL;
        }
        zq_box_copy(src->box, crv->box, crv->dim);
    }
    zq_spline* s = src->bs0;
    for (int i = 0; i < src->nbs; ++i, s = s->next) {
        // A source ring that ends or returns to bs0 before nbs splines were taken counts as a
        // failure, rather than copying a spline twice.
        zq_spline* c = s && (i == 0 || s != src->bs0) ? (zq_spline*)zq_copy((zq_ob*)s) : NULL;
        if (!c) {
            zq_db_crv(&crv);
            return NULL;
        }
        link_last(crv, c);
        ++crv->nbs;
    }
    // The current spline is the first of the copy, whichever one the source had; it must not point
    // into the source's ring.
    crv->bs = crv->bs0;
    return (zq_ob*)crv;
}

zq_ob* create()
{
    zq_curve* crv = (zq_curve*)zq_al_mem(sizeof(zq_curve));
    if (!crv)
        return NULL;
    *crv = zq_curve{};
    crv->id = ZQ_CURVE_ID;
    // The zeroed record would claim an open, continuous curve. With -2 the form is computed when
    // first asked for.
    crv->form = -2;
    return (zq_ob*)crv;
}

int del(zq_ob** var)
{
    zq_curve* crv = as_crv(*var);
    // Freeing the box takes the curve's dimension, so this happens while the curve still exists.
    zq_db_mmbox(&crv->box, crv->dim);
    int result = 0;
    zq_spline* s = crv->bs0;
    if (s && s->prev)
        s->prev->next = NULL;  // open the ring
    while (s) {
        zq_spline* next = s->next;
        // The spline becomes a ring of one before it is deleted, so nothing done through its links
        // can reach a neighbour already freed. Its successor was saved just before.
        s->next = s->prev = s;
        zq_ob* ob = (zq_ob*)s;
        // A failure is remembered but the loop goes on, so the remaining splines are still
        // deleted.
        if (zq_delete(&ob) != NULL)
            result = -1;
        s = next;
    }
    zq_dal(var, sizeof(zq_curve));
    return result;
}

// Level 0 prints nothing, level 1 the fields, and higher levels add the box and the splines, which
// get one level less. An empty curve or a ring broken by a NULL next answers -1 from level 2 on.
int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_curve* crv = as_crv(obj);
    zq_prf("curve pointer: %p\n", (void*)crv);
    zq_prf("->dim          %d\n", crv->dim);
    zq_prf("->form         %d\n", crv->form);
    zq_prf("->nbs          %d\n", crv->nbs);
    zq_prf("->bs0          %p\n", (void*)crv->bs0);
    zq_prf("->bs           %p\n", (void*)crv->bs);
    if (level == 1)
        return 0;
    if (crv->box)
        zq_box_print(crv->box, crv->dim);
    zq_spline* s = crv->bs0;
    if (!s)
        return -1;
    int result = 0;
    do {
        if (zq_print((zq_ob*)s, level - 1) != 0)
            result = -1;
        s = s->next;
    } while (s && s != crv->bs0);
    return s ? result : -1;
}

int read(FILE* file, zq_ob* obj)
{
    zq_curve* crv = as_crv(obj);
    int head[3];
    // The header is tested before a field is stored, so dim is at least 1 by the time it sizes
    // anything.
    if (zq_fread_ints(head, 3, file) != 3 || head[0] < 1 || head[1] < -2 || head[1] > 2 || head[2] < 1)
        return -1;
    crv->dim = head[0];
    crv->form = head[1];
    // Splines are counted as they arrive, so a huge count in a short stream
    // ends at the stream's end.
    for (int i = 0; i < head[2]; ++i) {
        zq_ob* s = zq_read(file);
        if (!s)
            return -1;
        // The curve's dimension sizes its work arrays: only its splines'
        // data vouches for it.
        if (s->id != ZQ_SPLINE_ID || ((zq_spline*)s)->dim != crv->dim) {
            // The object is not linked to the curve yet, so deleting the curve would not reach it;
            // it has to go here.
            zq_delete(&s);
            return -1;
        }
        link_last(crv, (zq_spline*)s);
        // The count rises with each link, so a read that fails part way leaves nbs in step with
        // the ring.
        ++crv->nbs;
    }
    crv->bs = crv->bs0;
    return zq_box_read_dim(file, crv->dim, &crv->box);
}

int write(zq_ob* obj, FILE* file)
{
    zq_curve* crv = as_crv(obj);
    if (!crv->bs0 || crv->nbs < 0)
        return -1;
    // The form is computed from the splines rather than taken from the field, except for a stored
    // 2. On failure the stream may already hold part of the record.
    int head[3] = {crv->dim, zq_set_form_crv(crv), crv->nbs};
    if (head[1] < -1 || head[1] > 2 || zq_fwrite_ints(head, 3, file) != 3)
        return -1;
    zq_spline* s = crv->bs0;
    for (int i = 0; i < crv->nbs; ++i, s = s->next)
        if (!s || (i > 0 && s == crv->bs0) || zq_write((zq_ob*)s, file) != 0)
            return -1;
    return zq_box_write(crv->box, crv->dim, file) == 0 ? 0 : -1;
}

zq_ob* none(zq_ob*)
{
    return NULL;
}

// Positive numbers step along next, negative ones along prev, and both wrap: in a ring of three, 4
// gives the second spline and -1 the last. An empty curve gives NULL.
zq_ob* index(zq_ob* obj, int i)
{
    zq_spline* s = as_crv(obj)->bs0;
    for (; s && i > 0; --i)
        s = s->next;
    for (; s && i < 0; ++i)
        s = s->prev;
    return (zq_ob*)s;
}

int count(zq_ob* obj)
{
    return as_crv(obj)->nbs;
}

int memsize(zq_ob* obj)
{
    zq_curve* crv = as_crv(obj);
    int size = sizeof(zq_curve) + zq_box_size(crv->box, crv->dim);
    zq_spline* s = crv->bs0;
    for (int i = 0; s && i < crv->nbs && (i == 0 || s != crv->bs0); ++i, s = s->next)
        size += zq_size((zq_ob*)s);
    return size;
}

// Calls fn on every spline around the ring; -1 when any answered non-zero.
template <class Fn>
int each_spline(zq_curve* crv, Fn fn)
{
    int result = 0;
    zq_spline* s = crv->bs0;
    if (!s)
        return -1;
    // The walk does not stop at a failure, so the later splines are still treated and the -1 comes
    // at the end. An empty curve answers -1 as well.
    do {
        if (fn((zq_ob*)s) != 0)
            result = -1;
        s = s->next;
    } while (s && s != crv->bs0);
    return result;
}

int display(zq_ob* obj)
{
    return each_spline(as_crv(obj), zq_display);
}

// Returns the cached box while it is valid and otherwise joins the boxes of the splines into it.
// The curve keeps ownership, so callers must not free the result.
zq_mmbox* box(zq_ob* obj)
{
    zq_curve* crv = as_crv(obj);
    if (crv->dim < 1)
        return NULL;
    if (!crv->box && !(crv->box = zq_bld_mmbox(crv->dim)))
        return NULL;
    if (zq_q_box_valid(crv->box))
        return crv->box;
    bool found = false;
    each_spline(crv, [&](zq_ob* s) {
        zq_mmbox* b = zq_box(s);
        if (!b)
            return 0;
        // The first spline box is copied over the stale contents; joining it would carry the old
        // extent along. Splines without a box are passed over, and when none has one the answer is
        // NULL.
        if (found)
            zq_box_box_join(crv->box, b, crv->box, crv->dim);
        else
            zq_box_copy(b, crv->box, crv->dim);
        found = true;
        return 0;
    });
    return found ? crv->box : NULL;
}

int boxdel(zq_ob* obj)
{
    zq_curve* crv = as_crv(obj);
    return zq_box_cache_del(crv->box, crv->dim);
}

int boxget(zq_ob* obj, double* min, double* max)
{
    zq_mmbox* b = box(obj);
    return zq_box_cache_get(b, as_crv(obj)->dim, min, max);
}

int boxset(zq_ob* obj, double* min, double* max)
{
    zq_curve* crv = as_crv(obj);
    return zq_box_cache_set(&crv->box, crv->dim, min, max);
}

int dim(zq_ob* obj)
{
    return as_crv(obj)->dim;
}

int mirror(zq_ob* obj, double* P, double* N)
{
    zq_curve* crv = as_crv(obj);
    // The mirrored box is in general not the box of the mirrored curve, so the cache is dropped
    // and box() builds it again on demand. The same holds for transform.
    zq_db_mmbox(&crv->box, crv->dim);
    return each_spline(crv, [&](zq_ob* s) { return zq_mirror(s, P, N); });
}

int scale(zq_ob* obj, double* C, double f)
{
    zq_curve* crv = as_crv(obj);
    // Scaling keeps the box aligned with the axes, so a valid one is scaled along with the splines
    // instead of being rebuilt. Translation does likewise.
    if (zq_q_box_valid(crv->box))
        zq_tr_box_scl(crv->box, C, f, crv->dim);
    return each_spline(crv, [&](zq_ob* s) { return zq_scale(s, C, f); });
}

int transform(zq_ob* obj, double** M)
{
    zq_curve* crv = as_crv(obj);
    zq_db_mmbox(&crv->box, crv->dim);
    return each_spline(crv, [&](zq_ob* s) { return zq_transform(s, M); });
}

int translate(zq_ob* obj, double* V)
{
    zq_curve* crv = as_crv(obj);
    if (zq_q_box_valid(crv->box))
        zq_tr_box_trn(crv->box, V, crv->dim);
    return each_spline(crv, [&](zq_ob* s) { return zq_translate(s, V); });
}

int closept(zq_ob* obj, double* P, double* t)
{
    zq_curve* crv = as_crv(obj);
    if (crv->nbs < 1 || !crv->bs0)
        return -1;
    if (crv->nbs == 1)
        return zq_close_point((zq_ob*)crv->bs0, P, t);
    // Several splines are first merged into one temporary spline, so the search covers the whole
    // curve in one go. The temporary is deleted whatever the search answers.
    zq_ob* whole = (zq_ob*)zq_bs_crv(crv);
    if (!whole)
        return -1;
    int result = zq_close_point(whole, P, t);
    zq_delete(&whole);
    return result;
}

int domain(zq_ob* obj, double* out)
{
    zq_curve* crv = as_crv(obj);
    // A discontinuous curve has no usable domain, so form -1 fails here. Otherwise two splines
    // over 0..1 and 1..3 give 0 and 3.
    if (crv->nbs < 1 || !crv->bs0 || zq_get_form_crv(crv) < 0)
        return -1;
    if (crv->nbs == 1)
        return zq_domain((zq_ob*)crv->bs0, out);
    return ring_domain(crv, &out[0], &out[1]) ? 0 : -1;
}

int pointon(zq_ob* obj, double* P, double tol, double* t)
{
    zq_curve* crv = as_crv(obj);
    zq_mmbox* b = box(obj);
    // A point outside the box, widened by the tolerance, is turned away without asking the
    // splines. The helper takes the tolerance squared: 0.1 is passed as 0.01.
    if (b && !zq_box_pt_eps2(b, P, tol * tol, crv->dim))
        return 0;
    if (crv->nbs <= 0 || !crv->bs0)
        return -1;
    zq_spline* s = crv->bs0;
    for (int i = 0; i < crv->nbs && s; ++i, s = s->next) {
        int r = zq_point_on((zq_ob*)s, P, tol, t);
        // The first answer other than 0 ends the search, be it a hit or an error.
        if (r != 0)
            return r;
    }
    return 0;
}

int active(zq_ob* obj, double t)
{
    zq_curve* crv = as_crv(obj);
    if (crv->form > 0)
        return 1;
    double D[2];
    if (domain(obj, D) != 0)
        return 0;
    // For a domain of 0..10, e is ten times ZQ_tol_knot. A t of 5 gives 1 (inside), 0 gives 2 (at
    // an end), -e/2 gives 3 (just outside but within tolerance), and -2e gives 0.
    double a = D[0], b = D[1], e = fabs((a - b) * ZQ_tol_knot);
    if (t < a - e || t > b + e)
        return 0;
    if (t < a || t > b)
        return 3;
    if (t <= a + e || t >= b - e)
        return 2;
    return 1;
}

// The spline whose [start, end) holds t, for a curve of several splines.
zq_spline* find_spline(zq_curve* crv, double t)
{
    // Parameters before the first end or from the last start on are settled at once, including
    // those outside the domain. With splines over 0..1, 1..2 and 2..3, t = 1 is not below the
    // first end and goes to the second spline.
    zq_spline *first = crv->bs0, *last = first->prev;
    if (t < zq_bs_end(first))
        return first;
    if (t >= zq_bs_start(last))
        return last;
    // The walk starts at the spline used last, so a run of nearby parameters takes few steps.
    zq_spline* s = crv->bs;
    if (!s || s == first)
        s = first->next;
    else if (s == last)
        s = last->prev;
    // Between the first spline's end and the last spline's start the walk
    // cannot leave the ring's inner splines.
    while (s != last && has_knots(s) && t >= zq_bs_end(s))
        s = s->next;
    while (s != first && has_knots(s) && t < zq_bs_start(s))
        s = s->prev;
    return s;
}

int eval(double t, zq_ob* obj, int side, int nder, double** out)
{
    zq_curve* crv = as_crv(obj);
    double D[2];
    // This call also settles an unknown form, which the tests of form > 0 below depend on.
    if (domain(obj, D) != 0)
        return -1;
    double a = D[0], b = D[1];
    if (crv->form > 0)
        zq_period_shift(a, b, &t);
    if (crv->nbs == 1) {
        crv->bs = crv->bs0;
        return zq_eval1_n(t, (zq_ob*)crv->bs0, side, nder, out);
    }
    zq_spline *first = crv->bs0, *last = first->prev;
    bool closed = crv->form > 0;
    zq_spline* s = find_spline(crv, t);
    if (!has_knots(s))
        return -1;
    double tol = fabs((b - a) * ZQ_tol_knot);
    double to_end = fabs(t - zq_bs_end(s)), to_start = fabs(t - zq_bs_start(s));
    // At a joint the side decides which spline answers. With splines over 0..1 and 1..2, a t just
    // under 1 with side 1 moves on to the second, while t = 1 with side -1 moves back to the
    // first. Comparing the two distances picks the nearer end when a spline is itself shorter than
    // the tolerance.
    if (to_end <= tol && side >= 0 && to_end < to_start) {
        // On a closed curve the last end and the first start are the same place, so the spline
        // changes and t jumps to the other end of the domain.
        if (closed && s == last) {
            s = first;
            t = a;
        } else if (s != last && has_knots(s->next) && fabs(zq_bs_start(s->next) - t) <= tol) {
            s = s->next;
        }
    } else if (to_start <= tol && side < 0 && to_start < to_end) {
        if (closed && s == first) {
            s = last;
            t = b;
        } else if (s != first) {
            s = s->prev;
        }
    }
    // Remembered as the starting point for the next find_spline walk.
    crv->bs = s;
    int r = zq_eval1_n(t, (zq_ob*)s, side, nder, out);
    if (r != 0)
        return r;
    // Success is split in two: 1 when t lies on a joint as seen from the requested side, 0
    // elsewhere. The outer ends of an open curve are no joints: on 0..1 and 1..2 with side 1, t =
    // 1 gives 1 and t = 0 gives 0.
    if (side < 0) {
        double below = zq_bs_end(s) - t;
        return below >= 0.0 && below <= tol && (closed || s != last) ? 1 : 0;
    }
    double above = t - zq_bs_start(s);
    return above >= 0.0 && above <= tol && (closed || s != first) ? 1 : 0;
}

int nspans(zq_ob* obj)
{
    int n = 0;
    each_spline(as_crv(obj), [&](zq_ob* s) {
        n += zq_span_count(s);
        return 0;
    });
    return n;
}

int vspans(zq_ob* obj, double* breaks)
{
    int n = 0;
    bool first = true;
    int result = each_spline(as_crv(obj), [&](zq_ob* s) {
        // Each list starts on the junction its predecessor ended with.
        int k = zq_span_vector(s, breaks + (first ? 0 : n - 1));
        // A failed list makes the final answer -1; n is then incomplete and is not returned.
        if (k <= 0)
            return -1;
        // The shared break counts once: 0,1,2 followed by 2,3 is written as 0,1,2,3, with n going
        // from 3 to 3 + 2 - 1 = 4.
        n += first ? k : k - 1;
        first = false;
        return 0;
    });
    return result == 0 ? n : -1;
}

zq_ob* divide(zq_ob* obj, double t)
{
    return (zq_ob*)zq_crv_div(as_crv(obj), t);
}

// The functions above are reached through this table. The lambda runs once at start-up, and r{}
// leaves the entries not named here at zero.
zq_class_record curve_class = [] {
    zq_class_record r{};
    r.parent = ZQ_POB1_ID;
    r.name = "ZQ_CURVE";
    r.size = sizeof(zq_curve);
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
    r.next = none;
    r.prev = none;
    r.owner = none;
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

zq_registry zq__register_CURVE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_CURVE_ID, ZQ_POB1_ID, &curve_class);
}
