/*
 * Implements mesh vertices in two record sizes: a free vertex is allocated without the object
 * fields, while one tied to a curve or surface carries an object pointer and parameters. The type
 * field tells the two forms apart, and both the size to free and access to those fields depend on
 * it. A vertex owns an array of edge pointers whose capacity is derived from edgecnt, so count and
 * allocation must change together. copy and read set the count but leave the slots NULL, to be
 * filled afterwards. Moving a typed vertex, or reading its coordinates from a file, sets its flag.
 */
#include "Components/ZQ/src/zq_o_meshvertex.h"

#include <cstddef>

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_clspt.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_mesh_element.h"
#include "Components/ZQ/src/zq_o_meshedge.h"
#include "Components/ZQ/src/zq_o_point.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_srf_q.h"
#include "Components/ZQ/src/zq_vec.h"

namespace {

// A short record ends just before object, so object and what follows it must not be touched while
// type is ZQ_MESHVERTEX_FREE.
const int short_size = (int)offsetof(zq_meshvertex, object);
const int long_size = (int)sizeof(zq_meshvertex);
enum { EDGE_BLOCK = 8, MAX_EDGES = 0xffff };

// The size is worked out from type, so a record's type must agree with how it was allocated, or
// zq_dal is given the wrong size.
int record_size(const zq_meshvertex* v)
{
    return v->type == ZQ_MESHVERTEX_FREE ? short_size : long_size;
}

int edge_capacity(int count)
{
    return zq_dynamic_array_length(count, EDGE_BLOCK);
}

zq_meshvertex* new_vertex(int size)
{
    zq_meshvertex* v = (zq_meshvertex*)zq_al_mem(size);
    if (!v)
        return NULL;
    // Fields are set one by one because the block may be the short form, and assigning a whole
    // zq_meshvertex would write past its end. For the long form the caller must still set type,
    // object and param.
    v->id = ZQ_MESHVERTEX_ID;
    v->next = v->prev = v;
    v->label = 0;
    v->edgecnt = 0;
    v->type = ZQ_MESHVERTEX_FREE;
    v->singular = 0;
    v->on_seam = 0;
    v->flag = 0;
    v->edge = NULL;
    zq_V_zero(v->coord, 3);
    return v;
}

// An edge array of the count's capacity with every slot NULL.
zq_meshedge** new_edge_array(int count)
{
    return zq_mesh_element::null_array<zq_meshedge>(edge_capacity(count));
}

zq_meshvertex* as_vertex(zq_ob* obj)
{
    return (zq_meshvertex*)obj;
}

using zq_mesh_element::box;
using zq_mesh_element::boxdel;
using zq_mesh_element::boxset;
using zq_mesh_element::dim;
using zq_mesh_element::owner;

const char* const check_messages[] = {
    "0: 23 (number of valid ZQ_MESHVERTEX zq_check() messages)",
    "1: class record is corrupt",
    "2: ->edgecnt is negative",
    "3: ->edgecnt is positive and ->edge array is NULL",
    "4: ->edgecnt is zero and ->edge is not NULL",
    "5: ->edgecnt is positive and ->edge[] is not an array of mesh edges",
    "6: neither ->edge[]->v[0] nor ->edge[]->v[1] equals vertex",
    "7: ->edge[] has multiply listed edges that are not loops",
    "8: ->edge[] is a loop that is not listed twice.",
    "9: ->prev is NULL",
    "10: ->next is NULL",
    "11: ->prev->next is not equal to vertex",
    "12: ->next->prev is not equal to vertex",
    "13: ->type == 1 and ->object is not a 1 parameter object",
    "14: ->type == 2 and ->object is not a 2 parameter object",
    "15: ->type > 2 is illegal",
    "16: ->type == 1 and zq_domain() failed",
    "17: ->type == 2 and zq_domain() failed",
    "18: ->on_seam = 1 or 2 but vertex is not on a seam",
    "19: ->singular = 1 but vertex not at a bottom singular point",
    "20: ->singular = 2 but vertex not at a right singular point",
    "21: ->singular = 3 but vertex not at a top singular point",
    "22: ->singular = 4 but vertex not at a left singular point",
    "23: illegal ->singular value",
};
const char* const compare_messages[] = {
    "0: 7 (number of valid ZQ_MESHVERTEX zq_compare() messages)",
    "1: coordinates differ",
    "2: ->edgecnt values differ",
    "3: ->label values differ",
    "4: ->type values differ",
    "5: ->flag values differ",
    "6: ->on_seam values differ",
    "7: ->singular values differ",
};
const zq_messages messages = {check_messages, compare_messages};

// 0 when the singular code names a collapsed side of the vertex's object.
bool singular_accepted(const zq_meshvertex* v)
{
    // True accepts the code. On a trim edge, indexes 0 and 2 must both give nothing; on a surface,
    // codes 1 to 4 become sides 0 to 3, so singular = 3 asks about side 2. Other objects are
    // turned down.
    int id = zq_id_object(v->object);
    if (id == ZQ_TEDGE_ID)
        return !zq_index(v->object, 0) && !zq_index(v->object, 2);
    if (id == ZQ_SURFACE_ID)
        return zq_q_srf_sing((zq_surface*)v->object, (int)v->singular - 1) != 0;
    return false;
}

template <class Report>
void run_checks(zq_meshvertex* v, Report report)
{
    if (zq_check_class_rec(ZQ_MESHVERTEX_ID, ZQ_GOB_ID, "ZQ_MESHVERTEX", short_size) && !report(1))
        return;
    int n = v->edgecnt;
    if (n > 0 && !v->edge) {
        if (!report(3))
            return;
    } else if (n > 0) {
        for (int i = n - 1; i >= 0; --i) {
            zq_meshedge* e = v->edge[i];
            if (!e || !zq_child(e->id, ZQ_MESHEDGE_ID)) {
                if (!report(5))
                    return;
                continue;
            }
            if (e->vertex[0] != v && e->vertex[1] != v && !report(6))
                return;
        }
    }
    if (n == 0 && v->edge && !report(4))
        return;
    if (n > 0 && v->edge) {
        for (int i = n - 1; i >= 0; --i) {
            zq_meshedge* e = v->edge[i];
            if (!e || !zq_child(e->id, ZQ_MESHEDGE_ID))
                continue;
            // A loop has this vertex at both ends and is listed once for each, so counter starts
            // at 1 for slot i and must reach 2. Listed once it stays 1 and listed three times it
            // is 3, both message 8. An edge that is not a loop starts at 0, and its first repeat
            // is message 7.
            int counter = e->vertex[0] == v && e->vertex[1] == v ? 1 : 0;
            bool repeated = false;
            for (int j = 0; j < n && !repeated; ++j) {
                if (j == i || v->edge[j] != e)
                    continue;
                if (counter == 0)
                    repeated = true;
                else
                    ++counter;
            }
            if (repeated && !report(7))
                return;
            if (!repeated && counter != 0 && counter != 2 && !report(8))
                return;
        }
    }
    if (!v->prev && !report(9))
        return;
    if (!v->next && !report(10))
        return;
    if (v->prev && v->prev->next != v && !report(11))
        return;
    if (v->next && v->next->prev != v && !report(12))
        return;
    // A free vertex has no object in its record, so the tests below, which read it, must not run.
    if (v->type == ZQ_MESHVERTEX_FREE)
        return;
    if (v->type > ZQ_MESHVERTEX_ON_SURFACE) {
        report(15);
        return;
    }
    bool surface = v->type == ZQ_MESHVERTEX_ON_SURFACE;
    int id = zq_id_object(v->object);
    double domain[4];
    if (!zq_child(id, surface ? ZQ_POB2_ID : ZQ_POB1_ID)) {
        if (!report(surface ? 14 : 13))
            return;
    } else if (zq_domain(v->object, domain) != 0 && !report(surface ? 17 : 16)) {
        return;
    }
    // Codes 1 to 4 map onto messages 19 to 22, so singular = 2 reports 20; larger codes share
    // message 23.
    if (v->singular > 4) {
        if (!report(23))
            return;
    } else if (v->singular != 0 && !singular_accepted(v) && !report(18 + (int)v->singular)) {
        return;
    }
    if (v->on_seam != 0 && id != ZQ_SURFACE_ID && id != ZQ_TEDGE_ID)
        report(18);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_vertex(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_vertex(obj), report); });
}

