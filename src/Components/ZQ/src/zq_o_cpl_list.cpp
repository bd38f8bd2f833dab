/*
 * Groups control-point lists into one object and gives the group the class handlers that a single
 * list has. Members are chained through their own next and prev fields, so a list can sit in one
 * group at a time, and the group owns them: deleting it deletes them. The handlers that move, show
 * or print walk at most n members from cpl1, pass the work to the generic call for each, and
 * remember a failure without stopping. The group's box is separate from the members' boxes, has
 * three dimensions whatever theirs are, and is built from them on demand.
 */
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_o_cp_list.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"

// Members may differ in dimension, so the group's box is allocated, stored and freed with this
// fixed size instead of one taken from a member.
enum { CPLL_BOX_DIM = 3 };

// The group takes the list over and will free it.
int zq_cpll_app(zq_cpl_list* lists, zq_cp_list* list)
{
    if (!lists || !list)
        return -1;
    // Old links are overwritten without telling the former neighbours, so the list must not be in
    // another chain when it arrives.
    list->next = NULL;
    list->prev = lists->cpln;
    if (lists->cpln)
        lists->cpln->next = list;
    else
        lists->cpl1 = list;
    lists->cpln = list;
    ++lists->n;
    return 0;
}

namespace {

const char* const check_messages[] = {
    "0: 9 (number of valid ZQ_CPL_LIST zq_check() messages)",
    "1: The ZQ_CPL_LIST object class record is corrupt.",
    "2: ->n < 0",
    "3: ->n == 0 but ->cpl1 != NULL",
    "4: ->n == 0 but ->cpln != NULL",
    "5: fewer than ->n ZQ_CP_LISTs in list",
    "6: there is a bad ZQ_CPOINT in the list",
    "7: ->cpl1->prev != NULL",
    "8: ->cpln->next != NULL",
    "9: the n-th ZQ_CP_LIST != ->cpln",
};
const char* const compare_messages[] = {
    "0: 4 (number of valid ZQ_CPL_LIST zq_compare() messages)",
    "1: Different values of ->n",
    "2: Different ZQ_CP_LISTS the ZQ_CPL_LISTs",
    "3: The first list has fewer than ->n ZQ_CP_LISTs",
    "4: The second list has fewer than ->n ZQ_CP_LISTs",
};
const zq_messages messages = {check_messages, compare_messages};

zq_cpl_list* as_cpll(zq_ob* obj)
{
    return (zq_cpl_list*)obj;
}

// Reports broken rules by their number in check_messages and goes on only while report answers
// true. A negative count, or a chain that ends before n members, stops the checks at once because
// the later ones need a full walk.
template <class Report>
void run_checks(zq_cpl_list* lists, Report report)
{
    if (zq_check_class_rec(ZQ_CPL_LIST_ID, ZQ_GOB_ID, "ZQ_CPL_LIST", sizeof(zq_cpl_list)) && !report(1))
        return;
    if (lists->n < 0) {
        report(2);
        return;
    }
    if (lists->n == 0) {
        if (lists->cpl1 && !report(3))
            return;
        if (lists->cpln)
            report(4);
        return;
    }
    zq_cp_list* last = NULL;
    zq_cp_list* member = lists->cpl1;
    // last trails one step behind member. With n = 3 it ends on the third list, which must then be
    // cpln and have no next.
    for (int i = 0; i < lists->n; ++i, member = member->next) {
        if (!member) {
            report(5);
            return;
        }
        if (zq_check((zq_ob*)member) != 0 && !report(6))
            return;
        last = member;
    }
    // n is positive and the walk was completed, so neither cpl1 nor last can be NULL here.
    if (lists->cpl1->prev && !report(7))
        return;
    if (last->next && !report(8))
        return;
    if (last != lists->cpln)
        report(9);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_cpll(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_cpll(obj), report); });
}

int compare(zq_ob* a, zq_ob* b)
{
    zq_cpl_list *p = as_cpll(a), *q = as_cpll(b);
    if (p->n != q->n)
        return 1;
    zq_cp_list *x = p->cpl1, *y = q->cpl1;
    for (int i = 0; i < p->n; ++i, x = x->next, y = y->next) {
        // The first group is tested first, so when both chains run out together the answer is 3,
        // not 0.
        if (!x)
            return 3;
        if (!y)
            return 4;
        if (zq_compare((zq_ob*)x, (zq_ob*)y) != 0)
            return 2;
    }
    return 0;
}

zq_ob* create()
{
    zq_cpl_list* lists = (zq_cpl_list*)zq_al_mem(sizeof(zq_cpl_list));
    if (!lists)
        return NULL;
    *lists = zq_cpl_list{};
    lists->id = ZQ_CPL_LIST_ID;
    return (zq_ob*)lists;
}

int del(zq_ob** var)
{
    zq_cpl_list* lists = as_cpll(*var);
    zq_db_mmbox(&lists->box, CPLL_BOX_DIM);
    zq_cp_list *first = lists->cpl1, *member = first;
    while (member) {
        // A member that points back to the first closes a ring; treating that as the end keeps the
        // loop from returning to freed memory.
        zq_cp_list* next = member->next == first ? NULL : member->next;
        // Deleting a ZQ_CP_LIST writes into its neighbours. The one before is already freed and
        // the one after is still to come, so the member is cut loose first.
        member->next = member->prev = NULL;
        zq_db_cpl(&member);
        member = next;
    }
    zq_dal(var, sizeof(zq_cpl_list));
    return 0;
}

