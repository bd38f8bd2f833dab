/*
 * Stores a triangular Bezier patch as an object of its library and evaluates it, cuts iso-lines
 * from it and converts homogeneous derivatives to Euclidean ones. Generic object calls enter
 * through the class record at the end of the namespace. From there eval runs evaluate_triangle_2
 * and, for a rational patch, passes the result on to zq_conv_2par_rat_der, while onetwo and
 * display go to zq_bs_tri. Both routes alter only a work copy of the net, so the patch keeps its
 * control points. The bounding box is a cache: boxget fills it on demand, while boxdel and read
 * mark it empty.
 */
#include "Components/ZQ/src/zq_o_tribez.h"

#include <cmath>
#include <initializer_list>

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_unit_triangle.h"
#include "Components/ZQ/src/zq_unmovable.h"
#include "Components/ZQ/src/zq_vec.h"

namespace {

enum {
    // Enough for degree 6 with 4 doubles a point: 7 * 8 / 2 = 28 points, 28 * 4 = 112 doubles.
    AUTO_NET = 112,  // doubles of a net kept on the stack
    MAX_WIDTH = 16,  // doubles a point: dimension 15 and the weight
};

zq_tribez* as_tribez(zq_ob* obj)
{
    return (zq_tribez*)obj;
}

using zq_unit_triangle::active;
using zq_unit_triangle::domain;
using zq_unit_triangle::nspans;
using zq_unit_triangle::vspans;

// The patch is not moved by these.
using zq_unmoved::mirror;
using zq_unmoved::scale;
using zq_unmoved::transform;
using zq_unmoved::translate;

// Doubles from one control point to the next: a rational patch of dimension 3 has 4, the weight
// last.
int width(const zq_tribez* b)
{
    return (int)b->dim + (int)b->rat;
}

// Row k holds k + 1 points, so degree 3 gives 1 + 2 + 3 + 4 = 4 * 5 / 2 = 10.
int point_count(int degree)
{
    return (degree + 1) * (degree + 2) / 2;
}

// Point number of b(i, j, l): row k = j + l, position l.
int at(int j, int l)
{
    // The k(k + 1)/2 points of the rows above come first: at(1, 1) lies in row 2, after 3 points,
    // at position 1, so it is point 4.
    int k = j + l;
    return k * (k + 1) / 2 + l;
}

// A net's work copy: on the stack when small, else from the memory hook.
class work_net {
public:
    // The hook may fail, so a user must test get() for NULL before writing. data_ can point into
    // the object itself, so a work_net is used in place and not copied.
    explicit work_net(int n) : data_(n <= AUTO_NET ? stack_ : zq_al_dbl(n)), n_(n) {}
    ~work_net()
    {
        // Only memory from the hook goes back, with the same count it was asked for.
        if (data_ != stack_)
            zq_dal_dbl(&data_, n_);
    }
    double* get() { return data_; }

private:
    double stack_[AUTO_NET];
    double* data_;
    int n_;
};

// Entry 0 gives the number of messages; after it the index is the code that check returns. The
// compare table below is laid out the same way.
const char* const check_messages[] = {
    "0: 1 (number of valid ZQ_TRIBEZIER zq_check() messages)",
    "1: The ZQ_TRIBEZIER class record has been corrupted.",
};
const char* const compare_messages[] = {
    "0: 5 (number of valid ZQ_TRIBEZIER zq_compare() messages)",
    "1: Different ->degree values",
    "2: Different ->dim values",
    "3: Different ->rat values",
    "4: Different ->type values",
    "5: Different control point values",
};
const zq_messages messages = {check_messages, compare_messages};

// Looks at the class record alone and not at the patch, so a patch without a net passes too.
int check(zq_ob*)
{
    return zq_check_class_rec(ZQ_TRIBEZIER_ID, ZQ_POB2_ID, "ZQ_TRIBEZIER", sizeof(zq_tribez)) ? 1 : 0;
}

int check_debug(zq_ob* obj, int indent)
{
    if (check(obj) == 0)
        return 0;
    zq_print_message(obj, 1, indent);
    return 100;
}

// Returns the index of the first difference in compare_messages. The field tests must precede the
// point loop, which steps through both nets with the size and width of the first.
int compare(zq_ob* a, zq_ob* b)
{
    zq_tribez *p = as_tribez(a), *q = as_tribez(b);
    if (p->degree != q->degree)
        return 1;
    if (p->dim != q->dim)
        return 2;
    if (p->rat != q->rat)
        return 3;
    if (p->type != q->type)
        return 4;
    // Without both nets there is nothing to walk: two missing nets are equal, one missing net
    // counts as different points.
    if (!p->P || !q->P)
        return p->P == q->P ? 0 : 5;
    int m = width(p);
    for (int i = 0; i < point_count(p->degree); ++i)
        if (!zq_q_V_equal(p->P + i * m, q->P + i * m, m))
            return 5;
    return 0;
}

// Inverting the first coordinate is enough, since boxget tests only that one to tell an empty box.
void empty_box(zq_tribez* b)
{
    b->box[0][0] = 1.0;
    b->box[1][0] = -1.0;
}

// A new record has degree 0, dimension 0 and no net, so its net size comes out as 0 and del can
// work on it as it stands.
zq_ob* create()
{
    zq_tribez* b = (zq_tribez*)zq_al_mem(sizeof(zq_tribez));
    if (!b)
        return NULL;
    *b = zq_tribez{};
    b->id = ZQ_TRIBEZIER_ID;
    b->box[0][0] = b->box[0][1] = 1.0;
    b->box[1][0] = b->box[1][1] = b->box[1][2] = -1.0;
    return (zq_ob*)b;
}

// The cached box is copied in whatever state it is, filled or empty; it fits the copy because the
// net is the same.
zq_ob* copy(zq_ob* obj)
{
    zq_tribez* src = as_tribez(obj);
    zq_tribez* b = (zq_tribez*)create();
    if (!b)
        return NULL;
    b->degree = src->degree;
    b->dim = src->dim;
    b->rat = src->rat;
    b->type = src->type;
    for (int c = 0; c < 2; ++c)
        zq_V_copy(src->box[c], b->box[c], 3);
    if (src->P) {
        int n = zq_tribez_net_size(src->degree, width(src));
        if (!(b->P = zq_al_dbl(n))) {
            // The new record has no net yet, so giving back the record alone undoes the copy.
            zq_dal(&b, sizeof(zq_tribez));
            return NULL;
        }
        zq_V_copy(src->P, b->P, n);
    }
    return (zq_ob*)b;
}

int del(zq_ob** var)
{
    zq_tribez* b = as_tribez(*var);
    // The net goes first, because its size is worked out from fields of the record released next.
    zq_dal_dbl(&b->P, zq_tribez_net_size(b->degree, width(b)));
    zq_dal(var, sizeof(zq_tribez));
    return 0;
}

// Level 0 prints nothing, level 1 the fields, and higher levels add the control points, one row of
// the triangle per line.
int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_tribez* b = as_tribez(obj);
    zq_prf("triangle pointer: %p\n", (void*)b);
    zq_prf("->dim             %d\n", (int)b->dim);
    zq_prf("->type            %d\n", (int)b->type);
    zq_prf("->degree          %d\n", (int)b->degree);
    zq_prf("->rat             %d%s", (int)b->rat, b->rat ? "  (homogeneous rational)\n" : "  (not rational)\n");
    zq_prf("->P              %p\n", (void*)b->P);
    if (level == 1 || !b->P)
        return 0;
    int m = width(b);
    for (int k = 0; k <= (int)b->degree; ++k) {
        for (int l = 0; l <= k; ++l) {
            const double* X = b->P + at(k - l, l) * m;
            zq_prf("[");
            for (int x = 0; x < m; ++x)
                zq_prf(" %g", X[x]);
            zq_prf(" ]");
        }
        zq_prf("\n");
    }
    return 0;
}

