/*
 * Implements a mesh edge as a straight segment parametrised over [0, 1], reached through a table
 * of functions that the registration call at the end hands to the class registry. Geometry is
 * computed from the two end vertices on demand, so evaluation, boxes, closest points and display
 * follow a vertex as soon as its coordinates change. The edge stores only its links, flags and two
 * optional display tangents. Links run both ways: the vertices list the edge and the edge lists
 * its faces, which is why checking looks at both sides and deletion has to undo both.
 */
#include "Components/ZQ/src/zq_o_meshedge.h"

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_mesh_element.h"
#include "Components/ZQ/src/zq_o_bs.h"
#include "Components/ZQ/src/zq_o_meshvertex.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_unmovable.h"
#include "Components/ZQ/src/zq_vec.h"

namespace {

enum { FACE_BLOCK = 2 };

// Length of the face array for a given face count, for example 4 slots for 3 faces. Allocation in
// copy() and release in del() must both go through here, or the byte count given to zq_dal would
// not match the array.
int face_capacity(int count)
{
    return zq_dynamic_array_length(count, FACE_BLOCK);
}

zq_meshedge* as_edge(zq_ob* obj)
{
    return (zq_meshedge*)obj;
}

using zq_mesh_element::box;
using zq_mesh_element::boxdel;
using zq_mesh_element::boxset;
using zq_mesh_element::dim;
using zq_mesh_element::owner;

// An edge lies where its vertices are: the mesh moves the vertices.
using zq_unmoved::mirror;
using zq_unmoved::scale;
using zq_unmoved::transform;
using zq_unmoved::translate;

// Indexed by the codes that run_checks() reports, so text and code must stay in step. Entry 0
// carries the number of messages that follow it.
const char* const check_messages[] = {
    "0: 18 (number of valid ZQ_MESHEDGE zq_check() messages)",
    "1: The ZQ_MESHEDGE class record has been corrupted.",
    "2: ->vertex[0] is NULL",
    "3: ->vertex[0] is not a mesh vertex object",
    "4: ->vertex[0]->edge is a NULL array",
    "5: ->vertex[0]->edgecount < 1",
    "6: ->vertex[0]->edge[] does not reference edge",
    "7: ->vertex[1] is NULL",
    "8: ->vertex[1] is not a mesh vertex object",
    "9: ->vertex[1]->edge is a NULL array",
    "10: ->vertex[1]->edgecount < 1",
    "11: ->vertex[1]->edge[] does not reference edge",
    "12: ->facecnt is negative",
    "13: ->facecnt is zero and ->face is not NULL",
    "14: ->facecnt is positive and ->face is not an array of faces",
    "15: ->face[] is not an array of mesh faces",
    "16: none of ->face[]->edge[0..2] equals edge",
    "17: ->zq_end0 has illegal value",
    "18: ->at_end1 has illegal value",
};
// Indexed by the return values of compare(); entry 0 again holds the count.
const char* const compare_messages[] = {
    "0: 12 (number of valid ZQ_MESHEDGE zq_compare() messages)",
    "1: ->vertex[0]'s differ",
    "2: ->vertex[1]'s differ",
    "3: ->facecnt's differ",
    "4: ->label's differ",
    "5: ->radial's differ",
    "6: ->at_end0's differ",
    "7: ->at_end1's differ",
    "8: ->on_tedge's differ",
    "9: ->tangent0's differ",
    "10: ->tangent1's differ",
    "11: ->tangent0 = 1 and ->tangent[0][...]'s differ",
    "12: ->tangent1 = 1 and ->tangent[1][...]'s differ",
};
const zq_messages messages = {check_messages, compare_messages};

bool lists_edge(const zq_meshvertex* w, const zq_meshedge* e)
{
    for (int i = 0; i < (int)w->edgecnt; ++i)
        if (w->edge[i] == e)
            return true;
    return false;
}

// Walks the tests in a fixed order and hands each failing code to report, which returns false to
// stop. This lets check() end at the first failure while check_debug() goes through the same tests
// to print them.
template <class Report>
void run_checks(zq_meshedge* e, Report report)
{
    if (zq_check_class_rec(ZQ_MESHEDGE_ID, ZQ_POB1_ID, "ZQ_MESHEDGE", sizeof(zq_meshedge)) && !report(1))
        return;
    for (int k = 0; k < 2; ++k) {
        zq_meshvertex* w = e->vertex[k];
        // The five vertex codes repeat for the second vertex, shifted by 5: a NULL vertex is 2 for
        // k = 0 and 7 for k = 1. The tests form an else-if chain because each one relies on the
        // pointer or count tested before it.
        int m = 5 * k;
        if (!w) {
            if (!report(2 + m))
                return;
        } else if (!zq_child(w->id, ZQ_MESHVERTEX_ID)) {
            if (!report(3 + m))
                return;
        } else if (!w->edge) {
            if (!report(4 + m))
                return;
        } else if (w->edgecnt == 0) {
            if (!report(5 + m))
                return;
        } else if (!lists_edge(w, e) && !report(6 + m)) {
            return;
        }
    }
    int n = e->facecnt;
    if (n > 0 && !e->face) {
        if (!report(14))
            return;
    } else if (n > 0) {
        // Runs from the last slot down, so with several bad faces the one at the highest index is
        // reported first.
        for (int i = n - 1; i >= 0; --i) {
            zq_meshface* f = e->face[i];
            if (!f || !zq_child(f->id, ZQ_MESHFACE_ID)) {
                if (!report(15))
                    return;
                // The pointer is NULL or not a mesh face, so its edge slots must not be read even
                // when the report asks to go on.
                continue;
            }
            if (f->edge[0] != e && f->edge[1] != e && f->edge[2] != e && !report(16))
                return;
        }
    }
    if (n == 0 && e->face && !report(13))
        return;
    // The field has two bits and the enum uses 0, 1 and 2, which leaves 3 as the single illegal
    // value.
    if (e->at_end0 == 3 && !report(17))
        return;
    if (e->at_end1 == 3)
        report(18);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_edge(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_edge(obj), report); });
}