// Copies the members one by one and appends each duplicate, so the copy shares no list with its
// source. made and lists are the same object under two types, since zq_delete wants the address of
// a generic pointer. If a step fails, deleting made also frees the duplicates appended so far.
zq_ob* copy(zq_ob* obj)
{
    zq_cpl_list* src = as_cpll(obj);
    zq_ob* made = zq_create(ZQ_CPL_LIST_ID);
    zq_cpl_list* lists = as_cpll(made);
    if (!lists)
        return NULL;
    zq_cp_list* member = src->cpl1;
    for (int i = 0; i < src->n && member; ++i, member = member->next) {
        zq_ob* dup = zq_copy((zq_ob*)member);
        if (!dup) {
            zq_delete(&made);
            return NULL;
        }
        zq_cpll_app(lists, (zq_cp_list*)dup);
    }
    if (src->box) {
        if (!(lists->box = zq_bld_mmbox(CPLL_BOX_DIM))) {
            zq_delete(&made);
            return NULL;
        }
        zq_box_copy(src->box, lists->box, CPLL_BOX_DIM);
    }
    return made;
}

int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_cpl_list* lists = as_cpll(obj);
    zq_prf("cpoint list list pointer: %p\n", (void*)lists);
    zq_prf("->n                %d\n", lists->n);
    zq_prf("->cpl1             %p\n", (void*)lists->cpl1);
    zq_prf("->cpln             %p\n", (void*)lists->cpln);
    if (lists->box)
        zq_box_print(lists->box, CPLL_BOX_DIM);
    if (level == 1)
        return 0;
    int result = 0;
    zq_cp_list* member = lists->cpl1;
    // Members get a level lowered by 2, as this class uses up levels 0 and 1 itself. Level 3 thus
    // reaches a member as 1, which prints its fields without its points, and level 4 as 2, which
    // adds the points.
    for (int i = 0; i < lists->n && member; ++i, member = member->next)
        if (zq_print((zq_ob*)member, level - 2) != 0)
            result = -1;
    return result;
}

// The stream holds no count: a flag of 1 announces a member, 0 ends them, and any other value is
// an error. After -1 the members read so far remain chained in the group, to be freed with it.
int read(FILE* file, zq_ob* obj)
{
    zq_cpl_list* lists = as_cpll(obj);
    for (;;) {
        int flag;
        if (zq_fread_int(file, &flag) != 0 || (flag != 0 && flag != 1))
            return -1;
        if (flag == 0)
            break;
        zq_ob* member = zq_read(file);
        if (!member)
            continue;  // an unreadable member is skipped
        // Members are chained through their own next and prev fields, which
        // only a control-point list has.
        if (member->id != ZQ_CP_LIST_ID) {
            // The object just read belongs to this function until it is appended, so it has to be
            // freed before leaving.
            zq_delete(&member);
            return -1;
        }
        zq_cpll_app(lists, (zq_cp_list*)member);
    }
    return zq_box_read_dim(file, CPLL_BOX_DIM, &lists->box);
}

// Two members come out as 1, member, 1, member, 0, box. Because no count is stored, a chain
// shorter than n still produces a stream that read can follow.
int write(zq_ob* obj, FILE* file)
{
    zq_cpl_list* lists = as_cpll(obj);
    const int present = 1, end = 0;
    zq_cp_list* member = lists->cpl1;
    for (int i = 0; i < lists->n && member; ++i, member = member->next) {
        if (zq_fwrite_ints(&present, 1, file) != 1)
            return -1;
        if (zq_write((zq_ob*)member, file) != 0)
            return -1;
    }
    if (zq_fwrite_ints(&end, 1, file) != 1)
        return -1;
    return zq_box_write(lists->box, CPLL_BOX_DIM, file);
}

zq_ob* none(zq_ob*)
{
    return NULL;
}

zq_ob* index(zq_ob* obj, int i)
{
    zq_cpl_list* lists = as_cpll(obj);
    int n = lists->n;
    if (n <= 0)
        return NULL;
    // Wraps any index into 0 to n - 1. The remainder of a negative number is negative or zero in
    // C++, hence the added n: for n = 4, -1 becomes (-1 + 4) % 4 = 3, the last member, and 5
    // becomes 1.
    i = ((i % n) + n) % n;
    zq_cp_list* member = lists->cpl1;
    for (; i > 0 && member; --i)
        member = member->next;
    return (zq_ob*)member;
}

int count(zq_ob* obj)
{
    return as_cpll(obj)->n;
}

int memsize(zq_ob* obj)
{
    zq_cpl_list* lists = as_cpll(obj);
    int size = sizeof(zq_cpl_list) + zq_box_size(lists->box, CPLL_BOX_DIM);
    zq_cp_list* member = lists->cpl1;
    for (int i = 0; i < lists->n && member; ++i, member = member->next)
        size += zq_size((zq_ob*)member);
    return size;
}

