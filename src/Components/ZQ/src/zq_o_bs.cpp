// The ZQ_SPLINE class: every object, geometric and one-parameter method of
// the spline record, the kink switch, spline display and the box of a
// rational Bezier polygon.
#include "Components/ZQ/src/zq_o_bs.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_bs_edit.h"
#include "Components/ZQ/src/zq_bs_join.h"
#include "Components/ZQ/src/zq_bs_prc.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_cls_pt.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_ply.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_sub_str.h"
#include "Components/ZQ/src/zq_tangent.h"
#include "Components/ZQ/src/zq_vec.h"

#include <climits>
#include <cmath>
#include <vector>

// While this is NULL the display calls answer -1.
zq_display_fn zq_display_callback = NULL;

namespace {

// One switch for the whole process; it affects test 31 of run_checks and nothing else here.
int kinks_allowed = 0;
// Current recursion level of zq_get_box_bezier, which gives up beyond 64. It must be back at its
// old value after each pair of halves, failures included.
int bezier_box_depth = 0;

// Degrees beyond this are refused by the reader: a run of knots costs
// nodes, not bytes, so the degree bounds what one run may allocate.
constexpr int MAX_READ_DEGREE = ZQ_BINOM_ROWS - 1;

// A text's position is the number run_checks reports for it.
const char* const check_messages[] = {
    "0: 31 (number of valid ZQ_SPLINE zq_check() messages)",
    "1: The ZQ_SPLINE object class record is corrupt.",
    "2: NULL ->node pointer",
    "3: NULL ->noden pointer",
    "4: dimension < 1",
    "5: degree < 1",
    "6: illegal number of spans",
    "7: illegal ->rat flag",
    "8: illegal ->form flag",
    "9: illegal ->ctype flag",
    "10: too few nodes to the left of ->node0",
    "11: too many nodes to the left of ->node0",
    "12: NULL ->node0->next pointer",
    "13: too few nodes to the right of ->node0",
    "14: ->noden incorrectly set",
    "15: too few nodes to the right of ->noden",
    "16: too many nodes to the right of ->noden",
    "17: illegal ->node pointer",
    "18: node has a NULL ->t pointer",
    "19: *bs->noden->t <= *bs->node0->t",
    "20: knot with multiplicity > degree",
    "21: knots descending or too close together",
    "22: node has NULL ->Pw pointer",
    "23: illegal non-positive weight",
    "24: non-positive denominator at ->node0->t",
    "25: non-positive denominator at ->noden->t",
    "26: non-positive denominator",
    "27: an incorrect ->form flag",
    "28: ->ctype = ZQ_POWER.. or ZQ_BEZIER.. but not a Bezier",
    "29: ->ctype = ZQ_C2_CUBIC but spline is not a cubic",
    "30: ->ctype != an allowed curve or spline type",
    "31: bspline is not G1 and has degree >= 2",
};
const char* const compare_messages[] = {
    "0: 12 (number of valid ZQ_SPLINE zq_compare() messages)",
    "1: Different dimensions",
    "2: Different ->ctype flags",
    "3: Different ->form flags",
    "4: Different degrees",
    "5: Different number of spans",
    "6: Different ->rat flags",
    "7: Different domains",
    "8: Different knot values",
    "9: Different knot multiplicities",
    "10: Corrupt knot vector found",
    "11: Different control points",
    "12: Different bounding boxes",
};
const zq_messages messages = {check_messages, compare_messages};

zq_spline* as_bs(zq_ob* obj)
{
    return (zq_spline*)obj;
}

// Knots may stand in front of node0. They carry no control points but belong to the knot vector,
// so walks over knots start here and walks over points at node0. NULL when there is no node0.
zq_cnd* first_node(const zq_spline* bs)
{
    zq_cnd* p = bs->node0;
    while (p && p->prev)
        p = p->prev;
    return p;
}

// Weight of the homogeneous span at t with node on span; false when the
// span cannot be evaluated.
bool hspan_weight(zq_spline* bs, zq_cnd* span, double t, double* w)
{
    // One number more than the dimension, for the weight at the end.
    std::vector<double> buf(bs->dim + 1);
    zq_cpoint pt{NULL, NULL, buf.data()};
    zq_cnd* saved = bs->node;
    // The evaluation works on the span at bs->node, so the field is borrowed and put back before
    // returning.
    bs->node = span;
    int r = zq_eval_hspan(t, 0, bs, &pt);
    bs->node = saved;
    *w = buf[bs->dim];
    return r >= 0;
}

// The tests of check and check_debug in order; report(n) answers whether
// to go on. Node walks run only over lists whose shape passed tests 10..16.
template <class Report>
void run_checks(zq_spline* bs, bool debug, Report report)
{
    // True when a test failed and report wants no more. In a debug run it is mostly false after a
    // failure, so each later block guards its own pointers.
    auto stop = [&](bool bad, int n) { return bad && !report(n); };
    if (stop(zq_check_class_rec(ZQ_SPLINE_ID, ZQ_POB1_ID, "ZQ_SPLINE", sizeof(zq_spline)) != 0, 1))
        return;
    if (stop(!bs->node0, 2) || stop(!bs->noden, 3) || stop(bs->dim < 1, 4) || stop(bs->m < 1, 5) ||
        stop(bs->n < 1, 6) || stop(bs->rat < -1 || bs->rat > 1, 7) || stop(bs->form < -2 || bs->form > 2, 8) ||
        stop((unsigned)bs->ctype > 255u, 9))
        return;
    int m = bs->m, n = bs->n;
    // Turns false as soon as the list cannot be walked by its counts. Everything that follows
    // pointers further down depends on it.
    bool nodes_ok = bs->node0 && bs->noden && m >= 1 && n >= 1;
    if (nodes_ok) {
        zq_cnd* p = bs->node0;
        int steps = 0;
        // Exactly m - 1 nodes precede node0, n steps lead from it to noden, and m - 1 nodes
        // follow. A cubic of two spans thus has 2 + 1 + 2 + 2 = 7 nodes, which is n + 2m - 1, and
        // the n + m = 5 nodes from node0 on hold the control points.
        while (steps < m - 1 && p->prev) {
            p = p->prev;
            ++steps;
        }
        bool shape = true;
        if (steps < m - 1) {
            shape = false;
            if (stop(true, 10))
                return;
        } else if (stop(p->prev != NULL, 11)) {
            return;
        } else if (p->prev) {
            shape = false;
        }
        if (stop(!bs->node0->next, 12))
            return;
        shape = shape && bs->node0->next;
        p = bs->node0;
        for (steps = 0; steps < n && p; ++steps)
            p = p->next;
        if (!p) {
            shape = false;
            if (stop(true, 13))
                return;
        }
        if (stop(p != bs->noden, 14))
            return;
        shape = shape && p == bs->noden;
        p = bs->noden;
        for (steps = 0; steps < m - 1 && p; ++steps)
            p = p->next;
        if (!p) {
            shape = false;
            if (stop(true, 15))
                return;
        } else if (stop(p->next != NULL, 16)) {
            return;
        } else if (p->next) {
            shape = false;
        }
        nodes_ok = shape;
    }
    // Knots, weights and form need a whole list. A debug run skips them and goes on to the type
    // flag.
    if (!nodes_ok) {
        if (!debug)
            return;
    } else {
        zq_cnd* first = first_node(bs);
        // A NULL current span is allowed. One that is set must be a node of this very list, since
        // evaluation starts walking from it.
        bool node_in = !bs->node;
        bool all_t = true, all_Pw = true;
        for (zq_cnd* p = first; p; p = p->next) {
            node_in = node_in || p == bs->node;
            all_t = all_t && p->t;
        }
        for (zq_cnd* p = bs->node0; p; p = p->next)
            all_Pw = all_Pw && p->Pw;
        if (stop(!node_in, 17) || stop(!all_t, 18))
            return;
        if (all_t) {
            if (stop(*bs->noden->t - *bs->node0->t <= 0.0, 19))
                return;
            bool too_long = false, too_close = false, bad_full = false, start_full = false, end_full = false;
            // Goes through the knots run by run. Equal knots are recognised by sharing one double:
            // the pointers are compared, not the values, so two separate doubles of equal value
            // count as too close.
            for (zq_cnd* p = first; p;) {
                int len = 1;
                zq_cnd* last = p;
                bool ends_at_node0 = p == bs->node0;
                while (last->next && last->next->t == p->t) {
                    last = last->next;
                    ends_at_node0 = last == bs->node0;
                    ++len;
                }
                too_long = too_long || len > m;
                if (last->next && *last->next->t - *p->t <= ZQ_tol_knot)
                    too_close = true;
                // At a knot of full multiplicity m the curve passes through the control point of
                // the run's last node, so the denominator there is simply that point's weight.
                if (bs->rat == -1 && len == m) {
                    if (!bad_full && last->Pw && last->Pw[bs->dim] <= 0.0)
                        bad_full = true;
                    start_full = start_full || ends_at_node0;
                    // Overwritten by each full run, so in the end it tells whether the knot vector
                    // finishes with one.
                    end_full = !last->next;
                }
                p = last->next;
            }
            if (stop(too_long, 20) || stop(too_close, 21) || stop(!all_Pw, 22))
                return;
            // Plain coordinates with separate weights need positive weights throughout.
            // Homogeneous splines may have a control weight at or below zero as long as the
            // denominator stays positive, so for them the knots are examined instead.
            if (all_Pw && bs->rat == 1) {
                bool bad = false;
                for (zq_cnd* p = bs->node0; p; p = p->next)
                    bad = bad || p->Pw[bs->dim] <= 0.0;
                if (stop(bad, 23))
                    return;
            }
            if (all_Pw && bs->rat == -1) {
                if (stop(bad_full, 26))
                    return;
                double w;
                // A full run at a domain end has already settled the denominator there; otherwise
                // it is evaluated on the first or last span.
                if (!bad_full && !start_full && stop(!hspan_weight(bs, bs->node0, *bs->node0->t, &w) || w <= 0.0, 24))
                    return;
                if (!bad_full && !end_full &&
                    stop(!hspan_weight(bs, bs->noden->prev, *bs->noden->t, &w) || w <= 0.0, 25))
                    return;
            }
            if (all_Pw && bs->form != -2) {
                int q = zq_q_bsp((zq_ob*)bs, ZQ_tol_knot, ZQ_tol_dist);
                // For a closed polyline the plain run accepts either closed form, 1 or 2. The
                // debug run insists on the computed one.
                bool ok = !debug && m == 1 && (q == 1 || q == 2) ? bs->form == 1 || bs->form == 2 : bs->form == q;
                if (stop(!ok, 27))
                    return;
            }
        }
    }
    if (bs->ctype > 5) {
        if (bs->ctype == 10) {
            if (stop(m != 3, 29))
                return;
        } else if (bs->ctype >= ZQ_POWER && bs->ctype <= ZQ_BEZIER01) {
            if (nodes_ok) {
                int ctype = bs->ctype;
                // The flag is cleared for the question, so that the claim under test cannot
                // influence the answer, and restored before anything is reported.
                bs->ctype = 0;
                int bez = zq_q_Bez(bs);
                bs->ctype = ctype;
                if (stop(!bez, 28))
                    return;
            }
        } else if (stop(true, 30)) {
            return;
        }
    }
    // Degree 1 is left out because a polyline has corners by nature.
    if (nodes_ok && m >= 2 && !kinks_allowed)
        stop(!zq_q_G1((zq_ob*)bs), 31);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_bs(obj), false, report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_bs(obj), true, report); });
}

