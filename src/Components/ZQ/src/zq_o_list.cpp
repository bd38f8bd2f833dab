/*
 * Holds kernel objects in a circular doubly linked ring and answers the generic object calls by
 * walking it from link0, with length as the bound so that a damaged ring cannot trap a loop. The
 * calls arrive through list_class, the record that zq__register_LIST_ID passes to the registry.
 * Insertion and stream reading meet in append, which keeps the current link, length and dim in
 * step. Two dimensions live side by side: list->dim is a running maximum used when the box is
 * freed, while dim() gives the first member's dimension, which sizes the box and limits its
 * coordinates.
 */
#include "Components/ZQ/src/zq_o_list.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"

namespace {

// obj's dimension d is the caller's to give.
int append(zq_list* list, zq_ob* obj, int owned, int d)
{
    // A failure leaves the list untouched and obj still belongs to the caller, even with owned
    // set; copy and read delete their member themselves in that case.
    if (!list)
        return -1;
    zq_link* link = (zq_link*)zq_al_mem(sizeof(zq_link));
    if (!link)
        return -1;
    link->object = obj;
    link->owned = owned;
    if (!list->link0) {
        link->next = link->prev = link;
        list->link0 = link;
    } else {
        // Without a current link the new one goes behind link0->prev, the last link, so the ring
        // order ends with it. With ring A B C and A current, adding D gives A D B C and makes D
        // current, so a run of calls keeps its own order.
        zq_link* after = list->link ? list->link : list->link0->prev;
        link->next = after->next;
        link->prev = after;
        after->next->prev = link;
        after->next = link;
    }
    list->link = link;
    ++list->length;
    // dim never shrinks here: members of dimension 2, 3 and 2 leave it at 3.
    if (d > list->dim)
        list->dim = d;
    return 0;
}

}  // namespace

int zq_list_app(zq_list* list, zq_ob* obj, int owned)
{
    return append(list, obj, owned, zq_dim(obj));
}

namespace {

// The entry at n describes the code that run_checks passes to report(n), and entry 0 states how
// many follow, so a new test needs its text at the matching place and a new count.
const char* const check_messages[] = {
    "0: 12 (number of valid ZQ_LIST zq_check() messages)",
    "1: The ZQ_LIST object class record is corrupt.",
    "2: List has length < 0",
    "3: List has length == 0 and ->link0 is not NULL",
    "4: List has length == 0 and ->link is not NULL",
    "5: List has length > 0 and ->link0 is NULL",
    "6: List contains a bad object",
    "7: A link has NULL ->next",
    "8: A link has NULL ->prev",
    "9: link->next->prev != link",
    "10: link->prev->next != link",
    "11: list->length != number of links",
    "12: list->link not in loop beginning with list->link0",
};
const char* const compare_messages[] = {
    "0: 2 (number of valid ZQ_LIST zq_compare() messages)",
    "1: Lists have different lengths",
    "2: Lists have different objects",
};
const zq_messages messages = {check_messages, compare_messages};

zq_list* as_list(zq_ob* obj)
{
    return (zq_list*)obj;
}

// Runs the tests in order; report(n) answers whether to go on.
template <class Report>
void run_checks(zq_list* list, Report report)
{
    if (zq_check_class_rec(ZQ_LIST_ID, ZQ_GOB_ID, "ZQ_LIST", sizeof(zq_list)) && !report(1))
        return;
    if (list->length < 0 && !report(2))
        return;
    // An empty list must have both pointers NULL. A non-zero length without link0 also lands here,
    // since there is no link to start a walk from.
    if (list->length == 0 || !list->link0) {
        if (list->length != 0) {
            report(5);  // without link0 there is nothing more to test
            return;
        }
        if (list->link0 && !report(3))
            return;
        if (list->link && !report(4))
            return;
        return;
    }
    // A NULL current link is allowed and counts as found; otherwise the walk below has to meet it.
    bool found = list->link == NULL;
    int count = 0;
    zq_link* link = list->link0;
    // A ring that does not come back to link0 stops one past length.
    do {
        ++count;
        if (link == list->link)
            found = true;
        if (link->object && zq_check(link->object) != 0 && !report(6))
            return;
        if (!link->next && !report(7))
            return;
        if (!link->prev && !report(8))
            return;
        if (link->next && link->next->prev != link && !report(9))
            return;
        if (link->prev && link->prev->next != link && !report(10))
            return;
        // With length 3 the walk visits at most four links, enough for count to differ from length
        // and raise code 11. A NULL next ends it early, after code 7 was reported.
        link = link->next;
    } while (link && link != list->link0 && count <= list->length);
    if (count != list->length && !report(11))
        return;
    if (!found)
        report(12);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_list(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_list(obj), report); });
}