int display(zq_ob* obj)
{
    zq_cpl_list* lists = as_cpll(obj);
    int result = 0;
    zq_cp_list* member = lists->cpl1;
    for (int i = 0; i < lists->n && member; ++i, member = member->next)
        if (zq_display((zq_ob*)member) != 0)
            result = -1;
    return result;
}

// Joins the members' own boxes instead of visiting points, so members with valid boxes need no new
// walk. The answer is NULL when no member has a box.
zq_mmbox* box(zq_ob* obj)
{
    zq_cpl_list* lists = as_cpll(obj);
    if (lists->n <= 0 || !lists->cpl1)
        return NULL;
    if (!lists->box && !(lists->box = zq_bld_mmbox(CPLL_BOX_DIM)))
        return NULL;
    if (zq_q_box_valid(lists->box))
        return lists->box;
    bool any = false;
    zq_cp_list* member = lists->cpl1;
    for (int i = 0; i < lists->n && member; ++i, member = member->next) {
        // A member of dimension 4 contributes its first three coordinates, and one of dimension 2
        // only two.
        int e = member->dim < CPLL_BOX_DIM ? member->dim : CPLL_BOX_DIM;
        zq_mmbox* b = e > 0 ? zq_box((zq_ob*)member) : NULL;
        if (!b)
            continue;
        // The first box found is copied rather than joined, so old contents do not widen the
        // result. The test is on any and not on i == 0 because the leading members may be empty
        // and have no box.
        if (!any)
            zq_box_copy(b, lists->box, e);
        else
            zq_box_box_join(lists->box, b, lists->box, e);
        any = true;
    }
    return any ? lists->box : NULL;
}

int boxdel(zq_ob* obj)
{
    return zq_box_cache_del(as_cpll(obj)->box, CPLL_BOX_DIM);
}

int boxget(zq_ob* obj, double* min, double* max)
{
    return zq_box_cache_get(box(obj), CPLL_BOX_DIM, min, max);
}

int boxset(zq_ob* obj, double* min, double* max)
{
    return zq_box_cache_set(&as_cpll(obj)->box, CPLL_BOX_DIM, min, max);
}

// The largest dimension among the members: 4 for lists of 3 and 4, and 0 for an empty group.
int dim(zq_ob* obj)
{
    zq_cpl_list* lists = as_cpll(obj);
    int d = 0;
    zq_cp_list* member = lists->cpl1;
    for (int i = 0; i < lists->n && member; ++i, member = member->next)
        if (member->dim > d)
            d = member->dim;
    return d;
}

// Carries on past a failing member, so -1 can mean that the others were changed. An empty group
// gives 0.
template <class Op>
int for_each_member(zq_ob* obj, Op op)
{
    zq_cpl_list* lists = as_cpll(obj);
    int result = 0;
    zq_cp_list* member = lists->cpl1;
    for (int i = 0; i < lists->n && member; ++i, member = member->next)
        if (op((zq_ob*)member) != 0)
            result = -1;
    return result;
}

// The box moves over the coordinates the caller's vectors have: the list's
// dimension, at most the box's 3.
int box_coords(zq_ob* obj)
{
    // For members of dimension 2 this gives 2, so a P or V with two entries is not read past its
    // end; for dimension 4 it gives 3.
    int d = dim(obj);
    return d < CPLL_BOX_DIM ? d : CPLL_BOX_DIM;
}

int mirror(zq_ob* obj, double* P, double* N)
{
    int r = for_each_member(obj, [&](zq_ob* m) { return zq_mirror(m, P, N); });
    // Only the group's own box is dropped here; each member's handler looks after the member's
    // box.
    boxdel(obj);
    return r;
}

int transform(zq_ob* obj, double** M)
{
    int r = for_each_member(obj, [&](zq_ob* m) { return zq_transform(m, M); });
    boxdel(obj);
    return r;
}

int scale(zq_ob* obj, double* P, double s)
{
    int r = for_each_member(obj, [&](zq_ob* m) { return zq_scale(m, P, s); });
    // The group's box is scaled directly, as its sides stay parallel to the axes, and needs no
    // rebuilding from the members.
    zq_cpl_list* lists = as_cpll(obj);
    if (lists->box && zq_tr_box_scl(lists->box, P, s, box_coords(obj)) != 0)
        r = -1;
    return r;
}

int translate(zq_ob* obj, double* V)
{
    int r = for_each_member(obj, [&](zq_ob* m) { return zq_translate(m, V); });
    zq_cpl_list* lists = as_cpll(obj);
    if (lists->box && zq_tr_box_trn(lists->box, V, box_coords(obj)) != 0)
        r = -1;
    return r;
}

// next and prev answer NULL because the group itself is not part of a chain; its members are
// reached through index, with count giving their number.
zq_class_record cpl_list_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_CPL_LIST";
    r.size = sizeof(zq_cpl_list);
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

zq_registry zq__register_CPL_LIST_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_CPL_LIST_ID, ZQ_GOB_ID, &cpl_list_class);
}
