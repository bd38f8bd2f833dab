// The ZQ_SURFACE class: the object methods of the surface record; the
// geometric and two-parameter ones are in zq_o_srf_geom.cpp.
#include "Components/ZQ/src/zq_o_srf.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_sub_str.h"
#include "Components/ZQ/src/zq_tangent.h"
#include "Components/ZQ/src/zq_vec.h"

#include <climits>
#include <vector>

namespace {

// The reader refuses degrees beyond the binomial table and bodies whose
// node or coordinate counts would overflow an int; the writer refuses the
// same, so that what is written reads back.
constexpr int MAX_DEGREE = ZQ_BINOM_ROWS - 1;

// The index is the code given to fail in run_checks, so a new message has to go at the end and the
// count in entry 0 has to follow.
const char* const check_messages[] = {
    "0: 58 (number of valid ZQ_SURFACE zq_check() messages)",
    "1: The ZQ_SURFACE object class record is corrupt.",
    "2: ->node0 is NULL.",
    "3: ->noden is NULL.",
    "4: ->dim < 1.",
    "5: ->mu < 1.",
    "6: ->mv < 1.",
    "7: ->nu < 1.",
    "8: ->nv < 1.",
    "9: ->ratu < -1 or ->ratu > 1.",
    "10: ->ratv < -1 or ->ratv > 1.",
    "11: ->formu < 0 or ->formu > 2.",
    "12: ->formv < 0 or ->formv > 2.",
    "13: ->stype < 0 or ->stype > 255.",
    "14: ->poleu < 0 or ->poleu > 3.",
    "15: ->polev < 0 or ->polev > 3.",
    "16: Too few u nodes to the left of node0.",
    "17: Too many u nodes to the left of node0.",
    "18: Too few v nodes below node0.",
    "19: Too many v nodes below node0.",
    "20: Nodes below and left of node0 are a cartesian array.",
    "21: ->node0->u is NULL.",
    "22: ->noden->u is NULL.",
    "23: *->noden->u <= *->node0->u.",
    "24: node in bottom row has non-NULL ->vprev.",
    "25: node in bottom row has NULL ->u.",
    "26: node in bottom row has ->v != ->node0->v.",
    "27: Too few nodes in u direction.",
    "28: Too many nodes in u direction.",
    "29: u knot has multiplicity > ->mu.",
    "30: ->u != ->unext->u but (->unext->u - *->u) <= knot tol.",
    "31: ->node0->v is NULL.",
    "32: ->noden->v is NULL.",
    "33: *->noden->v <= *->node0->v.",
    "34: Node on left side has non-NULL ->uprev.",
    "35: Node on left side has NULL ->u.",
    "36: Node on left side has ->u != ->node0->u.",
    "37: Too few nodes in v direction.",
    "38: Too many nodes in v direction.",
    "39: v knot has multiplicity > ->mv.",
    "40: ->v != ->vnext->v but (->vnext->v - *->v) <= knot tol.",
    "41: ->u != ->vprev->u.",
    "42: ->v != ->uprev->v.",
    "43: nd->uprev->vnext != nd->vnext->uprev.",
    "44: nd->uprev->unext != nd.",
    "45: nd->vprev->vnext != nd.",
    "46: Too many nodes in u direction.",
    "47: Too many nodes in u direction.",
    "48: Node on top row has non->NULL ->vnext.",
    "49: NULL control point.",
    "50: Non-singular edge has coincident control points.",
    "51: Internal control points are coincident.",
    "52: ->stype = ZQ_POWER.. or ZQ_BEZIER.. but not a Bezier",
    "53: ->stype = ZQ_C2_CUBIC but surface is not a cubic",
    "54: ->stype = ZQ_POWER or ZQ_POWER01 - convert to bi-Bezier",
    "55: surface is not G1",
    "56: non-NULL node->Pw found left of node0 column",
    "57: non-NULL node->Pw found below node0 row",
    "58: srf->node not Null nor equal to any srf node",
};
const char* const compare_messages[] = {
    "0: 20 (number of valid ZQ_SURFACE zq_compare() messages)",
    "1: null snode",
    "2: dim mismatch",
    "3: stype mismatch",
    "4: degree (mu) problem",
    "5: degree (mv) problem",
    "6: number of spans (nu)",
    "7: number of spans (nv)",
    "8: ratu problem",
    "9: ratv problem",
    "10: formu problem",
    "11: formv problem",
    "12: poleu problem",
    "13: polev problem",
    "14: min-max box problem",
    "15: snode mismatch",
    "16: snode u list mismatch",
    "17: snode v list mismatch",
    "18: different control point values",
    "19: different u knot values",
    "20: different v knot values",
};
const zq_messages messages = {check_messages, compare_messages};

zq_surface* as_srf(zq_ob* obj)
{
    return (zq_surface*)obj;
}

// Steps along next (a member pointer) up to steps times; NULL when the
// chain ends first.
zq_snode* step(zq_snode* n, zq_snode* zq_snode::*next, long steps)
{
    // Zero or negative steps return n itself, so a direction of degree 1, with no nodes beyond
    // node0, needs no special case.
    for (; n && steps > 0; --steps)
        n = n->*next;
    return n;
}

// The grid's corner reached from node0 (mu - 1 left, mv - 1 down); NULL
// when a step is missing.
zq_snode* corner_of(const zq_surface* s)
{
    // For mu 3 and mv 2 this goes two nodes left and one down. The left walk comes first, so a gap
    // in node0's row is met before one in the border column.
    return step(step(s->node0, &zq_snode::uprev, s->mu - 1), &zq_snode::vprev, s->mv - 1);
}

long u_nodes(const zq_surface* s)
{
    // Counts mu - 1 nodes left of node0, nu + 1 from node0 to noden and mu - 1 beyond. Degree 3
    // with 2 spans gives 2 + 3 + 2 = 7.
    return (long)s->nu + 2L * s->mu - 1;
}
long v_nodes(const zq_surface* s)
{
    return (long)s->nv + 2L * s->mv - 1;
}

// Sizes the reader accepts; the writer asks the same.
bool sizes_readable(const zq_surface* s)
{
    // The ranges are tested before the product below, which then works on small degrees and legal
    // rational flags. The limits on the span counts keep nu + mu and nv + mv within an int.
    if (s->dim < 1 || s->dim >= INT_MAX / 16 || s->mu < 1 || s->mu > MAX_DEGREE || s->mv < 1 || s->mv > MAX_DEGREE ||
        s->nu < 1 || s->nu >= INT_MAX / 2 || s->nv < 1 || s->nv >= INT_MAX / 2)
        return false;
    if (s->formu < 0 || s->formu > 2 || s->formv < 0 || s->formv > 2 || s->ratu < -1 || s->ratu > 1 || s->ratv < -1 ||
        s->ratv > 1 || s->poleu < 0 || s->poleu > 3 || s->polev < 0 || s->polev > 3)
        return false;
    // Number of values in all control points: a bicubic patch with one span each way and 3
    // coordinates per point has 4 * 4 * 3 = 48. The limit keeps their size in bytes within an int,
    // which read needs for its single array.
    long long doubles = (long long)(s->nu + s->mu) * (s->nv + s->mv) * zq_srf_ncoord(s);
    return doubles < INT_MAX / 8;
}

// The tests run from the record to the links, then the knots, then the control points, each stage
// using what the earlier ones proved. debug turns on tests that are otherwise skipped while kinks
// are allowed.
template <class Report>
void run_checks(zq_surface* s, bool debug, Report report)
{
    bool go = true;
    // Returns whether the test failed, while go turns false only when report wants to stop. So
    // (fail(...), !go) asks just about stopping, and chains joined by || skip the tests that would
    // follow a bad pointer.
    auto fail = [&](bool bad, int n) {
        if (bad && !report(n))
            go = false;
        return bad;
    };
    fail(zq_check_class_rec(ZQ_SURFACE_ID, ZQ_POB2_ID, "ZQ_SURFACE", sizeof(zq_surface)) != 0, 1);
    if (!go || (fail(s->stype == ZQ_POWER || s->stype == ZQ_POWER01, 54), !go))
        return;
    bool no_grid = fail(!s->node0, 2);
    if (!go)
        return;
    no_grid = fail(!s->noden, 3) || no_grid;
    if (!go)
        return;
    bool bad_size = false;
    // The results are all worked out here, before the first is reported; they only read the
    // record, so no grid is needed.
    const int sizes[][2] = {{s->dim < 1, 4}, {s->mu < 1, 5}, {s->mv < 1, 6}, {s->nu < 1, 7}, {s->nv < 1, 8}};
    for (const auto& t : sizes) {
        bad_size = fail(t[0], t[1]) || bad_size;
        if (!go)
            return;
    }
    const int flags[][2] = {{s->ratu < -1 || s->ratu > 1, 9},     {s->ratv < -1 || s->ratv > 1, 10},
                            {s->formu < 0 || s->formu > 2, 11},   {s->formv < 0 || s->formv > 2, 12},
                            {s->stype < 0 || s->stype > 255, 13}, {s->poleu < 0 || s->poleu > 3, 14},
                            {s->polev < 0 || s->polev > 3, 15}};
    for (const auto& t : flags) {
        fail(t[0], t[1]);
        if (!go)
            return;
    }
    // Control points are read with the width the rational flags give.
    const bool bad_rat = flags[0][0] || flags[1][0];
    // report may have let these faults pass, but the walks need both end nodes and usable counts,
    // so the run ends here either way.
    if (no_grid || bad_size || bad_rat)
        return;

    // Every walk below is bounded by the node counts, so broken or cyclic
    // links end the walk instead of running away.
    const long nu_nodes = u_nodes(s), nv_nodes = v_nodes(s);
    // node may be NULL; otherwise it must be one of the grid's nodes, the border ones included.
    // The search therefore starts from the bottom-left node and not from node0.
    if (s->node) {
        zq_snode* r = s->node0;
        for (long k = 0; k <= nu_nodes && r->uprev; ++k)
            r = r->uprev;
        for (long k = 0; k <= nv_nodes && r->vprev; ++k)
            r = r->vprev;
        bool found = false;
        for (long j = 0; r && j <= nv_nodes && !found; ++j, r = r->vnext)
            for (zq_snode* p = r; p && !found; p = p->unext)
                found = p == s->node;
        if (fail(!found, 58), !go)
            return;
    }
    zq_snode* left = step(s->node0, &zq_snode::uprev, s->mu - 1);
    zq_snode* below = step(s->node0, &zq_snode::vprev, s->mv - 1);
    // node0 must have exactly mu - 1 nodes to its left: fewer make left NULL, more leave left with
    // a uprev. The || keeps left->uprev from being read when left is NULL.
    bool bad_shape = fail(!left, 16) || fail(left->uprev != NULL, 17);
    if (!go)
        return;
    bad_shape = fail(!below, 18) || fail(below->vprev != NULL, 19) || bad_shape;
    if (!go || bad_shape)
        return;
    // The corner is reached twice, down then left and left then down. Both ways must end at the
    // same node with nothing further left or below, or the border nodes don't form a rectangle.
    zq_snode* corner = step(below, &zq_snode::uprev, s->mu - 1);
    if (fail(!corner || corner->uprev || corner->vprev || corner != step(left, &zq_snode::vprev, s->mv - 1), 20),
        !go || !corner || corner->uprev || corner->vprev)
        return;

    // The bottom row: its u knots.
    fail(!s->node0->u, 21) || fail(!s->noden->u, 22) || fail(*s->noden->u - *s->node0->u <= 0.0, 23);
    if (!go)
        return;
    // Collects link faults that report let pass. The row-by-row walk follows links without testing
    // them first, so it must not start once this is set.
    bool bad_links = false;
    zq_snode *p = corner, *prev = NULL;
    // Nodes of one row share a single v pointer, so p->v is compared with the corner's by address
    // and not by value. The loop takes nu_nodes - 1 steps and leaves p on the last node.
    for (long i = 0; i < nu_nodes - 1; ++i, prev = p, p = p->unext) {
        bad_links = fail(p->vprev != NULL, 24) || bad_links;
        if (!go)
            return;
        fail(!p->u, 25);
        if (!go || (fail(p->v != corner->v, 26), !go))
            return;
        if (i > 0)
            bad_links = fail(p->uprev != prev, 43) || bad_links;
        if (!go)
            return;
        if (fail(!p->unext, 27)) {
            bad_links = true;
            break;
        }
        if (!go)
            return;
    }
    // Only asked when the links held so far, since p is otherwise not known to be the row's last
    // node.
    if (!bad_links)
        bad_links = fail(p->unext != NULL, 28);
    if (!go)
        return;
    // Multiplicity is counted by shared pointers: neighbours with the same u address belong to one
    // knot. Degree 3 with one span has 6 nodes in two runs of 3, which is just allowed; a fourth
    // node on the same knot gives 29.
    int run = 1;
    p = corner;
    for (long i = 0; i < nu_nodes - 1 && p->unext; ++i, p = p->unext) {
        zq_snode* q = p->unext;
        run = q->u == p->u ? run + 1 : 1;
        if (fail(run > s->mu, 29), !go)
            return;
        // Two separate knots must grow by more than the tolerance. Equal values held under
        // different pointers fail here as well, because a repeated knot has to share its pointer.
        if (q->u != p->u && p->u && q->u && (fail(*q->u - *p->u <= ZQ_tol_knot, 30), !go))
            return;
    }

    // The left column: its v knots.
    fail(!s->node0->v, 31) || fail(!s->noden->v, 32) || fail(*s->noden->v - *s->node0->v <= 0.0, 33);
    if (!go)
        return;
    p = corner;
    prev = NULL;
    // The same walk as along the bottom row with the directions swapped: here the u pointer is
    // shared and v changes.
    for (long j = 0; j < nv_nodes - 1; ++j, prev = p, p = p->vnext) {
        bad_links = fail(p->uprev != NULL, 34) || bad_links;
        if (!go)
            return;
        fail(!p->u, 35);
        if (!go || (fail(p->u != corner->u, 36), !go))
            return;
        if (j > 0)
            bad_links = fail(p->vprev != prev, 45) || bad_links;
        if (!go)
            return;
        if (fail(!p->vnext, 37)) {
            bad_links = true;
            break;
        }
        if (!go)
            return;
    }
    if (!bad_links)
        bad_links = fail(p->vnext != NULL, 38);
    if (!go)
        return;
    // p ended on the last node of the left column, which is where the walk along the top row
    // starts.
    zq_snode* top_start = p;
    run = 1;
    p = corner;
    for (long j = 0; j < nv_nodes - 1 && p->vnext; ++j, p = p->vnext) {
        zq_snode* q = p->vnext;
        run = q->v == p->v ? run + 1 : 1;
        if (fail(run > s->mv, 39), !go)
            return;
        if (q->v != p->v && p->v && q->v && (fail(*q->v - *p->v <= ZQ_tol_knot, 40), !go))
            return;
    }
    if (bad_links)
        return;

    // The rows above the bottom one, each against the row below.
    for (zq_snode* start = corner->vnext; start; start = start->vnext) {
        // l, b and nd are the left neighbour, the node below and the node under test. They start
        // in the second column, since the first was covered by the left column walk.
        zq_snode *l = start, *b = start->vprev->unext, *nd = start->unext;
        for (long i = 1; nd && b && i < nu_nodes; ++i, l = nd, nd = nd->unext, b = b->unext) {
            // Each node must share u with the node below and v with the node to its left. Row
            // after row this gives a whole column one u pointer and a whole row one v pointer.
            bool bad = fail(nd->u != b->u, 41);
            if (!go)
                return;
            bad = fail(nd->v != l->v, 42) || bad;
            if (!go)
                return;
            bad = fail(nd->uprev != l || (debug && l->unext != nd), 44) || bad;
            if (!go)
                return;
            bad = fail(nd->vprev != b || b->vnext != nd, 45) || bad;
            if (!go)
                return;
            bad_links = bad_links || bad;
        }
        // After a full row nd and b have both run off the end. If just one is left, this row is
        // longer or shorter than the one below.
        bad_links = fail(nd && !b, 46) || bad_links;
        if (!go)
            return;
        bad_links = fail(b && !nd, 47) || bad_links;
        if (!go)
            return;
    }
    for (zq_snode* t = top_start; t; t = t->unext)
        if (fail(t->vnext != NULL, 48), !go)
            return;
    if (bad_links)
        return;

    // Control points: on node0's column and row and beyond, nowhere else.
    const long cols = s->nu + s->mu, rows = s->nv + s->mv;
    // P holds the control points row by row from node0, cols to a row, NULL entries included so
    // that the index stays right. For mu 3 and nu 2 a row has 7 nodes, of which the last 5 carry
    // points.
    std::vector<double*> P;
    P.reserve(cols * rows);
    bool missing = false;
    for (zq_snode* r = s->node0; r; r = r->vnext)
        for (zq_snode* n = r; n; n = n->unext) {
            missing = missing || !n->Pw;
            P.push_back(n->Pw);
        }
    if (fail(missing, 49), !go)
        return;
    bool stray_u = false, stray_v = false;
    long j = 0;
    for (zq_snode* r = corner; r; r = r->vnext, ++j) {
        long i = 0;
        for (zq_snode* n = r; n; n = n->unext, ++i) {
            // i and j count from the corner, so i < mu - 1 means left of node0's column and j < mv
            // - 1 below its row. These nodes only carry knots.
            stray_u = stray_u || (i < s->mu - 1 && n->Pw);
            stray_v = stray_v || (j < s->mv - 1 && n->Pw);
        }
    }
    if ((s->mu > 1 && (fail(stray_u, 56), !go)) || (s->mv > 1 && (fail(stray_v, 57), !go)))
        return;
    // Coincident points along an edge are tolerated when kinks are allowed, except in the debug
    // run.
    if (debug || !zq_o_check_srf_kinks_allowed())
        for (int edge = 0; edge < 4; ++edge)
            if (fail(zq_q_srf_sing_e(s, edge) != 0, 50), !go)
                return;
    // With a NULL in P the points can't be compared, so this part is left out.
    if (!missing) {
        auto at = [&](long i, long jj) { return P[jj * cols + i]; };
        bool same = false;
        for (long jj = 1; jj < rows - 1 && !same; ++jj)
            for (long i = 1; i < cols - 1 && !same; ++i) {
                double* Q = at(i, jj);
                // Comparing with the left and lower neighbour covers each pair once; the last
                // interior row and column also look up and right to reach the border. In a 4 x 4
                // net the point (2, 2) is compared with all four neighbours. Pairs lying wholly on
                // the border are not compared here.
                same = zq_q_V_equal(Q, at(i - 1, jj), s->dim) || zq_q_V_equal(Q, at(i, jj - 1), s->dim) ||
                       (jj == rows - 2 && zq_q_V_equal(Q, at(i, jj + 1), s->dim)) ||
                       (i == cols - 2 && zq_q_V_equal(Q, at(i + 1, jj), s->dim));
            }
        if (fail(same, 51), !go)
            return;
    }
    if (fail(s->stype == 10 && (s->mu != 3 || s->mv != 3), 53), !go)
        return;
    if (s->stype == ZQ_BEZIER || s->stype == ZQ_BEZIER01) {
        int stype = s->stype;
        // The type is the claim under test, so it is hidden while zq_q_biBez looks at the surface
        // and put back right after. The record is therefore changed for a moment even though this
        // is only a check.
        s->stype = 0;
        int bez = zq_q_biBez(s);
        s->stype = stype;
        if (fail(bez != 1, 52), !go)
            return;
    }
    if (debug || !zq_o_check_srf_kinks_allowed())
        fail(zq_q_G1((zq_ob*)s) == 0, 55);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_srf(obj), false, report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_srf(obj), true, report); });
}

