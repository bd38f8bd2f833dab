/*
 * Provides a doubly linked chain of control points as an object class, with builders and
 * destructors plus handlers reached through a class record. A list holds its points from cp1 to
 * cpn, n being their count and dim the length of each coordinate array. Moving and showing points
 * is left to the point class: each node is wrapped in a temporary ZQ_POINT that shares the node's
 * coordinates, so changes land in the list itself. The bounding box is a cache that box fills on
 * demand and that mirror and transform drop, while scale and translate carry it along.
 */
#include "Components/ZQ/src/zq_o_cp_list.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_vec.h"

// Passing a list's old tail as prev appends in one call, because the neighbours' links are
// rewritten here too. Their former links are overwritten, not followed, so inserting between two
// points needs both of them as arguments.
zq_cpoint* zq_bld_cpt(zq_cpoint* next, zq_cpoint* prev, int dim)
{
    zq_cpoint* cp = (zq_cpoint*)zq_al_mem(sizeof(zq_cpoint));
    if (!cp)
        return NULL;
    cp->coord = NULL;
    if (dim > 0) {
        if (!(cp->coord = zq_al_dbl(dim))) {
            zq_dal(&cp, sizeof(zq_cpoint));
            return NULL;
        }
        for (int i = 0; i < dim; ++i)
            cp->coord[i] = 999.0;
    }
    // Linking comes after every allocation, so a failure returns NULL with the neighbours
    // untouched.
    cp->next = next;
    cp->prev = prev;
    if (next)
        next->prev = cp;
    if (prev)
        prev->next = cp;
    return cp;
}

zq_cp_list* zq_bld_cpl(zq_cp_list* next, zq_cp_list* prev, int n, int dim)
{
    zq_cp_list* list = (zq_cp_list*)zq_create(ZQ_CP_LIST_ID);
    if (!list)
        return NULL;
    // Set before the first point exists, because freeing the points takes the coordinate length
    // from list->dim; the cleanup after a failed point depends on it.
    list->dim = dim;
    for (int i = 0; i < n; ++i) {
        // cpn is still NULL for the first point, which therefore gets no predecessor; each later
        // one hooks itself behind the current tail.
        zq_cpoint* cp = zq_bld_cpt(NULL, list->cpn, dim);
        if (!cp) {
            zq_db_cpl(&list);
            return NULL;
        }
        if (!list->cp1)
            list->cp1 = cp;
        list->cpn = cp;
        ++list->n;
    }
    // The neighbouring lists are touched only once all n points exist, so a failed build leaves
    // their chain as it was.
    list->next = next;
    list->prev = prev;
    if (next)
        next->prev = list;
    if (prev)
        prev->next = list;
    return list;
}

// Answers 0 in every case.
int zq_db_cpl(zq_cp_list** list)
{
    zq_delete_var(list);
    return 0;
}

// Any point of the chain will do as a starting place: the walk goes back to the head before
// freeing forwards. In a ring A, B, C entered at A it steps back over C to B, stops because B's
// prev is A, and cuts the link from A to B; B, C and A are then freed in that order.
void zq_db_cpts(zq_cpoint** var, int dim)
{
    if (!var || !*var)
        return;
    zq_cpoint* cp = *var;
    zq_cpoint* start = cp;
    while (cp->prev && cp->prev != start)
        cp = cp->prev;
    if (cp->prev)
        cp->prev->next = NULL;  // open a ring at its start
    while (cp) {
        // Fetched first, since the node is gone after zq_dal.
        zq_cpoint* next = cp->next;
        zq_dal_dbl(&cp->coord, dim);
        zq_dal(&cp, sizeof(zq_cpoint));
        cp = next;
    }
    *var = NULL;
}

