/*
 * Routes generic calls on an object to the routine in its class record. Each call first checks
 * that the class descends from the required level and, for curves and surfaces, that the parameter
 * count fits; then it checks that the routine exists, and many calls check their arguments too. On
 * top of that dispatch, trimming copies a curve and cuts the copy at most twice, and surface
 * display draws iso-curves span by span through the same public calls.
 */
#include "Components/ZQ/src/zq_pob.h"

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_object.h"

#include <cmath>

namespace {

// The record of obj when its class descends from level; NULL otherwise.
zq_class_record* at_level(zq_ob* obj, int level)
{
    // The level is checked before the record is fetched, so callers need only test the result for
    // NULL and then for the routine they want.
    if (!obj || !zq_child(obj->id, level))
        return NULL;
    return zq_get_class_record(obj->id);
}

zq_class_record* curve(zq_ob* obj)
{
    zq_class_record* rec = at_level(obj, ZQ_POB1_ID);
    // Entries such as eval, nspans and vspans have a curve side (.c) and a surface side (.s); one
    // parameter means the .c side is the one to call.
    return rec && rec->nparams == 1 ? rec : NULL;
}

zq_class_record* surface(zq_ob* obj)
{
    zq_class_record* rec = at_level(obj, ZQ_POB2_ID);
    return rec && rec->nparams == 2 ? rec : NULL;
}

}  // namespace

zq_mmbox* zq_box(zq_ob* obj)
{
    zq_class_record* rec = at_level(obj, ZQ_GOB_ID);
    return rec && rec->box ? rec->box(obj) : NULL;
}

int zq_boxdel(zq_ob* obj)
{
    zq_class_record* rec = at_level(obj, ZQ_GOB_ID);
    return rec && rec->boxdel ? rec->boxdel(obj) : -1;
}

int zq_box_get(zq_ob* obj, double* min, double* max)
{
    zq_class_record* rec = at_level(obj, ZQ_GOB_ID);
    return rec && rec->boxget ? rec->boxget(obj, min, max) : -1;
}

int zq_box_set(zq_ob* obj, double* min, double* max)
{
    zq_class_record* rec = at_level(obj, ZQ_GOB_ID);
    return rec && rec->boxset ? rec->boxset(obj, min, max) : -1;
}

int zq_dim(zq_ob* obj)
{
    zq_class_record* rec = at_level(obj, ZQ_GOB_ID);
    return rec && rec->dim ? rec->dim(obj) : -1;
}

int zq_mirror(zq_ob* obj, double* point, double* normal)
{
    zq_class_record* rec = at_level(obj, ZQ_GOB_ID);
    // zq_dim answers -1 for a class without a dim routine, so the bound turns that case away along
    // with dimensions too small for the operation.
    if (!rec || !rec->mirror || !point || !normal || zq_dim(obj) < 2)
        return -1;
    return rec->mirror(obj, point, normal);
}

int zq_scale(zq_ob* obj, double* centre, double factor)
{
    zq_class_record* rec = at_level(obj, ZQ_GOB_ID);
    if (!rec || !rec->scale || !centre || zq_dim(obj) < 1)
        return -1;
    return rec->scale(obj, centre, factor);
}

int zq_transform(zq_ob* obj, double** rows)
{
    zq_class_record* rec = at_level(obj, ZQ_GOB_ID);
    int dim = zq_dim(obj);
    if (!rec || !rec->transform || !rows || dim < 1)
        return -1;
    // All dim + 1 rows must be there, the projective one included: for dim 3 this checks rows[3]
    // down to rows[0].
    for (int i = dim; i >= 0; --i)
        if (!rows[i])
            return -1;
    return rec->transform(obj, rows);
}

int zq_translate(zq_ob* obj, double* vector)
{
    zq_class_record* rec = at_level(obj, ZQ_GOB_ID);
    if (!rec || !rec->translate || !vector || zq_dim(obj) < 1)
        return -1;
    return rec->translate(obj, vector);
}

int zq_close_point(zq_ob* obj, double* point, double* params)
{
    zq_class_record* rec = at_level(obj, ZQ_POB_ID);
    if (!rec || !rec->closept || !point || !params)
        return -1;
    return rec->closept(obj, point, params);
}

int zq_domain(zq_ob* obj, double* out)
{
    zq_class_record* rec = at_level(obj, ZQ_POB_ID);
    if (!rec || !rec->domain || !out)
        return -1;
    return rec->domain(obj, out);
}

int zq_domain_dim(zq_ob* obj)
{
    zq_class_record* rec = at_level(obj, ZQ_POB_ID);
    return rec && rec->nparams > 0 ? rec->nparams : -1;
}