// Returns the code of the first difference. Two surfaces without a grid are equal; one with and
// one without give 1.
int compare(zq_ob* oa, zq_ob* ob)
{
    zq_surface *a = as_srf(oa), *b = as_srf(ob);
    if (!a->node0 && !b->node0)
        return 0;
    if (!a->node0 || !b->node0)
        return 1;
    const int fields[][3] = {{a->dim, b->dim, 2},      {a->stype, b->stype, 3},  {a->mu, b->mu, 4},
                             {a->mv, b->mv, 5},        {a->nu, b->nu, 6},        {a->nv, b->nv, 7},
                             {a->ratu, b->ratu, 8},    {a->ratv, b->ratv, 9},    {a->formu, b->formu, 10},
                             {a->formv, b->formv, 11}, {a->poleu, b->poleu, 12}, {a->polev, b->polev, 13}};
    // Once these fields agree, the coordinate count taken from a holds for b too, and both grids
    // should have the same shape.
    for (const auto& f : fields)
        if (f[0] != f[1])
            return f[2];
    zq_box(oa);
    zq_box(ob);
    // The walk starts at the corner and not at node0, so the border nodes and their knots are
    // compared as well.
    zq_snode *ca = corner_of(a), *cb = corner_of(b);
    if (!ca || !cb)
        return 1;
    const int ncoord = zq_srf_ncoord(a);
    zq_snode *ra = ca, *rb = cb;
    for (; ra && rb; ra = ra->vnext, rb = rb->vnext) {
        zq_snode *p = ra, *q = rb;
        for (; p && q; p = p->unext, q = q->unext) {
            // Border nodes have no control point, so two NULLs match and just one NULL is a
            // difference.
            if (!p->Pw != !q->Pw || (p->Pw && !zq_q_V_equal(p->Pw, q->Pw, ncoord)))
                return 18;
            if (!p->u || !q->u)
                return 19;
            if (!p->v || !q->v)
                return 20;
            if (!zq_q_V_equal(p->u, q->u, 1))
                return 19;
            if (!zq_q_V_equal(p->v, q->v, 1))
                return 20;
        }
        // One row ended before the other. A different number of rows shows up after the outer loop
        // as 17.
        if (p || q)
            return 16;
    }
    return ra || rb ? 17 : 0;
}