// Squared diagonal of the stored box, or -1 when there is no valid one. It does not build a box.
double box_diag2(const zq_spline* bs)
{
    if (!bs->box || !zq_q_box_valid(bs->box))
        return -1.0;
    return zq_v_dist2(bs->box->min, bs->box->max, bs->dim);
}

// Answers the number of the first difference in compare_messages, or 0. Cheap fields come first,
// and the node walks rely on them: equal m, n and rat make the lists comparable node by node.
int compare(zq_ob* oa, zq_ob* ob)
{
    zq_spline *a = as_bs(oa), *b = as_bs(ob);
    if (a->dim != b->dim)
        return 1;
    if (a->ctype != b->ctype)
        return 2;
    if (zq_get_form_bs(a) != zq_get_form_bs(b))
        return 3;
    if (a->m != b->m)
        return 4;
    if (a->n != b->n)
        return 5;
    if (a->rat != b->rat)
        return 6;
    if (!a->node0 || !a->noden || !b->node0 || !b->noden || !a->node0->t || !a->noden->t || !b->node0->t ||
        !b->noden->t)
        return 10;
    double La = *a->noden->t - *a->node0->t, Lb = *b->noden->t - *b->node0->t;
    // The longer domain sets the tolerance, which therefore grows with the parameter range. The
    // order of the arguments does not matter for it.
    double L = std::fabs(La) > std::fabs(Lb) ? La : Lb;
    double tol = std::fabs(L) * ZQ_tol_knot;
    if (std::fabs(Lb - La) > tol)
        return 7;
    zq_cnd *p = first_node(a), *q = first_node(b);
    long used = 0;
    while (p) {
        if (!q || !p->t || !q->t)
            return 9;
        if (std::fabs(*p->t - *q->t) > tol)
            return 8;
        zq_cnd *run = p, *qrun = q;
        // Both lists advance together, and b must keep the same knot pointer for as long as a
        // does. A longer run in b shows up one round later as a differing value.
        for (; p && p->t == run->t; p = p->next, q = q->next, ++used) {
            if (!q || q->t != qrun->t)
                return 9;
        }
    }
    // The count of a sound knot vector, 7 for a cubic of two spans.
    if (used != (long)a->n + 2L * a->m - 1)
        return 10;
    // The point tolerance scales with the squared size of the spline, but not below 1, so small
    // splines and those without a box are compared at the bare tolerance.
    double s = box_diag2(a);
    if (s < 0.0)
        s = box_diag2(b);
    if (s < 1.0)
        s = 1.0;
    int ncoord = zq_bs_ncoord(a);
    for (p = a->node0, q = b->node0; p || q; p = p->next, q = q->next) {
        // The weight of a rational point is compared along with its coordinates.
        if (!p || !q || !p->Pw || !q->Pw || !zq_q_dist2(p->Pw, q->Pw, ZQ_tol_mach * s, ncoord))
            return 11;
    }
    return 0;
}

