// One span of a surface in a fixed basis: the current span as a bi-Bezier
// patch, one-span patches between the bi-Bezier and the bi-power basis,
// rational data between plain and homogeneous storage; and a patch kept in
// all its forms at once with a quadtree of sub-patches bounded by cakes,
// for the searches on patches.
//
// A power form's control point k steps along unext and l along vnext is the
// coefficient of s^k r^l (relative parameters); it is always homogeneous.
#pragma once

#include "Components/ZQ/src/zq_cake.h"
#include "Components/ZQ/src/zq_records.h"

// The current span as a bi-Bezier patch, into patch (same degrees,
// dimension and rational flags) or a new one. *err: 0, 1 for a dimension
// below 1, 2 when the procedure could not be copied, 3 for a patch that
// does not fit. NULL for a NULL surface (err untouched), an error or an
// empty span.
zq_surface* zq_srf_sp_to_Bez(zq_surface* surface, zq_surface* patch, int* err);

// Storage switches over every control point; NULL does nothing.
void zq_srf_to_real(zq_surface* surface);
void zq_srf_to_hom(zq_surface* surface);
// 1 when a polynomial surface was made rational (weights 1), else 0.
int zq_srf_to_rat(zq_surface* surface);

// In place; the surface, or NULL for NULL or a degree beyond the binomial
// table.
zq_surface* zq_srf_Bez_to_pow(zq_surface* patch);
// In place; answers the new type BEZIER, 0 for NULL (or -1 for a degree
// beyond the binomial table).
int zq_srf_pow_to_Bez(zq_surface* patch);

// Node of a sub-patch quadtree. Children: 1 [umin, um] x [vmin, vm],
// 2 [um, umax] x [vmin, vm], 3 [um, umax] x [vm, vmax], 4 [umin, um] x
// [vm, vmax]. A node with a non-zero hold count is not freed.
struct zq_sp2_node {
    double umin;
    double umax;
    double vmin;
    double vmax;
    int hold;
    zq_sp2_node* parent;
    zq_sp2_node* child[4];
    zq_cake* cake;
};

// One patch in its forms; missing forms are derived on request. keep
// non-zero caches the tree (its root held by keep); 0 hands it out.
struct zq_biply {
    zq_surface* Bez;   // bi-Bezier, plain rational data
    zq_surface* Bezh;  // bi-Bezier, homogeneous (Bez itself when polynomial)
    zq_surface* pow;   // bi-power
    zq_sp2_node* tree;
    int keep;
};

zq_surface* zq_Bez_biply(zq_biply* forms);
zq_surface* zq_Bezh_biply(zq_biply* forms);
zq_surface* zq_pow_biply(zq_biply* forms);
// The root of the sub-patch tree; NULL with *err set when it cannot be
// built.
zq_sp2_node* zq_tree_biply(zq_biply* forms, int* err);

// A root over the patch's domain with the patch's cake; over [0, 1]^2 with
// the cake unset when patch is NULL. NULL when memory runs out.
zq_sp2_node* zq_sub_pat_init(zq_surface* patch);
// Splits the node into its four children with their cakes; patch covers the
// node. 0, or -1 when the pieces could not be made.
int zq_sp2_spl(zq_sp2_node* node, zq_surface* patch);
// Frees the tree under a root that nothing holds; clears *node then.
void zq_db_sp2_tr(zq_sp2_node** node);