// Returns 0 or the number of a compare_messages entry. Members are paired by position from link0,
// so lists A B and B A differ although they are rotations of one ring; the current link and the
// owned flags play no part.
int compare(zq_ob* a, zq_ob* b)
{
    zq_list *la = as_list(a), *lb = as_list(b);
    if (la->length != lb->length)
        return 1;
    zq_link *x = la->link0, *y = lb->link0;
    for (int i = 0; i < la->length && x && y; ++i, x = x->next, y = y->next)
        if (zq_compare(x->object, y->object) != 0)
            return 2;
    return 0;
}

zq_ob* create()
{
    zq_list* list = (zq_list*)zq_al_mem(sizeof(zq_list));
    if (!list)
        return NULL;
    list->id = ZQ_LIST_ID;
    list->dim = 0;
    list->box = NULL;
    list->link0 = list->link = NULL;
    list->length = 0;
    return (zq_ob*)list;
}

// Takes links off the head one at a time, deleting just the owned members. The loop runs length
// times at most, so if length says 2 and the ring has three links, link0 is still set afterwards
// and the result is -1. The list's own memory is released in either case.
int del(zq_ob** var)
{
    zq_list* list = as_list(*var);
    for (int i = list->length; i > 0 && list->link0; --i) {
        zq_link* link = list->link0;
        if (link->owned && link->object)
            zq_delete(&link->object);
        if (link->next == link) {
            list->link0 = list->link = NULL;
        } else {
            // The neighbours are joined and the head moved on before the link is freed, because
            // both steps read its fields.
            link->prev->next = link->next;
            link->next->prev = link->prev;
            list->link0 = link->next;
            if (list->link == link)
                list->link = link->next;
        }
        zq_dal(&link, sizeof(zq_link));
        --list->length;
    }
    int result = list->link0 ? -1 : 0;
    zq_db_mmbox(&list->box, list->dim);
    zq_dal(var, sizeof(zq_list));
    return result;
}

// Makes a deep copy: each member is copied and owned by the new list, even one the source merely
// borrows. Order is kept because each append makes its link current, which also means the copy's
// current link is its last, whatever the source's was.
zq_ob* copy(zq_ob* obj)
{
    zq_list* src = as_list(obj);
    zq_ob* made = zq_create(ZQ_LIST_ID);
    zq_list* list = as_list(made);
    if (!list)
        return NULL;
    zq_link* link = src->link0;
    for (int i = 0; i < src->length && link; ++i, link = link->next) {
        zq_ob* member = link->object ? zq_copy(link->object) : NULL;
        if ((link->object && !member) || zq_list_app(list, member, 1) != 0) {
            // This member is in no link yet, so deleting the new list would not reach it; the
            // members appended earlier go with the list.
            zq_delete(&member);
            zq_delete(&made);
            return NULL;
        }
    }
    return made;
}

// Level 1 gives the summary line, and each deeper level prints the members with one level less. A
// level below 0 never counts down to 0, so nested lists are then printed to their full depth.
int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_list* list = as_list(obj);
    zq_prf("The list has %d links and dimension %d.\n", list->length, list->dim);
    if (level == 1)
        return 0;
    int result = 0;
    zq_link* link = list->link0;
    for (int i = 0; i < list->length && link; ++i, link = link->next) {
        zq_prf("List %d ", i);
        if (zq_print(link->object, level - 1) != 0)
            result = -1;
    }
    return result;
}