zq_ob* copy(zq_ob* obj)
{
    zq_spline* src = as_bs(obj);
    zq_spline* bs = zq_bld_bs_kn(src->dim, NULL, NULL, src->ctype, src->m, src->n, src->rat, src->form, 0);
    if (!bs)
        return NULL;
    // Without memory for it the copy just lacks a box, which the box method builds on demand.
    if (src->box && (bs->box = zq_bld_mmbox(src->dim)))
        zq_box_copy(src->box, bs->box, src->dim);
    int ncoord = zq_bs_ncoord(src);
    bool ok = zq_set_bs_dup_kn(src, bs) == 0;
    // Both lists must end together. If one runs out first, or a source point is missing, the copy
    // is given up as a whole.
    for (zq_cnd *p = src->node0, *q = bs->node0; ok && (p || q); p = p->next, q = q->next) {
        if (!p || !q || !p->Pw)
            ok = false;
        else
            zq_V_copy(p->Pw, q->Pw, ncoord);
    }
    if (!ok) {
        zq_db_bs(&bs);
        return NULL;
    }
    // The copy starts at its own first span. The source's cached span is a node of the source's
    // list and would be wrong here.
    bs->node = bs->node0;
    return (zq_ob*)bs;
}

zq_ob* create()
{
    zq_spline* bs = (zq_spline*)zq_al_mem(sizeof(zq_spline));
    if (!bs)
        return NULL;
    *bs = zq_spline{};
    bs->id = ZQ_SPLINE_ID;
    // A ring of one, which del recognises by next == bs.
    bs->next = bs->prev = bs;
    // Form not determined; tests of the stored form treat -2 as unknown.
    bs->form = -2;
    return (zq_ob*)bs;
}

int del(zq_ob** var)
{
    zq_spline* bs = as_bs(*var);
    zq_db_mmbox(&bs->box, bs->dim);
    zq_sub_str_clr(&bs->sub);
    // A lone spline points to itself and has no neighbours to close up.
    if (bs->next && bs->prev && bs->next != bs) {
        bs->prev->next = bs->next;
        bs->next->prev = bs->prev;
    }
    // The point size follows from dim and rat, so the nodes have to go before the record does.
    zq_db_cnd_l(&bs->node0, zq_bs_ncoord(bs));
    zq_dal(var, sizeof(zq_spline));
    return 0;
}

const char* ctype_name(int ctype)
{
    switch (ctype) {
    case 0:
        return "nothing special";
    case 1:
        return "LINE";
    case 2:
        return "PARABOLA";
    case 3:
        return "CIRCLE";
    case 4:
        return "ELLIPSE";
    case 5:
        return "HYPERBOLA";
    case 10:
        return "C2_CUBIC";
    case ZQ_POWER:
        return "POWER";
    case ZQ_POWER01:
        return "POWER01";
    case ZQ_BEZIER:
        return "BEZIER";
    case ZQ_BEZIER01:
        return "BEZIER01";
    case ZQ_POWER_STD:
        return "POWER_STD";
    default:
        return "?UNKNOWN?";
    }
}

// Prints the stored numbers without dividing by a weight and without showing the weight. Values 1
// and 2 come out as "{ 1, 2 }". Printing number by number keeps high dimensions clear of the line
// limit of the print hook.
void print_point(const double* P, int dim)
{
    zq_prf("{");
    if (!P) {
        zq_prf(" NULL ");
    } else {
        for (int i = 0; i < dim; ++i)
            zq_prf(i + 1 < dim ? " %g," : " %g ", P[i]);
    }
    zq_prf("}");
}

int print(zq_ob* obj, int level)
{
    zq_spline* bs = as_bs(obj);
    // Level 1 stops after the flags, level 2 adds the knots and the two outermost control points,
    // and higher levels list every control point.
    if (level == 0)
        return 0;
    zq_prf("dimension: %d\n", bs->dim);
    zq_prf("degree %d  spans %d\n", bs->m, bs->n);
    zq_prf("->rat %d (", bs->rat);
    zq_prf("%s", bs->rat == 0    ? "not rational)\n"
                 : bs->rat == -1 ? "homogeneous rational)\n"
                 : bs->rat == 1  ? "non-homogeneous rational)\n"
                                 : "Illegal value)\n");
    zq_prf("B-spline type: %d (%s)\n", bs->ctype, ctype_name(bs->ctype));
    zq_prf("->form %d  (", bs->form);
    zq_prf("%s", bs->form == 0    ? "open)\n"
                 : bs->form == 1  ? "closed)\n"
                 : bs->form == 2  ? "closed with periodic control data)\n"
                 : bs->form == -2 ? "invalid)\n"
                                  : "Illegal value)\n");
    zq_prf("->prev %p  ->next %p\n", (void*)bs->prev, (void*)bs->next);
    if (level == 1)
        return 0;
    if (bs->box)
        zq_box_print(bs->box, bs->dim);
    if (!bs->node0)
        return 0;
    int before = 0;
    zq_cnd* p = bs->node0;
    while (p->prev && before < bs->m - 1) {
        // Makes sure that enough nodes stand in front of node0 before the knot vector is printed.
        p = p->prev;
        ++before;
    }
    if (before < bs->m - 1) {
        zq_prf("This bspline data structure contains errors.\n");
        return -1;
    }
    zq_prf("knot vector (multiplicity) value\n");
    long nodes = 0;
    int entries = 0;
    for (p = first_node(bs); p;) {
        int mult = 0;
        zq_cnd* run = p;
        while (p && p->t == run->t) {
            ++mult;
            p = p->next;
        }
        nodes += mult;
        ++entries;
        if (run->t)
            zq_prf("(%d) %g", mult, *run->t);
        else
            zq_prf("(%d) ?", mult);
        // Five knots to a line; the newline after the loop completes a line left unfinished.
        zq_prf(entries % 5 == 0 ? "\n" : "  ");
    }
    if (entries % 5 != 0)
        zq_prf("\n");
    if (nodes < (long)bs->n + 2L * bs->m - 1) {
        zq_prf("Not enough knots\n");
        return -1;
    }
    zq_prf("\nControl points:");
    long count = (long)bs->m + bs->n;
    if (level == 2) {
        zq_prf(" ");
        print_point(bs->node0->Pw, bs->dim);
        zq_prf(", ");
        if (count > 2)
            zq_prf("... ( %ld control points ) ..., ", count - 2);
        p = bs->node0;
        // The last control point is count - 1 steps behind node0. A list that ends earlier is
        // reported in its place.
        for (long i = 1; i < count && p; ++i)
            p = p->next;
        if (p)
            print_point(p->Pw, bs->dim);
        else
            zq_prf("{ NULL!? }");
        zq_prf("\n");
        return 0;
    }
    zq_prf("\n\n");
    p = bs->node0;
    // Runs by the count and not by the list, so missing points appear as marked lines.
    for (long i = 0; i < count; ++i) {
        zq_prf("%3ld: ", i);
        if (p)
            print_point(p->Pw, bs->dim);
        else
            zq_prf("{ NULL!? }");
        zq_prf("\n");
        if (p)
            p = p->next;
    }
    return 0;
}

