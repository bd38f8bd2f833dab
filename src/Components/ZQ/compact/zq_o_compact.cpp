// The ZQ_COMPACT_SURFACE and ZQ_COMPACT_SPLINE classes. Both classes run the
// same methods over their copy type; Traits says what differs.
#include "Components/ZQ/compact/zq_o_compact.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_o_bs.h"
#include "Components/ZQ/src/zq_o_srf.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_unmovable.h"

#include <climits>
#include <new>

namespace {

struct SurfaceTraits {
    typedef zq_compact_surface Record;
    typedef vxZQ::zqCompactSurface Copy;
    typedef zq_surface Kernel;
    static constexpr int id = ZQ_COMPACT_SURFACE_ID;
    static constexpr int kernel_id = ZQ_SURFACE_ID;

    static int display(Kernel* k) { return zq_display_srf(k); }
    static long array_doubles(const Copy* c)
    {
        return (long)(c->nu + 2 * c->mu) + (c->nv + 2 * c->mv) + (long)c->dimh * (c->nu + c->mu) * (c->nv + c->mv);
    }
};

struct SplineTraits {
    typedef zq_compact_spline Record;
    typedef vxZQ::zqCompactSpline Copy;
    typedef zq_spline Kernel;
    static constexpr int id = ZQ_COMPACT_SPLINE_ID;
    static constexpr int kernel_id = ZQ_SPLINE_ID;