// The list whose read completed last on this thread, with its dimension
// (its first member's). A list member's dimension is its first member's,
// and so on down: asking zq_dim for it at every level of a nested stream
// would walk the nesting again from each level.
thread_local zq_ob* read_list = NULL;
thread_local int read_list_dim = -1;

int read(FILE* file, zq_ob* obj)
{
    zq_list* list = as_list(obj);
    int count;
    if (zq_fread_int(file, &count) != 0 || count < 0)
        return -1;
    int first_dim = -1;
    // Each member is read before its link is made, so a count larger than
    // the stream ends at the stream's end.
    for (int i = 0; i < count; ++i) {
        // Cleared before each member so that a pointer left from an earlier read, whose list may
        // be gone and its address reused, cannot match the new member.
        read_list = NULL;
        zq_ob* member = zq_read(file);
        if (!member)
            return -1;
        // A list member completed last; any list read inside another
        // member was made after that member, so never shares its address.
        int d = member == read_list ? read_list_dim : zq_dim(member);
        if (append(list, member, 1, d) != 0) {
            zq_delete(&member);
            return -1;
        }
        if (i == 0)
            first_dim = d;
    }
    // Set last, after the nested reads have overwritten both variables, so the enclosing list's
    // read finds this list there. An empty list leaves -1, the same answer dim gives for it.
    read_list = obj;
    read_list_dim = first_dim;
    return 0;
}

// The count goes out first, so a member that is NULL or fails to write ends in -1 with a partial
// stream already written.
int write(zq_ob* obj, FILE* file)
{
    zq_list* list = as_list(obj);
    if (list->length < 0 || zq_fwrite_ints(&list->length, 1, file) != 1)
        return -1;
    zq_link* link = list->link0;
    for (int i = 0; i < list->length; ++i, link = link->next) {
        // A link may hold a NULL object in memory, but the stream has no form for one, so such a
        // list cannot be written.
        if (!link || !link->object || zq_write(link->object, file) != 0)
            return -1;
    }
    return 0;
}

zq_ob* none(zq_ob*)
{
    return NULL;
}

// Any i is accepted and taken round the ring. Values within length of 0 are walked directly,
// backwards when negative; others are reduced first. With five members, 7 becomes 2 and -7 becomes
// 3, the same member that -2 reaches by going back two from link0.
zq_ob* index(zq_ob* obj, int i)
{
    zq_list* list = as_list(obj);
    if (!list->link0 || list->length <= 0)
        return NULL;
    int n = list->length;
    if (i <= -n || i >= n)
        i = ((i % n) + n) % n;
    zq_link* link = list->link0;
    for (; i > 0 && link; --i)
        link = link->next;
    for (; i < 0 && link; ++i)
        link = link->prev;
    return link ? link->object : NULL;
}

int count(zq_ob* obj)
{
    return as_list(obj)->length;
}

// Borrowed members are counted like owned ones; the cached box is not included.
int memsize(zq_ob* obj)
{
    zq_list* list = as_list(obj);
    int size = sizeof(zq_list);
    zq_link* link = list->link0;
    for (int i = 0; i < list->length && link; ++i, link = link->next)
        size += sizeof(zq_link) + zq_size(link->object);
    return size;
}

int display(zq_ob* obj)
{
    zq_list* list = as_list(obj);
    int result = 0;
    zq_link* link = list->link0;
    for (int i = 0; i < list->length && link; ++i, link = link->next)
        if (zq_display(link->object) != 0)
            result = -1;
    return result;
}

// Gives -1 for an empty list or a NULL first member. Later members have no say: a 2-D member
// followed by a 3-D one gives 2, while list->dim is 3.
int dim(zq_ob* obj)
{
    zq_ob* first = index(obj, 0);
    return first ? zq_dim(first) : -1;
}

