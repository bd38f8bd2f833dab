/*
 * Keeps a curve as a closed ring of splines that starts at bs0, each one beginning at the
 * parameter where the one before it ends, and locates, copies, extends, joins and cuts such rings.
 * Changes to the ring end by shifting knots, refreshing the piece count or resetting the form to
 * -2 (unknown). Joining into one spline runs through zq_bs_crv, which evens out degree and
 * rationality on a copy and then merges neighbours pairwise. Cutting runs the other way: zq_bs_div
 * splits one spline and zq_crv_div parts the ring there. Joining and cutting both clamp the spline
 * ends they work on first.
 */
#include "Components/ZQ/src/zq_bs_join.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_edit.h"
#include "Components/ZQ/src/zq_bs_knot.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_sub_str.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <vector>

namespace {

// Moves every knot by d, each shared value once.
void shift_knots(zq_spline* bs, double d)
{
    if (d == 0.0)
        return;
    zq_sub_str_clr(&bs->sub);
    zq_cnd* p = zq_cnd_bs_left(bs);
    // Equal knots are neighbours sharing one array, so comparing with the previous node is enough.
    // Three nodes sharing 2.0 and moved by 1 must give 3.0, not 5.0.
    for (zq_cnd* prev = NULL; p; prev = p, p = p->next) {
        if (!prev || prev->t != p->t)
            *p->t += d;
    }
}

// The weight at the start (side 0) or end (side 1): the end control
// point's when clamped there, else the homogeneous span's.
double end_weight(zq_spline* bs, int side)
{
    if (zq_q_bs_msek(bs, side))
        return side ? zq_Pw_bsk(bs)[bs->dim] : bs->node0->Pw[bs->dim];
    std::vector<double> buf(bs->dim + 1);
    zq_cpoint pt{NULL, NULL, buf.data()};
    zq_cnd* saved = bs->node;
    // The evaluation works on the current span, so it is set for the call and put back after.
    // noden closes the last span, which therefore starts at the node before it.
    bs->node = side ? bs->noden->prev : bs->node0;
    zq_eval_hspan(side ? zq_bs_end(bs) : zq_bs_start(bs), 0, bs, &pt);
    bs->node = saved;
    return buf[bs->dim];
}

// A point as plain coordinates for the end of a spline.
void end_point(zq_spline* bs, int side, double* P)
{
    // P needs dim + 1 places: a homogeneous end point brings its weight along, which is divided
    // out below.
    zq_set_pt_soe_bs(bs, side, P);
    if (bs->rat == -1 && zq_q_bs_msek(bs, side))
        zq_V_Pw_to_real(P, P, bs->dim);
}

// For use after the pieces of a curve change, when the stored box may no longer fit them.
void discard_box(zq_curve* curve)
{
    zq_db_mmbox(&curve->box, curve->dim);
}

}  // namespace

// Makes the piece holding t current and answers 1. Outside the curve it answers 0 and leaves the
// nearer end piece current. The search starts at the current piece, so at a joint the answer
// depends on it: a walk forward stops at the earlier piece, a walk back at the later one.
int zq_find_bs(double t, zq_curve* curve)
{
    if (!curve || !curve->bs0)
        return 0;
    zq_spline* s = curve->bs ? curve->bs : curve->bs0;
    if (s->form == 2)
        zq_period_shift(zq_bs_start(s), zq_bs_end(s), &t);
    if (t <= zq_bs_end(s)) {
        while (t < zq_bs_start(s)) {
            if (s == curve->bs0) {
                curve->bs = curve->bs0;
                return 0;
            }
            s = s->prev;
        }
    } else {
        while (zq_bs_end(s) < t) {
            s = s->next;
            if (s == curve->bs0) {
                curve->bs = curve->bs0->prev;
                return 0;
            }
        }
    }
    curve->bs = s;
    return 1;
}