// Codes follow compare_messages and the first difference wins. Edge lists, objects and parameters
// are not compared, so 0 does not mean that the two sit on the same object.
int compare(zq_ob* a, zq_ob* b)
{
    zq_meshvertex *p = as_vertex(a), *q = as_vertex(b);
    if (!zq_q_V_equal(p->coord, q->coord, 3))
        return 1;
    if (p->edgecnt != q->edgecnt)
        return 2;
    if (p->label != q->label)
        return 3;
    if (p->type != q->type)
        return 4;
    if (p->flag != q->flag)
        return 5;
    if (p->on_seam != q->on_seam)
        return 6;
    return p->singular != q->singular ? 7 : 0;
}

zq_ob* create()
{
    return (zq_ob*)new_vertex(short_size);
}

int del(zq_ob** var)
{
    zq_meshvertex* v = as_vertex(*var);
    // The count is saved before the listed edges are dealt with, as the array is freed by the
    // capacity which that count gives.
    int n = v->edgecnt;
    int result = zq_mesh_element::delete_listed(v->edge, n, v, &zq_meshedge::vertex);
    zq_dal(&v->edge, edge_capacity(n) * (int)sizeof(zq_meshedge*));
    zq_mesh_element::unlink(v);
    zq_dal(var, record_size(v));
    return result;
}