zq_ob* copy(zq_ob* obj)
{
    return (zq_ob*)zq_srf_copy(as_srf(obj), NULL);
}

zq_ob* create()
{
    zq_surface* s = (zq_surface*)zq_al_mem(sizeof(zq_surface));
    if (!s)
        return NULL;
    *s = zq_surface{};
    s->id = ZQ_SURFACE_ID;
    return (zq_ob*)s;
}

int del(zq_ob** var)
{
    // The record goes last because the calls before it still read its dimension, its sub list and
    // its grid.
    zq_surface* s = as_srf(*var);
    zq_db_mmbox(&s->box, s->dim);
    zq_sub_str_clr(&s->sub);
    zq_db_srf_grid(s);
    zq_dal(var, sizeof(zq_surface));
    return 0;
}

const char* stype_name(int stype)
{
    switch (stype) {
    case 0:
        return "nothing special";
    case 1:
        return "PLANE";
    case 2:
        return "CYLINDER";
    case 3:
        return "CONE";
    case 4:
        return "SPHERE";
    case 5:
        return "TORUS";
    case 6:
        return "SRF_REV";
    case 7:
        return "SRF_TAB_CYL";
    case 8:
        return "SRF_RULED";
    case 9:
        return "SRF_GEN_QUAD";
    case 10:
        return "SRF_C2_CUBIC";
    case 21:
        return "PLNQUAD";
    case 30:
        return "TRISRF";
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

const char* rat_text(int rat)
{
    // The text closes the bracket that print opens before it; form_text does the same.
    return rat == 0    ? "not rational)\n"
           : rat == 1  ? "non-homogeneous rational)\n"
           : rat == -1 ? "homogeneous rational)\n"
                       : "Illegal value)\n";
}

const char* form_text(int form)
{
    return form == 0   ? "open)\n"
           : form == 1 ? "closed)\n"
           : form == 2 ? "closed with periodic control data)\n"
                       : "Illegal value)\n";
}

void print_pole(const char* label, int pole, char dir)
{
    zq_prf("%s %d  (", label, pole);
    switch (pole) {
    case 0:
        zq_prf("%cmin and %cmax edges nonsingular)\n", dir, dir);
        break;
    case 1:
        zq_prf("%cmin edge singular)\n", dir);
        break;
    case 2:
        zq_prf("%cmax edge singular)\n", dir);
        break;
    case 3:
        zq_prf("%cmin and %cmax edges singular)\n", dir, dir);
        break;
    default:
        zq_prf("Illegal value)\n");
    }
}

// Prints one knot line along next from start; false when it has fewer
// than total nodes.
bool print_knots(zq_snode* start, zq_snode* zq_snode::*next, double* zq_snode::*knot, long total)
{
    long nodes = 0;
    int entries = 0;
    for (zq_snode* p = start; p && nodes < total;) {
        zq_snode* run = p;
        int mult = 0;
        // Nodes are grouped by knot pointer, not by value, so mult is the multiplicity as the grid
        // stores it. Six nodes sharing two knots 0 and 1 print as (3) 0 and (3) 1. The count also
        // ends a chain that is longer than total.
        for (; p && p->*knot == run->*knot && nodes < total; p = p->*next, ++nodes)
            ++mult;
        ++entries;
        if (run->*knot)
            zq_prf("(%d) %g", mult, *(run->*knot));
        else
            zq_prf("(%d) ?", mult);
        // Five entries go on a line; the test after the loop ends a line that is not full.
        zq_prf(entries % 5 == 0 ? "\n" : "   ");
    }
    if (entries % 5 != 0)
        zq_prf("\n");
    return nodes >= total;
}

// Level 1 stops after the header, level 2 adds the box and the knots, higher levels add the
// control points. A surface without node0 ends without an error after the box.
int print(zq_ob* obj, int level)
{
    zq_surface* s = as_srf(obj);
    if (level == 0)
        return 0;
    zq_prf("dimension: %d\n", s->dim);
    zq_prf("u degree %d  u spans %d\n", s->mu, s->nu);
    zq_prf("v degree %d  v spans %d\n", s->mv, s->nv);
    zq_prf("->ratu  %d  (", s->ratu);
    zq_prf("%s", rat_text(s->ratu));
    zq_prf("->ratv  %d  (", s->ratv);
    zq_prf("%s", rat_text(s->ratv));
    zq_prf("surface type: %d (%s)\n", s->stype, stype_name(s->stype));
    zq_prf("->formu %d  (", s->formu);
    zq_prf("%s", form_text(s->formu));
    zq_prf("->formv %d  (", s->formv);
    zq_prf("%s", form_text(s->formv));
    print_pole("->poleu", s->poleu, 'u');
    print_pole("->polev", s->polev, 'v');
    if (level == 1)
        return 0;
    if (s->box)
        zq_box_print(s->box, s->dim);
    if (!s->node0)
        return 0;
    // Tested first because print may be given a damaged surface, and degrees below 1 make no sense
    // for the walk to the corner.
    zq_snode* corner = s->mu >= 1 && s->mv >= 1 ? corner_of(s) : NULL;
    if (!corner) {
        zq_prf("This surface data structure contains errors.\n");
        return -1;
    }
    zq_prf("u knot vector (multiplicity) value\n");
    if (!print_knots(corner, &zq_snode::unext, &zq_snode::u, u_nodes(s))) {
        zq_prf("Not enough u knots\n");
        return -1;
    }
    zq_prf("v knot vector (multiplicity) value\n");
    if (!print_knots(corner, &zq_snode::vnext, &zq_snode::v, v_nodes(s))) {
        zq_prf("Not enough v knots\n");
        return -1;
    }
    if (level == 2)
        return 0;
    zq_prf("\nControl points\n\n");
    const int ncoord = zq_srf_ncoord(s), cols = s->nu + s->mu, rows = s->nv + s->mv;
    for (int j = rows - 1; j >= 0; --j) {
        // Each row is looked up again from node0, since the output goes from the top row down.
        // step answers NULL for a missing row, which then prints as NULL entries.
        zq_snode* row = step(s->node0, &zq_snode::vnext, j);
        for (int i = 0; i < cols; ++i)
            zq_prf("(%3d,%3d )  ", i, j);
        zq_prf("\n");
        for (int k = 0; k < ncoord; ++k) {
            zq_snode* n = row;
            for (int i = 0; i < cols; ++i, n = n ? n->unext : NULL) {
                if (n && n->Pw)
                    zq_prf("%10g  ", n->Pw[k]);
                else
                    zq_prf("%10s  ", "NULL");
            }
            zq_prf("\n");
        }
        zq_prf("\n");
    }
    return 0;
}

// Knot runs along one border line as the writer stores them: false when a
// run is longer than the degree, a value is missing or the runs do not
// cover exactly total nodes.
bool knot_runs(zq_snode* start, zq_snode* zq_snode::*next, double* zq_snode::*knot, int degree, long total,
               std::vector<std::pair<int, double>>& runs)
{
    // For degree 3 and 6 nodes, runs of 3 and 3 take total from 6 to 3 to 0. A run that goes past
    // the count leaves total negative, and a chain that ends early leaves it positive, so both
    // fail the test at the end.
    zq_snode* p = start;
    while (p && total > 0) {
        zq_snode* first = p;
        int mult = 0;
        for (; p && p->*knot == first->*knot; p = p->*next)
            if (++mult > degree)
                return false;
        if (!(first->*knot))
            return false;
        runs.push_back({mult, *(first->*knot)});
        total -= mult;
    }
    return total == 0;
}

int write_runs(const std::vector<std::pair<int, double>>& runs, FILE* file)
{
    for (const auto& r : runs)
        if (zq_fwrite_ints(&r.first, 1, file) != 1 || zq_fwrite_doubles(&r.second, 1, file) != 1)
            return -1;
    return 0;
}

// Everything is validated before the first byte goes out, so a refused
// surface leaves the file untouched.
int write(zq_ob* obj, FILE* file)
{
    zq_surface* s = as_srf(obj);
    if (!sizes_readable(s) || !s->node0 || !s->noden)
        return -1;
    std::vector<std::pair<int, double>> uruns, vruns;
    // The lines start at the border nodes beside and below node0. If one is missing, step gives
    // NULL, and knot_runs then fails because total stays above 0.
    if (!knot_runs(step(s->node0, &zq_snode::uprev, s->mu - 1), &zq_snode::unext, &zq_snode::u, s->mu, u_nodes(s),
                   uruns) ||
        !knot_runs(step(s->node0, &zq_snode::vprev, s->mv - 1), &zq_snode::vnext, &zq_snode::v, s->mv, v_nodes(s),
                   vruns))
        return -1;
    const int cols = s->nu + s->mu, rows = s->nv + s->mv, ncoord = zq_srf_ncoord(s);
    std::vector<double*> P;
    P.reserve((size_t)cols * rows);
    zq_snode* row = s->node0;
    for (int j = 0; j < rows; ++j, row = row->vnext) {
        zq_snode* n = row;
        for (int i = 0; i < cols; ++i, n = n->unext) {
            if (!n || !n->Pw)
                return -1;
            P.push_back(n->Pw);
        }
        // Tested before the loop moves up, so row is never NULL at the start of a pass.
        if (j + 1 < rows && !row->vnext)
            return -1;
    }
    // The order is the file format: read assigns h[0] to h[11] in this same order, so the two have
    // to change together.
    const int head[12] = {s->dim, s->formu, s->formv, s->stype, s->mu,    s->mv,
                          s->nu,  s->nv,    s->ratu,  s->ratv,  s->poleu, s->polev};
    if (zq_fwrite_ints(head, 12, file) != 12 || write_runs(uruns, file) != 0 || write_runs(vruns, file) != 0)
        return -1;
    for (double* Pw : P)
        if (zq_fwrite_doubles(Pw, ncoord, file) != ncoord)
            return -1;
    return zq_box_write(s->box, s->dim, file) == 0 ? 0 : -1;
}

// One direction's knots: runs of 1 .. degree adding up to total nodes. The
// vector grows only as pairs arrive.
int read_runs(FILE* file, int degree, long total, std::vector<std::pair<int, double>>& runs)
{
    for (long made = 0; made < total;) {
        int mult;
        double value;
        // The last run has to end exactly at total: with 5 nodes and degree 2, runs of 2, 1 and 2
        // pass, while 2, 2 and 2 are refused at the third. As mult is at least 1, the loop always
        // moves on.
        if (zq_fread_int(file, &mult) != 0 || mult < 1 || mult > degree || made + mult > total ||
            zq_fread_doubles(&value, 1, file) != 1)
            return -1;
        runs.push_back({mult, value});
        made += mult;
    }
    return 0;
}

// Knot values, one per run, handed out node by node; owned here until the
// grid is complete.
struct knot_line {
    // One allocated value per run. This is the list to free from.
    std::vector<double*> values;
    // One entry per node, repeating the run's pointer. Runs (3, 0) and (3, 1) give 2 values and 6
    // entries, and the shared pointers are what marks a multiple knot in the grid.
    std::vector<double*> per_node;

    bool make(const std::vector<std::pair<int, double>>& runs)
    {
        for (const auto& r : runs) {
            // When an allocation fails, the values made before it stay in the list, so the caller
            // still has to call release.
            double* t = zq_al_dbl(1);
            if (!t)
                return false;
            *t = r.second;
            values.push_back(t);
            per_node.insert(per_node.end(), r.first, t);
        }
        return true;
    }
    // Frees from values, because per_node holds the same pointer several times. There is no
    // destructor doing this: after a successful read the knots belong to the grid and must outlive
    // the knot_line.
    void release()
    {
        for (double*& t : values)
            zq_dal_dbl(&t, 1);
    }
};

// The whole body is read before a node is built: knots and control points
// are held in arrays that grow with the stream, so the grid, whose size is
// proportional to what arrived, is never sized from counts alone.
int read(FILE* file, zq_ob* obj)
{
    zq_surface* s = as_srf(obj);
    int h[12];
    if (zq_fread_ints(h, 12, file) != 12)
        return -1;
    s->dim = h[0];
    s->formu = h[1];
    s->formv = h[2];
    s->stype = h[3];
    s->mu = h[4];
    s->mv = h[5];
    s->nu = h[6];
    s->nv = h[7];
    s->ratu = h[8];
    s->ratv = h[9];
    s->poleu = h[10];
    s->polev = h[11];
    // Has to come before the counts are used. It keeps the array size below within an int and the
    // degrees in the range that read_runs relies on.
    if (!sizes_readable(s))
        return -1;
    std::vector<std::pair<int, double>> uruns, vruns;
    if (read_runs(file, s->mu, u_nodes(s), uruns) != 0 || read_runs(file, s->mv, v_nodes(s), vruns) != 0)
        return -1;
    const int cols = s->nu + s->mu, rows = s->nv + s->mv, ncoord = zq_srf_ncoord(s);
    double* P = zq_fread_dbl_array(file, cols * rows * ncoord);
    if (!P)
        return -1;
    zq_mmbox* box = NULL;
    knot_line U, V;
    std::vector<zq_snode*> nodes;
    // The box follows the points in the stream, so it is read before the grid is built. The &&
    // stops at the first failure, and the clean-up below then deals with whatever was made.
    bool ok = zq_box_read_dim(file, s->dim, &box) == 0 && U.make(uruns) && V.make(vruns);
    const long ncols = u_nodes(s), nrows = v_nodes(s);
    if (ok)
        nodes.reserve((size_t)(ncols * nrows));
    for (long j = 0; ok && j < nrows; ++j) {
        for (long i = 0; ok && i < ncols; ++i) {
            // Nodes are stored row by row, so the left neighbour is the last one made and the one
            // below lies ncols entries back.
            zq_snode* left = i > 0 ? nodes.back() : NULL;
            zq_snode* down = j > 0 ? nodes[(j - 1) * ncols + i] : NULL;
            // Position among the control points, negative on the border. With mu 3, columns 0 and
            // 1 give -2 and -1 and get no point, and column 2 gives 0, the first point of its row.
            long ci = i - (s->mu - 1), rj = j - (s->mv - 1);
            double* Pw = NULL;
            if (ci >= 0 && rj >= 0 && !(Pw = zq_al_dbl(ncoord))) {
                ok = false;
                break;
            }
            if (Pw)
                zq_V_copy(P + (rj * cols + ci) * ncoord, Pw, ncoord);
            // Only the left and lower neighbours exist yet. read sets no links itself, so the
            // forward links also have to come from this call.
            zq_snode* n = zq_bld_snode(NULL, left, NULL, down, Pw, U.per_node[i], V.per_node[j]);
            if (!n) {
                // This point isn't held by a node yet, so the loop over nodes below would miss it.
                zq_dal_dbl(&Pw, ncoord);
                ok = false;
                break;
            }
            nodes.push_back(n);
        }
    }
    // Needed on both paths, as each node got its own copy of its point.
    zq_dal_dbl(&P, cols * rows * ncoord);
    // Each node owns its point but only shares its knots, so points go with the nodes and knots
    // are released once from the lists. The record has not been given the grid or the box yet, so
    // nothing is left pointing at freed memory.
    if (!ok) {
        for (zq_snode*& n : nodes) {
            zq_dal_dbl(&n->Pw, ncoord);
            zq_dal(&n, sizeof(zq_snode));
        }
        U.release();
        V.release();
        zq_db_mmbox(&box, s->dim);
        return -1;
    }
    // For degree 3 and one span each way, ncols is 6, so node0 is entry 2 * 6 + 2 = 14 and noden,
    // one span further in both directions, is entry 3 * 6 + 3 = 21.
    s->node0 = s->node = nodes[(s->mv - 1) * ncols + (s->mu - 1)];
    s->noden = nodes[(s->mv - 1 + s->nv) * ncols + (s->mu - 1 + s->nu)];
    s->box = box;
    return 0;
}

zq_ob* none(zq_ob*)
{
    return NULL;
}
zq_ob* none_index(zq_ob*, int)
{
    return NULL;
}
int count(zq_ob*)
{
    return 0;
}

int memsize(zq_ob* obj)
{
    zq_surface* s = as_srf(obj);
    long size = sizeof(zq_surface);
    const int ncoord = zq_srf_ncoord(s);
    // Without a reachable corner the grid is left out, and only the record and its box are
    // counted.
    zq_snode* corner = s->mu >= 1 && s->mv >= 1 ? corner_of(s) : NULL;
    for (zq_snode* r = corner; r; r = r->vnext)
        for (zq_snode* n = r; n; n = n->unext) {
            size += sizeof(zq_snode);
            if (n->uprev && n->uprev->u != n->u)
                size += sizeof(double);
            if (n->vprev && n->vprev->v != n->v)
                size += sizeof(double);
            if (n->Pw)
                size += ncoord * sizeof(double);
        }
    size += zq_box_size(s->box, s->dim);
    return size > INT_MAX ? INT_MAX : (int)size;
}

int display(zq_ob* obj)
{
    return zq_display_srf(as_srf(obj));
}

// Starts from a zeroed record, so methods not named here stay NULL. Parent, name and size have to
// match what run_checks passes to zq_check_class_rec. The members reached through .s are the
// surface forms, in line with nparams 2.
zq_class_record surface_class = [] {
    zq_class_record r{};
    r.parent = ZQ_POB2_ID;
    r.name = "ZQ_SURFACE";
    r.size = sizeof(zq_surface);
    r.messages = &messages;
    r.nparams = 2;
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
    r.index = none_index;
    r.count = count;
    r.memsize = memsize;
    r.display = display;
    r.box = zq__srf_box;
    r.boxdel = zq__srf_boxdel;
    r.boxget = zq__srf_boxget;
    r.boxset = zq__srf_boxset;
    r.dim = zq__srf_dim;
    r.mirror = zq__srf_mirror;
    r.scale = zq__srf_scale;
    r.transform = zq__srf_transform;
    r.translate = zq__srf_translate;
    r.closept = zq__srf_closept;
    r.domain = zq__srf_domain;
    r.pointon = zq__srf_pointon;
    r.active.s = zq__srf_active;
    r.eval.s = zq__srf_eval;
    r.nspans.s = zq__srf_nspans;
    r.vspans.s = zq__srf_vspans;
    r.onetwo = zq__srf_onetwo;
    return r;
}();

}  // namespace

// Draws what zq_display_pob2 draws and then the four border curves. Without a domain there are no
// borders to place, so it gives up with -1 at once.
int zq_display_srf(zq_surface* surface)
{
    zq_ob* obj = (zq_ob*)surface;
    int result = zq_display_pob2(obj);
    double d[4];
    if (zq_domain(obj, d) < 0)
        return -1;
    const double at[4] = {d[0], d[1], d[2], d[3]};
    // Pairs with the values in at: d[0] and d[2] go with direction 1, d[1] and d[3] with direction
    // 2. A domain of 0, 0, 1, 2 asks for curves at 0 and 1 in direction 1 and at 0 and 2 in
    // direction 2.
    const int direction[4] = {1, 2, 1, 2};
    for (int k = 0; k < 4; ++k) {
        // Each curve is made just for drawing and deleted at once. One that fails turns the result
        // into -1, but the others are still drawn.
        zq_ob* edge = zq_onetwo(obj, at[k], direction[k]);
        int shown = edge ? zq_display(edge) : -1;
        zq_delete(&edge);
        if (shown != 0)
            result = -1;
    }
    return result;
}

zq_registry zq__register_SURFACE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_SURFACE_ID, ZQ_POB2_ID, &surface_class);
}