zq_curve* zq_crv_copy(const zq_curve* src, zq_curve* dst)
{
    if (!src)
        return NULL;
    if (!dst && !(dst = zq_bld_crv(src->dim)))
        return NULL;
    dst->dim = src->dim;
    dst->form = src->form;
    dst->bs0 = dst->bs = NULL;
    dst->nbs = 0;
    zq_spline* s = src->bs0;
    for (int i = 0; s && (i == 0 || s != src->bs0); ++i, s = s->next) {
        // The first copy forms a ring of its own; later ones go between the last piece and bs0,
        // which keeps the order of src.
        zq_spline* c = dst->bs0 ? zq_bs_copy(s, dst->bs0, dst->bs0->prev) : zq_bs_copy(s, NULL, NULL);
        if (!c)
            break;
        if (!dst->bs0)
            dst->bs0 = dst->bs = c;
        ++dst->nbs;
    }
    discard_box(dst);
    if (src->box && zq_q_box_valid(src->box) && (dst->box = zq_bld_mmbox(src->dim)))
        zq_box_copy(src->box, dst->box, src->dim);
    return dst;
}

zq_spline* zq_crv_app_bs(zq_curve* curve, zq_spline* spline)
{
    if (!curve || !spline)
        return curve ? curve->bs0 : NULL;
    // A spline with both links brings its whole chain along; with one missing it is cut loose and
    // becomes a ring of one.
    if (spline->next && spline->prev) {
        spline->prev->next = spline;
        spline->next->prev = spline;
    } else {
        if (spline->next && spline->next->prev == spline)
            spline->next->prev = NULL;
        if (spline->prev && spline->prev->next == spline)
            spline->prev->next = NULL;
        spline->next = spline->prev = spline;
    }
    if (!curve->bs0) {
        curve->bs0 = curve->bs = spline;
    } else {
        // Both ring ends are read before any link changes, since spline->prev is the chain's end
        // only until it is overwritten.
        zq_spline *last = curve->bs0->prev, *chain_end = spline->prev;
        last->next = spline;
        spline->prev = last;
        chain_end->next = curve->bs0;
        curve->bs0->prev = chain_end;
    }
    discard_box(curve);
    curve->form = -2;
    zq_spline* s = spline;
    do {
        ++curve->nbs;
        // Runs in ring order, because each start is taken from a predecessor already in place.
        // After a curve ending at 3, pieces over [0, 2] and [0, 1] become [3, 5] and [5, 6].
        if (s != curve->bs0)
            shift_knots(s, zq_bs_end(s->prev) - zq_bs_start(s));
        s = s->next;
    } while (s != curve->bs0);
    return curve->bs0;
}

void zq_crv_re_par(double t, zq_curve* curve)
{
    if (!curve || !curve->bs0)
        return;
    zq_spline* s = curve->bs0;
    shift_knots(s, t - zq_bs_start(s));
    for (s = s->next; s != curve->bs0; s = s->next)
        shift_knots(s, zq_bs_end(s->prev) - zq_bs_start(s));
}

// Answers -2 when the ends do not meet or a form is not 0, -1 when only degree or rationality
// differs, and otherwise the form of the merged a, with *b consumed.
int zq_bs_tmerge(zq_spline* a, zq_spline** b)
{
    if (!a || !b || !*b || a->dim != (*b)->dim)
        return -2;
    std::vector<double> P(a->dim + 1), Q(a->dim + 1);
    end_point(a, 1, P.data());
    end_point(*b, 0, Q.data());
    if (!zq_q_dist2(P.data(), Q.data(), ZQ_tol_dist2, a->dim) || zq_get_form_bs(a) != 0 || zq_get_form_bs(*b) != 0)
        return -2;
    if (a->m != (*b)->m || a->rat != (*b)->rat)
        return -1;
    zq_bs_merge_no_form(a, b);
    return zq_get_form_bs(a);
}