int write(zq_ob* obj, FILE* file)
{
    zq_spline* bs = as_bs(obj);
    // Obtained through zq_get_form_bs and not read from the field, so a determined form goes into
    // the stream. Forms outside -1 to 2 are refused.
    int form = zq_get_form_bs(bs);
    if (form < -1 || form > 2 || bs->dim < 1 || bs->m < 1 || bs->n < 1 || bs->rat < -1 || bs->rat > 1 || !bs->node0 ||
        !bs->noden)
        return -1;
    int before = 0;
    for (zq_cnd* p = bs->node0; p->prev; p = p->prev)
        ++before;
    if (before < bs->m - 1)
        return -1;
    // The order must match the way read_body takes the six numbers apart.
    int head[6] = {bs->dim, form, bs->ctype, bs->m, bs->n, bs->rat};
    if (zq_fwrite_ints(head, 6, file) != 6)
        return -1;
    long total = 0;
    // Each run becomes a pair of multiplicity and value. A clamped cubic with one span on [0, 1]
    // is written as (3, 0) and (3, 1), six nodes in two pairs.
    for (zq_cnd* p = first_node(bs); p;) {
        if (!p->t)
            return -1;
        zq_cnd* run = p;
        int mult = 0;
        for (; p && p->t == run->t; p = p->next)
            ++mult;
        if (mult > bs->m || zq_fwrite_ints(&mult, 1, file) != 1 || zq_fwrite_doubles(run->t, 1, file) != 1)
            return -1;
        total += mult;
    }
    // Tested after the knots are out, so a failure can leave a partial body in the file. The
    // reader expects exactly this number of nodes.
    if (total != (long)bs->n + 2L * bs->m - 1)
        return -1;
    int ncoord = zq_bs_ncoord(bs);
    zq_cnd* p = bs->node0;
    // The number of points is not stored; the reader derives it from the node list.
    for (int i = 0; i < bs->n + bs->m; ++i, p = p->next) {
        if (!p || !p->Pw || zq_fwrite_doubles(p->Pw, ncoord, file) != ncoord)
            return -1;
    }
    return zq_box_write(bs->box, bs->dim, file);
}

// Nodes are made run by run and control points read one by one as the
// stream delivers them, so counts in a short stream fail at its end
// instead of allocating for them.
int read_body(FILE* file, zq_spline* bs, zq_cnd** head)
{
    int h[6];
    if (zq_fread_ints(h, 6, file) != 6)
        return -1;
    int dim = h[0], form = h[1], m = h[3], n = h[4], rat = h[5];
    // The bound on dim keeps byte counts for points and boxes within int, and the one on n does
    // the same for n + m. A form of -2 is accepted as not determined.
    if (dim < 1 || dim >= INT_MAX / 16 || form < -2 || form > 2 || m < 1 || m > MAX_READ_DEGREE || n < 1 ||
        n >= INT_MAX / 2 || rat < -1 || rat > 1)
        return -1;
    bs->dim = dim;
    bs->form = form;
    bs->ctype = h[2];
    bs->m = m;
    bs->n = n;
    bs->rat = rat;
    // Held as long because it is a sum of several terms; made counts the nodes built so far.
    long total = (long)n + 2L * m - 1, made = 0;
    zq_cnd* last = NULL;
    while (made < total) {
        int mult;
        double value;
        // A run must not exceed the degree nor reach past the expected total, so the loop ends
        // exactly at total.
        if (zq_fread_int(file, &mult) != 0 || mult < 1 || mult > m || made + mult > total ||
            zq_fread_doubles(&value, 1, file) != 1)
            return -1;
        // One double serves the whole run. The shared pointer is what marks equal knots everywhere
        // in this class, so a double per node would break multiplicities.
        double* t = zq_al_dbl(1);
        if (!t)
            return -1;
        *t = value;
        for (int i = 0; i < mult; ++i, ++made) {
            zq_cnd* node = zq_bld_cnd(NULL, last, NULL, t);
            if (!node) {
                // Before the first node exists nobody else holds the double. Afterwards it goes
                // with the node list.
                if (i == 0)
                    zq_dal_dbl(&t, 1);
                return -1;
            }
            // Passed out at once, so the caller can free a list that breaks off before node0 is
            // reached.
            if (!*head)
                *head = node;
            last = node;
            // Counting from 0, node m - 1 opens the domain and node m - 1 + n closes it. For m = 3
            // and n = 2 these are nodes 2 and 4 of 7.
            if (made == m - 1)
                bs->node0 = bs->node = node;
            if (made == m - 1 + n)
                bs->noden = node;
        }
    }
    int ncoord = zq_bs_ncoord(bs);
    // From node0 to the end of the list there are n + m nodes, one control point each.
    for (zq_cnd* p = bs->node0; p; p = p->next) {
        if (!(p->Pw = zq_fread_dbl_array(file, ncoord)))
            return -1;
    }
    return zq_box_read_dim(file, dim, &bs->box);
}

int read(FILE* file, zq_ob* obj)
{
    zq_spline* bs = as_bs(obj);
    zq_cnd* head = NULL;
    if (read_body(file, bs, &head) == 0)
        return 0;
    // node0 may still be NULL at this point, so the list is freed from its head. Clearing the
    // three pointers keeps a later delete of the spline from reaching freed nodes.
    zq_db_cnd_l(&head, zq_bs_ncoord(bs));
    bs->node0 = bs->noden = bs->node = NULL;
    return -1;
}

zq_ob* next(zq_ob* obj)
{
    return (zq_ob*)as_bs(obj)->next;
}
zq_ob* prev(zq_ob* obj)
{
    return (zq_ob*)as_bs(obj)->prev;
}
zq_ob* none(zq_ob*)
{
    return NULL;
}
zq_ob* none_index(zq_ob*, int)
{
    return NULL;
}
int count(zq_ob* obj)
{
    // The number of control points, not of nodes or spans.
    return as_bs(obj)->m + as_bs(obj)->n;
}

int memsize(zq_ob* obj)
{
    zq_spline* bs = as_bs(obj);
    long size = sizeof(zq_spline);
    int ncoord = zq_bs_ncoord(bs);
    for (zq_cnd* p = first_node(bs); p; p = p->next) {
        size += sizeof(zq_cnd);
        // A shared knot is counted once, at the first node of its run.
        if (p->t && !(p->prev && p->prev->t == p->t))
            size += sizeof(double);
        if (p->Pw)
            size += ncoord * sizeof(double);
    }
    if (bs->box)
        size += sizeof(zq_mmbox) + 2L * bs->dim * sizeof(double);
    // Summed as long and capped, because the method answers an int.
    return size > INT_MAX ? INT_MAX : (int)size;
}

int display(zq_ob* obj)
{
    return zq_display_bs(as_bs(obj));
}

// A rational span with a control weight at or below zero may still have a
// positive denominator throughout: cut it at that weight, or box its
// homogeneous Bezier polygon.
zq_mmbox* box_with_bad_weight(zq_spline* bs, zq_cnd* bad);

// Builds the box at the first request and keeps it. The methods that change control points must
// therefore drop or move it. NULL means that no box could be determined.
zq_mmbox* box(zq_ob* obj)
{
    zq_spline* bs = as_bs(obj);
    if (bs->dim < 1)
        return NULL;
    if (!bs->box && !(bs->box = zq_bld_mmbox(bs->dim)))
        return NULL;
    if (zq_q_box_valid(bs->box))
        return bs->box;
    // The coefficients of a power form are not points around the curve, so they say nothing about
    // its extent.
    if (bs->ctype == ZQ_POWER || bs->ctype == ZQ_POWER01 || bs->ctype == ZQ_POWER_STD)
        return NULL;
    if (zq_q_bs_prc(bs))
        return zq_bs_box_prc(bs, 0, bs->box) == 0 ? bs->box : NULL;
    if (bs->rat == -1) {
        // With positive weights the curve stays within the hull of its control points. One weight
        // at or below zero ends that guarantee, so the spline needs another method.
        for (zq_cnd* p = bs->node0; p; p = p->next) {
            if (p->Pw && p->Pw[bs->dim] <= 0.0)
                return box_with_bad_weight(bs, p);
        }
    }
    int dim = bs->dim;
    std::vector<double> X(dim + 1);
    bool any = false;
    for (zq_cnd* p = bs->node0; p; p = p->next) {
        if (!p->Pw)
            continue;
        if (bs->rat == -1)
            zq_V_Pw_to_real(p->Pw, X.data(), dim);
        else
            zq_V_copy(p->Pw, X.data(), dim);
        // The first point starts the box afresh, and the later ones widen it.
        zq_box_V_join(any ? bs->box : NULL, X.data(), bs->box, dim);
        any = true;
    }
    return any ? bs->box : NULL;
}