// The stored sizes are checked against the record's fields before anything
// is allocated; the net grows only as its doubles arrive.
int read(FILE* file, zq_ob* obj)
{
    zq_tribez* b = as_tribez(obj);
    int f[4];
    if (zq_fread_ints(f, 4, file) != 4)
        return -1;
    int dim = f[0], degree = f[1], rat = f[2], type = f[3];
    // Besides refusing nonsense these bounds keep the values within the bit fields: dim has 4 bits
    // and degree and type 8, so a degree of 256 would be stored as 0.
    if (dim < 1 || dim > 15 || degree < 1 || degree > 255 || rat < 0 || rat > 1 || type < 0 || type > 255)
        return -1;
    // The net is read in full before the record is touched, so a short stream leaves the patch as
    // it was.
    double* P = zq_fread_dbl_array(file, zq_tribez_net_size(degree, dim + rat));
    if (!P)
        return -1;
    // The old net's size depends on the old degree, dim and rat, so it must be released before
    // they are overwritten.
    zq_dal_dbl(&b->P, zq_tribez_net_size(b->degree, width(b)));
    b->dim = dim;
    b->degree = degree;
    b->rat = rat;
    b->type = type;
    b->P = P;
    empty_box(b);
    return 0;
}

// Writes the fields in the order read takes them, then the net. A patch with no dimension, degree
// or net is refused before anything reaches the stream, since read would not accept it.
int write(zq_ob* obj, FILE* file)
{
    zq_tribez* b = as_tribez(obj);
    if (b->dim == 0 || b->degree == 0 || !b->P)
        return -1;
    int f[4] = {(int)b->dim, (int)b->degree, (int)b->rat, (int)b->type};
    int n = zq_tribez_net_size(b->degree, width(b));
    if (zq_fwrite_ints(f, 4, file) != 4 || zq_fwrite_doubles(b->P, n, file) != n)
        return -1;
    return 0;
}

