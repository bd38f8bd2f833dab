/*
 * Builds, combines, measures, transforms and stores min-max boxes held as two separately allocated
 * corner arrays. The record does not keep its dimension, so a caller must pass the same dim that
 * built the box, or array lengths and freed sizes disagree. A min above its max marks an empty
 * box, but the joins compare coordinates without testing for that mark; an accumulation therefore
 * starts from a NULL box, not an empty one. In a stream the dimension comes first, and the two
 * readers differ in how they treat it.
 */
#include "Components/ZQ/src/zq_box.h"

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"

#include <utility>

zq_mmbox* zq_bld_mmbox(int dim)
{
    if (dim < 1)
        return NULL;
    zq_mmbox* box = (zq_mmbox*)zq_al_mem(sizeof(zq_mmbox));
    if (!box)
        return NULL;
    // Both pointers are assigned before either is tested, so the cleanup below finds an array or
    // NULL in each, not an unset value.
    box->min = zq_al_dbl(dim);
    box->max = zq_al_dbl(dim);
    if (!box->min || !box->max) {
        zq_db_mmbox(&box, dim);
        return NULL;
    }
    for (int i = 0; i < dim; ++i) {
        box->min[i] = 1.0;
        box->max[i] = -1.0;
    }
    return box;
}

void zq_db_mmbox(zq_mmbox** box, int dim)
{
    if (!box || !*box)
        return;
    // The arrays are reached through the record, so they go first; dim must be the building
    // dimension because it gives the size released.
    zq_dal_dbl(&(*box)->min, dim);
    zq_dal_dbl(&(*box)->max, dim);
    zq_dal(box, sizeof(zq_mmbox));
}

void zq_box_copy(const zq_mmbox* src, zq_mmbox* dst, int dim)
{
    if (!src || !dst || dim <= 0)
        return;
    for (int i = 0; i < dim; ++i) {
        dst->min[i] = src->min[i];
        dst->max[i] = src->max[i];
    }
}

void zq_box_box_join(const zq_mmbox* A, const zq_mmbox* B, zq_mmbox* C, int dim)
{
    if (!C || (!A && !B))
        return;
    if (!A || !B) {
        zq_box_copy(A ? A : B, C, dim);
        return;
    }
    // Each coordinate is read before it is written, so C may be A or B itself. Joining [0, 2] with
    // [1, 5] gives [0, 5].
    for (int i = 0; i < dim; ++i) {
        C->min[i] = A->min[i] < B->min[i] ? A->min[i] : B->min[i];
        C->max[i] = A->max[i] > B->max[i] ? A->max[i] : B->max[i];
    }
}

namespace {

inline void grow(const zq_mmbox* A, const double* P, zq_mmbox* C, int i)
{
    C->min[i] = P[i] < A->min[i] ? P[i] : A->min[i];
    C->max[i] = P[i] > A->max[i] ? P[i] : A->max[i];
}

}  // namespace

void zq_box_V_join(const zq_mmbox* A, const double* P, zq_mmbox* C, int dim)
{
    if (!C || (!A && !P))
        return;
    if (!P) {
        zq_box_copy(A, C, dim);
        return;
    }
    if (!A) {
        // With nothing to grow, both corners become P: a box of zero width, which still counts as
        // valid because max is not below min.
        for (int i = 0; i < dim; ++i)
            C->min[i] = C->max[i] = P[i];
        return;
    }
    if (dim == 3) {
        grow(A, P, C, 0), grow(A, P, C, 1), grow(A, P, C, 2);
    } else if (dim == 2) {
        grow(A, P, C, 0), grow(A, P, C, 1);
    } else {
        for (int i = 0; i < dim; ++i)
            grow(A, P, C, i);
    }
}

double zq_box_Vld2(const zq_mmbox* box, const double* P, int dim)
{
    double s = 0.0;
    for (int i = 0; i < dim; ++i) {
        // Only the overshoot past the nearer face counts. For the box [0, 2] x [0, 2] and P = (5,
        // -1) the terms are 3 and 1, so the result is 10.
        double d = P[i] < box->min[i] ? box->min[i] - P[i] : P[i] > box->max[i] ? P[i] - box->max[i] : 0.0;
        s += d * d;
    }
    return s;
}

int zq_box_pt_eps2(const zq_mmbox* box, const double* P, double eps2, int dim)
{
    double s = 0.0;
    for (int i = 0; i < dim; ++i) {
        double d = P[i] < box->min[i] ? box->min[i] - P[i] : P[i] > box->max[i] ? P[i] - box->max[i] : 0.0;
        s += d * d;
        // The sum can only grow, so the first excess settles the answer. A distance exactly at the
        // limit passes: with eps2 = 10 a squared distance of 10 answers 1, with eps2 = 9 it
        // answers 0.
        if (s > eps2)
            return 0;
    }
    return 1;
}

int zq_tr_box_trn(zq_mmbox* box, const double* V, int dim)
{
    if (!box || !V || dim <= 0 || !box->min || !box->max)
        return -1;
    for (int i = 0; i < dim; ++i) {
        box->min[i] += V[i];
        box->max[i] += V[i];
    }
    return 0;
}

