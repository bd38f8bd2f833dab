// Parameter-interval trees over a Bezier piece, each node bounding the piece
// over its interval with a cap, and the clean-up of a surface-surface
// result header's rings.
#pragma once

#include "Components/ZQ/src/zq_cap.h"
#include "Components/ZQ/src/zq_records.h"
#include "Components/ZQ/src/zq_xss.h"

struct zq_ss_tr {
    double t0;
    double t1;
    int hold;  // above 0 while a user holds the node: it is then not deleted
    zq_ss_tr* parent;
    zq_ss_tr* child1;  // over [t0, middle]
    zq_ss_tr* child2;  // over [middle, t1]
    zq_cap* cap;       // owned
};

// A childless node with a new cap, a copy of cap over dim coordinates when
// one is given; NULL when memory runs out.
zq_ss_tr* zq_bld_ss_tr(double t0, double t1, int hold, zq_ss_tr* parent, const zq_cap* cap, int dim);
// Deletes the node with its subtree (held children survive as roots) and
// clears the variable; nothing for a held node or one that has a parent.
void zq_db_ss_tr(zq_ss_tr** node);
// Splits a childless node in the middle and fills the children's caps from
// the Bezier spline; *err is 1 when the caps could not be computed (the
// children stay), -1 when memory ran out, else 0.
void zq_ss_tr_spl(zq_ss_tr* node, zq_spline* bez, int* err);

// Frees everything in the header's three rings and clears their heads;
// always NULL.
zq_xss_header* zq_db_Hsegs_contents(zq_xss_header* header);