zq_ob* no_object(zq_ob*)
{
    return NULL;
}

zq_ob* index(zq_ob*, int)
{
    return NULL;
}

int count(zq_ob*)
{
    return 0;
}

int memsize(zq_ob* obj)
{
    zq_tribez* b = as_tribez(obj);
    int n = b->P ? zq_tribez_net_size(b->degree, width(b)) : 0;
    // Each double of the net is counted as 8 bytes.
    return (int)sizeof(zq_tribez) + 8 * n;
}

int display(zq_ob* obj)
{
    zq_tribez* b = as_tribez(obj);
    static const int directions[3] = {2, 1, 0};
    zq_spline* bs = NULL;
    int result = 0;
    int density = zq_display_density_get();
    double step = 1.0 / (density + 1);
    double t = 0.0;
    for (int i = 0; i <= density; ++i, t += step)
        for (int d : directions)
            if (!zq_bs_tri(b, t, d, &bs) || zq_display((zq_ob*)bs) != 0)
                result = -1;
    zq_Bez_ret(&bs);
    return result;
}

zq_mmbox* box(zq_ob*)
{
    return NULL;
}

int boxdel(zq_ob* obj)
{
    empty_box(as_tribez(obj));
    return 0;
}

// The box has room for three coordinates, so those of a higher dimension are left out of it.
int box_dim(const zq_tribez* b)
{
    return b->dim < 3 ? (int)b->dim : 3;
}

