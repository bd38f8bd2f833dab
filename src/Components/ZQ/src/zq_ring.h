// Walking and editing the doubly linked rings that hold a topology record's
// members (shells of a part, faces of a shell, boundaries of a face, trim
// edges of a boundary). The owner keeps a pointer to the ring's entry; a
// NULL link is a broken ring and ends any walk.
#pragma once

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"

// The class methods that read a member's ring links and owner.
template <class T>
zq_ob* zq_ring_next(zq_ob* obj)
{
    return (zq_ob*)((T*)obj)->next;
}
template <class T>
zq_ob* zq_ring_prev(zq_ob* obj)
{
    return (zq_ob*)((T*)obj)->prev;
}
template <class T>
zq_ob* zq_ring_owner(zq_ob* obj)
{
    return ((T*)obj)->owner;
}

// Visits every member from first; the link is read before the visit so that
// the visit may free the member. False when a NULL link breaks the ring.
template <class T, class Visit>
bool zq_each_in_ring(T* first, Visit visit)
{
    T* x = first;
    while (x) {
        T* next = x->next;
        visit(x);
        if (next == first)
            return true;
        x = next;
    }
    return first == NULL;
}

template <class T>
int zq_ring_count(T* first)
{
    int n = 0;
    zq_each_in_ring(first, [&](T*) { ++n; });
    return n;
}

// The member i steps after x, or before it for negative i.
template <class T>
zq_ob* zq_ring_index(T* x, int i)
{
    for (; x && i > 0; --i)
        x = x->next;
    for (; x && i < 0; ++i)
        x = x->prev;
    return (zq_ob*)x;
}

// 1 when the rings differ in length, 2 when members in the same place
// differ.
template <class T>
int zq_compare_rings(T* p, T* q)
{
    int n = zq_ring_count(p);
    if (n != zq_ring_count(q))
        return 1;
    for (int i = 0; i < n; ++i, p = p->next, q = q->next) {
        if (zq_compare((zq_ob*)p, (zq_ob*)q) != 0)
            return 2;
    }
    return 0;
}

// Appends x to the ring whose entry is *first.
template <class T>
void zq_ring_append(T** first, T* x)
{
    if (!*first) {
        *first = x->next = x->prev = x;
        return;
    }
    x->next = *first;
    x->prev = (*first)->prev;
    x->prev->next = x;
    (*first)->prev = x;
}

// Links x between prev and next; when only one is given the other is taken
// from it, with neither x is a ring of its own.
template <class T>
void zq_ring_link_between(T* x, T* next, T* prev)
{
    if (prev && !next)
        next = prev->next;
    if (next && !prev)
        prev = next->prev;
    x->next = next ? next : x;
    x->prev = prev ? prev : x;
    x->next->prev = x;
    x->prev->next = x;
}

// Closes the ring over x, leaving x's own links as they were; a neighbour
// that would link back to x gets NULL instead. True when x was alone.
template <class T>
bool zq_ring_unlink(T* x)
{
    T *next = x->next, *prev = x->prev;
    if (next && next != x)
        next->prev = prev != x ? prev : NULL;
    if (prev && prev != x)
        prev->next = next != x ? next : NULL;
    return !next || next == x;
}

// Opens the ring and deletes every member after clearing its links and
// owner; -1 when a delete failed.
template <class T>
int zq_delete_ring(T** first)
{
    int result = 0;
    T* x = *first;
    if (x && x->prev)
        x->prev->next = NULL;
    while (x) {
        T* after = x->next != x ? x->next : NULL;
        x->next = x->prev = NULL;
        x->owner = NULL;
        zq_class_record* rec = zq_get_class_record(x->id);
        zq_ob* member = (zq_ob*)x;
        if (!rec || !rec->del || rec->del(&member) < 0)
            result = -1;
        x = after;
    }
    *first = NULL;
    return result;
}

// Reads n members of class id, each appended to the ring at *first for
// owner; a member of another class fails the read.
template <class T>
int zq_read_ring(FILE* file, int n, int id, zq_ob* owner, T** first)
{
    for (int i = 0; i < n; ++i) {
        zq_ob* member = zq_read(file);
        if (!member || member->id != id) {
            zq_delete(&member);
            return -1;
        }
        T* x = (T*)member;
        x->owner = owner;
        zq_ring_append(first, x);
    }
    return 0;
}

// Reads members of class id, each behind a marker 1, up to a marker 0, each
// appended to the ring at *first for owner.
template <class T>
int zq_read_marked_ring(FILE* file, int id, zq_ob* owner, T** first)
{
    for (;;) {
        int marker;
        if (zq_fread_int(file, &marker) != 0 || (marker != 0 && marker != 1))
            return -1;
        if (marker == 0)
            return 0;
        if (zq_read_ring(file, 1, id, owner, first) != 0)
            return -1;
    }
}

// The member count, then each member.
template <class T>
int zq_write_ring(T* first, FILE* file)
{
    int n = zq_ring_count(first);
    if (zq_fwrite_ints(&n, 1, file) != 1)
        return -1;
    bool ok = true;
    zq_each_in_ring(first, [&](T* x) { ok = ok && zq_write((zq_ob*)x, file) == 0; });
    return ok ? 0 : -1;
}