    static int display(Kernel* k) { return zq_display_bs(k); }
    static long array_doubles(const Copy* c) { return (long)(c->n + 2 * c->m) + (long)c->dimh * (c->n + c->m); }
};

template <class T>
typename T::Record* as_rec(zq_ob* obj)
{
    return (typename T::Record*)obj;
}

template <class T>
typename T::Copy* copy_of(zq_ob* obj)
{
    typename T::Copy* c = as_rec<T>(obj)->copy;
    return c && !c->empty() ? c : nullptr;
}

int zero(zq_ob*)
{
    return 0;
}
int zero_indent(zq_ob*, int)
{
    return 0;
}
// The objects are not compared.
int not_compared(zq_ob*, zq_ob*)
{
    return -5;
}
zq_ob* none(zq_ob*)
{
    return NULL;
}
zq_ob* none_index(zq_ob*, int)
{
    return NULL;
}

template <class T>
zq_ob* create()
{
    typename T::Record* r = (typename T::Record*)zq_al_mem(sizeof(typename T::Record));
    if (!r)
        return NULL;
    *r = typename T::Record{};
    r->id = T::id;
    return (zq_ob*)r;
}

template <class T>
zq_ob* copy(zq_ob* obj)
{
    typename T::Copy* c = as_rec<T>(obj)->copy;
    if (!c)
        return NULL;
    zq_ob* dup = zq_create(T::id);
    if (!dup)
        return NULL;
    as_rec<T>(dup)->copy = new (std::nothrow) typename T::Copy(*c);
    if (!as_rec<T>(dup)->copy)
        zq_delete(&dup);
    return dup;
}

template <class T>
int del(zq_ob** var)
{
    typename T::Record* r = as_rec<T>(*var);
    if (r->box)
        zq_db_mmbox(&r->box, r->copy ? r->copy->dim : 0);
    delete r->copy;
    zq_dal(var, sizeof(typename T::Record));
    return 0;
}

template <class T>
int print(zq_ob* obj, int)
{
    if (typename T::Copy* c = as_rec<T>(obj)->copy)
        c->print(stdout);
    return 0;
}

// The copy as a temporary kernel object, the caller deleting it; NULL for
// an empty object.
template <class T>
zq_ob* temporary(zq_ob* obj)
{
    typename T::Copy* c = copy_of<T>(obj);
    return c ? (zq_ob*)c->toZQ() : NULL;
}

template <class T>
int write(zq_ob* obj, FILE* file)
{
    zq_ob* kernel = temporary<T>(obj);
    const int flag = kernel ? 1 : 0;
    int result = zq_fwrite_ints(&flag, 1, file) == 1 ? 0 : -1;
    if (kernel && result == 0)
        result = zq_write(kernel, file);
    zq_delete(&kernel);
    return result;
}

// Only a complete kernel object of the wrapped class, one the copy can
// hold, is taken; anything else fails the read with the object left empty.
template <class T>
int read(FILE* file, zq_ob* obj)
{
    int flag;
    if (zq_fread_int(file, &flag) != 0 || (flag != 0 && flag != 1))
        return -1;
    if (flag == 0)
        return 0;
    zq_ob* nested = zq_read(file);
    if (!nested || nested->id != T::kernel_id) {
        zq_delete(&nested);
        return -1;
    }
    typename T::Copy* c = new (std::nothrow) typename T::Copy((typename T::Kernel*)nested);
    zq_delete(&nested);
    if (!c || c->empty()) {
        delete c;
        return -1;
    }
    as_rec<T>(obj)->copy = c;
    return 0;
}

template <class T>
int memsize(zq_ob* obj)
{
    typename T::Record* r = as_rec<T>(obj);
    if (!r->copy)
        return sizeof(typename T::Record);
    long size = sizeof(typename T::Record) + sizeof(typename T::Copy);
    if (r->box)
        size += zq_box_size(r->box, r->copy->dim);
    size += 8 * T::array_doubles(r->copy);
    return size > INT_MAX ? INT_MAX : (int)size;
}

template <class T>
int display(zq_ob* obj)
{
    zq_ob* kernel = temporary<T>(obj);
    if (!kernel)
        return 0;
    int result = T::display((typename T::Kernel*)kernel);
    zq_delete(&kernel);
    return result;
}

template <class T>
zq_mmbox* box(zq_ob* obj)
{
    typename T::Record* r = as_rec<T>(obj);
    typename T::Copy* c = copy_of<T>(obj);
    if (!c)
        return NULL;
    if (!r->box)
        r->box = zq_bld_mmbox(c->dim);
    if (r->box)
        c->getBoundingBox(r->box->min, r->box->max);
    return r->box;
}

template <class T>
int boxdel(zq_ob* obj)
{
    if (typename T::Copy* c = copy_of<T>(obj))
        c->modified();
    return 0;
}

int boxget(zq_ob* obj, double* min, double* max)
{
    const int d = zq_dim(obj);
    return zq_box_cache_get(zq_box(obj), d, min, max);
}

int boxset(zq_ob*, double*, double*)
{
    return 0;
}

template <class T>
int dim(zq_ob* obj)
{
    typename T::Copy* c = copy_of<T>(obj);
    return c ? c->dim : 0;
}

// Transformations change nothing.
using zq_unmoved::mirror;
using zq_unmoved::scale;
using zq_unmoved::transform;
using zq_unmoved::translate;

template <class T>
int closept(zq_ob* obj, double* point, double* params)
{
    zq_ob* kernel = temporary<T>(obj);
    if (!kernel)
        return 0;
    int result = zq_close_point(kernel, point, params);
    zq_delete(&kernel);
    return result;
}

template <class T>
int pointon(zq_ob* obj, double* point, double distance, double* params)
{
    zq_ob* kernel = temporary<T>(obj);
    if (!kernel)
        return 0;
    int result = zq_point_on(kernel, point, distance, params);
    zq_delete(&kernel);
    return result;
}

int surface_domain(zq_ob* obj, double* d)
{
    d[0] = d[1] = d[2] = d[3] = 0;
    if (vxZQ::zqCompactSurface* c = copy_of<SurfaceTraits>(obj)) {
        c->getUDomain(d[0], d[2]);
        c->getVDomain(d[1], d[3]);
    }
    return 0;
}

int spline_domain(zq_ob* obj, double* d)
{
    d[0] = d[1] = 0;
    if (vxZQ::zqCompactSpline* c = copy_of<SplineTraits>(obj))
        c->getDomain(d[0], d[1]);
    return 0;
}

int surface_active(zq_ob*, double, double)
{
    return 0;
}
int spline_active(zq_ob*, double)
{
    return 0;
}

// An order the evaluator cannot serve fails (-1) rather than leaving the
// caller's arrays unwritten behind a success.
int surface_eval(double u, double v, zq_ob* obj, int quadrant, int n, double** P)
{
    vxZQ::zqCompactSurface* c = copy_of<SurfaceTraits>(obj);
    if (!c || quadrant < 1 || quadrant > 4)
        return 0;
    const bool sideU = quadrant == 1 || quadrant == 4;
    const bool sideV = quadrant == 1 || quadrant == 2;
    return c->eval_n(u, v, sideU, sideV, P, n);
}

int spline_eval(double t, zq_ob* obj, int side, int n, double** P)
{
    vxZQ::zqCompactSpline* c = copy_of<SplineTraits>(obj);
    return c ? c->eval_n(t, side >= 0, P, n) : 0;
}

int surface_nspans(zq_ob*, int*, int*)
{
    return 0;
}
int spline_nspans(zq_ob*)
{
    return 0;
}
int surface_vspans(zq_ob*, double*, double*)
{
    return 0;
}
int spline_vspans(zq_ob*, double*)
{
    return 0;
}
zq_ob* spline_divide(zq_ob*, double)
{
    return NULL;
}
zq_ob* surface_onetwo(zq_ob*, double, int)
{
    return NULL;
}

template <class T>
zq_class_record common_record(int parent, const char* name, int nparams)
{
    zq_class_record r{};
    r.parent = parent;
    r.name = name;
    r.size = sizeof(typename T::Record);
    r.nparams = nparams;
    r.check = zero;
    r.check_debug = zero_indent;
    r.compare = not_compared;
    r.copy = copy<T>;
    r.create = create<T>;
    r.del = del<T>;
    r.print = print<T>;
    r.read = read<T>;
    r.write = write<T>;
    r.next = none;
    r.prev = none;
    r.owner = none;
    r.index = none_index;
    r.count = zero;
    r.memsize = memsize<T>;
    r.display = display<T>;
    r.box = box<T>;
    r.boxdel = boxdel<T>;
    r.boxget = boxget;
    r.boxset = boxset;
    r.dim = dim<T>;
    r.mirror = mirror;
    r.scale = scale;
    r.transform = transform;
    r.translate = translate;
    r.closept = closept<T>;
    r.pointon = pointon<T>;
    return r;
}

zq_class_record surface_class = [] {
    zq_class_record r = common_record<SurfaceTraits>(ZQ_POB2_ID, "ZQ_COMPACT_SURFACE", 2);
    r.domain = surface_domain;
    r.active.s = surface_active;
    r.eval.s = surface_eval;
    r.nspans.s = surface_nspans;
    r.vspans.s = surface_vspans;
    r.onetwo = surface_onetwo;
    return r;
}();

zq_class_record spline_class = [] {
    zq_class_record r = common_record<SplineTraits>(ZQ_POB1_ID, "ZQ_COMPACT_SPLINE", 1);
    r.domain = spline_domain;
    r.active.c = spline_active;
    r.eval.c = spline_eval;
    r.nspans.c = spline_nspans;
    r.vspans.c = spline_vspans;
    r.divide = spline_divide;
    return r;
}();

}  // namespace

zq_registry zq__register_COMPACT_SURFACE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_COMPACT_SURFACE_ID, ZQ_POB2_ID, &surface_class);
}

zq_registry zq__register_COMPACT_SPLINE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_COMPACT_SPLINE_ID, ZQ_POB1_ID, &spline_class);
}
