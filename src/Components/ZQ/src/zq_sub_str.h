// Sub-structures: typed data hung on a spline or surface record, a singly
// linked list whose head is a field of the owner. Ids and their data:
// 21 a ring header, 23 a spline procedure, 32 .. 36 analytic surface
// properties, 37 a surface-of-revolution property, 38 a surface procedure;
// any other id a plain block of size bytes.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Data of the first entry with this id; NULL for none.
void* zq_sub_str_get(zq_sub_str** head, int id);
// Pushes {data, id, size} at the front; 1. Mode 1 adds nothing and answers
// 0 when the id exists; modes 2 and below otherwise free that entry's data
// first (the entry stays, empty); mode 3 and above add without looking.
int zq_sub_str_add(zq_sub_str** head, void* data, int id, int size, int mode);
// Frees every entry with its data; the head ends NULL.
void zq_sub_str_clr(zq_sub_str** head);