// Returns 0 for equal edges, else the message number of the first difference. Face contents, ring
// neighbours and flag take no part; of the faces only their number counts.
int compare(zq_ob* a, zq_ob* b)
{
    zq_meshedge *p = as_edge(a), *q = as_edge(b);
    if (zq_compare((zq_ob*)p->vertex[0], (zq_ob*)q->vertex[0]) != 0)
        return 1;
    if (zq_compare((zq_ob*)p->vertex[1], (zq_ob*)q->vertex[1]) != 0)
        return 2;
    if (p->facecnt != q->facecnt)
        return 3;
    if (p->label != q->label)
        return 4;
    if (p->radial != q->radial)
        return 5;
    if (p->at_end0 != q->at_end0)
        return 6;
    if (p->at_end1 != q->at_end1)
        return 7;
    if (p->on_tedge != q->on_tedge)
        return 8;
    if (p->tangent0 != q->tangent0)
        return 9;
    if (p->tangent1 != q->tangent1)
        return 10;
    // Both edges have the same tangent0 by now, so testing one is enough. A stored vector whose
    // flag is clear is ignored.
    if (p->tangent0 && !zq_q_V_equal(p->tangent[0], q->tangent[0], 3))
        return 11;
    if (p->tangent1 && !zq_q_V_equal(p->tangent[1], q->tangent[1], 3))
        return 12;
    return 0;
}

zq_ob* create()
{
    zq_meshedge* e = (zq_meshedge*)zq_al_mem(sizeof(zq_meshedge));
    if (!e)
        return NULL;
    e->id = ZQ_MESHEDGE_ID;
    // A new edge is a ring of one, linked to itself, so next and prev are not NULL even before it
    // joins a mesh.
    e->next = e->prev = e;
    e->label = 0;
    e->facecnt = 0;
    e->radial = 0;
    e->on_tedge = 0;
    e->at_end0 = 0;
    e->at_end1 = 0;
    e->tangent0 = 0;
    e->tangent1 = 0;
    e->flag = 0;
    e->vertex[0] = e->vertex[1] = NULL;
    e->face = NULL;
    zq_V_zero(e->tangent[0], 3);
    zq_V_zero(e->tangent[1], 3);
    return (zq_ob*)e;
}

// Copies the edge's own data but none of its links. The result has NULL vertices, stands in a ring
// of its own, and has a face array of the right length filled with NULL, so it does not pass
// check() until those links are set.
zq_ob* copy(zq_ob* obj)
{
    zq_meshedge* src = as_edge(obj);
    zq_meshedge* e = (zq_meshedge*)create();
    if (!e)
        return NULL;
    e->label = src->label;
    e->radial = src->radial;
    e->on_tedge = src->on_tedge;
    e->at_end0 = src->at_end0;
    e->at_end1 = src->at_end1;
    e->flag = src->flag;
    e->tangent0 = src->tangent0;
    e->tangent1 = src->tangent1;
    zq_V_copy(src->tangent[0], e->tangent[0], 3);
    zq_V_copy(src->tangent[1], e->tangent[1], 3);
    int n = src->facecnt;
    if (n > 0) {
        if (!(e->face = zq_mesh_element::null_array<zq_meshface>(face_capacity(n)))) {
            zq_dal(&e, sizeof(zq_meshedge));
            return NULL;
        }
        // Set only once the array exists, so a nonzero count always comes with an array here.
        e->facecnt = n;
    }
    return (zq_ob*)e;
}

