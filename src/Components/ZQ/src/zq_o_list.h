// ZQ_LIST: a geometric object holding kernel objects in a ring of links,
// with a cached box over them. Its methods apply each generic call to
// every member.
//
// Binary body:
//   int     member count
//   object  each member as a complete object stream, in ring order
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Inserts a link for obj after the current link (at the end when there is
// none) and makes it current; owned says whether the list deletes obj. The
// list's dim grows to obj's. 0, or -1 for a NULL list or no memory.
int zq_list_app(zq_list* list, zq_ob* obj, int owned);