zq_ob* copy(zq_ob* obj)
{
    zq_meshvertex* src = as_vertex(obj);
    zq_meshvertex* v = NULL;
    // A vertex on an object gets its coordinates by evaluating the object again, so they can
    // differ from src->coord if that was moved. The object pointer is shared, not duplicated.
    if (src->type == ZQ_MESHVERTEX_ON_SURFACE) {
        double P[3];
        if (zq_eval2_0(src->param[0], src->param[1], src->object, P) < 0 || !(v = new_vertex(long_size)))
            return NULL;
        zq_V_copy(P, v->coord, 3);
        v->type = ZQ_MESHVERTEX_ON_SURFACE;
        v->object = src->object;
        v->param[0] = src->param[0];
        v->param[1] = src->param[1];
    } else if (src->type == ZQ_MESHVERTEX_ON_CURVE) {
        if (!(v = zq_bld_meshvertex_one(src->object, src->param[0])))
            return NULL;
    } else {
        if (!(v = new_vertex(short_size)))
            return NULL;
        zq_V_copy(src->coord, v->coord, 3);
    }
    v->label = src->label;
    v->flag = src->flag;
    v->on_seam = src->on_seam;
    v->singular = src->singular;
    // The copy has the same count with NULL slots, which must be filled before the edges are used.
    // If the array cannot be had, edgecnt is still 0 and the vertex can be deleted as it stands.
    if (src->edgecnt > 0) {
        if (!(v->edge = new_edge_array(src->edgecnt))) {
            zq_delete_var(&v);
            return NULL;
        }
        v->edgecnt = src->edgecnt;
    }
    return (zq_ob*)v;
}

void print_edge_ref(const zq_meshvertex* v, const zq_meshedge* e)
{
    if (!e) {
        zq_prf(" ?NULL!");
        return;
    }
    // Minus means that the edge starts here and plus that it ends here. The start is tested first,
    // so a loop prints a minus at both of its places.
    char sign = e->vertex[0] == v ? '-' : e->vertex[1] == v ? '+' : '?';
    if (e->label != 0)
        zq_prf(" %ce%d", sign, e->label);
    else
        zq_prf(" %ce(%p)", sign, (const void*)e);
}

int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_meshvertex* v = as_vertex(obj);
    zq_prf("vertex label: %6u  pointer: %p%s", v->label, (void*)v, v->flag ? " FLAG=1\n" : "\n");
    zq_prf("  coordinates:    [ %g %g %g ]\n", v->coord[0], v->coord[1], v->coord[2]);
    if (v->type != ZQ_MESHVERTEX_FREE) {
        int id = zq_id_object(v->object);
        const char* name = zq_name(id);
        zq_prf("  object: %p ( %s )  parameter: ( %g", (void*)v->object, name ? name : "?", v->param[0]);
        if (v->type == ZQ_MESHVERTEX_ON_SURFACE)
            zq_prf(", %g", v->param[1]);
        else if (id == ZQ_TEDGE_ID)
            zq_prf(" ) ( pedge parameter: %g", v->param[1]);
        zq_prf(" )\n");
    }
    static const char* const singular[] = {
        "",
        "  singular = 1: bottom singular point\n",
        "  singular = 2: right singular point\n",
        "  singular = 3: top singular point\n",
        "  singular = 4: left singular point\n",
    };
    if (v->singular > 4)
        zq_prf("  singular = ILLEGAL VALUE\n");
    else if (v->singular != 0)
        zq_prf("%s", singular[v->singular]);
    static const char* const seam[] = {
        "",
        "  on_seam = 1: possible double point\n",
        "  on_seam = 2: resolved double point\n",
        "  on_seam = ILLEGAL VALUE\n",
    };
    if (v->on_seam != 0)
        zq_prf("%s", seam[v->on_seam]);
    zq_prf("  %d edges in vertex's ->edge[] array\n", (int)v->edgecnt);
    if (v->edgecnt == 0)
        return 0;
    zq_prf("    {");
    if (!v->edge)
        zq_prf(" NULL ->edge[] array!");
    else
        for (int i = 0; i < (int)v->edgecnt; ++i)
            print_edge_ref(v, v->edge[i]);
    zq_prf(" }\n");
    return 0;
}