int del(zq_ob** var)
{
    zq_meshedge* e = as_edge(*var);
    // Read before any face is deleted, so the array is released with the size it had on entry.
    int n = e->facecnt;
    int result = zq_mesh_element::delete_listed(e->face, n, e, &zq_meshface::edge);
    zq_dal(&e->face, face_capacity(n) * (int)sizeof(zq_meshface*));
    zq_mesh_element::unlink(e);
    // Without this the vertices would keep a pointer to freed memory. If both ends are the same
    // vertex, the first call already takes out every occurrence, and the count test skips the
    // second call when nothing is left.
    for (int k = 0; k < 2; ++k)
        if (e->vertex[k] && e->vertex[k]->edgecnt > 0)
            zq_meshvertex_remove_edge(e->vertex[k], e);
    zq_dal(var, sizeof(zq_meshedge));
    return result;
}

// Label 0 counts as unlabelled, and the address is printed instead so that the vertex can still be
// told apart.
void print_vertex_ref(const zq_meshvertex* v)
{
    if (!v)
        zq_prf("  NULL vertex!");
    else if (v->label != 0)
        zq_prf("  v%d", (int)v->label);
    else
        zq_prf("  v(X%p)", (const void*)v);
}

void print_face_ref(const zq_meshedge* e, const zq_meshface* f)
{
    if (!f) {
        zq_prf(" ?NULL!");
        return;
    }
    // Stays '?' when none of the face's three slots holds this edge. Otherwise the first matching
    // slot decides: a match in slot 1 with reverse1 clear prints as +f7 for a face labelled 7.
    char sign = '?';
    for (int k = 0; k < 3; ++k)
        if (f->edge[k] == e) {
            sign = zq_meshface_reverse(f, k) ? '-' : '+';
            break;
        }
    if (f->label != 0)
        zq_prf(" %cf%d", sign, f->label);
    else
        zq_prf(" %cf(X%p)", sign, (const void*)f);
}

void print_at_end(int k, int value)
{
    // Four entries cover every value of the two-bit field, including the illegal 3, so the lookup
    // cannot run off the end.
    static const char* const meaning[] = {
        "",
        "(start of one parameter object)\n",
        "(end of one parameter object)\n",
        "(ILLEGAL VALUE!)\n",
    };
    if (value != 0)
        zq_prf("  at_end%d = %d: %s", k, value, meaning[value]);
}

int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_meshedge* e = as_edge(obj);
    zq_prf("edge label: %6d  pointer: %p%s", e->label, (void*)e, e->flag ? " FLAG=1\n" : "\n");
    print_vertex_ref(e->vertex[0]);
    zq_prf("  to");
    print_vertex_ref(e->vertex[1]);
    zq_prf("\n");
    if (e->on_tedge)
        zq_prf("  on_tedge is TRUE\n");
    print_at_end(0, e->at_end0);
    print_at_end(1, e->at_end1);
    if (e->tangent0 || e->tangent1) {
        if (e->tangent0)
            zq_prf("  tangent0: %g %g %g", e->tangent[0][0], e->tangent[0][1], e->tangent[0][2]);
        if (e->tangent1)
            zq_prf("  tangent1: %g %g %g", e->tangent[1][0], e->tangent[1][1], e->tangent[1][2]);
        zq_prf("\n");
    }
    zq_prf("  %d faces in edge's ->face[] array.\n", (int)e->facecnt);
    if (e->facecnt == 0)
        return 0;
    zq_prf(e->radial ? "    (radially ordered) {" : "    {");
    if (!e->face)
        zq_prf(" NULL ->face[] array!");
    else
        for (int i = 0; i < (int)e->facecnt; ++i)
            print_face_ref(e, e->face[i]);
    zq_prf(" }\n");
    return 0;
}

// Reads a flag and, only when it is 1, three doubles; this must mirror write_tangent(). Other flag
// values are refused, since the one-bit field they end up in would turn a 2 into 0. With flag 0
// the tangent is left unset.
int read_tangent(FILE* file, double* tangent, int* flag)
{
    if (zq_fread_int(file, flag) != 0 || (*flag != 0 && *flag != 1))
        return -1;
    return *flag == 1 && zq_fread_doubles(tangent, 3, file) != 3 ? -1 : 0;
}

