/*
 * Builds points and supplies the class record whose functions the generic object calls use on
 * them. A point owns one array of dim coordinates, and its box, when present, is a small record
 * whose min and max both point at that array. The box therefore follows the coordinates by itself:
 * mirror, scale, transform and translate change the array in place and leave the box alone. Code
 * that replaces the array of a point must also repoint an existing box.
 */
#include "Components/ZQ/src/zq_o_point.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_vec.h"

int (*draw_pt)(const double* xyzw);

// A given array is stored only in the last step, so on a NULL return it still belongs to the
// caller. Afterwards del frees it with zq_dal_dbl and the stored dim, so dim must be its real
// length.
zq_point* zq_bld_pt(int dim, double* array)
{
    if (array && dim <= 0)
        return NULL;
    if (dim < 0)
        dim = 0;
    zq_point* pt = (zq_point*)zq_create(ZQ_POINT_ID);
    if (!pt)
        return NULL;
    if (dim > 0 && !array) {
        array = zq_al_dbl(dim);
        if (!array) {
            // The new point still has dim 0 and no array, so del has only the record to free.
            zq_delete_var(&pt);
            return NULL;
        }
        zq_V_zero(array, dim);
    }
    pt->dim = dim;
    pt->array = array;
    return pt;
}

namespace {

const char* const check_messages[] = {
    "0: 5 (number of valid ZQ_POINT zq_check() messages)",
    "1: The ZQ_POINT object class record is corrupt.",
    "2: ->dim < 0",
    "3: ->dim > 0 but ->array is NULL",
    "4: ->dim equals 0, but ->array is not NULL",
    "5: ->box is incorrectly set",
};
const char* const compare_messages[] = {
    "0: 5 (number of valid ZQ_POINT zq_compare() messages)",
    "1: Different dimensions.",
    "2: First point has a NULL ->array pointer.",
    "3: Second point has a NULL ->array pointer.",
    "4: Points have different values.",
    "5: Bounding boxes have different values",
};
const zq_messages messages = {check_messages, compare_messages};

zq_point* as_pt(zq_ob* obj)
{
    return (zq_point*)obj;
}

bool has_coordinates(const zq_point* pt)
{
    return pt->dim > 0 && pt->array;
}

// report returns true to carry on and false to stop, so one list of tests serves both check and
// check_debug. The box test comes last and needs no stop.
template <class Report>
void run_checks(zq_point* pt, Report report)
{
    if (zq_check_class_rec(ZQ_POINT_ID, ZQ_GOB_ID, "ZQ_POINT", sizeof(zq_point)) && !report(1))
        return;
    if (pt->dim < 0 && !report(2))
        return;
    if (pt->dim > 0 && !pt->array && !report(3))
        return;
    if (pt->dim == 0 && pt->array && !report(4))
        return;
    if (zq_box_check(pt->box, pt->dim) != 0)
        report(5);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_pt(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_pt(obj), report); });
}

int compare(zq_ob* a, zq_ob* b)
{
    zq_point *p = as_pt(a), *q = as_pt(b);
    if (p->dim != q->dim)
        return 1;
    // Equal dims of 0 or less leave no coordinates to compare, so the points count as equal
    // whatever their array pointers hold.
    if (p->dim <= 0)
        return 0;
    if (!p->array)
        return 2;
    if (!q->array)
        return 3;
    return zq_q_V_equal(p->array, q->array, p->dim) ? 0 : 4;
}

// The degenerate box on the point's own array.
zq_mmbox* make_box(zq_point* pt)
{
    zq_mmbox* box = (zq_mmbox*)zq_al_mem(sizeof(zq_mmbox));
    if (box)
        box->min = box->max = pt->array;
    return box;
}

zq_ob* copy(zq_ob* obj)
{
    zq_point* src = as_pt(obj);
    if (src->dim < 0 || (src->dim > 0 && !src->array))
        return NULL;
    zq_point* pt = zq_bld_pt(src->dim, NULL);
    if (!pt)
        return NULL;
    zq_V_copy(src->array, pt->array, pt->dim);
    // The copy's box lies on its own array, as every point box does: delete
    // frees the box record alone.
    if (src->box && has_coordinates(pt) && !(pt->box = make_box(pt)))
        zq_delete_var(&pt);
    return (zq_ob*)pt;
}

zq_ob* create()
{
    zq_point* pt = (zq_point*)zq_al_mem(sizeof(zq_point));
    if (!pt)
        return NULL;
    pt->id = ZQ_POINT_ID;
    // dim 0 without an array is the valid empty point, which zq_bld_pt and read then fill in.
    pt->dim = 0;
    pt->box = NULL;
    pt->array = NULL;
    return (zq_ob*)pt;
}

int del(zq_ob** var)
{
    zq_point* pt = as_pt(*var);
    // The box record goes without its corners, which are the array. Freeing the array needs
    // pt->dim, so the record that holds dim is freed last.
    zq_dal(&pt->box, sizeof(zq_mmbox));
    zq_dal_dbl(&pt->array, pt->dim);
    zq_dal(var, sizeof(zq_point));
    return 0;
}

int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_point* pt = as_pt(obj);
    zq_prf("point pointer: %p\n", (void*)pt);
    zq_prf("->dim          %d\n", pt->dim);
    zq_prf("->array        %p\n", (void*)pt->array);
    zq_prf("->box          %p\n", (void*)pt->box);
    if (level == 1)
        return 0;
    int result = 0;
    if (pt->box && zq_box_print(pt->box, pt->dim) != 0)
        result = -1;
    if (has_coordinates(pt)) {
        zq_prf("(");
        for (int i = 0; i < pt->dim; ++i)
            zq_prf(" %g", pt->array[i]);
        zq_prf(" )\n");
    }
    return result;
}