zq_mmbox* box_with_bad_weight(zq_spline* bs, zq_cnd* bad)
{
    int dim = bs->dim;
    if (bs->n > 1) {
        // Cutting changes the spline, so the work is done on a copy.
        zq_spline* after = (zq_spline*)copy((zq_ob*)bs);
        if (!after)
            return NULL;
        double t = *bad->t;
        // A cut must lie strictly inside the domain. A bad weight at or beyond an end sends the
        // cut to the first inner knot instead.
        if (!(t > *bs->node0->t && t < *bs->noden->t))
            t = *bs->node0->next->t;
        zq_spline* before = zq_bs_div(after, t);
        zq_mmbox *A = NULL, *B = NULL;
        // The cut gives back the part before t and leaves the part after it in the copy. The same
        // pointer twice means that there is nothing to join. Both parts go through box again,
        // which may cut them further.
        if (before && before != after) {
            A = box((zq_ob*)before);
            B = box((zq_ob*)after);
        }
        zq_mmbox* result = NULL;
        if (A && B) {
            zq_box_box_join(A, B, bs->box, dim);
            result = bs->box;
        } else {
            // The box exists but was not filled, so it is dropped rather than left for a later
            // call to find.
            zq_box_cache_del(bs->box, bs->dim);
        }
        // When both names stand for one spline it may be freed only once.
        if (before != after)
            zq_db_bs(&before);
        zq_db_bs(&after);
        return result;
    }
    zq_spline* bez = bs;
    zq_spline* work = NULL;
    if (!zq_q_Bez(bs)) {
        // Knot insertion refuses the domain's own ends, so the span is
        // clamped by its conversion to Bezier points.
        zq_cnd* saved = bs->node;
        // The conversion takes the span at bs->node. For a single span that is node0, and the
        // cached span is restored afterwards.
        bs->node = bs->node0;
        work = zq_bs_sp_to_Bez(bs, NULL);
        bs->node = saved;
        if (!work) {
            zq_box_cache_del(bs->box, bs->dim);
            return NULL;
        }
        bez = work;
    }
    int ncoord = dim + 1;
    std::vector<double> P((size_t)(bs->m + 1) * ncoord);
    zq_cnd* p = bez->node0;
    bool ok = true;
    for (int i = 0; i <= bs->m; ++i, p = p ? p->next : NULL) {
        if (!p || !p->Pw)
            ok = false;
        else
            zq_V_copy(p->Pw, &P[(size_t)i * ncoord], ncoord);
    }
    // bez can be the pooled spline work, so its points had to be copied out before it is handed
    // back.
    zq_Bez_ret(&work);
    // The helper can fail after writing part of the extent, hence the cached box is dropped on
    // failure.
    if (!ok || zq_get_box_bezier(dim, bs->m, P.data(), bs->box->min, bs->box->max) != 0) {
        zq_box_cache_del(bs->box, bs->dim);
        return NULL;
    }
    return bs->box;
}

int boxdel(zq_ob* obj)
{
    zq_spline* bs = as_bs(obj);
    return zq_box_cache_del(bs->box, bs->dim);
}

int boxget(zq_ob* obj, double* min, double* max)
{
    zq_mmbox* b = box(obj);
    // The box is requested first, so the answer reflects the current points even when none was
    // stored.
    return zq_box_cache_get(b, as_bs(obj)->dim, min, max);
}

int boxset(zq_ob* obj, double* min, double* max)
{
    zq_spline* bs = as_bs(obj);
    return zq_box_cache_set(&bs->box, bs->dim, min, max);
}

int dim(zq_ob* obj)
{
    return as_bs(obj)->dim;
}

// Applies change(point, weight) to every control point; weight is 1 unless
// the spline is homogeneous. -1 for no data or a missing point.
template <class Change>
int each_point(zq_spline* bs, Change change)
{
    if (bs->dim < 1 || bs->m + bs->n < 1)
        return -1;
    // A first pass proves that all points are there before the second changes any, so a -1 leaves
    // the spline as it was.
    zq_cnd* p = bs->node0;
    for (int i = 0; i < bs->m + bs->n; ++i, p = p->next) {
        if (!p || !p->Pw)
            return -1;
    }
    // The weight is handed over by value, so it stays the original one while the coordinates
    // change.
    for (p = bs->node0; p; p = p->next)
        change(p->Pw, bs->rat == -1 ? p->Pw[bs->dim] : 1.0);
    // This holds data derived from the old points.
    zq_sub_str_clr(&bs->sub);
    return 0;
}

int mirror(zq_ob* obj, double* P, double* N)
{
    zq_spline* bs = as_bs(obj);
    int dim = bs->dim;
    int r = each_point(bs, [&](double* x, double w) {
        // Homogeneous coordinates are w times the point, so P enters times w too. N must have unit
        // length. With P = (1, 0), N = (1, 0), w = 2 and stored (6, 2), f is 2 (2 - 6) = -8 and
        // gives (-2, 2), the point (-1, 1): the mirror image of (3, 1).
        double f = 2.0 * (w * zq_v_dot(P, N, dim) - zq_v_dot(x, N, dim));
        zq_V_peq(f, N, x, dim);
    });
    // Dropped and not mirrored, because the image of a box under a slanted plane is no longer
    // aligned with the axes.
    if (r == 0)
        zq_boxdel(obj);
    return r;
}

int scale(zq_ob* obj, double* P, double s)
{
    zq_spline* bs = as_bs(obj);
    int dim = bs->dim;
    // The centre is weighted like the point. With w = 2, P = 1, s = 3 and stored 4, that is the
    // point 2, the result is 3 (4 - 2) + 2 = 8, the point 4.
    int r = each_point(bs, [&](double* x, double w) {
        for (int i = 0; i < dim; ++i)
            x[i] = s * (x[i] - w * P[i]) + w * P[i];
    });
    // Scaling keeps the box aligned with the axes, so it can be scaled along and need not be
    // rebuilt.
    if (r == 0 && bs->box)
        zq_tr_box_scl(bs->box, P, s, dim);
    return r;
}

int translate(zq_ob* obj, double* V)
{
    zq_spline* bs = as_bs(obj);
    int dim = bs->dim;
    // A homogeneous point moves by w V, which is V after the division.
    int r = each_point(bs, [&](double* x, double w) { zq_V_peq(w, V, x, dim); });
    if (r == 0 && bs->box)
        zq_tr_box_trn(bs->box, V, dim);
    return r;
}

