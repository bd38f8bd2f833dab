// The spline record zq_spline and its knot nodes zq_cnd.
//
// A spline of degree m with n spans has n + 2m - 1 nodes in parameter
// order: m - 1 knot-only nodes, node0 .. noden (the domain), m - 1 more.
// Control points hang on node0 and every node after it (n + m of them),
// dim doubles each plus the weight when rat is not 0. Equal knots share one
// value, so a knot's multiplicity is the length of its run of nodes.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// A new spline linked into a ring (between prev and next; a missing one is
// taken from the other; neither: a ring of itself) with its whole node list
// and zeroed control points; node = node0. With with_knots, uniform knots
// 0 .. n on node0 .. noden, clamped at both ends unless form is 2, which
// continues them outward. NULL for dim, m or n below 1, or no memory.
zq_spline* zq_bld_bs_kn(int dim, zq_spline* next, zq_spline* prev, int ctype, int m, int n, int rat, int form,
                        int with_knots);
// zq_bld_bs_kn without knots: every t is NULL for the caller to fill.
zq_spline* zq_bld_bs(int dim, zq_spline* next, zq_spline* prev, int ctype, int m, int n, int rat, int form);
// The record alone, linked the same way, without nodes.
zq_spline* zq_bld_bs_won(int dim, zq_spline* next, zq_spline* prev, int ctype, int m, int n, int rat, int form);
// Frees the spline and all it owns, unlinks it and clears *spline.
int zq_db_bs(zq_spline** spline);

// A node in front of next and behind prev (either may be NULL).
zq_cnd* zq_bld_cnd(zq_cnd* next, zq_cnd* prev, double* Pw, double* t);
// Unlinks one node, frees its control point (ncoord doubles), its knot
// value unless a neighbour shares it, and the node; clears *node.
void zq_db_cnd(zq_cnd** node, int ncoord);
// Frees the whole node list that holds *node; shared knots go once.
void zq_db_cnd_l(zq_cnd** node, int ncoord);
// Gives dst (same degree and spans, no knots yet) copies of src's knot
// values, shared exactly as in src. 0, or -1 when the lists differ.
int zq_set_bs_dup_kn(const zq_spline* src, zq_spline* dst);

// Moves node to the span that holds t: 1 inside the domain, 0 outside.
// At a knot a forward search stops in the span that ends there, a backward
// one in the span that begins there.
int zq_find_cnode(double t, zq_spline* spline);
// Number of non-empty spans.
int zq_n_sp_in_bs(const zq_spline* spline);
// The last control point.
double* zq_Pw_bsk(const zq_spline* spline);
zq_cnd* zq_cnd_bs_left(const zq_spline* spline);
zq_cnd* zq_cnd_bs_right(const zq_spline* spline);
zq_cnd* zq_f_bs_cnd_k(const zq_spline* spline);
// 1 when clamped at the start (side 0) or the end (any other side).
int zq_q_bs_msek(const zq_spline* spline, int side);

// Start filling a spline built without knots: a clamped start at t and the
// first control point P (with weight w when rational). 0, or -1.
int zq_set_cnode_1(zq_spline* spline, double t, const double* P, double w);
// Advance node by one and give it the next control point; its knot is a new
// value *t, or with t NULL the previous node's knot (raising its
// multiplicity). 0, or -1.
int zq_set_cnode_2(zq_spline* spline, const double* t, const double* P, double w);

// Doubles per control point.
inline int zq_bs_ncoord(const zq_spline* spline)
{
    return spline->dim + (spline->rat != 0);
}

// The ends of the domain; the spline must have its end nodes.
inline double zq_bs_start(const zq_spline* spline)
{
    return *spline->node0->t;
}
inline double zq_bs_end(const zq_spline* spline)
{
    return *spline->noden->t;
}
