// What mesh vertices, edges and faces share: class calls (they live in 3-D
// and keep no box, their extent following from the vertex coordinates) and
// the handling of their rings and element arrays.
#pragma once

#include <cstddef>

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_records.h"

namespace zq_mesh_element {

// The mesh holds its elements in rings without their pointing back to it.
inline zq_ob* owner(zq_ob*)
{
    return NULL;
}

inline zq_mmbox* box(zq_ob*)
{
    return NULL;
}

inline int boxdel(zq_ob*)
{
    return 0;
}

inline int boxset(zq_ob*, double*, double*)
{
    return -1;
}

inline int dim(zq_ob*)
{
    return 3;
}

// items[i] with i taken modulo n, so negative i counts back from the end;
// NULL when there are none.
template <class T>
zq_ob* wrapped(T* const* items, int n, int i)
{
    if (n == 0 || !items)
        return NULL;
    int k = i % n;
    if (k < 0)
        k += n;
    return (zq_ob*)items[k];
}

// An array of capacity pointers, every one NULL; NULL without memory.
template <class T>
T** null_array(int capacity)
{
    T** items = (T**)zq_al_mem(capacity * (int)sizeof(T*));
    if (items)
        for (int i = 0; i < capacity; ++i)
            items[i] = NULL;
    return items;
}

// Takes x out of its ring, its neighbours closing up around it.
template <class T>
void unlink(T* x)
{
    if (x->prev)
        x->prev->next = x->next;
    if (x->next)
        x->next->prev = x->prev;
}

// Deletes the elements listed in items[0..n) after clearing their links
// back to holder (the member array back). One listed twice, as a loop edge
// is, goes at its later slot only. -1 when a slot is NULL.
template <class Child, class Holder, std::size_t K>
int delete_listed(Child* const* items, int n, Holder* holder, Holder* (Child::*back)[K])
{
    if (n == 0 || !items)
        return 0;
    int result = 0;
    for (int i = n - 1; i >= 0; --i) {
        Child* child = items[i];
        if (!child) {
            result = -1;
            continue;
        }
        bool deleted = false;
        for (int j = i + 1; j < n && !deleted; ++j)
            deleted = items[j] == child;
        if (deleted)
            continue;
        for (Holder*& link : child->*back)
            if (link == holder)
                link = NULL;
        zq_delete_var(&child);
    }
    return result;
}

}  // namespace zq_mesh_element