// Multiplies each point by the matrix of dim + 1 rows, the last row giving the weight. Splines
// without weights take part as long as the matrix leaves the weight constant; otherwise they are
// made rational first.
int transform(zq_ob* obj, double** M)
{
    zq_spline* bs = as_bs(obj);
    int dim = bs->dim;
    if (dim < 1)
        return -1;
    zq_sub_str_clr(&bs->sub);
    std::vector<double> X(dim + 1);
    // Stands in for the weight of a non-rational point. Copying a rational point overwrites it.
    X[dim] = 1.0;
    double f = 1.0;
    if (bs->rat == 0) {
        bool projective = false;
        // A nonzero entry in the last row makes the weight depend on the position, which a
        // non-rational spline cannot express.
        for (int i = 0; i < dim; ++i)
            projective = projective || M[dim][i] != 0.0;
        if (projective) {
            zq_bs_make_rat(bs);
        } else {
            if (M[dim][dim] == 0.0)
                return -1;
            // The weight is the same constant for all points here, so dividing by it is a plain
            // factor: an entry of 2 gives f = 0.5.
            f = 1.0 / M[dim][dim];
        }
    }
    if (bs->m + bs->n < 1)
        return -1;
    bool turn_back = false;
    if (bs->rat == 1) {
        zq_bs_to_hom(bs);
        // The matrix needs homogeneous points. The spline returns to plain coordinates afterwards
        // unless some new weight is not positive, since that form cannot hold one.
        turn_back = true;
    }
    int ncoord = zq_bs_ncoord(bs);
    zq_cnd* p = bs->node0;
    for (int k = 0; k < bs->m + bs->n; ++k, p = p->next) {
        if (!p || !p->Pw)
            return -1;
        zq_V_copy(p->Pw, X.data(), ncoord);
        for (int i = 0; i < dim; ++i)
            p->Pw[i] = zq_v_dot(M[i], X.data(), dim + 1);
        if (bs->rat != 0) {
            p->Pw[dim] = zq_v_dot(M[dim], X.data(), dim + 1);
            if (p->Pw[dim] <= 0.0)
                turn_back = false;
        } else if (f != 1.0) {
            zq_V_aA(f, p->Pw, p->Pw, dim);
        }
    }
    if (turn_back)
        zq_bs_to_real(bs);
    // The box is rebuilt on demand; a general matrix does not map it to another aligned box.
    zq_db_mmbox(&bs->box, dim);
    return 0;
}

// One non-rational span of degree 1, for which projection gives the exact answer without
// iteration.
bool is_line_segment(const zq_spline* bs)
{
    return bs->rat == 0 && bs->n == 1 && bs->m == 1 && bs->node0 && bs->node0->next && bs->node0->Pw &&
           bs->node0->next->Pw && bs->node0->t && bs->noden && bs->noden->t;
}

int closept(zq_ob* obj, double* P, double* t)
{
    zq_spline* bs = as_bs(obj);
    if (is_line_segment(bs)) {
        int dim = bs->dim;
        const double *A = bs->node0->Pw, *B = bs->node0->next->Pw;
        double t0 = *bs->node0->t, tn = *bs->noden->t;
        std::vector<double> D(dim);
        zq_V_AmB(B, A, D.data(), dim);
        double L = zq_v_dot(D.data(), D.data(), dim);
        // u and v are the shares from either end and add up to 1. For A = (0, 0), B = (4, 0), P =
        // (1, 3) on the domain [0, 2], u is 4/16 and v is 12/16, so t = 0.5. Points beyond an end
        // get that end's parameter, and a segment of length zero gets the start.
        double u = L == 0.0 ? 0.0 : zq_v_difdot(P, A, D.data(), dim) / L;
        double v = L == 0.0 ? 0.0 : zq_v_difdot(B, P, D.data(), dim) / L;
        if (L == 0.0 || u <= 0.0)
            *t = t0;
        else if (v <= 0.0)
            *t = tn;
        else
            *t = v * t0 + u * tn;
        return 0;
    }
    // Called for its effect: it fills the stored box where one can be determined. The answer
    // itself is not used.
    box(obj);
    int status = 0;
    return zq_cls_pt_bs(bs, P, t, &status) == 1 && status == 0 ? 0 : -1;
}

int domain(zq_ob* obj, double* out);

// Answers 1 when P lies on the curve, 0 when it does not and -1 when no box can be had. *t
// receives a parameter on the way and counts only with the answer 1.
int pointon(zq_ob* obj, double* P, double tol, double* t)
{
    zq_spline* bs = as_bs(obj);
    zq_mmbox* b = box(obj);
    if (!b)
        return -1;
    int dim = bs->dim;
    // Rejects points farther than tol from the box before any costly work. The comparison runs on
    // squares, hence tol * tol.
    if (!zq_box_pt_eps2(b, P, tol * tol, dim))
        return 0;
    if (is_line_segment(bs)) {
        closept(obj, P, t);
        const double *A = bs->node0->Pw, *B = bs->node0->next->Pw;
        double t0 = *bs->node0->t, tn = *bs->noden->t;
        std::vector<double> X(dim);
        // The point at the found parameter, blended from both ends with weights that add up to 1.
        zq_V_aApbB((tn - *t) / (tn - t0), A, (*t - t0) / (tn - t0), B, X.data(), dim);
        return zq_q_dist2(X.data(), P, tol * tol, dim);
    }
    // Past the box test a curved Bezier is decided at the kernel's own
    // distance tolerance, whatever the caller's.
    if (zq_q_Bez(bs))
        return zq_pt_on_bs_Bez(bs, P, t);
    // The walk below sets the current span for each conversion, so the cached one is put back at
    // the end.
    zq_cnd* saved = bs->node;
    zq_spline* bez = NULL;
    int answer = 0;
    for (zq_cnd* s = bs->node0; s != bs->noden && answer == 0; s = s->next) {
        if (s->t == s->next->t)
            continue;
        bs->node = s;
        // The same Bezier object is passed back in for the next span, so the whole walk needs just
        // one.
        if (!(bez = zq_bs_sp_to_Bez(bs, bez)))
            break;
        zq_mmbox* bb = box((zq_ob*)bez);
        if (!bb)
            answer = -1;
        else if (zq_box_pt_eps2(bb, P, tol * tol, dim))
            answer = pointon((zq_ob*)bez, P, tol, t);
    }
    zq_Bez_ret(&bez);
    bs->node = saved;
    return answer;
}

// The parameter domain: the knots of node0 and noden, or [0, 1] for the
// relative types whatever the knots say. false when nodes or knots are
// missing.
bool bs_domain(const zq_spline* bs, double* a, double* b)
{
    if (!bs->node0 || !bs->noden || !bs->node0->t || !bs->noden->t)
        return false;
    if (bs->ctype == ZQ_POWER01 || bs->ctype == ZQ_BEZIER01) {
        *a = 0.0;
        *b = 1.0;
    } else {
        *a = *bs->node0->t;
        *b = *bs->noden->t;
    }
    return true;
}

int domain(zq_ob* obj, double* out)
{
    if (!bs_domain(as_bs(obj), &out[0], &out[1])) {
        // The output is defined even on failure.
        out[0] = out[1] = 0.0;
        return -1;
    }
    return 0;
}

// 1 inside, 2 within the tolerance of an end, 3 just past an end but within the tolerance, 0
// farther out, -1 without a domain. On [0, 10] with tolerance e, 5 gives 1, 10 gives 2 and 10 +
// e/2 gives 3.
int active(zq_ob* obj, double t)
{
    zq_spline* bs = as_bs(obj);
    double a, b;
    if (!bs_domain(bs, &a, &b))
        return -1;
    int form = zq_get_form_bs(bs);
    // A closed curve takes its parameters modulo the period, so none lies outside.
    if (form == 1 || form == 2)
        return 1;
    double e = std::fabs((a - b) * ZQ_tol_knot);
    if (t < a - e || t > b + e)
        return 0;
    if (t < a || t > b)
        return 3;
    if (t <= a + e || t >= b - e)
        return 2;
    return 1;
}