int zq_tr_box_scl(zq_mmbox* box, const double* C, double s, int dim)
{
    if (!box || !C || dim <= 0 || !box->min || !box->max)
        return -1;
    for (int i = 0; i < dim; ++i) {
        // C is the fixed point of the scaling. With C = 0 and s = -1, [1, 3] first becomes min -1,
        // max -3, and the swap below restores the order as [-3, -1].
        box->min[i] = s * box->min[i] + (1.0 - s) * C[i];
        box->max[i] = s * box->max[i] + (1.0 - s) * C[i];
        // A negative factor turns the box over: its corners trade places.
        if (s < 0.0)
            std::swap(box->min[i], box->max[i]);
    }
    return 0;
}

int zq_box_check(const zq_mmbox* box, int dim)
{
    if (!box)
        return 0;
    if (dim < 0)
        return 1;
    // A box of dimension 0 may exist as a bare record, but must own no arrays.
    if (dim == 0)
        return box->min ? 2 : box->max ? 3 : 0;
    if (!box->min)
        return 4;
    if (!box->max)
        return 5;
    // Equal corners pass, so a single point is a proper box.
    for (int i = dim - 1; i >= 0; --i)
        if (box->max[i] < box->min[i])
            return 6;
    return 0;
}

int zq_box_size(const zq_mmbox* box, int dim)
{
    if (!box)
        return 0;
    int size = sizeof(zq_mmbox);
    // Only arrays that exist are counted, so a partly built box can be measured too.
    if (dim > 0 && box->min)
        size += dim * (int)sizeof(double);
    if (dim > 0 && box->max)
        size += dim * (int)sizeof(double);
    return size;
}

int zq_q_box_valid(const zq_mmbox* box)
{
    // Coordinate 0 alone decides, because zq_box_cache_del marks a box stale by turning over just
    // that coordinate.
    return box && box->min && box->max && !(box->max[0] < box->min[0]) ? 1 : 0;
}

namespace {

void print_row(const double* row, int dim)
{
    if (!row) {
        zq_prf(" is NULL");
        return;
    }
    for (int i = 0; i < dim; ++i)
        zq_prf(" %10g", row[i]);
}

}  // namespace

int zq_box_print(const zq_mmbox* box, int dim)
{
    if (!box) {
        zq_prf("bounding box is NULL\n");
        return 0;
    }
    zq_prf("bounding box min");
    print_row(box->min, dim);
    zq_prf("\n");
    zq_prf("             max");
    print_row(box->max, dim);
    zq_prf("\n");
    return 0;
}

int zq_box_write(const zq_mmbox* box, int dim, FILE* file)
{
    if (!file)
        return -1;
    // A box lacking either array is written as absent, so the header never promises corners that
    // do not follow.
    bool present = box && box->min && box->max && dim > 0;
    int header = present ? dim : 0;
    if (zq_fwrite_ints(&header, 1, file) != 1)
        return -1;
    if (!present)
        return 0;
    if (zq_fwrite_doubles(box->min, dim, file) != dim)
        return -1;
    if (zq_fwrite_doubles(box->max, dim, file) != dim)
        return -1;
    return 0;
}

namespace {

// Reads first and allocates the record last, so that a dimension larger
// than the stream allocates nothing big.
zq_mmbox* read_corners(FILE* file, int dim)
{
    double* min = zq_fread_dbl_array(file, dim);
    double* max = min ? zq_fread_dbl_array(file, dim) : NULL;
    // Each step runs only if the one before succeeded, so the single test of box covers a failure
    // at any of them.
    zq_mmbox* box = max ? (zq_mmbox*)zq_al_mem(sizeof(zq_mmbox)) : NULL;
    if (!box) {
        zq_dal_dbl(&min, dim);
        zq_dal_dbl(&max, dim);
        return NULL;
    }
    // The record takes over the arrays just read; zq_db_mmbox releases them later.
    box->min = min;
    box->max = max;
    return box;
}

}  // namespace

int zq_box_read_dim(FILE* file, int dim, zq_mmbox** box)
{
    *box = NULL;
    int stored;
    if (!file || zq_fread_int(file, &stored) != 0 || stored < 0)
        return -1;
    // Absent is a success with *box left NULL, so callers must test the pointer as well as the
    // return value.
    if (stored == 0)
        return 0;
    if (stored != dim)
        return -1;
    *box = read_corners(file, stored);
    return *box ? 0 : -1;
}

zq_mmbox* zq_box_read(FILE* file)
{
    int dim;
    if (!file || zq_fread_int(file, &dim) != 0 || dim <= 0)
        return NULL;
    // The dimension found in the stream is not handed back, so the caller has to know it from
    // elsewhere to use or free the box.
    return read_corners(file, dim);
}

void zq_box_widen(zq_mmbox* box, double by, int dim)
{
    for (int j = 0; j < dim; ++j) {
        // A negative amount shrinks the box and can turn it over: [0, 2] widened by -1.5 becomes
        // [1.5, 0.5].
        box->min[j] -= by;
        box->max[j] += by;
    }
}

bool zq_box_beyond(const zq_mmbox* box, const int* lowf, const int* highf, const double* low, const double* high,
                   int dim)
{
    for (int j = 0; j < dim; ++j) {
        // Touching a limit is not passing it. A limit value is read only where its flag is set, so
        // low may be NULL when lowf is.
        if (lowf && lowf[j] && box->min[j] < low[j])
            return true;
        if (highf && highf[j] && box->max[j] > high[j])
            return true;
    }
    return false;
}