namespace {

const char* const check_messages[] = {
    "0: 11 (number of valid ZQ_CP_LIST zq_check() messages)",
    "1: The ZQ_CP_LIST object class record is corrupt.",
    "2: ->dim < 0",
    "3: ->n < 0",
    "4: ->n != number of cpoints in list",
    "5: ->cp1->prev is not NULL",
    "6: ->cpn->next is not NULL",
    "7: ->n is zero and ->cp1 is not NULL",
    "8: ->n is zero and ->cpn is not NULL",
    "9: ->box is incorrectly set",
    "10: ->n > 0 and ->cp1 is NULL",
    "11: ->n > 0 and ->cpn is NULL",
};
const char* const compare_messages[] = {
    "0: 5 (number of valid ZQ_CP_LIST zq_compare() messages)",
    "1: Different dimensions.",
    "2: Different number of points",
    "3: Points have different values",
    "4: NULL cpoint found",
    "5: Different bounding boxes",
};
const zq_messages messages = {check_messages, compare_messages};

zq_cp_list* as_cpl(zq_ob* obj)
{
    return (zq_cp_list*)obj;
}

// Declared early because run_checks tests the box through it.
zq_mmbox* box(zq_ob* obj);

// True when cpn lies exactly n - 1 steps after cp1.
bool chain_matches(const zq_cp_list* list)
{
    const zq_cpoint* cp = list->cp1;
    // With n = 3 the loop takes two steps. Meeting cpn earlier means that the chain is shorter
    // than n, and a NULL next ends the walk before it is followed. cp1 itself must not be NULL,
    // which run_checks tests before calling.
    for (int i = 1; i < list->n; ++i) {
        if (cp == list->cpn || !cp->next)
            return false;
        cp = cp->next;
    }
    return cp == list->cpn;
}

// Reports each broken rule by its number in check_messages. report answers false to stop, so the
// same tests serve both check and check_debug. The rules are not tested in numeric order: the ends
// of the chain must be known to exist before it is walked.
template <class Report>
void run_checks(zq_ob* obj, Report report)
{
    zq_cp_list* list = as_cpl(obj);
    if (zq_check_class_rec(ZQ_CP_LIST_ID, ZQ_GOB_ID, "ZQ_CP_LIST", sizeof(zq_cp_list)) && !report(1))
        return;
    if (list->dim < 0 && !report(2))
        return;
    if (list->n < 0 && !report(3))
        return;
    if (list->n == 0) {
        if (list->cp1 && !report(7))
            return;
        if (list->cpn && !report(8))
            return;
    } else if (list->n > 0) {
        if (!list->cp1 && !report(10))
            return;
        if (!list->cpn && !report(11))
            return;
        if (list->cp1 && list->cpn) {
            if (!chain_matches(list) && !report(4))
                return;
            if (list->cp1->prev && !report(5))
                return;
            if (list->cpn->next && !report(6))
                return;
        }
    }
    // box computes bounds that are not cached yet, so a check may fill list->box. A negative dim
    // is left out, as no box can have that size.
    if (list->dim >= 0 && zq_box_check(box(obj), list->dim) != 0)
        report(9);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(obj, report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(obj, report); });
}

// The result is 0 or an index into compare_messages. Dimension and count come first because the
// walk below uses p's values for both lists.
int compare(zq_ob* a, zq_ob* b)
{
    zq_cp_list *p = as_cpl(a), *q = as_cpl(b);
    if (p->dim != q->dim)
        return 1;
    if (p->n != q->n)
        return 2;
    zq_cpoint *x = p->cp1, *y = q->cp1;
    for (int i = 0; i < p->n; ++i, x = x->next, y = y->next) {
        // Chains that both end here count as equal; if only one ends, the answer is 4.
        if (!x || !y)
            return x || y ? 4 : 0;
        if (!x->coord || !y->coord)
            return 4;
        if (!zq_q_V_equal(x->coord, y->coord, p->dim))
            return 3;
    }
    return 0;
}

// The copy is linked to no neighbours and starts without a box, so its bounds are computed when
// first asked for. A dim of 0 is refused, but an n of 0 gives an empty list.
zq_ob* copy(zq_ob* obj)
{
    zq_cp_list* src = as_cpl(obj);
    if (src->n < 0 || src->dim <= 0)
        return NULL;
    zq_cp_list* list = zq_bld_cpl(NULL, NULL, src->n, src->dim);
    if (!list)
        return NULL;
    // The loop is driven by the new chain, which has exactly n points, so a source that is longer
    // or closed into a ring is not followed further.
    for (zq_cpoint *s = src->cp1, *d = list->cp1; d; s = s->next, d = d->next) {
        // A chain shorter than n, or a point without coordinates, is no list
        // to copy from.
        if (!s || !s->coord) {
            zq_db_cpl(&list);
            return NULL;
        }
        zq_V_copy(s->coord, d->coord, src->dim);
    }
    return (zq_ob*)list;
}

// The builder and read rely on cp1, cpn and n starting out empty, as both append to whatever the
// list holds.
zq_ob* create()
{
    zq_cp_list* list = (zq_cp_list*)zq_al_mem(sizeof(zq_cp_list));
    if (!list)
        return NULL;
    *list = zq_cp_list{};
    list->id = ZQ_CP_LIST_ID;
    return (zq_ob*)list;
}