// Control points are homogeneous: the box holds their Euclidean positions.
void compute_box(zq_tribez* b)
{
    int m = width(b), d = box_dim(b);
    for (int i = 0; i < point_count(b->degree); ++i) {
        const double* X = b->P + i * m;
        // A zero weight has no Euclidean position; such a point enters the box with its
        // coordinates undivided. With weight 2, the stored (4, 2, 2) of a planar patch counts as
        // (2, 1).
        double w = b->rat && X[b->dim] != 0.0 ? X[b->dim] : 1.0;
        for (int x = 0; x < d; ++x) {
            double c = X[x] / w;
            // The first point sets both bounds, so the inverted values of an empty box never take
            // part in the comparisons.
            if (i == 0 || c < b->box[0][x])
                b->box[0][x] = c;
            if (i == 0 || c > b->box[1][x])
                b->box[1][x] = c;
        }
    }
}

// Computes the box only when it is marked empty, so code that changes control points must call
// boxdel first or the old box is returned. Fails for an empty box when there is no net to compute
// it from.
int boxget(zq_ob* obj, double* min, double* max)
{
    zq_tribez* b = as_tribez(obj);
    if (b->box[0][0] > b->box[1][0]) {
        if (!b->P || b->dim == 0)
            return -1;
        compute_box(b);
    }
    if (min)
        zq_V_copy(b->box[0], min, box_dim(b));
    if (max)
        zq_V_copy(b->box[1], max, box_dim(b));
    return 0;
}

// Overwrites the cache without looking at the net. Either side may be NULL and then keeps its
// value.
int boxset(zq_ob* obj, double* min, double* max)
{
    zq_tribez* b = as_tribez(obj);
    if (min)
        zq_V_copy(min, b->box[0], box_dim(b));
    if (max)
        zq_V_copy(max, b->box[1], box_dim(b));
    return 0;
}

int dim(zq_ob* obj)
{
    return as_tribez(obj)->dim;
}

int closept(zq_ob*, double*, double*)
{
    return -1;
}

int pointon(zq_ob*, double*, double, double*)
{
    return -1;
}

// Gives derivatives up to total order n, at most 2, in the order point, u, v, uu, uv, vv. A
// polynomial patch returns 0 on success; a rational one returns 2, or 1 at a zero weight, so
// callers should test for a negative result.
int eval(double u, double v, zq_ob* obj, int, int n, double** P)
{
    zq_tribez* b = as_tribez(obj);
    if (n > 2 || !b->P)
        return -1;
    int m = width(b);
    // Room for six outputs of the widest point, 15 coordinates and a weight.
    double work[6 * MAX_WIDTH];
    double* out[6];
    // Order 0 needs 1 output, order 1 needs 3 and order 2 needs 6.
    int wanted = (n + 1) * (n + 2) / 2;
    // evaluate_triangle_2 needs six real arrays. Polynomial results go straight to the caller's
    // where given and the rest to work; rational ones all go to work, as they carry a weight the
    // caller has no room for. P is not read beyond the wanted entries.
    for (int i = 0; i < 6; ++i)
        out[i] = !b->rat && i < wanted && P[i] ? P[i] : work + i * m;
    if (evaluate_triangle_2(b->degree, b->P, m, out[0], out[1], out[2], out[3], out[4], out[5], 1.0 - u - v, u, v) != 0)
        return -1;
    if (!b->rat)
        return 0;
    // Entries past wanted stay NULL, which makes the conversion skip those derivatives.
    double* Q[6] = {};
    for (int i = 0; i < wanted; ++i)
        Q[i] = P[i];
    int r = zq_conv_2par_rat_der(b->dim, out[0], out[1], out[2], out[3], out[4], out[5], Q[0], Q[1], Q[2], Q[3], Q[4],
                                 Q[5]);
    // At a zero weight the conversion gives first derivatives at most and returns 1, so a request
    // for second derivatives fails here.
    return r < n ? -1 : r;
}

zq_ob* onetwo(zq_ob* obj, double t, int direction)
{
    return (zq_ob*)zq_bs_tri(as_tribez(obj), t, direction, NULL);
}