// The start of the span that holds t, from node0 to L (noden's
// predecessor): a walk from the cached node, so that nearby parameters cost
// a few steps. The answer ends a knot run.
zq_cnd* find_span(const zq_spline* bs, double t, zq_cnd* L)
{
    zq_cnd* first = bs->node0->next;
    // Below the first inner knot the answer is known without a walk, including parameters in front
    // of the domain.
    if (bs->n == 1 || t < *first->t)
        return bs->node0;
    if (t >= *L->t)
        return L;
    zq_cnd* s = bs->node0;
    // A cached node outside the inner knots is replaced: below them by node0, at or past L by L
    // itself. This keeps the walk between node0 and L.
    if (bs->node && bs->node->t && *bs->node->t >= *first->t)
        s = *bs->node->t >= *L->t ? L : bs->node;
    while (t < *s->t && s != bs->node0)
        s = s->prev;
    while (s != L && *s->next->t <= t)
        s = s->next;
    // Moves on to the last node of a run, since the span after any other one has length zero.
    while (s != L && s->next->t == s->t)
        s = s->next;
    return s;
}

// A denominator this small against the span's weights leaves no point to
// answer: dividing through would only amplify rounding.
bool denominator_vanishes(zq_spline* bs, double t)
{
    double largest = 0.0;
    zq_cnd* p = bs->node;
    // The m + 1 control points from the current node on are those that shape this span, so
    // bs->node must already be set.
    for (int i = 0; i <= bs->m && p; ++i, p = p->next) {
        if (p->Pw)
            largest = std::fmax(largest, std::fabs(p->Pw[bs->dim]));
    }
    double w;
    // Relative to the largest weight, so scaling all weights by a common factor does not change
    // the verdict.
    return !hspan_weight(bs, bs->node, t, &w) || std::fabs(w) <= ZQ_tol_mach10 * largest;
}

// Side -1 takes the limit from below at a knot, 0 or 1 from above. Answers
// 1 when a requested derivative is discontinuous at the knot t lies on,
// 0 otherwise, -1 on failure.
int eval(double t, zq_ob* obj, int side, int nder, double** out)
{
    // Finds the span, decides on which side of a knot to stay, sets the current span and evaluates
    // there. The order matters: the denominator test and the evaluation both read bs->node.
    zq_spline* bs = as_bs(obj);
    double a, b;
    if (!bs_domain(bs, &a, &b) || !bs->noden->prev || !bs->node0->next || !bs->node0->next->t)
        return -1;
    // A closed curve goes on past its ends, so t is first brought back into the domain.
    bool closed = bs->form == 1 || bs->form == 2;
    if (closed)
        zq_period_shift(a, b, &t);
    zq_cnd* L = bs->noden->prev;
    zq_cnd* s = find_span(bs, t, L);

    double tol = (b - a) * ZQ_tol_mach;
    bool at_start = false, at_end = false;
    // The two ends of an open curve have nothing on their other side, so they do not count as
    // knots here. On a closed curve they do.
    if (std::fabs(t - *s->t) <= tol) {
        at_start = !(s == bs->node0 && !closed);
    } else if (std::fabs(t - *s->next->t) <= tol) {
        at_end = !(s == L && !closed);
    }
    if (side >= 0 && at_end) {
        // From the last span the upper side of a closed curve continues at the first span, with t
        // moved to the other end of the domain.
        if (s == L) {
            s = bs->node0;
            t = a;
        } else {
            s = s->next;
            while (s != L && s->next->t == s->t)
                s = s->next;
        }
        at_end = false;
        at_start = true;
    } else if (side < 0 && at_start) {
        if (s == bs->node0) {
            s = L;
            t = b;
        } else {
            // The predecessor may be another node of the same knot. With knots 0, 0, 1, 1, 2, 2,
            // degree 2 and t = 1, the walk goes back over both nodes at 1 to the span starting at
            // 0.
            s = s->prev;
            while (s != bs->node0 && s->next->t == s->t)
                s = s->prev;
        }
        at_start = false;
        at_end = true;
    }

    int flag = 0;
    if (at_start || at_end) {
        // k is the multiplicity of the knot. At a start, s is the last node of the run and is
        // counted backwards; at an end, the run begins behind s and is counted forwards.
        int k = 1;
        if (at_start) {
            for (zq_cnd* p = s; p->prev && p->prev->t == p->t; p = p->prev)
                ++k;
        } else {
            for (zq_cnd* p = s->next; p->next && p->next->t == p->t; p = p->next)
                ++k;
        }
        // A knot of multiplicity k keeps m - k derivatives continuous. For a cubic with a double
        // knot that is one, so asking for the second derivative sets the flag and asking for the
        // first does not.
        flag = bs->m - k < nder;
    }
    // Also the starting point of the next search, which makes neighbouring parameters cheap.
    bs->node = s;
    // Power forms have no Bezier-like weights to compare with, so the test is left out for them.
    if (bs->rat != 0 && bs->ctype != ZQ_POWER && bs->ctype != ZQ_POWER01 && bs->ctype != ZQ_POWER_STD &&
        !zq_q_bs_prc(bs) && denominator_vanishes(bs, t))
        return -1;
    return zq_eval_span_n(t, nder, bs, out) < 0 ? -1 : flag;
}

// Counts the spans of positive length. The loop looks at the inner spans alone; the first and last
// are taken to have length. Knots 0, 0, 1, 1, 2, 2 with degree 2 have n = 3, one of them empty, so
// the answer is 2.
int nspans(zq_ob* obj)
{
    zq_spline* bs = as_bs(obj);
    if (bs->n <= 2)
        return bs->n;
    int empty = 0;
    zq_cnd* p = bs->node0 ? bs->node0->next : NULL;
    for (int i = 1; i < bs->n - 1 && p && p->next; ++i, p = p->next)
        empty += p->t == p->next->t;
    return bs->n - empty;
}

// Writes the start of each span that has length, then the domain end, and answers the count. The
// knots 0, 0, 1, 1, 2, 2 give 0, 1, 2. The array must hold up to n + 1 numbers.
int vspans(zq_ob* obj, double* out)
{
    zq_spline* bs = as_bs(obj);
    int written = 0;
    zq_cnd* p = bs->node0;
    for (int i = 0; i < bs->n && p && p->next; ++i, p = p->next) {
        if (p->t == p->next->t && i + 1 < bs->n)
            continue;
        out[written++] = *p->t;
    }
    if (p && p->t)
        out[written++] = *p->t;
    return written;
}

zq_ob* divide(zq_ob* obj, double t)
{
    return (zq_ob*)zq_bs_div(as_bs(obj), t);
}