void zq_bs_merge_no_form(zq_spline* a, zq_spline** var)
{
    zq_spline* b = *var;
    // The junction shares one control point, which needs both ends clamped.
    zq_bs_mek(a, 1);
    zq_bs_mek(b, -1);
    double ea = zq_bs_end(a), sb = zq_bs_start(b);
    if (std::fabs(ea - sb) > ZQ_tol_knot)
        shift_knots(b, ea - sb);
    else
        *b->node0->t = ea;
    int ncoord = zq_bs_ncoord(b);
    if (a->rat != 0) {
        // One common factor on all weights leaves b's shape alone, so b is scaled until the shared
        // point has a's weight: with 2 at a's end and 4 at b's start, by 0.5. Plain storage scales
        // the weight only, homogeneous storage the whole point.
        double f = end_weight(a, 1), g = end_weight(b, 0);
        if (f != g) {
            for (zq_cnd* p = b->node0; p; p = p->next) {
                if (b->rat == 1)
                    p->Pw[b->dim] *= f / g;
                else
                    zq_V_aA(f / g, p->Pw, p->Pw, ncoord);
            }
        }
    }
    // Taken before the loop frees b's m start nodes, node0 among them. Their knots and the
    // junction point already exist at a's end.
    zq_cnd* second = b->node0->next;
    zq_cnd* first = zq_cnd_bs_left(b);
    for (int i = 0; i < b->m; ++i) {
        zq_cnd* next = first->next;
        zq_db_cnd(&first, ncoord);
        first = next;
    }
    zq_cnd* last = zq_cnd_bs_right(a);
    last->next = second;
    second->prev = last;
    a->noden = b->noden;
    // Keeps the point count at n + m: two one-span cubics have 4 points each and share one, so 7
    // points remain and n = 1 + 1 + 3 - 1 = 4.
    a->n = a->n + b->n + a->m - 1;
    if (a->box && b->box && zq_q_box_valid(a->box) && zq_q_box_valid(b->box))
        zq_box_box_join(a->box, b->box, a->box, a->dim);
    else
        zq_db_mmbox(&a->box, a->dim);
    // The nodes now belong to a and must not be freed along with b.
    b->node0 = b->noden = b->node = NULL;
    zq_db_bs(var);
    a->ctype = 0;
    zq_sub_str_clr(&a->sub);
    a->form = -2;
}

void zq_crv_bs_merge(double t, zq_curve* curve)
{
    if (!curve || !curve->bs0)
        return;
    bool refused = false, closed = false;
    zq_spline* q = curve->bs0;
    while (q->next != curve->bs0) {
        // A local pointer, because a merge clears the one it is given.
        zq_spline* succ = q->next;
        int r = zq_bs_tmerge(q, &succ);
        if (r >= 0)
            --curve->nbs;
        // After a plain merge q stays put and tries its new neighbour. The loop ends before the
        // joint from the last piece back to bs0, which is never merged.
        if (r != 0)
            q = q->next;
        refused = refused || r == -2;
        closed = closed || r == 1;
    }
    curve->bs = curve->bs0;
    if (curve->bs0->next == curve->bs0)
        curve->form = zq_get_form_bs(curve->bs0);
    else
        curve->form = refused || closed ? -1 : 0;
    zq_crv_re_par(t, curve);
}

// The input is only read. The answer belongs to the caller, and pieces that would not merge stay
// linked to it in its ring.
zq_spline* zq_bs_crv(const zq_curve* curve)
{
    if (!curve || !curve->bs0)
        return NULL;
    zq_curve* copy = zq_crv_copy(curve, NULL);
    if (!copy)
        return NULL;
    int degree = 0;
    bool rational = false;
    zq_spline* s = copy->bs0;
    do {
        degree = s->m > degree ? s->m : degree;
        rational = rational || s->rat != 0;
        s = s->next;
    } while (s != copy->bs0);
    // Neighbours merge only with equal degree and rationality. With degrees 1 and 3 the line is
    // raised twice, and one rational piece makes all rational. The transfer keeps s in its ring
    // place, so the walk can go on.
    do {
        while (s->m < degree) {
            zq_spline* up = zq_bs_deg_up(s);
            if (!up)
                break;
            zq_bs_transfer(s, &up);
        }
        if (rational)
            zq_bs_make_rat(s);
        s = s->next;
    } while (s != copy->bs0);
    zq_crv_bs_merge(zq_bs_start(curve->bs0), copy);
    zq_spline* answer = copy->bs0;
    // Detached first, so that freeing the copy leaves the answer alive.
    copy->bs0 = copy->bs = NULL;
    copy->nbs = 0;
    zq_db_crv(&copy);
    return answer;
}

