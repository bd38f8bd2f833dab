/*
 * Implements the mesh-face class as file-local functions gathered into one class record, which
 * zq__register_MESHFACE_ID hands to the registry. A face holds three edge pointers and their
 * reverse flags but no coordinates, so geometry is reached by following edges to their vertices
 * through slot_vertex and corners. Evaluation, boxes, display and the cuts made by onetwo rest on
 * those corners. Edges point back at their faces, so del takes out those links before it frees the
 * record. create and copy leave the edges NULL, and the geometry calls fail until they are set.
 */
#include "Components/ZQ/src/zq_o_meshface.h"

#include <initializer_list>

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_mesh_element.h"
#include "Components/ZQ/src/zq_o_bs.h"
#include "Components/ZQ/src/zq_o_meshedge.h"
#include "Components/ZQ/src/zq_o_meshvertex.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_unit_triangle.h"
#include "Components/ZQ/src/zq_unmovable.h"
#include "Components/ZQ/src/zq_vec.h"

namespace {

enum { FACE_BLOCK = 2 };

zq_meshface* as_face(zq_ob* obj)
{
    return (zq_meshface*)obj;
}

using zq_mesh_element::box;
using zq_mesh_element::boxdel;
using zq_mesh_element::boxset;
using zq_mesh_element::dim;
using zq_mesh_element::owner;

using zq_unit_triangle::active;
using zq_unit_triangle::domain;
using zq_unit_triangle::nspans;
using zq_unit_triangle::vspans;

// A face lies where its vertices are: the mesh moves the vertices.
using zq_unmoved::mirror;
using zq_unmoved::scale;
using zq_unmoved::transform;
using zq_unmoved::translate;

const char* const check_messages[] = {
    "0: 16 (number of valid ZQ_MESHFACE zq_check() messages)",
    "1: The ZQ_MESHFACE class record has been corrupted.",
    "2: ->edge[0] is NULL",
    "3: ->edge[0] is not a mesh edge object",
    "4: ->edge[0]->face is NULL",
    "5: ->edge[0]->face[] list does not contain face",
    "6: ->edge[1] is NULL",
    "7: ->edge[1] is not a mesh edge object",
    "8: ->edge[1]->face is NULL",
    "9: ->edge[1]->face[] list does not contain face",
    "10: ->edge[2] is NULL",
    "11: ->edge[2] is not a mesh edge object",
    "12: ->edge[2]->face is NULL",
    "13: ->edge[2]->face[] list does not contain face",
    "14: end of ->edge[0] != start of ->edge[1]",
    "15: end of ->edge[1] != start of ->edge[2]",
    "16: end of ->edge[2] != start of ->edge[0]",
};
const char* const compare_messages[] = {
    "0: 7 (number of valid ZQ_MESHFACE zq_compare() messages)",
    "1: different ->label",
    "2: different ->reverse0",
    "3: different ->reverse1",
    "4: different ->reverse2",
    "5: different ->edge[0]",
    "6: different ->edge[1]",
    "7: different ->edge[2]",
};
const zq_messages messages = {check_messages, compare_messages};

// The vertex at which slot k of the face enters (end 0) or leaves (end 1)
// its edge; NULL when the edge is missing.
zq_meshvertex* slot_vertex(const zq_meshface* f, int k, int end)
{
    const zq_meshedge* e = f->edge[k];
    if (!e)
        return NULL;
    // A reversed slot runs against its edge: with r = 1, end 0 picks vertex[1] and end 1 picks
    // vertex[0].
    int r = zq_meshface_reverse(f, k);
    return e->vertex[end == 0 ? r : 1 - r];
}

// The corners A = start(2), B = start(0), C = end(0); -1 when one is missing.
int corners(const zq_meshface* f, const double** A, const double** B, const double** C)
{
    // Slots 2 and 0 are enough for the three corners, so edge 1 is not looked at here. The outputs
    // are written only once all three vertices are known.
    zq_meshvertex* a = slot_vertex(f, 2, 0);
    zq_meshvertex* b = slot_vertex(f, 0, 0);
    zq_meshvertex* c = slot_vertex(f, 0, 1);
    if (!a || !b || !c)
        return -1;
    *A = a->coord;
    *B = b->coord;
    *C = c->coord;
    return 0;
}

bool lists_face(const zq_meshedge* e, const zq_meshface* f)
{
    for (int i = 0; i < (int)e->facecnt; ++i)
        if (e->face[i] == f)
            return true;
    return false;
}

// report takes a message number and returns true to carry on; false ends the checks at once. check
// and check_debug share this walk, so both number the failures alike.
template <class Report>
void run_checks(zq_meshface* f, Report report)
{
    if (zq_check_class_rec(ZQ_MESHFACE_ID, ZQ_POB2_ID, "ZQ_MESHFACE", sizeof(zq_meshface)) && !report(1))
        return;
    bool edges_sound = true;
    for (int k = 0; k < 3; ++k) {
        zq_meshedge* e = f->edge[k];
        int m = 4 * k;  // four messages an edge
        // The tests go from pointer to type to list, since the later ones read through what the
        // earlier ones proved, and the first that fails gives the message. For edge 1, m is 4, so
        // a NULL edge is 6 and a missing back link is 9.
        int failed = !e                                 ? 2 + m
                     : !zq_child(e->id, ZQ_MESHEDGE_ID) ? 3 + m
                     : !e->face                         ? 4 + m
                     : !lists_face(e, f)                ? 5 + m
                                                        : 0;
        // A bad face list still leaves the edge's vertices readable, so only a NULL or wrongly
        // typed edge rules out the joint tests below.
        if (failed && (e == NULL || failed == 3 + m))
            edges_sound = false;
        if (failed && !report(failed))
            return;
    }
    if (!edges_sound)
        return;
    // Slot k must end where the next slot starts, and (k + 1) % 3 wraps slot 2 back to slot 0,
    // reported as 16. Vertices are compared by pointer, so two of them at equal coordinates do not
    // count as joined.
    for (int k = 0; k < 3; ++k)
        if (slot_vertex(f, k, 1) != slot_vertex(f, (k + 1) % 3, 0) && !report(14 + k))
            return;
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_face(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_face(obj), report); });
}