// Closes the gap between the neighbouring lists before the list goes. The list itself is freed
// last, because both the points and the box need its dim.
int del(zq_ob** var)
{
    zq_cp_list* list = as_cpl(*var);
    zq_db_cpts(&list->cp1, list->dim);
    if (list->next)
        list->next->prev = list->prev;
    if (list->prev)
        list->prev->next = list->next;
    zq_db_mmbox(&list->box, list->dim);
    zq_dal(var, sizeof(zq_cp_list));
    return 0;
}

int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_cp_list* list = as_cpl(obj);
    zq_prf("cpl pointer: %p\n", (void*)list);
    zq_prf("->next       %p\n", (void*)list->next);
    zq_prf("->prev       %p\n", (void*)list->prev);
    zq_prf("->dim        %d\n", list->dim);
    zq_prf("->n          %d\n", list->n);
    if (level == 1)
        return 0;
    if (list->box)
        zq_box_print(list->box, list->dim);
    int i = 1;
    // The count bounds the walk as well as the NULL, so a ring is printed once.
    for (zq_cpoint* cp = list->cp1; cp && i <= list->n; cp = cp->next, ++i) {
        zq_prf("%3d: (", i);
        for (int k = 0; cp->coord && k < list->dim; ++k)
            zq_prf(" %g", cp->coord[k]);
        zq_prf(" )\n");
    }
    return 0;
}

// Expects a freshly created list, since points are appended and n is counted up from its present
// value.
int read(FILE* file, zq_ob* obj)
{
    zq_cp_list* list = as_cpl(obj);
    int head[2];
    if (zq_fread_ints(head, 2, file) != 2 || head[0] < 0 || head[1] < 1)
        return -1;
    int n = head[0];
    list->dim = head[1];
    // Points are chained as they are read, so a count larger than the stream
    // fails at the stream's end without allocating for the count.
    for (int i = 0; i < n; ++i) {
        // Made with dim 0, and so without an array, because zq_fread_dbl_array supplies the one
        // that the point takes over. The point is chained and counted before its coordinates are
        // read, so if the stream ends there it already belongs to the list and goes when the list
        // is deleted.
        zq_cpoint* cp = zq_bld_cpt(NULL, list->cpn, 0);
        if (!cp)
            return -1;
        if (!list->cp1)
            list->cp1 = cp;
        list->cpn = cp;
        ++list->n;
        if (!(cp->coord = zq_fread_dbl_array(file, list->dim)))
            return -1;
    }
    return zq_box_read_dim(file, list->dim, &list->box);
}

int write(zq_ob* obj, FILE* file)
{
    zq_cp_list* list = as_cpl(obj);
    // Mirrors what read accepts: an empty list can be written, but one with a dim below 1 cannot.
    if (list->n < 0 || list->dim < 1)
        return -1;
    int head[2] = {list->n, list->dim};
    if (zq_fwrite_ints(head, 2, file) != 2)
        return -1;
    zq_cpoint* cp = list->cp1;
    for (int i = 0; i < list->n; ++i, cp = cp->next) {
        if (!cp || !cp->coord)
            return -1;
        if (zq_fwrite_doubles(cp->coord, list->dim, file) != list->dim)
            return -1;
    }
    return zq_box_write(list->box, list->dim, file);
}

zq_ob* next(zq_ob* obj)
{
    return (zq_ob*)as_cpl(obj)->next;
}
zq_ob* prev(zq_ob* obj)
{
    return (zq_ob*)as_cpl(obj)->prev;
}
zq_ob* none(zq_ob*)
{
    return NULL;
}
zq_ob* none_index(zq_ob*, int)
{
    return NULL;
}
int count(zq_ob* obj)
{
    return as_cpl(obj)->n;
}

int memsize(zq_ob* obj)
{
    zq_cp_list* list = as_cpl(obj);
    int size = sizeof(zq_cp_list) + zq_box_size(list->box, list->dim);
    for (zq_cpoint* cp = list->cp1; cp; cp = cp->next) {
        size += sizeof(zq_cpoint);
        if (cp->coord && list->dim > 0)
            size += list->dim * (int)sizeof(double);
        // Stops at the tail so that a ring is counted once.
        if (cp == list->cpn)
            break;
    }
    return size;
}

// A point of the list seen as a ZQ_POINT, for the point class's methods.
zq_point borrowed(const zq_cp_list* list, zq_cpoint* cp)
{
    // The coordinate pointer is shared rather than copied, so a point method that writes
    // coordinates changes the list.
    return zq_point{ZQ_POINT_ID, list->dim, NULL, cp->coord};
}

