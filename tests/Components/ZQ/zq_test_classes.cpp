/*
 * Small curve and surface classes for driving the kernel's generic calls, and a switch for the
 * evaluator of the spline class. Each class is a class record filled with plain functions. The
 * object makers call register_test_classes before they build anything, so the ids are known to the
 * registry by the time an object exists. The evaluators share one convention: values[0] takes the
 * point, later slots take derivatives up to order n, and a null slot is skipped. SplineEvalScope
 * differs in that it changes a record the kernel already has and puts the old evaluator back
 * afterwards.
 */
#include "zq_test_support.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

// --- polyline curve ---------------------------------------------------

test_polyline* as_poly(zq_ob* obj)
{
    return (test_polyline*)obj;
}

zq_ob* poly_create()
{
    test_polyline* p = (test_polyline*)zq_al_mem(sizeof(test_polyline));
    *p = test_polyline{};
    p->id = TEST_POLYLINE_ID;
    // a stays 0 from the reset, so a new polyline covers all of [0, 1].
    p->b = 1.0;
    return (zq_ob*)p;
}

int poly_del(zq_ob** var)
{
    zq_dal(var, sizeof(test_polyline));
    return 0;
}

zq_ob* poly_copy(zq_ob* obj)
{
    // The record holds no pointers, so plain assignment is a deep copy; it also carries over a
    // domain narrowed by poly_divide.
    zq_ob* c = poly_create();
    *as_poly(c) = *as_poly(obj);
    return c;
}

int poly_dim(zq_ob*)
{
    return 3;
}

int poly_domain(zq_ob* obj, double* out)
{
    out[0] = as_poly(obj)->a;
    out[1] = as_poly(obj)->b;
    return 0;
}

int poly_eval(double t, zq_ob* obj, int side, int n, double** values)
{
    test_polyline* p = as_poly(obj);
    // At the break itself side decides: positive takes the second span, zero or negative the
    // first. The derivative may jump there, so callers need both answers.
    bool second = t > 0.5 || (t == 0.5 && side > 0);
    const double *A = p->P[second ? 1 : 0], *B = p->P[second ? 2 : 1];
    double D[3];
    zq_V_AmB(B, A, D, 3);
    // Each span is half a unit long, hence the factor 2 here and in the first derivative. t = 0.75
    // gives s = 0.5, the midpoint of P1 and P2.
    double s = (t - (second ? 0.5 : 0.0)) * 2.0;
    if (values[0])
        zq_V_ApbB(A, s, D, values[0], 3);
    if (n >= 1 && values[1])
        zq_V_aA(2.0, D, values[1], 3);
    for (int k = 2; k <= n; ++k)
        if (values[k])
            zq_V_zero(values[k], 3);
    return 0;
}

int poly_nspans(zq_ob*)
{
    return 2;
}

int poly_vspans(zq_ob* obj, double* breaks)
{
    breaks[0] = as_poly(obj)->a;
    breaks[1] = 0.5;
    breaks[2] = as_poly(obj)->b;
    return 3;
}

zq_ob* poly_divide(zq_ob* obj, double t)
{
    // The new object takes [a, t] and obj keeps [t, b]. The points stay whole in both, so a given
    // t evaluates to the same point as before the split.
    zq_ob* front = poly_copy(obj);
    as_poly(front)->b = t;
    as_poly(obj)->a = t;
    return front;
}

// --- surfaces ---------------------------------------------------------

struct test_surface {
    int id;
    double slope;
};

int surface_dim(zq_ob*)
{
    return 3;
}

int surface_domain(zq_ob*, double* out)
{
    // Both lower bounds come first, then both upper bounds.
    out[0] = out[1] = 0.0;
    out[2] = out[3] = 1.0;
    return 0;
}

int surface_del(zq_ob** var)
{
    zq_dal(var, sizeof(test_surface));
    return 0;
}

void put(double* out, double x, double y, double z)
{
    if (!out)
        return;
    out[0] = x, out[1] = y, out[2] = z;
}