int compare(zq_ob* a, zq_ob* b)
{
    zq_meshface *p = as_face(a), *q = as_face(b);
    if (p->label != q->label)
        return 1;
    if (p->reverse0 != q->reverse0)
        return 2;
    if (p->reverse1 != q->reverse1)
        return 3;
    if (p->reverse2 != q->reverse2)
        return 4;
    // Edges are compared through zq_compare, not by address, so faces of two separate meshes can
    // match.
    for (int k = 0; k < 3; ++k)
        if (zq_compare((zq_ob*)p->edge[k], (zq_ob*)q->edge[k]) != 0)
            return 5 + k;
    return 0;
}

zq_ob* create()
{
    zq_meshface* f = (zq_meshface*)zq_al_mem(sizeof(zq_meshface));
    if (!f)
        return NULL;
    *f = zq_meshface{};
    f->id = ZQ_MESHFACE_ID;
    // A new face is a ring of one, linked to itself in both directions.
    f->next = f->prev = f;
    return (zq_ob*)f;
}

// Edges are left NULL: only the mesh copy knows what they become.
zq_ob* copy(zq_ob* obj)
{
    zq_meshface* src = as_face(obj);
    zq_meshface* f = (zq_meshface*)create();
    if (!f)
        return NULL;
    f->label = src->label;
    f->reverse0 = src->reverse0;
    f->reverse1 = src->reverse1;
    f->reverse2 = src->reverse2;
    f->flag = src->flag;
    return (zq_ob*)f;
}

// Takes one occurrence at position i out of the edge's face array, keeping
// the array at its block capacity.
void remove_face_at(zq_meshedge* e, int i)
{
    int n = e->facecnt;
    int size = (int)sizeof(zq_meshface*);
    if (n == 1) {
        zq_dal(&e->face, zq_dynamic_array_length(1, FACE_BLOCK) * size);
        e->facecnt = 0;
        return;
    }
    // Capacity drops when n - 1 is a multiple of the block. From 3 faces to 2 it goes from 4 slots
    // to 2 and the array is rebuilt; from 4 to 3 it stays at 4 and the entries are shifted.
    if (zq_dynamic_array_length(n - 1, FACE_BLOCK) < zq_dynamic_array_length(n, FACE_BLOCK)) {
        zq_meshface** faces = (zq_meshface**)zq_al_mem((n - 1) * size);
        if (faces) {
            for (int j = 0, o = 0; j < n; ++j)
                if (j != i)
                    faces[o++] = e->face[j];
            zq_dal(&e->face, zq_dynamic_array_length(n, FACE_BLOCK) * size);
            e->face = faces;
            e->facecnt = n - 1;
            return;
        }
        // Without memory for the smaller array the old one stays, one slot
        // larger than its rule; the shift below still keeps it consistent.
    }
    for (int j = i; j < n - 1; ++j)
        e->face[j] = e->face[j + 1];
    e->face[n - 1] = NULL;
    e->facecnt = n - 1;
}