// Takes label, three coordinates and edge count in the order write puts them. They go into locals
// first, so a short file leaves the record alone. The vertex is expected to have no edge array
// yet, because v->edge is overwritten.
int read(FILE* file, zq_ob* obj)
{
    zq_meshvertex* v = as_vertex(obj);
    int label, count;
    double coord[3];
    if (zq_fread_int(file, &label) != 0 || zq_fread_doubles(coord, 3, file) != 3 || zq_fread_int(file, &count) != 0)
        return -1;
    // The count is bounded to 0 through 65535 before it sizes an allocation.
    if (count < 0 || count > MAX_EDGES)
        return -1;
    if (count > 0 && !(v->edge = new_edge_array(count)))
        return -1;
    v->label = (unsigned)label;
    zq_V_copy(coord, v->coord, 3);
    // Coordinates from a file were not evaluated from the object, so a typed vertex is flagged
    // just as moved does it.
    if (v->type != ZQ_MESHVERTEX_FREE)
        v->flag = 1;
    v->edgecnt = count;
    return 0;
}

int write(zq_ob* obj, FILE* file)
{
    zq_meshvertex* v = as_vertex(obj);
    int label = (int)v->label, count = v->edgecnt;
    if (zq_fwrite_ints(&label, 1, file) != 1 || zq_fwrite_doubles(v->coord, 3, file) != 3)
        return -1;
    return zq_fwrite_ints(&count, 1, file) == 1 ? 0 : -1;
}

zq_ob* next(zq_ob* obj)
{
    return (zq_ob*)as_vertex(obj)->next;
}

zq_ob* prev(zq_ob* obj)
{
    return (zq_ob*)as_vertex(obj)->prev;
}

zq_ob* index(zq_ob* obj, int i)
{
    zq_meshvertex* v = as_vertex(obj);
    return zq_mesh_element::wrapped(v->edge, v->edgecnt, i);
}

int count(zq_ob* obj)
{
    return as_vertex(obj)->edgecnt;
}

int memsize(zq_ob* obj)
{
    zq_meshvertex* v = as_vertex(obj);
    // Slots are counted by capacity: 9 edges take 16 slots, not 9.
    return record_size(v) + edge_capacity(v->edgecnt) * (int)sizeof(zq_meshedge*);
}

int display(zq_ob* obj)
{
    zq_meshvertex* v = as_vertex(obj);
    // A vertex with edges draws nothing and still reports success.
    if (v->edgecnt > 0)
        return 0;
    // One shared point: displays run one at a time.
    static zq_point* shown = zq_bld_pt(3, NULL);
    // The static is built on the first call that gets here, so if that build failed, later calls
    // end here as well.
    if (!shown)
        return -1;
    zq_V_copy(v->coord, shown->array, 3);
    return zq_display((zq_ob*)shown);
}

int boxget(zq_ob* obj, double* min, double* max)
{
    zq_meshvertex* v = as_vertex(obj);
    if (min)
        zq_V_copy(v->coord, min, 3);
    if (max)
        zq_V_copy(v->coord, max, 3);
    return 0;
}

// Coordinates no longer evaluated from the object.
void moved(zq_meshvertex* v)
{
    if (v->type != ZQ_MESHVERTEX_FREE)
        v->flag = 1;
}

int mirror(zq_ob* obj, double* P, double* N)
{
    zq_meshvertex* v = as_vertex(obj);
    // Adds twice the signed distance from the vertex to the plane, along N. N is taken to be of
    // unit length, as nothing here normalises it: with P at the origin, N = (0, 0, 1) and z = 3,
    // the factor is -6 and z becomes -3.
    zq_V_peq(2.0 * zq_v_difdot(P, v->coord, N, 3), N, v->coord, 3);
    moved(v);
    return 0;
}

int scale(zq_ob* obj, double* C, double s)
{
    zq_meshvertex* v = as_vertex(obj);
    for (int i = 0; i < 3; ++i)
        v->coord[i] = C[i] + s * (v->coord[i] - C[i]);
    moved(v);
    return 0;
}

