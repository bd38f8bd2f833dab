// ZQ_SRFS_LIST: a counted chain of surfaces; the list owns entries and
// surfaces.
//
// Binary body: per entry the int 1 and the surface object; then the int 0.
#pragma once

#include "Components/ZQ/src/zq_records.h"

struct zq_srfs {
    zq_srfs* next;
    zq_srfs* prev;
    zq_surface* srf;
};

struct zq_srfs_list {
    int id;  // ZQ_SRFS_LIST_ID
    int n;
    zq_srfs* srfs0;  // its prev is NULL
    zq_srfs* srfs;   // current entry or NULL
};

// Appends a new entry holding the surface; the first entry also becomes the
// current one. NULL (nothing changed) for a NULL list or surface.
zq_srfs* zq_srfl_app_srf(zq_srfs_list* list, zq_surface* surface);