int read(FILE* file, zq_ob* obj)
{
    zq_meshedge* e = as_edge(obj);
    // Everything goes into locals first, so a failed read leaves the edge as it was. Vertices,
    // faces and the at-end codes are not part of the record.
    int label, flag0, flag1;
    double t0[3], t1[3];
    if (zq_fread_int(file, &label) != 0 || read_tangent(file, t0, &flag0) != 0 || read_tangent(file, t1, &flag1) != 0)
        return -1;
    e->label = label;
    e->tangent0 = flag0;
    e->tangent1 = flag1;
    if (flag0)
        zq_V_copy(t0, e->tangent[0], 3);
    if (flag1)
        zq_V_copy(t1, e->tangent[1], 3);
    return 0;
}

int write_tangent(FILE* file, const double* tangent, int flag)
{
    if (zq_fwrite_ints(&flag, 1, file) != 1)
        return -1;
    return flag && zq_fwrite_doubles(tangent, 3, file) != 3 ? -1 : 0;
}

int write(zq_ob* obj, FILE* file)
{
    zq_meshedge* e = as_edge(obj);
    if (zq_fwrite_ints(&e->label, 1, file) != 1)
        return -1;
    if (write_tangent(file, e->tangent[0], e->tangent0) != 0)
        return -1;
    return write_tangent(file, e->tangent[1], e->tangent1);
}

zq_ob* next(zq_ob* obj)
{
    return (zq_ob*)as_edge(obj)->next;
}

zq_ob* prev(zq_ob* obj)
{
    return (zq_ob*)as_edge(obj)->prev;
}

zq_ob* index(zq_ob* obj, int i)
{
    zq_meshedge* e = as_edge(obj);
    return zq_mesh_element::wrapped(e->face, e->facecnt, i);
}

int count(zq_ob* obj)
{
    return as_edge(obj)->facecnt;
}

int memsize(zq_ob* obj)
{
    return (int)sizeof(zq_meshedge) + (int)as_edge(obj)->facecnt * (int)sizeof(zq_meshface*);
}

void set_xyzw(const double* X, double* out)
{
    zq_V_copy(X, out, 3);
    out[3] = 1.0;
}

// Draws a straight line unless both tangents are set; a single one is ignored.
int display(zq_ob* obj)
{
    zq_meshedge* e = as_edge(obj);
    if (!e->vertex[0] || !e->vertex[1])
        return -1;
    const double* V0 = e->vertex[0]->coord;
    const double* V1 = e->vertex[1]->coord;
    // Room for four control points of x, y, z and weight, the cubic case; the straight case fills
    // the first eight values.
    double points[16];
    if (!(e->tangent0 && e->tangent1)) {
        set_xyzw(V0, points);
        set_xyzw(V1, points + 4);
        zq_display_bez(2, points);
        return 0;
    }
    double inner[3];
    set_xyzw(V0, points);
    // A cubic Bezier leaves its first point with three times the step to the second, so a third of
    // the tangent gives the stored derivative. From V0 = (0, 0, 0) with tangent (3, 0, 0) the
    // inner point is (1, 0, 0). The end tangent is likewise added to V1, so it points from V1 back
    // into the curve.
    zq_V_aApB(1.0 / 3.0, e->tangent[0], V0, inner, 3);
    set_xyzw(inner, points + 4);
    zq_V_aApB(1.0 / 3.0, e->tangent[1], V1, inner, 3);
    set_xyzw(inner, points + 8);
    set_xyzw(V1, points + 12);
    zq_display_bez(4, points);
    return 0;
}

// Box of the straight segment, which its two ends determine; tangents do not enter. Either output
// may be NULL.
int boxget(zq_ob* obj, double* min, double* max)
{
    zq_meshedge* e = as_edge(obj);
    if (!e->vertex[0] || !e->vertex[1])
        return -1;
    for (int i = 0; i < 3; ++i) {
        double a = e->vertex[0]->coord[i], b = e->vertex[1]->coord[i];
        if (min)
            min[i] = a < b ? a : b;
        if (max)
            max[i] = a < b ? b : a;
    }
    return 0;
}

// The parameter of the point of the segment nearest P; 0 for a degenerate
// segment. -1 when a vertex is missing.
int nearest_t(const zq_meshedge* e, const double* P, double* t)
{
    if (!e->vertex[0] || !e->vertex[1])
        return -1;
    double D[3];
    zq_V_AmB(e->vertex[1]->coord, e->vertex[0]->coord, D, 3);
    double dd = zq_v_dot(D, D, 3);
    // Projects P onto the line, then clamps to the segment. From (0, 0, 0) to (2, 0, 0) with P =
    // (3, 1, 0), the quotient is 6 / 4 = 1.5 and t becomes 1. The zero test avoids dividing by
    // zero when the ends coincide.
    double s = dd == 0.0 ? 0.0 : zq_v_difdot(P, e->vertex[0]->coord, D, 3) / dd;
    *t = s < 0.0 ? 0.0 : s > 1.0 ? 1.0 : s;
    return 0;
}