int transform(zq_ob* obj, double** M)
{
    zq_meshvertex* v = as_vertex(obj);
    // At a zero denominator the vertex takes the numerators and says so.
    double X[3];
    // The result goes to a separate X, so the old coordinates stay whole while they are being
    // used.
    int result = zq_H_apply(M, v->coord, X, 3, 3);
    zq_V_copy(X, v->coord, 3);
    moved(v);
    return result;
}

int translate(zq_ob* obj, double* T)
{
    zq_meshvertex* v = as_vertex(obj);
    zq_V_ApB(v->coord, T, v->coord, 3);
    moved(v);
    return 0;
}

// size is the short form, the least a vertex takes, and matches what run_checks passes. The parent
// is ZQ_GOB_ID, not a parametric class, so the evaluation and domain entries stay empty.
zq_class_record vertex_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_MESHVERTEX";
    r.size = short_size;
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
    return r;
}();

}  // namespace

int zq_dynamic_array_length(int n, int block)
{
    // A block of zero or less turns rounding off and gives n itself; a negative n gives 0.
    if (n <= 0 || block <= 0)
        return n > 0 ? n : 0;
    // With a block of 8, a count of 9 gives 16 / 8 * 8 = 16 and a count of 8 gives 15 / 8 * 8 = 8.
    return (n + block - 1) / block * block;
}

int zq_get_meshvertex_coord(zq_meshvertex* vertex, double* out)
{
    if (!vertex || !out)
        return -1;
    zq_V_copy(vertex->coord, out, 3);
    return 0;
}

zq_meshvertex* zq_bld_meshvertex_one(zq_ob* object, double t)
{
    double P[3];
    if (zq_eval1_0(t, object, P) < 0)
        return NULL;
    zq_meshvertex* v = new_vertex(long_size);
    if (!v)
        return NULL;
    zq_V_copy(P, v->coord, 3);
    v->type = ZQ_MESHVERTEX_ON_CURVE;
    // The object is kept as a plain pointer and del does not free it, so it has to outlive the
    // vertex's use of it.
    v->object = object;
    // Both parameters start as t. On a trim edge the second is replaced by the pedge parameter,
    // looked up at -t when revedge is set; if the lookup fails it stays t.
    v->param[0] = v->param[1] = t;
    if (zq_id_object(object) == ZQ_TEDGE_ID) {
        zq_tedge* te = (zq_tedge*)object;
        double pt;
        if (zq_pedge_t_at_edge_t(te, te->revedge ? -t : t, &pt, NULL) == 0)
            v->param[1] = pt;
    }
    return v;
}

// Takes out every occurrence, so a loop listed twice goes in one call. i does not advance after a
// removal, because the next entry has moved into slot i.
void zq_meshvertex_remove_edge(zq_meshvertex* vertex, zq_meshedge* edge)
{
    if (!vertex->edge)
        return;
    int i = 0;
    while (i < (int)vertex->edgecnt) {
        if (vertex->edge[i] != edge) {
            ++i;
            continue;
        }
        // n is the count after this removal, so the capacity in use has to be worked out from n +
        // 1.
        int n = vertex->edgecnt - 1;
        int old_capacity = edge_capacity(n + 1);
        if (n == 0) {
            zq_dal(&vertex->edge, old_capacity * (int)sizeof(zq_meshedge*));
        } else if (n % EDGE_BLOCK == 0) {
            // A count that lands on a multiple of 8 needs one block less: from 9 to 8 the capacity
            // falls from 16 to 8 and the entries move to a new array. From 8 to 7 it stays at 8
            // and they shift in place.
            zq_meshedge** edges = new_edge_array(n);
            if (!edges) {
                // Out of memory: shrink in place, keeping the old capacity.
                for (int j = i; j < n; ++j)
                    vertex->edge[j] = vertex->edge[j + 1];
                vertex->edge[n] = NULL;
                vertex->edgecnt = n;
                continue;
            }
            for (int j = 0, k = 0; j <= n; ++j)
                if (j != i)
                    edges[k++] = vertex->edge[j];
            zq_dal(&vertex->edge, old_capacity * (int)sizeof(zq_meshedge*));
            vertex->edge = edges;
        } else {
            for (int j = i; j < n; ++j)
                vertex->edge[j] = vertex->edge[j + 1];
            vertex->edge[n] = NULL;
        }
        vertex->edgecnt = n;
    }
}

zq_registry zq__register_MESHVERTEX_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_MESHVERTEX_ID, ZQ_GOB_ID, &vertex_class);
}