int cone_eval(double u, double v, zq_ob*, int, int n, double** values)
{
    // The slots after the point are Su, Sv, Suu, Suv, Svv. At v = 0 Su vanishes, which makes the
    // pole.
    double c = std::cos(u), s = std::sin(u);
    put(values[0], v * c, v * s, v);
    if (n >= 1) {
        put(values[1], -v * s, v * c, 0.0);
        put(values[2], c, s, 1.0);
    }
    if (n >= 2) {
        put(values[3], -v * c, -v * s, 0.0);
        put(values[4], -s, c, 0.0);
        put(values[5], 0.0, 0.0, 0.0);
    }
    return 0;
}

int cone_nspans(zq_ob*, int* nu, int* nv)
{
    *nu = test_cone_spans_u;
    *nv = 1;
    return 0;
}

int cone_vspans(zq_ob*, double* ub, double* vb)
{
    // Writes one more value than there are spans: 4 spans give 0, 0.25, 0.5, 0.75, 1.
    for (int i = 0; ub && i <= test_cone_spans_u; ++i)
        ub[i] = (double)i / test_cone_spans_u;
    if (vb)
        vb[0] = 0.0, vb[1] = 1.0;
    return 0;
}

zq_ob* cone_onetwo(zq_ob*, double, int)
{
    ++test_cone_onetwo_calls;
    return zq_create(ZQ_OB_ID);
}

int ridge_eval(double u, double v, zq_ob* obj, int quadrant, int n, double** values)
{
    double slope = ((test_surface*)obj)->slope;
    // On the crease, quadrants 1 and 4 take the sloped plane and other values the flat one.
    bool right = u > 0.5 || (u == 0.5 && (quadrant == 1 || quadrant == 4));
    double k = right ? slope : 0.0;
    put(values[0], u, v, right ? slope * (u - 0.5) : 0.0);
    if (n >= 1) {
        put(values[1], 1.0, 0.0, k);
        put(values[2], 0.0, 1.0, 0.0);
    }
    for (int i = 3; i <= 5 && n >= 2; ++i)
        put(values[i], 0.0, 0.0, 0.0);
    return 0;
}

int ridge_nspans(zq_ob*, int* nu, int* nv)
{
    *nu = 2;
    *nv = 1;
    return 0;
}

int ridge_vspans(zq_ob*, double* ub, double* vb)
{
    if (ub)
        ub[0] = 0.0, ub[1] = 0.5, ub[2] = 1.0;
    if (vb)
        vb[0] = 0.0, vb[1] = 1.0;
    return 0;
}

zq_class_record make_polyline()
{
    // One parameter goes with the .c members; make_surface pairs two parameters with the .s
    // members.
    zq_class_record r{};
    r.name = "TEST_POLYLINE";
    r.size = sizeof(test_polyline);
    r.create = poly_create;
    r.del = poly_del;
    r.copy = poly_copy;
    r.dim = poly_dim;
    r.domain = poly_domain;
    r.nparams = 1;
    r.eval.c = poly_eval;
    r.nspans.c = poly_nspans;
    r.vspans.c = poly_vspans;
    r.divide = poly_divide;
    return r;
}

zq_class_record make_surface(const char* name, zq_eval2_fn eval, int (*nspans)(zq_ob*, int*, int*),
                             int (*vspans)(zq_ob*, double*, double*))
{
    // create and copy stay null, so these surfaces come from new_surface and not from zq_create.
    zq_class_record r{};
    r.name = name;
    r.size = sizeof(test_surface);
    r.del = surface_del;
    r.dim = surface_dim;
    r.domain = surface_domain;
    r.nparams = 2;
    r.eval.s = eval;
    r.nspans.s = nspans;
    r.vspans.s = vspans;
    r.display = zq_display_pob2;
    return r;
}

zq_class_record polyline_class = make_polyline();
zq_class_record cone_class = [] {
    zq_class_record r = make_surface("TEST_CONE", cone_eval, cone_nspans, cone_vspans);
    r.onetwo = cone_onetwo;
    return r;
}();
zq_class_record ridge_class = make_surface("TEST_RIDGE", ridge_eval, ridge_nspans, ridge_vspans);
zq_class_record bare_class = [] {
    zq_class_record r{};
    r.name = "TEST_BARE";
    return r;
}();