int del(zq_ob** var)
{
    zq_meshface* f = as_face(*var);
    zq_mesh_element::unlink(f);
    for (int k = 0; k < 3; ++k) {
        zq_meshedge* e = f->edge[k];
        if (!e || !e->face)
            continue;
        // Walking from the end keeps the unvisited indexes valid, since a removal moves only
        // entries above i. A face listed twice is taken out twice, and the edge itself is left
        // alive.
        for (int i = (int)e->facecnt - 1; i >= 0 && e->face; --i)
            if (e->face[i] == f)
                remove_face_at(e, i);
    }
    zq_dal(var, sizeof(zq_meshface));
    return 0;
}

int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_meshface* f = as_face(obj);
    zq_prf("face label %6d:  pointer: %p%s", f->label, (void*)f, f->flag ? " FLAG=1\n" : "\n");
    zq_prf("  {");
    for (int k = 0; k < 3; ++k) {
        const zq_meshedge* e = f->edge[k];
        char sign = zq_meshface_reverse(f, k) ? '-' : '+';
        if (!e)
            zq_prf("  NULL edge!");
        else if (e->label != 0)
            zq_prf(" %ce%d", sign, e->label);
        else
            zq_prf(" %ce(X%p)", sign, (const void*)e);
    }
    zq_prf(" }\n");
    return 0;
}

// Only the label passes through read and write; edges and reverse flags have to be set by other
// means.
int read(FILE* file, zq_ob* obj)
{
    return zq_fread_int(file, &as_face(obj)->label);
}

int write(zq_ob* obj, FILE* file)
{
    return zq_fwrite_ints(&as_face(obj)->label, 1, file) == 1 ? 0 : -1;
}

zq_ob* next(zq_ob* obj)
{
    return (zq_ob*)as_face(obj)->next;
}

zq_ob* prev(zq_ob* obj)
{
    return (zq_ob*)as_face(obj)->prev;
}

zq_ob* index(zq_ob*, int)
{
    return NULL;
}

int count(zq_ob*)
{
    return 0;
}

int memsize(zq_ob*)
{
    return (int)sizeof(zq_meshface);
}

// Draws from X to X + N as two homogeneous points of weight 1. The normals passed in are not
// normalised, so the drawn length follows the size of the cross product.
int display_segment(const double* X, const double* N)
{
    double points[8];
    zq_V_copy(X, points, 3);
    points[3] = 1.0;
    zq_V_ApB(X, N, points + 4, 3);
    points[7] = 1.0;
    return zq_display_bez(2, points);
}

int display(zq_ob* obj)
{
    zq_meshface* f = as_face(obj);
    const double *A, *B, *C;
    double N[3][3];
    if (corners(f, &A, &B, &C) != 0 || zq_get_meshface_normal(f, N[0], N[1], N[2]) != 0)
        return -1;
    const double* X[3] = {A, B, C};
    for (int k = 0; k < 3; ++k) {
        display_segment(X[k], N[k]);
        zq_display((zq_ob*)f->edge[k]);
    }
    return 0;
}

int boxget(zq_ob* obj, double* min, double* max)
{
    const double *A, *B, *C;
    if (corners(as_face(obj), &A, &B, &C) != 0)
        return -1;
    // A flat triangle reaches its extremes at its corners, so their box is exact.
    for (int i = 0; i < 3; ++i) {
        double lo = A[i], hi = A[i];
        for (const double* X : {B, C}) {
            lo = X[i] < lo ? X[i] : lo;
            hi = X[i] > hi ? X[i] : hi;
        }
        if (min)
            min[i] = lo;
        if (max)
            max[i] = hi;
    }
    return 0;
}

int closept(zq_ob*, double*, double*)
{
    return -1;
}

int pointon(zq_ob*, double*, double, double*)
{
    return -1;
}

// The map is linear, so the first derivatives are the constants B - A and C - A and higher ones
// vanish. P needs (n + 1)(n + 2) / 2 entries, 6 for n = 2, and a NULL entry is skipped. u and v
// are not checked, so points outside the triangle are evaluated too.
int eval(double u, double v, zq_ob* obj, int, int n, double** P)
{
    const double *A, *B, *C;
    if (corners(as_face(obj), &A, &B, &C) != 0)
        return -1;
    if (P[0])
        zq_V_aApbBpcC(1.0 - u - v, A, u, B, v, C, P[0], 3);
    if (n >= 1 && P[1])
        zq_V_AmB(B, A, P[1], 3);
    if (n >= 1 && P[2])
        zq_V_AmB(C, A, P[2], 3);
    for (int i = 3; i < (n + 1) * (n + 2) / 2; ++i)
        if (P[i])
            zq_V_zero(P[i], 3);
    return 0;
}

