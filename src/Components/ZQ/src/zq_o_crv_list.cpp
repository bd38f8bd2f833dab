// The ZQ_CRVS_LIST class: a chain of curves.
#include "Components/ZQ/src/zq_o_crv_list.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"

#include <algorithm>
#include <cmath>

zq_crvs* zq_bld_crvs(zq_crvs* next, zq_crvs* prev, zq_curve* curve)
{
    zq_crvs* e = (zq_crvs*)zq_al_mem(sizeof(zq_crvs));
    if (!e)
        return NULL;
    *e = zq_crvs{next, prev, curve};
    if (next)
        next->prev = e;
    if (prev)
        prev->next = e;
    return e;
}

zq_crvs* zq_crvl_app_crv(zq_crvs_list* list, zq_curve* curve)
{
    if (!list || !curve)
        return NULL;
    zq_crvs* last = list->crvs0;
    while (last && last->next)
        last = last->next;
    zq_crvs* e = zq_bld_crvs(NULL, last, curve);
    if (!e)
        return NULL;
    if (!list->crvs0)
        list->crvs0 = e;
    ++list->n;
    return e;
}

namespace {

const char* const check_messages[] = {
    "0: 9 (number of valid ZQ_CRVS_LIST zq_check() messages)",
    "1: The ZQ_CRVS_LIST object class record is corrupt.",
    "2: ->n < 0",
    "3: ->n == 0 but ->crvs0 != NULL",
    "4: ->n == 0 but ->crvs != NULL",
    "5: fewer than ->n ZQ_CRVS in list",
    "6: there is a bad ZQ_CURVE in the list",
    "7: crvs0->prev != NULL",
    "8: the ->n - th ZQ_CRVS has ->next != NULL",
    "9: ->crvs is not in the list",
};
const char* const compare_messages[] = {
    "0: 4 (number of valid ZQ_CRVS_LIST zq_compare() messages)",
    "1: Different values of ->n",
    "2: Different ZQ_CURVEs in lists/loops",
    "3: The first list has fewer than ->n ZQ_CRVS",
    "4: The second list has fewer than ->n ZQ_CRVS",
};
const zq_messages messages = {check_messages, compare_messages};

zq_crvs_list* as_list(zq_ob* obj)
{
    return (zq_crvs_list*)obj;
}

// Calls fn on each of the first n entries' curves; false when the chain
// ends early. A closed chain stops after n entries too.
template <class Fn>
bool each_curve(zq_crvs_list* l, Fn fn)
{
    zq_crvs* e = l->crvs0;
    for (int i = 0; i < l->n; ++i, e = e->next) {
        if (!e)
            return false;
        fn((zq_ob*)e->curve);
    }
    return true;
}

template <class Report>
void run_checks(zq_crvs_list* l, Report report)
{
    if (zq_check_class_rec(ZQ_CRVS_LIST_ID, ZQ_GOB_ID, "ZQ_CRVS_LIST", sizeof(zq_crvs_list)) && !report(1))
        return;
    if (l->n < 0) {
        report(2);
        return;
    }
    if (l->n == 0) {
        if (l->crvs0 && !report(3))
            return;
        if (l->crvs)
            report(4);
        return;
    }
    if (l->crvs0 && l->crvs0->prev && !report(7))
        return;
    zq_crvs* e = l->crvs0;
    zq_crvs* last = NULL;
    bool crvs_found = !l->crvs;
    for (int i = 0; i < l->n; ++i, last = e, e = e->next) {
        if (!e) {
            report(5);
            return;
        }
        crvs_found = crvs_found || e == l->crvs;
        if (zq_check((zq_ob*)e->curve) != 0 && !report(6))
            return;
    }
    if (last->next && !report(8))
        return;
    if (!crvs_found)
        report(9);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_list(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_list(obj), report); });
}

int compare(zq_ob* oa, zq_ob* ob)
{
    zq_crvs_list *A = as_list(oa), *B = as_list(ob);
    if (A->n != B->n)
        return 1;
    zq_crvs *a = A->crvs0, *b = B->crvs0;
    for (int i = 0; i < A->n; ++i, a = a->next, b = b->next) {
        if (!a)
            return 3;
        if (!b)
            return 4;
        if (zq_compare((zq_ob*)a->curve, (zq_ob*)b->curve) != 0)
            return 2;
    }
    return 0;
}

zq_ob* copy(zq_ob* obj)
{
    zq_crvs_list* l = (zq_crvs_list*)zq_create(ZQ_CRVS_LIST_ID);
    if (!l)
        return NULL;
    each_curve(as_list(obj), [&](zq_ob* c) {
        zq_ob* dup = zq_copy(c);
        if (dup && !zq_crvl_app_crv(l, (zq_curve*)dup))
            zq_delete(&dup);
    });
    return (zq_ob*)l;
}

zq_ob* create()
{
    zq_crvs_list* l = (zq_crvs_list*)zq_al_mem(sizeof(zq_crvs_list));
    if (l)
        *l = zq_crvs_list{ZQ_CRVS_LIST_ID, 0, NULL, NULL};
    return (zq_ob*)l;
}