void register_test_classes()
{
    zq_init();
    zq__register(zq__registry(), TEST_POLYLINE_ID, ZQ_POB1_ID, &polyline_class);
    zq__register(zq__registry(), TEST_CONE_ID, ZQ_POB2_ID, &cone_class);
    zq__register(zq__registry(), TEST_RIDGE_ID, ZQ_POB2_ID, &ridge_class);
    zq__register(zq__registry(), TEST_BARE_ID, ZQ_POB2_ID, &bare_class);
}

zq_ob* new_surface(int id, double slope)
{
    register_test_classes();
    test_surface* s = (test_surface*)zq_al_mem(sizeof(test_surface));
    // Both fields are set here because the block comes straight from the allocation hook.
    s->id = id;
    s->slope = slope;
    return (zq_ob*)s;
}

// --- one-span Bezier evaluation for splines ----------------------------

int bezier_eval(double t, zq_ob* obj, int, int n, double** values)
{
    zq_spline* bs = (zq_spline*)obj;
    int m = bs->m, dim = bs->dim;
    double t0 = *bs->node0->t, t1 = *bs->noden->t, s = (t - t0) / (t1 - t0);
    // Room for degree 7 and four coordinates per point. Pw is used as stored, with no division by
    // a weight.
    double P[8][4];
    zq_cnd* node = bs->node0;
    for (int i = 0; i <= m; ++i, node = node->next)
        zq_V_copy(node->Pw, P[i], dim);
    double factor = 1.0;
    for (int k = 0; k <= n; ++k) {
        int deg = m - k;
        if (values[k]) {
            if (deg < 0) {
                zq_V_zero(values[k], dim);
            } else {
                // The de Casteljau steps overwrite their points, so they run on a copy; P is still
                // needed for the differences.
                double Q[8][4];
                for (int i = 0; i <= deg; ++i)
                    zq_V_copy(P[i], Q[i], dim);
                for (int r = 1; r <= deg; ++r)
                    for (int i = 0; i <= deg - r; ++i)
                        zq_V_aApbB(1.0 - s, Q[i], s, Q[i + 1], Q[i], dim);
                zq_V_aA(factor, Q[0], values[k], dim);
            }
        }
        // Differences for the next derivative.
        for (int i = 0; i < deg; ++i)
            zq_V_AmB(P[i + 1], P[i], P[i], dim);
        // Builds m(m-1).../(t1-t0)^k. For m = 3 on [0, 2] the factors are 1, 1.5, 1.5, 0.75.
        factor *= deg / (t1 - t0);
    }
    return 0;
}

}  // namespace

// Grows over the whole run, so a test resets it or compares differences.
int test_cone_onetwo_calls;
// Read at each span query, so a change also reaches existing cones. It must be at least 1, since
// cone_vspans divides by it.
int test_cone_spans_u = 1;

test_polyline* test_polyline_new(const double P0[3], const double P1[3], const double P2[3])
{
    register_test_classes();
    test_polyline* p = as_poly(zq_create(TEST_POLYLINE_ID));
    zq_V_copy(P0, p->P[0], 3);
    zq_V_copy(P1, p->P[1], 3);
    zq_V_copy(P2, p->P[2], 3);
    return p;
}

zq_ob* test_cone_new()
{
    return new_surface(TEST_CONE_ID, 0.0);
}
zq_ob* test_ridge_new(double slope)
{
    return new_surface(TEST_RIDGE_ID, slope);
}

zq_ob test_bare_object()
{
    register_test_classes();
    return zq_ob{TEST_BARE_ID};
}

SplineEvalScope::SplineEvalScope()
{
    zq_init();
    zq_class_record* rec = zq_get_class_record(ZQ_SPLINE_ID);
    old_ = rec->eval.c;
    // The record is shared, so the change reaches every spline evaluated through it; nested scopes
    // must end in reverse order.
    rec->eval.c = bezier_eval;
}

SplineEvalScope::~SplineEvalScope()
{
    zq_get_class_record(ZQ_SPLINE_ID)->eval.c = old_;
}