// Cuts the face along one fixed barycentric coordinate: direction 1 holds u at t, 2 holds v at t,
// and other values hold 1 - u - v at t. With t = 0.25 these cuts run from (0.25, 0) to (0.25,
// 0.75), from (0, 0.25) to (0.75, 0.25), and from (0.75, 0) to (0, 0.75). As the face is flat, the
// line between the two evaluated ends is the whole curve.
zq_ob* onetwo(zq_ob* obj, double t, int direction)
{
    // At t = 1 the cut would shrink to a corner, so it is refused. Writing the test as a negation
    // turns away NaN as well.
    if (!(t >= 0.0 && t < 1.0))
        return NULL;
    double s = 1.0 - t;
    double ends[2][2] = {{s, 0.0}, {0.0, s}};
    if (direction == 1)
        ends[0][0] = ends[1][0] = t, ends[0][1] = 0.0, ends[1][1] = s;
    else if (direction == 2)
        ends[0][0] = 0.0, ends[1][0] = s, ends[0][1] = ends[1][1] = t;
    zq_spline* bs = zq_Bez_get(1, 0, ZQ_LINE, 3);
    if (!bs)
        return NULL;
    *bs->node0->t = 0.0;
    *bs->noden->t = s;
    zq_cnd* cp = bs->node0;
    // The knots run from 0 to s, so the curve's parameter is v itself, or u in direction 2. A
    // failed evaluation gives the spline back to the pool before leaving.
    for (int i = 0; i < 2; ++i, cp = cp->next)
        if (zq_eval2_0(ends[i][0], ends[i][1], obj, cp->Pw) != 0) {
            zq_Bez_ret(&bs);
            return NULL;
        }
    return (zq_ob*)bs;
}

// Entries not set here stay zero from the braces. The parent and size repeat what run_checks
// passes to zq_check_class_rec, so they have to change together.
zq_class_record face_class = [] {
    zq_class_record r{};
    r.parent = ZQ_POB2_ID;
    r.name = "ZQ_MESHFACE";
    r.size = sizeof(zq_meshface);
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
    r.owner = owner;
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

}  // namespace

int zq_triangle_active(double u, double v)
{
    double tol = ZQ_tol_knot;
    double w = 1.0 - u - v;
    if (u > tol && v > tol && w > tol)
        return 1;
    // The upper bound is not redundant: with u = 1 + 1.5 tol and v = w = -0.75 tol, neither v nor
    // w is low enough to fail, but u is too high. This test must come before the sign test, which
    // would otherwise return 3 for points far outside.
    for (double x : {u, v, w})
        if (x < -tol || x > 1.0 + tol)
            return 0;
    if (u < 0.0 || v < 0.0 || w < 0.0)
        return 3;
    return 2;
}

// All three tangent pairs are fetched before an output is written, so a failure leaves the outputs
// as they were. With straight edges and A = (0, 0, 0), B = (1, 0, 0), C = (0, 1, 0), all three
// normals point along +z.
int zq_get_meshface_normal(zq_meshface* face, double* normal_A, double* normal_B, double* normal_C)
{
    if (!face)
        return -1;
    // T[k][i]: the tangent of slot k leaving the face's vertex i of that
    // slot (0 its start, 1 its end), pointing along the edge.
    double T[3][2][3];
    for (int k = 0; k < 3; ++k) {
        zq_meshedge* e = face->edge[k];
        if (!e)
            return -1;
        int r = zq_meshface_reverse(face, k);
        double* at_start = T[k][0];
        double* at_end = T[k][1];
        // The edge gives its tangents in its own direction, so a reversed slot swaps the two
        // targets.
        if (zq_get_meshedge_tangent(e, r ? at_end : at_start, r ? at_start : at_end) != 0)
            return -1;
    }
    // A = start(2) = end(1), B = start(0) = end(2), C = start(1) = end(0).
    if (normal_A)
        zq_V_AxB(T[2][0], T[1][1], normal_A);
    if (normal_B)
        zq_V_AxB(T[0][0], T[2][1], normal_B);
    if (normal_C)
        zq_V_AxB(T[1][0], T[0][1], normal_C);
    return 0;
}

zq_registry zq__register_MESHFACE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_MESHFACE_ID, ZQ_POB2_ID, &face_class);
}