int display(zq_ob* obj)
{
    zq_cp_list* list = as_cpl(obj);
    int result = 0;
    zq_cpoint* cp = list->cp1;
    for (int i = 0; i < list->n && cp; ++i, cp = cp->next) {
        zq_point pt = borrowed(list, cp);
        if (zq_display((zq_ob*)&pt) != 0)
            result = -1;
    }
    return result;
}

// Returns the cached bounds while they are valid and otherwise recomputes them from the points. A
// box that exists but is invalid keeps its storage and is filled again.
zq_mmbox* box(zq_ob* obj)
{
    zq_cp_list* list = as_cpl(obj);
    if (zq_q_box_valid(list->box))
        return list->box;
    // Without points or dimension there is nothing to box.
    if (list->n <= 0 || list->dim <= 0 || !list->cp1)
        return NULL;
    if (!list->box && !(list->box = zq_bld_mmbox(list->dim)))
        return NULL;
    zq_cpoint* cp = list->cp1;
    for (int i = 0; i < list->n && cp; ++i, cp = cp->next) {
        if (!cp->coord)
            continue;
        // For point 0 the old box is not passed as input, which keeps bounds from before an
        // invalidation out of the new ones.
        zq_box_V_join(i == 0 ? NULL : list->box, cp->coord, list->box, list->dim);
    }
    return list->box;
}

int boxdel(zq_ob* obj)
{
    zq_cp_list* list = as_cpl(obj);
    return zq_box_cache_del(list->box, list->dim);
}

int boxget(zq_ob* obj, double* min, double* max)
{
    zq_mmbox* b = box(obj);
    return zq_box_cache_get(b, as_cpl(obj)->dim, min, max);
}

int boxset(zq_ob* obj, double* min, double* max)
{
    zq_cp_list* list = as_cpl(obj);
    return zq_box_cache_set(&list->box, list->dim, min, max);
}

int dim(zq_ob* obj)
{
    return as_cpl(obj)->dim;
}

// Hands every point to the point class's method of the same name.
template <class Op>
int for_each_point(zq_ob* obj, Op op)
{
    zq_cp_list* list = as_cpl(obj);
    if (list->dim <= 0 || list->n <= 0 || !list->cp1)
        return -1;
    int result = 0;
    zq_class_record* point = zq_get_class_record(ZQ_POINT_ID);
    zq_cpoint* cp = list->cp1;
    for (int i = 0; i < list->n && cp; ++i, cp = cp->next) {
        zq_point pt = borrowed(list, cp);
        if (!point || op(point, (zq_ob*)&pt) != 0)
            result = -1;
    }
    return result;
}

int mirror(zq_ob* obj, double* P, double* N)
{
    int r = for_each_point(obj, [&](zq_class_record* c, zq_ob* pt) { return c->mirror(pt, P, N); });
    // Dropped whatever the result, because some points may have moved even when others failed.
    zq_boxdel(obj);
    return r;
}

int transform(zq_ob* obj, double** M)
{
    int r = for_each_point(obj, [&](zq_class_record* c, zq_ob* pt) { return c->transform(pt, M); });
    zq_boxdel(obj);
    return r;
}

int scale(zq_ob* obj, double* P, double s)
{
    int r = for_each_point(obj, [&](zq_class_record* c, zq_ob* pt) { return c->scale(pt, P, s); });
    zq_cp_list* list = as_cpl(obj);
    // Scaling keeps a box aligned with the axes, so its bounds can be scaled directly instead of
    // being gathered from all points again. A failure here gives -1 although the points are
    // already scaled.
    if (r == 0 && list->box && zq_tr_box_scl(list->box, P, s, list->dim) != 0)
        r = -1;
    return r;
}

int translate(zq_ob* obj, double* V)
{
    int r = for_each_point(obj, [&](zq_class_record* c, zq_ob* pt) { return c->translate(pt, V); });
    zq_cp_list* list = as_cpl(obj);
    if (r == 0 && list->box && zq_tr_box_trn(list->box, V, list->dim) != 0)
        r = -1;
    return r;
}

// Filled once, during static initialisation. index answers NULL even though count gives n: single
// points are not handed out as objects.
zq_class_record cp_list_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_CP_LIST";
    r.size = sizeof(zq_cp_list);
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
    r.next = next;
    r.prev = prev;
    r.owner = none;
    r.index = none_index;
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

// The record is passed by address; being at namespace scope, it lives as long as the program.
zq_registry zq__register_CP_LIST_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_CP_LIST_ID, ZQ_GOB_ID, &cp_list_class);
}