int zq_point_on(zq_ob* obj, double* point, double distance, double* params)
{
    zq_class_record* rec = at_level(obj, ZQ_POB_ID);
    if (!rec || !rec->pointon || !point || !params)
        return -1;
    return rec->pointon(obj, point, distance, params);
}

int zq_eval1_n(double t, zq_ob* obj, int side, int n, double** values)
{
    if (n < 0 || !values || !obj)
        return -1;
    zq_class_record* rec = curve(obj);
    if (!rec || !rec->eval.c)
        return -1;
    // Trailing NULL outputs lower the order, so {point, NULL, d2, NULL} with n 3 is evaluated with
    // n 2. The gap at index 1 stays, and the class routine receives that NULL.
    while (n > 0 && !values[n])
        --n;
    if (!values[n])
        return 0;
    return rec->eval.c(t, obj, side, n, values);
}

namespace {

int eval_point(double t, zq_ob* obj, int side, double* point)
{
    // No output wanted counts as success before the object is looked at, so this gives 0 even for
    // a NULL object.
    if (!point)
        return 0;
    double* values[1] = {point};
    return zq_eval1_n(t, obj, side, 0, values);
}

int eval_first(double t, zq_ob* obj, int side, double* point, double* d1)
{
    if (!point && !d1)
        return 0;
    double* values[2] = {point, d1};
    // Without d1 only the point is asked for; with d1 alone, values[0] goes on as NULL.
    return zq_eval1_n(t, obj, side, d1 ? 1 : 0, values);
}

}  // namespace

int zq_eval1_0(double t, zq_ob* obj, double* point)
{
    return eval_point(t, obj, 1, point);
}
int zq_eval1_1(double t, zq_ob* obj, double* point, double* d1)
{
    return eval_first(t, obj, 1, point, d1);
}
int zq_evalb1_0(double t, zq_ob* obj, double* point)
{
    return eval_point(t, obj, -1, point);
}
int zq_evalb1_1(double t, zq_ob* obj, double* point, double* d1)
{
    return eval_first(t, obj, -1, point, d1);
}

int zq_span_count(zq_ob* obj)
{
    zq_class_record* rec = curve(obj);
    return rec && rec->nspans.c ? rec->nspans.c(obj) : -1;
}

int zq_span_vector(zq_ob* obj, double* breaks)
{
    zq_class_record* rec = curve(obj);
    if (!rec || !rec->vspans.c || !breaks)
        return -1;
    return rec->vspans.c(obj, breaks);
}

namespace {

// Divides piece at t when t lies clearly inside its domain and answers the
// front piece (ending at t). *whole: 0 divided, 1 the piece stays whole
// (t at or past its end), -1 not a curve or no domain, -2 t at or before
// its start.
zq_ob* divide_inside(zq_ob* piece, double t, int* whole)
{
    *whole = 1;
    zq_class_record* rec = curve(piece);
    double d[2];
    if (!rec || zq_domain(piece, d) != 0) {
        *whole = -1;
        return NULL;
    }
    // The margin scales with the domain's length, so a cut within it of either end counts as being
    // at that end and no sliver is made.
    double e = std::fabs(ZQ_tol_knot * (d[1] - d[0]));
    if (t <= d[0] + e) {
        *whole = -2;  // at or before the start
        return NULL;
    }
    // A class without a divide routine is also reported as whole.
    if (t >= d[1] - e || !rec->divide)
        return NULL;
    *whole = 0;
    // The class hands back the part before t, and piece itself keeps the part after it; zq_trim1
    // relies on this.
    return rec->divide(piece, t);
}

}  // namespace

zq_ob* zq_trim1(zq_ob* obj, double t0, double t1)
{
    double d[2];
    if (!curve(obj) || zq_domain(obj, d) != 0)
        return NULL;
    double a = d[0], b = d[1];
    double tol = std::fabs(ZQ_tol_knot * (b - a));
    // Also rejects a reversed pair, where t1 - t0 is negative.
    if (t1 - t0 <= tol)
        return NULL;
    // The cuts change the object they work on, so they are made on a copy and the caller's curve
    // stays whole.
    zq_ob* piece = zq_copy(obj);
    if (!piece)
        return NULL;
    int whole;
    // For a domain [0, 1] trimmed to [0.25, 0.75], this cut drops [0, 0.25] and leaves piece as
    // [0.25, 1]; the next one returns the front [0.25, 0.75] and deletes the rest. A bound at or
    // beyond an end of the domain needs no cut.
    if (a + tol < t0 && t0 < b - tol) {
        zq_ob* front = divide_inside(piece, t0, &whole);
        if (whole == 0 && !front) {
            zq_delete(&piece);  // a failed cut must not pass for the trimmed piece
            return NULL;
        }
        zq_delete(&front);
    }
    if (a + tol < t1 && t1 < b - tol) {
        zq_ob* front = divide_inside(piece, t1, &whole);
        // After a cut the wanted part is front, so the remainder goes; a failed cut returns NULL
        // the same way. Only when piece stayed whole is it the answer itself.
        if (whole != 1) {
            zq_delete(&piece);
            return front;
        }
    }
    return piece;
}