int del(zq_ob** var)
{
    zq_crvs_list* l = as_list(*var);
    zq_crvs* e = l->crvs0;
    if (e && e->prev)
        e->prev->next = NULL;  // open a closed chain
    while (e) {
        zq_crvs* next = e->next;
        zq_ob* c = (zq_ob*)e->curve;
        zq_delete(&c);
        zq_dal(&e, sizeof(zq_crvs));
        e = next;
    }
    zq_dal(var, sizeof(zq_crvs_list));
    return 0;
}

int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_crvs_list* l = as_list(obj);
    zq_prf("curve list pointer: %p\n", (void*)l);
    zq_prf("->n                 %d\n", l->n);
    zq_prf("->crvs0             %p\n", (void*)l->crvs0);
    zq_prf("->crvs              %p\n", (void*)l->crvs);
    if (level == 1)
        return 0;
    int result = 0;
    if (!each_curve(l, [&](zq_ob* c) {
            if (zq_print(c, level - 2) != 0)
                result = -1;
        }))
        result = -1;
    return result;
}

int read(FILE* file, zq_ob* obj)
{
    zq_crvs_list* l = as_list(obj);
    for (;;) {
        int flag;
        if (zq_fread_int(file, &flag) != 0 || (flag != 0 && flag != 1))
            return -1;
        if (flag == 0)
            return 0;
        zq_ob* c = zq_read(file);
        if (!c || c->id != ZQ_CURVE_ID || !zq_crvl_app_crv(l, (zq_curve*)c)) {
            zq_delete(&c);
            return -1;
        }
    }
}

int write(zq_ob* obj, FILE* file)
{
    zq_crvs_list* l = as_list(obj);
    const int one = 1, zero = 0;
    int result = 0;
    if (!each_curve(l, [&](zq_ob* c) {
            if (result == 0 && (zq_fwrite_ints(&one, 1, file) != 1 || zq_write(c, file) != 0))
                result = -1;
        }))
        return -1;
    if (result != 0 || zq_fwrite_ints(&zero, 1, file) != 1)
        return -1;
    return 0;
}

zq_ob* none(zq_ob*)
{
    return NULL;
}

zq_ob* index(zq_ob* obj, int i)
{
    zq_crvs_list* l = as_list(obj);
    if (l->n <= 0)
        return NULL;
    i %= l->n;
    if (i < 0)
        i += l->n;
    zq_crvs* e = l->crvs0;
    for (; e && i > 0; --i)
        e = e->next;
    return e ? (zq_ob*)e->curve : NULL;
}

int count(zq_ob* obj)
{
    return as_list(obj)->n;
}

int memsize(zq_ob* obj)
{
    int size = sizeof(zq_crvs_list);
    each_curve(as_list(obj), [&](zq_ob* c) { size += (int)sizeof(zq_crvs) + zq_size(c); });
    return size;
}

int display(zq_ob* obj)
{
    int result = 0;
    each_curve(as_list(obj), [&](zq_ob* c) {
        if (zq_display(c) != 0)
            result = -1;
    });
    return result;
}

zq_mmbox* box(zq_ob*)
{
    return NULL;
}
int boxdel(zq_ob*)
{
    return -1;
}
int boxset(zq_ob*, double*, double*)
{
    return -1;
}

int dim(zq_ob* obj)
{
    int d = 0;
    each_curve(as_list(obj), [&](zq_ob* c) { d = std::max(d, zq_dim(c)); });
    return d;
}

int boxget(zq_ob* obj, double* min, double* max)
{
    if (!min || !max)
        return -1;
    int have = 0;  // coordinates set so far
    min[0] = 1.0;
    max[0] = -1.0;
    each_curve(as_list(obj), [&](zq_ob* c) {
        zq_mmbox* b = zq_box(c);
        int d = zq_dim(c);
        if (!b || !zq_q_box_valid(b))
            return;
        for (int k = 0; k < d; ++k) {
            if (k >= have) {
                min[k] = b->min[k];
                max[k] = b->max[k];
            } else {
                min[k] = fmin(min[k], b->min[k]);
                max[k] = fmax(max[k], b->max[k]);
            }
        }
        have = std::max(have, d);
    });
    return have > 0 ? 0 : -1;
}

template <class Fn>
int every(zq_ob* obj, Fn fn)
{
    int result = 0;
    each_curve(as_list(obj), [&](zq_ob* c) {
        if (fn(c) != 0)
            result = -1;
    });
    return result;
}

int mirror(zq_ob* obj, double* P, double* N)
{
    return every(obj, [&](zq_ob* c) { return zq_mirror(c, P, N); });
}
int scale(zq_ob* obj, double* C, double f)
{
    return every(obj, [&](zq_ob* c) { return zq_scale(c, C, f); });
}
int transform(zq_ob* obj, double** M)
{
    return every(obj, [&](zq_ob* c) { return zq_transform(c, M); });
}
int translate(zq_ob* obj, double* V)
{
    return every(obj, [&](zq_ob* c) { return zq_translate(c, V); });
}

zq_class_record list_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_CRVS_LIST";
    r.size = sizeof(zq_crvs_list);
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

zq_registry zq__register_CRVS_LIST_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_CRVS_LIST_ID, ZQ_GOB_ID, &list_class);
}

int zq_db_lbs(void**)
{
    return -1;
}