zq_mmbox* box(zq_ob* obj)
{
    zq_point* pt = as_pt(obj);
    if (!pt->box && has_coordinates(pt))
        pt->box = make_box(pt);
    return pt->box;
}

int read(FILE* file, zq_ob* obj)
{
    zq_point* pt = as_pt(obj);
    int dim;
    if (zq_fread_int(file, &dim) != 0 || dim < 0)
        return -1;
    if (dim == 0)
        return 0;
    if (!(pt->array = zq_fread_dbl_array(file, dim)))
        return -1;
    // dim is stored only once the array exists, so a failed read leaves either an empty point or
    // one whose dim matches its array, and del can free both.
    pt->dim = dim;
    int flag;
    if (zq_fread_int(file, &flag) != 0 || (flag != 0 && flag != 1))
        return -1;
    if (flag == 1 && !box(obj))
        return -1;
    return 0;
}

int write(zq_ob* obj, FILE* file)
{
    zq_point* pt = as_pt(obj);
    if (pt->dim < 0 || (pt->dim > 0 && !pt->array))
        return -1;
    if (zq_fwrite_ints(&pt->dim, 1, file) != 1)
        return -1;
    if (pt->dim == 0)
        return 0;
    if (zq_fwrite_doubles(pt->array, pt->dim, file) != pt->dim)
        return -1;
    // Only the presence of the box is written; its corners are the coordinates already in the
    // stream, and read rebuilds it through box.
    int flag = pt->box ? 1 : 0;
    return zq_fwrite_ints(&flag, 1, file) == 1 ? 0 : -1;
}

zq_ob* none(zq_ob*)
{
    return NULL;
}
// NULL for every index even though count gives dim: the coordinates are plain doubles, not
// objects.
zq_ob* none_index(zq_ob*, int)
{
    return NULL;
}
int count(zq_ob* obj)
{
    return as_pt(obj)->dim;
}

int memsize(zq_ob* obj)
{
    zq_point* pt = as_pt(obj);
    int size = sizeof(zq_point);
    if (pt->array && pt->dim > 0)
        size += pt->dim * (int)sizeof(double);
    // Only the record is added, since its corners are the array counted above.
    if (pt->box)
        size += sizeof(zq_mmbox);
    return size;
}

int display(zq_ob* obj)
{
    zq_point* pt = as_pt(obj);
    if (!draw_pt || !has_coordinates(pt))
        return -1;
    // A point (3, 4) is drawn as (3, 4, 0, 1), and a 5-D point by its first three coordinates.
    double xyzw[4] = {0.0, 0.0, 0.0, 1.0};
    for (int i = 0; i < 3 && i < pt->dim; ++i)
        xyzw[i] = pt->array[i];
    return draw_pt(xyzw);
}

// Keeps the record and reports success: it refers to the live array, so it cannot go stale.
int boxdel(zq_ob*)
{
    return 0;
}

// Both corners are the point itself, so no box record is needed and none is built.
int boxget(zq_ob* obj, double* min, double* max)
{
    zq_point* pt = as_pt(obj);
    if (!has_coordinates(pt))
        return -1;
    if (min)
        zq_V_copy(pt->array, min, pt->dim);
    if (max)
        zq_V_copy(pt->array, max, pt->dim);
    return 0;
}

// Refused, because writing a corner would move the point.
int boxset(zq_ob*, double*, double*)
{
    return -1;
}
int dim(zq_ob* obj)
{
    return as_pt(obj)->dim;
}

int mirror(zq_ob* obj, double* P, double* N)
{
    zq_point* pt = as_pt(obj);
    if (!has_coordinates(pt))
        return -1;
    // N must have unit length, as it enters both d and the step along it. With P at the origin, N
    // = (0, 0, 1) and the point (1, 2, 3), d is -6 and z becomes -3.
    double d = 2.0 * zq_v_difdot(P, pt->array, N, pt->dim);
    zq_V_peq(d, N, pt->array, pt->dim);
    return 0;
}

int scale(zq_ob* obj, double* P, double s)
{
    zq_point* pt = as_pt(obj);
    if (!has_coordinates(pt))
        return -1;
    for (int i = 0; i < pt->dim; ++i)
        pt->array[i] = s * (pt->array[i] - P[i]) + P[i];
    return 0;
}

int transform(zq_ob* obj, double** M)
{
    zq_point* pt = as_pt(obj);
    if (!has_coordinates(pt))
        return -1;
    // A point the matrix sends to infinity keeps its coordinates.
    double local[16];
    // The result goes to a separate buffer because each output coordinate may need all the old
    // ones, and because a failure must leave the point as it was. Up to 16 dimensions fit on the
    // stack; only a larger buffer is freed below.
    double* X = pt->dim <= 16 ? local : zq_al_dbl(pt->dim);
    if (!X)
        return -1;
    int result = zq_H_apply(M, pt->array, X, pt->dim, pt->dim);
    if (result == 0)
        zq_V_copy(X, pt->array, pt->dim);
    if (X != local)
        zq_dal_dbl(&X, pt->dim);
    return result;
}

int translate(zq_ob* obj, double* V)
{
    zq_point* pt = as_pt(obj);
    if (!has_coordinates(pt))
        return -1;
    zq_V_ApB(pt->array, V, pt->array, pt->dim);
    return 0;
}

// Filled by code that may run during static initialisation, so registering from another file's
// static initialiser could see an empty record.
zq_class_record point_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_POINT";
    r.size = sizeof(zq_point);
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

zq_registry zq__register_POINT_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_POINT_ID, ZQ_GOB_ID, &point_class);
}