// Filled once at static initialisation; members not assigned here stay zero from r{}.
zq_class_record tribez_class = [] {
    zq_class_record r{};
    r.parent = ZQ_POB2_ID;
    r.name = "ZQ_TRIBEZIER";
    r.size = sizeof(zq_tribez);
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
    r.next = no_object;
    r.prev = no_object;
    r.owner = no_object;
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
    r.closept = closept;
    r.domain = domain;
    r.nparams = 2;
    r.pointon = pointon;
    r.active.s = active;
    r.eval.s = eval;
    r.nspans.s = nspans;
    r.vspans.s = vspans;
    r.onetwo = onetwo;
    return r;
}();

// One barycentric reduction level: the net of degree k + 1 in N becomes
// the net of degree k at the weights (w, u, v), in place.
void reduce(double* N, int m, int k, double w, double u, double v)
{
    // Each point is mixed from itself and its two neighbours in the next row. Rows go upward, so
    // row r + 1 still holds the old level when row r is replaced. At k = 0 this leaves w * b0 + u
    // * b1 + v * b2 in point 0.
    for (int r = 0; r <= k; ++r)
        for (int j = 0; j <= r; ++j) {
            double* X = N + (r * (r + 1) / 2 + j) * m;
            const double* Y = N + ((r + 1) * (r + 2) / 2 + j) * m;
            for (int x = 0; x < m; ++x)
                X[x] = w * X[x] + u * Y[x] + v * Y[x + m];
        }
}

// Replaces, in the net of degree n, every argument at the corner `from` by
// the point (1 - t) V_from + t V_to: along each line of the net from the
// corner `from` towards `to`, the curve's piece from t to 1.
void pull_corner(double* N, int m, int n, int from, int to, double t)
{
    // Corners 0, 1 and 2 stand for w, u and v; their numbers add up to 3, which gives the third
    // corner.
    int other = 3 - from - to;
    for (int z = 0; z <= n; ++z) {
        int len = n - z;
        // Point r of the line has len - r arguments at `from` and r at `to`.
        auto point = [&](int r) {
            int a[3];
            a[from] = len - r;
            a[to] = r;
            a[other] = z;
            return N + at(a[1], a[2]) * m;
        };
        // De Casteljau's scheme in place: rising r reads point r + 1 before this level changes it,
        // and each level leaves one more point at the far end finished. With t = 0.5 the values 0,
        // 0, 4 become 0, 2, 4 and then 1, 2, 4, the second half of the curve 4t^2.
        for (int level = 1; level <= len; ++level)
            for (int r = 0; r <= len - level; ++r) {
                double* X = point(r);
                const double* Y = point(r + 1);
                for (int x = 0; x < m; ++x)
                    X[x] = (1.0 - t) * X[x] + t * Y[x];
            }
    }
}

}  // namespace

int zq_tribez_net_size(int degree, int m)
{
    return point_count(degree) * m;
}

int evaluate_triangle_2(int degree, const double* P, int m, double* point, double* du, double* dv, double* duu,
                        double* duv, double* dvv, double w, double u, double v)
{
    int n = degree;
    work_net net(zq_tribez_net_size(n, m));
    double* N = net.get();
    if (!N)
        return -1;
    zq_V_copy(P, N, zq_tribez_net_size(n, m));
    // Clearing first gives the zero derivatives above the degree: a net of degree 1 never passes
    // through k = 2, so its second derivatives stay as set here.
    for (double* D : {du, dv, duu, duv, dvv})
        zq_V_zero(D, m);
    // The derivatives are the differences of the nets of degree 2 and 1
    // met on the way down, scaled to partial derivatives in u and v.
    for (int k = n; k >= 0; --k) {
        if (k == 2) {
            // The six points left are the patch's second-order net, in the order ww, wu, wv, uu,
            // uv, vv. Raising u lowers w, so each derivative is a second difference against A,
            // times n(n - 1); for degree 3 the factor is 6.
            double s = (double)n * (n - 1);
            const double *A = N, *B = N + m, *C = N + 2 * m, *D = N + 3 * m, *E = N + 4 * m, *F = N + 5 * m;
            for (int x = 0; x < m; ++x) {
                duu[x] = s * (D[x] - 2.0 * B[x] + A[x]);
                dvv[x] = s * (F[x] - 2.0 * C[x] + A[x]);
                duv[x] = s * (E[x] - B[x] - C[x] + A[x]);
            }
        } else if (k == 1) {
            for (int x = 0; x < m; ++x) {
                du[x] = n * (N[m + x] - N[x]);
                dv[x] = n * (N[2 * m + x] - N[x]);
            }
        }
        // After the last reduction, to degree 0, the first point of N is the value itself.
        if (k > 0)
            reduce(N, m, k - 1, w, u, v);
    }
    zq_V_copy(N, point, m);
    return 0;
}