// nparams is 1, so the methods with a parameter go into the .c members, whose functions take a
// single one.
zq_class_record spline_class = [] {
    zq_class_record r{};
    r.parent = ZQ_POB1_ID;
    r.name = "ZQ_SPLINE";
    r.size = sizeof(zq_spline);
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
    r.owner = none;
    r.index = none_index;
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

// Bezier points of degree m + 1 for the graph (t, y) of a rational
// one-dimensional span: w and y w raised one degree, t w as the product of
// the linear t and the weight.
void graph_points(const double* Pw, int m, double ta, double tb, double* out)
{
    for (int k = 0; k <= m + 1; ++k) {
        // Raising the degree blends point k with its predecessor: (1 - a) of the one and a of the
        // other. For m = 1, weights 1, y from 0 to 2 and t from 0 to 1, the middle point is (0.5,
        // 1) with weight 1.
        double a = k / double(m + 1);
        double w = 0.0, yw = 0.0, tw = 0.0;
        // Point m + 1 does not exist in the input, and its share would be 0; the same holds for
        // the predecessor of point 0 below.
        if (k <= m) {
            w += (1.0 - a) * Pw[2 * k + 1];
            yw += (1.0 - a) * Pw[2 * k];
            tw += (1.0 - a) * ta * Pw[2 * k + 1];
        }
        if (k >= 1) {
            w += a * Pw[2 * k - 1];
            yw += a * Pw[2 * k - 2];
            tw += a * tb * Pw[2 * k - 1];
        }
        double* P = out + 4 * k;
        P[0] = tw;
        P[1] = yw;
        P[2] = 0.0;
        P[3] = w;
    }
}

}  // namespace

zq_registry zq__register_SPLINE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_SPLINE_ID, ZQ_POB1_ID, &spline_class);
}

// A plain switch and not a counter: a single zq__dont_allow_kinks ends any number of these calls.
void zq__allow_kinks()
{
    kinks_allowed = 1;
}

void zq__dont_allow_kinks()
{
    kinks_allowed = 0;
}

// points holds count groups of four numbers x, y, z, w, with the coordinates still multiplied by
// the weight.
int zq_display_bez(int count, double* points)
{
    return zq_display_callback ? zq_display_callback(count, points) : -1;
}

int zq_display_bs(zq_spline* spline)
{
    if (!zq_display_callback || !spline || spline->dim < 1 || spline->m < 1 || spline->n < 1)
        return -1;
    // Conversion moves the current span and may change the point form, so the caller's spline is
    // left alone.
    zq_spline* work = (zq_spline*)copy((zq_ob*)spline);
    if (!work)
        return -1;
    // Homogeneous points make knot insertion exact for rational spans too.
    if (work->rat == 1)
        zq_bs_to_hom(work);
    int m = work->m, dim = work->dim;
    // Room for one point more than the degree needs, because the graph of a rational function
    // comes out one degree higher.
    std::vector<double> pts(4 * (size_t)(m + 2)), span(2 * (size_t)(m + 1));
    int answer = 0;
    zq_cnd* saved_end = work->noden;
    for (zq_cnd* s = work->node0; s && s != saved_end && answer == 0; s = s->next) {
        // Spans of length zero have nothing to show.
        if (s->t == s->next->t)
            continue;
        double ta = *s->t, tb = *s->next->t;
        work->node = s;
        zq_spline* bez = zq_bs_sp_to_Bez(work, NULL);
        if (!bez) {
            answer = -1;
            break;
        }
        zq_cnd* p = bez->node0;
        int count = m + 1;
        // A one-dimensional spline is shown as a graph over its parameter. With a weight, t must
        // be multiplied by it as well, which raises the degree.
        if (dim == 1 && work->rat != 0) {
            for (int i = 0; i <= m && p; ++i, p = p->next) {
                span[2 * i] = p->Pw[0];
                span[2 * i + 1] = p->Pw[1];
            }
            graph_points(span.data(), m, ta, tb, pts.data());
            count = m + 2;
        } else {
            for (int i = 0; i <= m && p; ++i, p = p->next) {
                double* P = &pts[4 * (size_t)i];
                double w = work->rat != 0 ? p->Pw[dim] : 1.0;
                if (dim == 1) {
                    // The straight line t has evenly spaced Bezier points: for m = 2 on [0, 1]
                    // they are 0, 0.5 and 1.
                    P[0] = ta + (tb - ta) * i / m;
                    P[1] = p->Pw[0];
                    P[2] = 0.0;
                } else {
                    // Missing coordinates become 0, and those beyond the third are not shown.
                    for (int c = 0; c < 3; ++c)
                        P[c] = c < dim ? p->Pw[c] : 0.0;
                }
                P[3] = w;
            }
        }
        // The points are already copied into pts, so the Bezier object can go back before the
        // callback runs.
        zq_Bez_ret(&bez);
        if (zq_display_bez(count, pts.data()) != 0)
            answer = -1;
    }
    zq_db_bs(&work);
    return answer;
}

// Boxes the curve by its control points while their weights have the sign of the first. At a
// weight that breaks the rule it halves the curve and joins the boxes of both halves, where the
// weights lie closer to the real denominator. Answers -1 when end weights disagree in sign or
// vanish and -2 when halving goes too deep.
int zq_get_box_bezier(int dim, int degree, const double* P, double* min, double* max)
{
    if (bezier_box_depth > 64)
        return -2;
    int nc = dim + 1;
    double w0 = P[dim], wn = P[(size_t)degree * nc + dim];
    // Both end points lie on the curve. If their weights differ in sign, the denominator has a
    // zero in between and the curve has no finite box.
    if (!(w0 * wn > 0.0))
        return -1;
    // A curve with negative weights throughout is as good as one with positive ones, since the
    // sign cancels in the division.
    double s = w0 > 0.0 ? 1.0 : -1.0;
    std::vector<double> X(dim + 1);
    zq_V_Pw_to_real(P, X.data(), dim);
    zq_V_copy(X.data(), min, dim);
    zq_V_copy(X.data(), max, dim);
    for (int i = 1; i <= degree; ++i) {
        const double* Q = P + (size_t)i * nc;
        if (Q[dim] * s > 0.0) {
            zq_V_Pw_to_real(Q, X.data(), dim);
            for (int c = 0; c < dim; ++c) {
                min[c] = std::fmin(min[c], X[c]);
                max[c] = std::fmax(max[c], X[c]);
            }
            continue;
        }
        // de Casteljau at 1/2: the left half takes the first point of each
        // level, the right half the last.
        size_t count = (size_t)(degree + 1) * nc;
        // Weights 1, -0.5, 1 become 1, 0.25, 0.25 on the left and 0.25, 0.25, 1 on the right, so
        // one cut is enough there.
        std::vector<double> work(P, P + count), left(count), right(count);
        for (int level = 0; level <= degree; ++level) {
            zq_V_copy(&work[0], &left[(size_t)level * nc], nc);
            zq_V_copy(&work[(size_t)(degree - level) * nc], &right[(size_t)(degree - level) * nc], nc);
            // Works in place: going upwards, the point at j + 1 is still the old one when it is
            // read.
            for (int j = 0; j < degree - level; ++j)
                zq_V_mid(&work[(size_t)j * nc], &work[(size_t)(j + 1) * nc], &work[(size_t)j * nc], nc);
        }
        std::vector<double> min2(dim), max2(dim);
        ++bezier_box_depth;
        // The left half overwrites the extent gathered so far, which loses nothing because the two
        // halves cover the whole curve.
        int r = zq_get_box_bezier(dim, degree, left.data(), min, max);
        if (r == 0)
            r = zq_get_box_bezier(dim, degree, right.data(), min2.data(), max2.data());
        --bezier_box_depth;
        if (r != 0) {
            // A minimum above the maximum marks the extent as invalid for anyone who reads it
            // despite the failure.
            min[0] = 1.0;
            max[0] = -1.0;
            return r;
        }
        for (int c = 0; c < dim; ++c) {
            min[c] = std::fmin(min[c], min2[c]);
            max[c] = std::fmax(max[c], max2[c]);
        }
        // The remaining control points are not looked at, since the halves already account for
        // them.
        return 0;
    }
    return 0;
}