zq_mmbox* box(zq_ob* obj)
{
    zq_list* list = as_list(obj);
    int d = dim(obj);
    if (d <= 0)
        return NULL;
    if (!list->box) {
        list->box = zq_bld_mmbox(d);
        if (!list->box)
            return NULL;
        if (d > list->dim)
            list->dim = d;  // the box is freed with dim coordinates
    }
    // The box storage outlives its contents: an invalid box is filled again below instead of being
    // built anew.
    if (zq_q_box_valid(list->box))
        return list->box;
    bool any = false;
    zq_link* link = list->link0;
    for (int i = 0; i < list->length && link; ++i, link = link->next) {
        // A member joins in the coordinates it shares with the list's box. In a 2-D box a 3-D
        // member contributes its first two, and a member with no positive dimension or no box is
        // passed over.
        int e = zq_dim(link->object);
        if (e > d)
            e = d;
        zq_mmbox* member = e > 0 ? zq_box(link->object) : NULL;
        if (!member)
            continue;
        // The first box found is copied over the stale contents; joining it would keep the old
        // corners in the result.
        if (!any)
            zq_box_copy(member, list->box, e);
        else
            zq_box_box_join(list->box, member, list->box, e);
        any = true;
    }
    return any ? list->box : NULL;
}

// A list keeps a box only once it has a dimension, so list->dim is then
// positive.
int boxdel(zq_ob* obj)
{
    zq_list* list = as_list(obj);
    return zq_box_cache_del(list->box, list->dim);
}

int boxget(zq_ob* obj, double* min, double* max)
{
    int d = dim(obj);
    return zq_box_cache_get(box(obj), d, min, max);
}

// An empty list has no dimension to build a box with.
int boxset(zq_ob* obj, double* min, double* max)
{
    zq_list* list = as_list(obj);
    int d = dim(obj);
    // Noted before the call, which may build the box. A new box has d coordinates, and list->dim
    // must be at least that when the box is freed.
    bool fresh = !list->box;
    if (zq_box_cache_set(&list->box, d, min, max) != 0)
        return -1;
    if (fresh && d > list->dim)
        list->dim = d;
    return 0;
}

// Applies op to every member, first replacing borrowed members by owned
// copies so that the caller's objects are left as they were.
template <class Op>
int for_each_owned(zq_ob* obj, Op op)
{
    zq_list* list = as_list(obj);
    int result = 0;
    zq_link* link = list->link0;
    for (int i = 0; i < list->length && link; ++i, link = link->next) {
        if (!link->owned && link->object) {
            zq_ob* own = zq_copy(link->object);
            if (!own) {
                // A borrowed member that cannot be copied is left unchanged, and the remaining
                // members are still processed; the -1 then stands for a partly changed list.
                result = -1;
                continue;
            }
            // The swap is lasting: from now on the list deletes this copy, and later changes to
            // the caller's object no longer show in the list.
            link->object = own;
            link->owned = 1;
        }
        if (op(link->object) != 0)
            result = -1;
    }
    return result;
}

int mirror(zq_ob* obj, double* point, double* normal)
{
    return for_each_owned(obj, [&](zq_ob* m) { return zq_mirror(m, point, normal); });
}

int scale(zq_ob* obj, double* centre, double factor)
{
    return for_each_owned(obj, [&](zq_ob* m) { return zq_scale(m, centre, factor); });
}

int transform(zq_ob* obj, double** rows)
{
    return for_each_owned(obj, [&](zq_ob* m) { return zq_transform(m, rows); });
}

int translate(zq_ob* obj, double* vector)
{
    return for_each_owned(obj, [&](zq_ob* m) { return zq_translate(m, vector); });
}

zq_class_record list_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_LIST";
    r.size = sizeof(zq_list);
    r.messages = &messages;
    r.check = check;
    r.check_debug = check_debug;
    r.compare = compare;
    r.copy = copy;
    r.create = create;
    r.del = del;
    r.print = print;
    r.read = read;
    r.write = write;
    // A list reports no neighbours and no owner; its members are reached through index and count.
    r.next = none;
    r.prev = none;
    r.owner = none;
    r.index = index;
    r.count = count;
    r.memsize = memsize;
    r.display = display;
    r.box = box;
    r.boxdel = boxdel;
    r.boxget = boxget;
    r.boxset = boxset;
    r.dim = dim;
    r.mirror = mirror;
    r.scale = scale;
    r.transform = transform;
    r.translate = translate;
    return r;
}();

}  // namespace

zq_registry zq__register_LIST_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_LIST_ID, ZQ_GOB_ID, &list_class);
}