zq_spline* zq_bs_tri(zq_tribez* patch, double t, int direction, zq_spline** reuse)
{
    if (!patch || !patch->P || patch->degree == 0 || direction < 0 || direction > 2)
        return NULL;
    double tol = ZQ_tol_knot;
    // Written as a negated range so that a NaN parameter is refused as well.
    if (!(t >= -tol && t <= 1.0 - tol))
        return NULL;
    int n = patch->degree, m = width(patch);
    int rat = patch->rat ? -1 : 0;
    zq_spline* bs = reuse ? *reuse : NULL;
    // The spline is refilled node by node, so its degree, dimension and rationality must already
    // fit; otherwise it is left untouched.
    if (bs && (bs->m != n || bs->n != 1 || bs->dim != (int)patch->dim || (bs->rat != 0) != (rat != 0)))
        return NULL;
    int size = zq_tribez_net_size(n, m);
    // At t = 0 within tolerance the line is a side of the stored net, which is then read directly
    // without a copy.
    work_net net(t > tol ? size : 0);
    const double* N = patch->P;
    if (t > tol) {
        double* W = net.get();
        if (!W)
            return NULL;
        zq_V_copy(patch->P, W, size);
        // The iso-line becomes the side of the net opposite the corner that
        // the other two corners are pulled towards.
        for (int from = 0; from < 3; ++from)
            if (from != direction)
                pull_corner(W, m, n, from, direction, t);
        N = W;
    }
    // Taken only after the work net is there, so a failure above has no new spline to give back.
    if (!bs && !(bs = zq_Bez_get(n, rat, ZQ_BEZIER, patch->dim)))
        return NULL;
    if (reuse)
        *reuse = bs;
    bs->ctype = ZQ_BEZIER;
    bs->rat = rat;
    bs->form = 0;
    // The knots run from 0 to 1 - t, so the spline keeps the patch's own parameter: on the line u
    // = 0.25, v runs from 0 to 0.75.
    bs->node = bs->node0;
    *bs->node0->t = 0.0;
    *bs->noden->t = 1.0 - t;
    zq_cnd* cp = bs->node0;
    for (int k = 0; k <= n; ++k, cp = cp->next) {
        // Picks the side's points in order. For degree 2, direction 1 takes points 0, 2, 5,
        // direction 2 takes 0, 1, 3 and direction 0 takes 3, 4, 5.
        int i = direction == 1 ? at(0, k) : direction == 2 ? at(k, 0) : at(n - k, k);
        zq_V_copy(N + i * m, cp->Pw, m);
    }
    return bs;
}

