// ZQ_CRVS_LIST: a plain chain of curves; the list owns entries and curves.
//
// Binary body: per entry the int 1 and the curve object; then the int 0.
#pragma once

#include "Components/ZQ/src/zq_records.h"

struct zq_crvs {
    zq_crvs* next;
    zq_crvs* prev;
    zq_curve* curve;
};

struct zq_crvs_list {
    int id;  // ZQ_CRVS_LIST_ID
    int n;
    zq_crvs* crvs0;  // its prev is NULL
    zq_crvs* crvs;   // current entry or NULL
};

// A new entry holding the curve, linked in front of next and behind prev.
zq_crvs* zq_bld_crvs(zq_crvs* next, zq_crvs* prev, zq_curve* curve);
// Appends a new entry with the curve; NULL (nothing changed) for a NULL list
// or curve.
zq_crvs* zq_crvl_app_crv(zq_crvs_list* list, zq_curve* curve);
// The data of a node-ring sub-structure (id 21): a header whose last field
// heads a ring of nodes. Nothing in the system makes one.
struct zq_lbs_node {
    zq_lbs_node* next;
};
struct zq_lbs {
    zq_lbs_node* nodes;  // any node of the ring, or NULL
};

// Frees every node of the ring, then the header, and clears *record; 0.
int zq_db_lbs(void** record);