// Cuts at t: the part before becomes a new spline linked in front, and the given one keeps the
// rest. NULL at or before the start, the spline itself at or past the end; both ends are clamped
// even then.
zq_spline* zq_bs_div(zq_spline* spline, double t)
{
    if (!spline)
        return NULL;
    zq_sub_str_clr(&spline->sub);
    if (spline->form == 2)
        zq_period_shift(zq_bs_start(spline), zq_bs_end(spline), &t);
    // Snapping to the ends avoids cutting off a span shorter than the knot tolerance.
    if (std::fabs(t - zq_bs_start(spline)) <= ZQ_tol_knot)
        t = zq_bs_start(spline);
    else if (std::fabs(t - zq_bs_end(spline)) <= ZQ_tol_knot)
        t = zq_bs_end(spline);
    zq_bs_mek(spline, 0);
    if (t <= zq_bs_start(spline))
        return NULL;
    if (t >= zq_bs_end(spline))
        return spline;
    int m = spline->m;
    // The part before needs m knots at t for its clamped end, and the one further node starts the
    // rest with its own control point.
    zq_bs_add_knot(t, m + 1, spline, ZQ_tol_knot);
    zq_find_cnode(t, spline);
    zq_cnd* run = spline->node;
    if (std::fabs(*run->t - t) <= ZQ_tol_knot) {
        while (run->prev && run->prev->t == run->t)
            run = run->prev;
    } else {
        run = run->next;
    }
    zq_spline* before = zq_bld_bs_won(spline->dim, spline, spline->prev, spline->ctype, m, 0, spline->rat, 0);
    double* value = zq_al_dbl(1);
    if (!before || !value) {
        zq_db_bs(&before);
        zq_dal_dbl(&value, 1);
        return NULL;
    }
    before->node0 = before->node = spline->node0;
    before->noden = run;
    for (zq_cnd* p = spline->node0; p != run; p = p->next)
        ++before->n;

    // For a cubic the run has four nodes: the first is before's noden, the third its last node,
    // and the fourth the rest's node0, in front of which two more are built.
    zq_cnd* cut = run;
    for (int i = 1; i < m; ++i)
        cut = cut->next;
    zq_cnd* tail = cut->next;
    cut->next = NULL;
    tail->prev = NULL;
    *value = t;
    // The parts need separate knot values, or shifting one would move the other's end.
    tail->t = value;
    zq_cnd* front = tail;
    for (int i = 1; i < m; ++i)
        front = zq_bld_cnd(front, NULL, NULL, value);
    spline->node0 = spline->node = tail;
    spline->n = 0;
    for (zq_cnd* p = tail; p != spline->noden; p = p->next)
        ++spline->n;
    before->form = spline->form = -2;
    zq_db_mmbox(&spline->box, spline->dim);
    return before;
}

// Answers a new curve with the part before t while curve keeps the rest. A cut at the very start
// gives NULL, one at the very end curve itself.
zq_curve* zq_crv_div(zq_curve* curve, double t)
{
    if (!curve || !curve->bs0)
        return NULL;
    zq_spline *first = curve->bs0, *last = first->prev;
    if (!zq_find_bs(t, curve)) {
        if (std::fabs(t - zq_bs_end(last)) <= ZQ_tol_knot)
            curve->bs = last;
        else if (std::fabs(t - zq_bs_start(first)) <= ZQ_tol_knot)
            curve->bs = first;
        else
            return NULL;
    }
    zq_spline* S = curve->bs;
    zq_spline* piece = zq_bs_div(S, t);
    discard_box(curve);
    zq_spline *before_end, *after_start;
    // No piece means t lies at S's start and S itself means its end, so the ring parts at an
    // existing joint.
    if (!piece) {
        if (S == first)
            return NULL;
        before_end = S->prev;
        after_start = S;
    } else if (piece == S) {
        if (S == last)
            return curve;
        before_end = S;
        after_start = S->next;
    } else {
        before_end = piece;
        after_start = S;
    }
    // If the first spline was cut, its front part now leads the ring, though bs0 still names the
    // rest.
    zq_spline* before_start = S == first && piece && piece != S ? piece : first;
    zq_curve* out = zq_bld_crv(curve->dim);
    if (!out)
        return NULL;
    zq_spline* after_end = before_start->prev;
    before_end->next = before_start;
    before_start->prev = before_end;
    after_end->next = after_start;
    after_start->prev = after_end;
    out->bs0 = out->bs = before_start;
    curve->bs0 = curve->bs = after_start;
    zq_set_nbs(out);
    zq_set_nbs(curve);
    out->form = curve->form = -2;
    return out;
}