int zq_conv_2par_rat_der(int m, const double* W, const double* Wu, const double* Wv, const double* Wuu,
                         const double* Wuv, const double* Wvv, double* P, double* Pu, double* Pv, double* Puu,
                         double* Puv, double* Pvv)
{
    double tol = ZQ_tol_mach;
    double w = W[m];
    int result = 2;
    // Away from zero weight these are the quotient rules for X / w. With W = (6, weight 2) and Wu
    // = (2, weight 1), P = 3 and Pu = 2/2 - 1 * 6/4 = -0.5.
    if (w * w > tol) {
        double wu = Wu ? Wu[m] : 0.0, wv = Wv ? Wv[m] : 0.0;
        double w2 = w * w, w3 = w2 * w;
        for (int x = 0; x < m; ++x) {
            double X = W[x];
            if (P)
                P[x] = X / w;
            if (Pu && Wu)
                Pu[x] = Wu[x] / w - wu * X / w2;
            if (Pv && Wv)
                Pv[x] = Wv[x] / w - wv * X / w2;
            if (Puu && Wu && Wuu)
                Puu[x] = Wuu[x] / w - 2.0 * wu * Wu[x] / w2 + (2.0 * wu * wu - w * Wuu[m]) * X / w3;
            if (Puv && Wu && Wv && Wuv)
                Puv[x] = Wuv[x] / w - (wv * Wu[x] + wu * Wv[x]) / w2 + (2.0 * wu * wv / w - Wuv[m]) * X / w2;
            if (Pvv && Wv && Wvv)
                Pvv[x] = Wvv[x] / w - 2.0 * wv * Wv[x] / w2 + (2.0 * wv * wv - w * Wvv[m]) * X / w3;
        }
        // A requested second derivative without its inputs counts here too. Outputs that had their
        // inputs are filled even when the result is 0.
        if ((Pu && !Wu) || (Pv && !Wv) || (Puu && !(Wu && Wuu)) || (Puv && !(Wu && Wv && Wuv)) || (Pvv && !(Wv && Wvv)))
            result = 0;
        return result;
    }
    // With the weight gone the value is 0/0 and has a limit only if the coordinates vanish too;
    // otherwise the point lies at infinity.
    if (zq_v_len2(W, m) > m * tol)
        return -2;
    // At a zero weight the value is the limit along the parameter whose
    // weight derivative is larger.
    bool along_u;
    if (Wu && (!Wv || fabs(Wu[m]) > fabs(Wv[m])))
        along_u = true;
    else if (Wv)
        along_u = false;
    else
        return -1;
    // From here on d names the chosen parameter and o the other one, so one set of formulas serves
    // both cases.
    const double* Wd = along_u ? Wu : Wv;
    const double* Wo = along_u ? Wv : Wu;  // the other first derivative
    const double* Wdd = along_u ? Wuu : Wvv;
    double* Pd = along_u ? Pu : Pv;
    double* Po = along_u ? Pv : Pu;
    double d = Wd[m];
    if (d * d <= tol)
        return -1;
    result = 1;
    // Second derivatives are not written in this branch, and asking for them does not change the
    // result of 1; a caller that needs them must check for 2.
    if ((Pd && !Wdd) || (Po && !(Wo && Wuv && Wdd)))
        result = 0;
    for (int x = 0; x < m; ++x) {
        // The ratio of the first derivatives: Wd = (6, weight 2) gives 3.
        if (P)
            P[x] = Wd[x] / d;
        if (Pd && Wdd)
            Pd[x] = Wdd[x] / (2.0 * d) - Wdd[m] * Wd[x] / (2.0 * d * d);
        // The second-order coefficient of the quotient rule's numerator along the chosen
        // parameter, over d squared. The first-order term Wo[x] * d - Wd[x] * Wo[m] is left out,
        // so this is the limit where that term vanishes.
        if (Po && Wo && Wuv && Wdd)
            Po[x] = (Wdd[m] * Wo[x] / 2.0 - Wuv[m] * Wd[x]) / (d * d) + Wuv[x] / d - Wo[m] * Wdd[x] / (2.0 * d * d);
    }
    return result;
}

zq_registry zq__register_TRIANGLE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_TRIBEZIER_ID, ZQ_POB2_ID, &tribez_class);
}