int zq_eval2_n(double u, double v, zq_ob* obj, int quadrant, int n, double** values)
{
    if (n < 0 || !values || !obj)
        return -1;
    zq_class_record* rec = surface(obj);
    if (!rec || !rec->eval.s)
        return -1;
    // Unlike zq_eval1_n, the order is not lowered for NULL outputs here.
    return rec->eval.s(u, v, obj, quadrant, n, values);
}

int zq_eval2_0(double u, double v, zq_ob* obj, double* point)
{
    double* values[1] = {point};
    return zq_eval2_n(u, v, obj, 1, 0, values);
}

int zq_span2_count(zq_ob* obj, int* nu, int* nv)
{
    zq_class_record* rec = surface(obj);
    return rec && rec->nspans.s ? rec->nspans.s(obj, nu, nv) : -1;
}

int zq_span2_vector(zq_ob* obj, double* ubreaks, double* vbreaks)
{
    zq_class_record* rec = surface(obj);
    return rec && rec->vspans.s ? rec->vspans.s(obj, ubreaks, vbreaks) : -1;
}

zq_ob* zq_onetwo(zq_ob* obj, double t, int direction)
{
    zq_class_record* rec = surface(obj);
    double d[4];
    if ((direction != 1 && direction != 2) || !rec || !rec->onetwo || zq_domain(obj, d) != 0)
        return NULL;
    // A surface domain is stored u0, v0, u1, v1, so the bounds of one direction are two places
    // apart: {0, 0, 2, 5} gives 0 to 2 for direction 1 and 0 to 5 for direction 2.
    double lo = direction == 1 ? d[0] : d[1];
    double hi = direction == 1 ? d[2] : d[3];
    double e = ZQ_tol_knot * (hi - lo);
    if (t < lo - e || t > hi + e)
        return NULL;
    return rec->onetwo(obj, t, direction);
}

namespace {

// Draws the iso-curves of one direction; -1 when any could not be drawn.
int display_direction(zq_ob* obj, int direction, int count)
{
    enum { LOCAL_SPANS = 127 };
    double local[LOCAL_SPANS + 1];
    // There is one more break than spans, so the local array serves up to 127 spans and larger
    // counts go to the memory hook.
    double* breaks = count <= LOCAL_SPANS ? local : zq_al_dbl(count + 1);
    if (!breaks)
        return -1;
    int got = direction == 1 ? zq_span2_vector(obj, breaks, NULL) : zq_span2_vector(obj, NULL, breaks);
    // A failed break query skips the loop but still reaches the release of the buffer below.
    int result = got < 0 ? -1 : 0;
    int density = zq_display_density_get();
    for (int i = 0; got >= 0 && i < count; ++i) {
        for (int j = 0; j <= density; ++j) {
            if (i == 0 && j == 0)
                continue;  // the start of the domain
            // Each span gives density + 1 curves starting at its own first break. With density 0
            // and breaks 0, 1, 2, 3, curves are drawn at 1 and 2; the end of the domain is not
            // reached.
            double t = breaks[i] + j * (breaks[i + 1] - breaks[i]) / (density + 1);
            zq_ob* iso = zq_onetwo(obj, t, direction);
            if (zq_display(iso) != 0)
                result = -1;
            // The iso-curve is a new object owned here, so it is deleted after each drawing.
            zq_delete(&iso);
        }
    }
    if (breaks != local)
        zq_dal_dbl(&breaks, count + 1);
    return result;
}

}  // namespace

int zq_display_pob2(zq_ob* obj)
{
    int n[2];
    if (zq_span2_count(obj, &n[0], &n[1]) < 0)
        return -1;
    int result = 0;
    for (int direction = 1; direction <= 2; ++direction) {
        // A direction without spans ends the whole drawing, while one that failed to draw does not
        // stop the next.
        if (n[direction - 1] < 1)
            return result;
        if (display_direction(obj, direction, n[direction - 1]) != 0)
            result = -1;
    }
    return result;
}

int zq_display_density_get()
{
    // Number of extra iso-curves inside each span; display_direction divides by this plus one.
    return 0;
}
