// The surface record zq_surface and its node grid zq_snode.
//
// A surface of degrees (mu, mv) with (nu, nv) spans has a full rectangle of
// nu + 2mu - 1 columns by nv + 2mv - 1 rows of nodes, one column per u knot
// and one row per v knot; node0 sits at column mu - 1, row mv - 1 counted
// from the corner, and noden nu columns and nv rows further. Control points
// hang on node0's column and row and every node right of and above them.
// All nodes of a column share one u value, all of a row one v value; equal
// knots share one value, so a knot's multiplicity is the length of its run.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Doubles per control point.
inline int zq_srf_ncoord(const zq_surface* srf)
{
    return srf->dim + (srf->ratu != 0 || srf->ratv != 0);
}

// Optional hook called once by zq_bld_srf before it builds a grid of ncp
// control points and nnodes nodes: it may hand over a block of ncp * ncoord
// doubles and a block of nnodes nodes (either left NULL). Blocks are used
// one slot after another; whatever has no block is allocated singly. Slots
// are later freed one by one through zq_dal_mem, which the embedding's
// memory hooks must then accept.
typedef void (*zq_bld_srf_pre_allocate_fn)(int ncp, int nnodes, int ncoord, double** doubles, zq_snode** nodes);
extern zq_bld_srf_pre_allocate_fn zq_bld_srf_pre_allocate;

// A new surface with its whole grid; control points unset, every u and v
// NULL, poleu = polev = 0, no box, node = node0. NULL for a size below 1 or
// no memory.
zq_surface* zq_bld_srf(int dim, int stype, int mu, int mv, int nu, int nv, int ratu, int ratv, int formu, int formv);
// A new node linked both ways to each given neighbour. NULL for no memory.
zq_snode* zq_bld_snode(zq_snode* unext, zq_snode* uprev, zq_snode* vnext, zq_snode* vprev, double* Pw, double* u,
                       double* v);
// One bi-Bezier patch on [0, 1]^2 (uniform unclamped knots in a direction
// of form 2). NULL on failure.
zq_surface* zq_bld_srf_Bez(int dim, int stype, int mu, int mv, int ratu, int ratv, int formu, int formv);
// Deletes the surface and all it owns; clears *surface. 0.
int zq_db_srf(zq_surface** surface);
// Frees the node grid, its control points and its knot values (each value
// once) and clears node0, noden and node; the record, box and sub-structures
// stay. The class delete method and failed builders use it.
void zq_db_srf_grid(zq_surface* surface);

// Simple knots: clamped 0 .. nu (or 0 .. nv), or for form 2 every column
// (row) its own value, its index. Existing pointers are overwritten. 0, or
// -1 when memory runs out (values set so far stay with the surface).
int zq_set_srf_sim_knu(zq_surface* surface);
int zq_set_srf_sim_knv(zq_surface* surface);
// Gives dst (same degree and spans in that direction) copies of src's knot
// values, shared exactly as in src. 0, or -1 for grids of other sizes or
// no memory.
int zq_set_srf_dup_knu(const zq_surface* src, zq_surface* dst);
int zq_set_srf_dup_knv(const zq_surface* src, zq_surface* dst);

// Makes the span holding (u, v) current: 1 inside the domain (ends
// included), 0 outside with node on the nearest end span. At a knot a
// forward search stops in the span ending there, a backward one in the
// span beginning there.
int zq_find_snode(double u, double v, zq_surface* surface);

// Sets the surface's box to that of its control points (homogeneous ones
// divided by their weight first); procedural surfaces box their procedure.
// 0, or -1 when no box could be made; NULL does nothing.
int zq_set_box_srf(zq_surface* surface);
// Box of the current span's control points, into box or a new one. NULL
// on failure (a new box is then freed).
zq_mmbox* zq_box_spsp(zq_surface* surface, zq_mmbox* box);

// Stencils on the caller's stack: n0 with its u neighbour n1 and its v
// neighbour n2, or the six-node triangle (rows n0 n1 n3 / n2 n4 / n5).
void zq_set_sp1(zq_snode* n0, zq_snode* n1, zq_snode* n2, double* P0, double* P1, double* P2);
void zq_set_sp2(zq_snode* n0, zq_snode* n1, zq_snode* n2, zq_snode* n3, zq_snode* n4, zq_snode* n5, double* P0,
                double* P1, double* P2, double* P3, double* P4, double* P5);

// Recomputes forms below 2 from the corner points and edge iso-curves,
// then the type. NULL does nothing.
void zq_set_formuv(zq_surface* surface);
// Marks a general polynomial bilinear planar patch PLANE (parallelogram)
// or PLNQUAD.
void zq_set_stype(zq_surface* surface);

// Fills the plane data record; node (from zq_set_sp1) gets S, Su and Sv.
void zq_set_srfdat(zq_surface* surface, double* uv, double* S, double* Su, double* Sv, double* N, zq_snode* node,
                   double** box, zq_srfdat* record);
// Point, partials and unit normal at the start corner of a planar patch:
// 1, or 0 for a degenerate normal (N zeroed) or a knot interval below the
// knot tolerance (only S and uv written).
int zq_srfd_init_pl(zq_srfdat* record);

// The ends of the domain; the surface must have its end nodes.
inline double zq_srf_u0(const zq_surface* s)
{
    return *s->node0->u;
}
inline double zq_srf_u1(const zq_surface* s)
{
    return *s->noden->u;
}
inline double zq_srf_v0(const zq_surface* s)
{
    return *s->node0->v;
}
inline double zq_srf_v1(const zq_surface* s)
{
    return *s->noden->v;
}