int closept(zq_ob* obj, double* P, double* t)
{
    return nearest_t(as_edge(obj), P, t);
}

int domain(zq_ob*, double* out)
{
    out[0] = 0.0;
    out[1] = 1.0;
    return 0;
}

// Tests the nearest point of the segment against eps, using squared distances. t is written even
// when P turns out to be too far away; a missing vertex gives 0 and leaves t unset.
int pointon(zq_ob* obj, double* P, double eps, double* t)
{
    zq_meshedge* e = as_edge(obj);
    if (nearest_t(e, P, t) != 0)
        return 0;
    double X[3];
    zq_V_aApbB(1.0 - *t, e->vertex[0]->coord, *t, e->vertex[1]->coord, X, 3);
    return zq_q_dist2(X, P, eps * eps, 3);
}

// Returns 0 outside the domain, 3 just outside but within tolerance, 2 inside but within tolerance
// of an end, and 1 well inside. The order matters: t = 1 + tol / 2 must meet the second test
// before the third, which would also accept it.
int active(zq_ob*, double t)
{
    double tol = ZQ_tol_knot;
    if (t < -tol || t > 1.0 + tol)
        return 0;
    if (t < 0.0 || t > 1.0)
        return 3;
    if (t <= tol || t >= 1.0 - tol)
        return 2;
    return 1;
}

// Fills P[0] with the point and P[i] with the i-th derivative up to n, skipping NULL entries. With
// x running from 0 to 4, t = 0.25 gives 1, first derivative 4 and zeros above. t is not clamped,
// so values outside [0, 1] extend the line.
int eval(double t, zq_ob* obj, int, int n, double** P)
{
    zq_meshedge* e = as_edge(obj);
    if (!e->vertex[0] || !e->vertex[1])
        return -1;
    const double* V0 = e->vertex[0]->coord;
    const double* V1 = e->vertex[1]->coord;
    if (P[0])
        zq_V_aApbB(1.0 - t, V0, t, V1, P[0], 3);
    if (n >= 1 && P[1])
        zq_V_AmB(V1, V0, P[1], 3);
    for (int i = 2; i <= n; ++i)
        if (P[i])
            zq_V_zero(P[i], 3);
    return 0;
}

int nspans(zq_ob*)
{
    return 1;
}

// One span needs two breaks, so breaks must hold two doubles; they agree with domain().
int vspans(zq_ob*, double* breaks)
{
    breaks[0] = 0.0;
    breaks[1] = 1.0;
    return 0;
}

zq_ob* divide(zq_ob*, double)
{
    return NULL;
}

// The registry is given the address of this record, so it has to live as long as the program.
// Slots not assigned below keep their empty initial value.
zq_class_record edge_class = [] {
    zq_class_record r{};
    r.parent = ZQ_POB1_ID;
    r.name = "ZQ_MESHEDGE";
    r.size = sizeof(zq_meshedge);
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
    r.nparams = 1;
    r.pointon = pointon;
    r.active.c = active;
    r.eval.c = eval;
    r.nspans.c = nspans;
    r.vspans.c = vspans;
    r.divide = divide;
    return r;
}();

}  // namespace

int zq_get_meshedge_tangent(zq_meshedge* edge, double* start, double* end)
{
    if (!edge)
        return -1;
    // Decided before anything is written, so a failure leaves both outputs untouched. Vertices
    // matter only if a requested tangent is not stored.
    bool need_default = (start && !edge->tangent0) || (end && !edge->tangent1);
    if (need_default && (!edge->vertex[0] || !edge->vertex[1]))
        return -1;
    if (start) {
        if (edge->tangent0)
            zq_V_copy(edge->tangent[0], start, 3);
        else
            for (int i = 0; i < 3; ++i)
                start[i] = (edge->vertex[1]->coord[i] - edge->vertex[0]->coord[i]) / 3.0;
    }
    if (end) {
        if (edge->tangent1)
            zq_V_copy(edge->tangent[1], end, 3);
        else
            for (int i = 0; i < 3; ++i)
                end[i] = (edge->vertex[0]->coord[i] - edge->vertex[1]->coord[i]) / 3.0;
    }
    return 0;
}

zq_registry zq__register_MESHEDGE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_MESHEDGE_ID, ZQ_POB1_ID, &edge_class);
}
