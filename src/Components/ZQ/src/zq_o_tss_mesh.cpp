// The ZQ_TSS_MESH class.
#include "Components/ZQ/src/zq_o_tss_mesh.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_unmovable.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// The index is the code passed to report during the checks, so the order of the entries must match
// the numbers used there.
const char* const check_messages[] = {
    "0: 25 (number of valid ZQ_TSS_MESH zq_check() messages)",
    "1: The ZQ_TSS_MESH object class record is corrupt",
    "2: Polygon list is not a loop",
    "3: Polygon loop is corrupted",
    "4: Polygon has no edges",
    "5: Polygon edge list is not a loop",
    "6: Polygon edge loop is corrupted",
    "7: Edge has incorrect owner",
    "8: Polygon edge loop has wrong size",
    "9: Polygon loop has wrong size",
    "10: Edge list is not a loop",
    "11: Edge loop is corrupted",
    "12: Edge has no owner",
    "13: Edge twin relationship is corrupted",
    "14: Edge twin has different vertices",
    "15: Polygon edges don't meet (polygon may have multiple components)",
    "16: Cannot get domain of pedge",
    "17: Edge s is outside pedge curve domain",
    "18: Cannot get domain of edge",
    "19: Edge t is outside edge curve domain",
    "20: Cannot get domain of surface",
    "21: Edge uv is outside surface domain",
    "22: Vertex list is not a loop",
    "23: Vertex loop is corrupted",
    "24: Vertex has no incident edges",
    "25: Vertex is not present in incident edge",
};
const char* const compare_messages[] = {
    "0: 4 (number of valid ZQ_TSS_MESH zq_compare() messages)",
    "1: Meshes have different numbers of polygons",
    "2: Meshes have different numbers of edges",
    "3: Meshes have different numbers of vertices",
    "4: Meshes have different maximum subdivision levels",
};
const zq_messages messages = {check_messages, compare_messages};

zq_tss_mesh* as_mesh(zq_ob* obj)
{
    return (zq_tss_mesh*)obj;
}

// 0, 20 when the end's surface or face has no domain, 21 (after the
// diagnostic lines on standard output) when (u, v) lies outside it.
int check_end(const zq_tss_end& end)
{
    // Ends that lie on nothing, or on an object other than a surface or face, pass untested.
    zq_ob* obj = end.obj;
    if (!obj || (obj->id != ZQ_SURFACE_ID && obj->id != ZQ_FACE_ID))
        return 0;
    double d[4];
    if (zq_domain(obj, d) != 0)
        return 20;
    // The domain arrives as u-min, v-min, u-max, v-max, which already splits into the lower and
    // upper corner of a box.
    double lo[2] = {d[0], d[1]}, hi[2] = {d[2], d[3]};
    zq_mmbox dom = {lo, hi};
    double uv[2] = {end.u, end.v};
    if (zq_box_pt_eps2(&dom, uv, ZQ_tol_knot2, 2))
        return 0;
    const char* name = zq_name(obj->id);
    printf("Object: %s\n", name ? name : "");
    printf("Parameters: %d\n", zq_domain_dim(obj));
    printf("Domain: (%g, %g) to (%g, %g)\n", d[0], d[1], d[2], d[3]);
    printf("Point:  (%g, %g)\n", end.u, end.v);
    return 21;
}

// A broken link ends the walk of its ring, since nothing beyond it can be
// reached.
template <class Report>
void check_polygons(zq_tss_mesh* m, Report report)
{
    // report returns true to go on and false to stop. The walk takes npoly steps and not until the
    // ring closes, so a damaged ring cannot hold it forever.
    zq_tss_poly* p = m->poly;
    for (int i = 0; i < m->npoly; ++i, p = p->next) {
        if (!p || !p->next || !p->prev) {
            report(2);
            return;
        }
        if (p->next->prev != p && !report(3))
            return;
        if (p->nedge <= 0 && !report(4))
            return;
        zq_tss_edge* e = p->edge;
        bool closed = true;
        for (int k = 0; k < p->nedge; ++k, e = e->pnext) {
            if (!e || !e->pnext || !e->pprev) {
                if (!report(5))
                    return;
                // Remembers that e stopped short, so the size test below does not report the same
                // broken ring a second time.
                closed = false;
                break;
            }
            if (e->pnext->pprev != e && !report(6))
                return;
            if (e->owner != p && !report(7))
                return;
        }
        // After nedge steps the walk must be back at its start: a ring of 4 edges with nedge 3
        // ends one short and gives 8. A count of 8 on that ring would pass, as it goes round
        // twice.
        if (closed && p->nedge > 0 && e != p->edge && !report(8))
            return;
    }
    if (m->npoly > 0 && p != m->poly)
        report(9);
}

template <class Report>
void check_edges(zq_tss_mesh* m, Report report, bool params)
{
    zq_tss_edge* e = m->edge;
    for (int i = 0; i < m->nedge; ++i, e = e->next) {
        if (!e || !e->next || !e->prev) {
            report(10);
            return;
        }
        // The tests below follow pnext and pprev, so an edge lacking either is reported and
        // skipped; the walk itself goes on through next.
        if (!e->pnext || !e->pprev) {
            if (!report(5))
                return;
            continue;
        }
        if (e->next->prev != e && !report(11))
            return;
        if (!e->owner && !report(12))
            return;
        // An edge without a twin is accepted. Twins must name each other and run in opposite
        // directions, so one starts at the vertex where the other ends.
        if (zq_tss_edge* t = e->twin) {
            if (t->twin != e && !report(13))
                return;
            if ((e->end != t->start || t->end != e->start) && !report(14))
                return;
        }
        // Neighbours meet when they share the same vertex record; equal positions in separate
        // records do not count.
        if ((e->start != e->pprev->end || e->pnext->start != e->end) && !report(15))
            return;
        // Domain tests run only on request, which lets topology be checked without evaluating
        // surfaces.
        for (int k = 0; params && k < 2; ++k)
            if (int r = check_end(e->ends[k]))
                if (!report(r))
                    return;
    }
}

template <class Report>
void check_vertices(zq_tss_mesh* m, Report report)
{
    zq_tss_vert* v = m->vert;
    for (int i = 0; i < m->nvert; ++i, v = v->next) {
        if (!v || !v->next) {
            report(22);
            return;
        }
        if (v->next->prev != v && !report(23))
            return;
        // A vertex names one of its edges, which must start or end at it; the other edges around
        // the vertex are not looked at.
        if (!v->edge) {
            if (!report(24))
                return;
        } else if (v != v->edge->start && v != v->edge->end && !report(25)) {
            return;
        }
    }
}

// Runs the ring checks in the order polygons, edges, vertices. It also renumbers the mesh's parts
// first, so a check writes to the mesh; ring_index relies on those numbers.
template <class Report>
void run_checks(zq_tss_mesh* m, Report report, bool params)
{
    zq_tss_mesh_number_parts(m);
    bool stop = false;
    // Wraps report so that a refusal is remembered: once stop is set, no further code is reported
    // and the remaining rings are not walked.
    auto go_on = [&](int n) { return !stop && !(stop = !report(n)); };
    if (zq_check_class_rec(ZQ_TSS_MESH_ID, ZQ_GOB_ID, "ZQ_TSS_MESH", sizeof(zq_tss_mesh)) && !go_on(1))
        return;
    check_polygons(m, go_on);
    if (!stop)
        check_edges(m, go_on, params);
    if (!stop)
        check_vertices(m, go_on);
}

// Stops at the first failure and returns its code, where check_debug below prints the failures it
// meets.
int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_mesh(obj), report, true); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_mesh(obj), report, true); });
}

// Compares counts and the level only: two meshes with equal counts but different positions or
// links compare as equal.
int compare(zq_ob* oa, zq_ob* ob)
{
    zq_tss_mesh *A = as_mesh(oa), *B = as_mesh(ob);
    if (A->npoly != B->npoly)
        return 1;
    if (A->nedge != B->nedge)
        return 2;
    if (A->nvert != B->nvert)
        return 3;
    return A->level == B->level ? 0 : 4;
}

bool block_size_ok(int size)
{
    return size >= 1 && size <= ZQ_TSS_BLOCK_MAX;
}

// A count of 0 succeeds and leaves *out as it was, so an empty ring is no failure.
template <class T>
bool alloc_array(int n, T*** out)
{
    if (n <= 0)
        return true;
    // The byte count is an int, so the product is tested by division before it is formed.
    if (n > INT_MAX / (int)sizeof(T*))
        return false;
    return (*out = (T**)zq_al_mem(n * (int)sizeof(T*))) != NULL;
}

// The records of each ring by number, for turning links into numbers and
// back. Built only for a mesh whose topology checks, and only when every
// link names a record of the mesh's own rings.
struct ring_index {
    zq_tss_poly** poly = NULL;
    zq_tss_edge** edge = NULL;
    zq_tss_vert** vert = NULL;
    int npoly = 0, nedge = 0, nvert = 0;

    // Releases the arrays with the sizes build stored in the counts; the records themselves still
    // belong to the mesh.
    ~ring_index()
    {
        zq_dal(&poly, npoly * (int)sizeof(zq_tss_poly*));
        zq_dal(&edge, nedge * (int)sizeof(zq_tss_edge*));
        zq_dal(&vert, nvert * (int)sizeof(zq_tss_vert*));
    }

    // Follows next without testing it, so the ring must already have passed the topology check for
    // this count.
    template <class T>
    static bool collect(T* head, int count, T*** out)
    {
        if (!alloc_array(count, out))
            return false;
        T* r = head;
        for (int i = 0; i < count; ++i, r = r->next)
            (*out)[i] = r;
        return true;
    }

    template <class T>
    static bool member(T* r, T** all, int count)
    {
        // The number alone proves nothing, since a record of another mesh may carry the same one;
        // the slot must hold this very record.
        return r && r->number >= 0 && r->number < count && all[r->number] == r;
    }

    bool build(zq_tss_mesh* m)
    {
        // This check also numbers the parts, which member needs, so it has to come first.
        if (zq_tss_mesh_check_topology(m) != 0)
            return false;
        // The counts are set before the arrays are taken, so the destructor has the right sizes
        // even if a later collect fails.
        npoly = m->npoly;
        nedge = m->nedge;
        nvert = m->nvert;
        if (!collect(m->poly, npoly, &poly) || !collect(m->edge, nedge, &edge) || !collect(m->vert, nvert, &vert))
            return false;
        // A loop walked more than once around passes the check, but its
        // edges would be counted twice over.
        int loops = 0;
        for (int i = 0; i < npoly; ++i) {
            // In a mesh of 4 edges, a loop of 4 with a count of 8 is refused here because 8 > 4 -
            // 0. Subtracting the edges already used keeps the sum of the loops within nedge.
            if (!member(poly[i]->edge, edge, nedge) || poly[i]->nedge > nedge - loops)
                return false;
            loops += poly[i]->nedge;
        }
        for (int i = 0; i < nedge; ++i) {
            zq_tss_edge* e = edge[i];
            // The twin alone may be missing; each other link will be written as a number and must
            // lead to a record of this mesh.
            if (!member(e->pnext, edge, nedge) || !member(e->pprev, edge, nedge) || !member(e->owner, poly, npoly) ||
                (e->twin && !member(e->twin, edge, nedge)) || !member(e->start, vert, nvert) ||
                !member(e->end, vert, nvert))
                return false;
        }
        for (int i = 0; i < nvert; ++i)
            if (!member(vert[i]->edge, edge, nedge))
                return false;
        return true;
    }
};

// The copy is a new, empty mesh fetching in blocks of the source's sizes.
zq_ob* copy(zq_ob* obj)
{
    const zq_tss_pool* pool = as_mesh(obj)->pool;
    return (zq_ob*)zq_tss_fetch_mesh(pool->npoly, pool->nedge, pool->nvert);
}

// A new mesh fetches polygons, edges and vertices in blocks of 20, 40 and 20.
zq_ob* create()
{
    return (zq_ob*)zq_tss_fetch_mesh(20, 40, 20);
}

int del(zq_ob** var)
{
    zq_tss_mesh* m = as_mesh(*var);
    zq_tss_return_mesh(&m);
    *var = NULL;
    return 0;
}

// The caller works out the number before the call and passes 0 for a missing record, so no NULL
// link is followed.
void print_ref(const char* label, int number, bool present)
{
    if (present)
        zq_prf("%s%d\n", label, number);
    else
        zq_prf("%sNULL\n", label);
}

int print(zq_ob* obj, int level)
{
    zq_tss_mesh* m = as_mesh(obj);
    zq_prf("Number of polygons:        %d\n", m->npoly);
    zq_prf("Number of edges:           %d\n", m->nedge);
    zq_prf("Number of vertices:        %d\n", m->nvert);
    zq_prf("Maximum subdivision level: %d\n", m->level);
    if (level <= 1)
        return 0;
    // Numbers the parts so that the links printed below match the headings, which count along the
    // rings.
    zq_tss_mesh_number_parts(m);
    zq_tss_poly* p = m->poly;
    // The loops also stop at a NULL link, so a mesh with broken rings can still be printed.
    for (int i = 0; p && i < m->npoly; ++i, p = p->next) {
        zq_prf("Polygon %d:\n", i);
        zq_prf("   Subdivision level:  %d\n", p->level);
        zq_prf("   Number of edges:    %d\n", p->nedge);
        zq_prf("   Edges:             ");
        zq_tss_edge* e = p->edge;
        for (int k = 0; e && k < p->nedge; ++k, e = e->pnext)
            zq_prf(" %d", e->number);
        zq_prf("\n");
    }
    zq_tss_edge* e = m->edge;
    for (int i = 0; e && i < m->nedge; ++i, e = e->next) {
        zq_prf("Edge %d:\n", i);
        print_ref("   Next in polygon:     ", e->pnext ? e->pnext->number : 0, e->pnext);
        print_ref("   Previous in polygon: ", e->pprev ? e->pprev->number : 0, e->pprev);
        zq_prf("   Along boundary:      %s\n", e->boundary ? "yes" : "no");
        print_ref("   Owner polygon:       ", e->owner ? e->owner->number : 0, e->owner);
        print_ref("   Twin edge:           ", e->twin ? e->twin->number : 0, e->twin);
        zq_prf("   Start vertex:        %d (%g, %g)\n", e->start ? e->start->number : -1, e->ends[0].u, e->ends[0].v);
        zq_prf("   End vertex:          %d (%g, %g)\n", e->end ? e->end->number : -1, e->ends[1].u, e->ends[1].v);
    }
    zq_tss_vert* v = m->vert;
    for (int i = 0; v && i < m->nvert; ++i, v = v->next) {
        zq_prf("Vertex %d:\n", i);
        print_ref("   First incident edge: ", v->edge ? v->edge->number : 0, v->edge);
        zq_prf("   Position:            (%g, %g, %g)\n", v->P[0], v->P[1], v->P[2]);
    }
    return 0;
}

// Stores the counts and level, then polygons, edges and vertices in ring order, with links as
// record numbers, and last the block sizes. read takes the same order. The index is built before
// the first write, so a mesh with bad links leaves nothing in the stream.
int write(zq_ob* obj, FILE* file)
{
    zq_tss_mesh* m = as_mesh(obj);
    ring_index idx;
    if (!idx.build(m))
        return -1;
    int head[4] = {m->npoly, m->nedge, m->nvert, m->level};
    if (zq_fwrite_ints(head, 4, file) != 4)
        return -1;
    for (int i = 0; i < idx.npoly; ++i) {
        const zq_tss_poly* p = idx.poly[i];
        // The first edge is always written, while read expects it only for a polygon with edges.
        // The two agree because the topology check refuses a polygon without any.
        int d[3] = {p->level, p->nedge, p->edge->number};
        if (zq_fwrite_ints(d, 3, file) != 3)
            return -1;
    }
    for (int i = 0; i < idx.nedge; ++i) {
        const zq_tss_edge* e = idx.edge[i];
        // The twin is stored one higher so that 0 can mean none: twin 0 is written as 1. pprev and
        // owner are left out because read rebuilds them from pnext and the polygon loops.
        int d[5] = {e->pnext->number, e->boundary, e->twin ? e->twin->number + 1 : 0, e->start->number, e->end->number};
        const zq_tss_end* s = e->ends;
        double x[8] = {s[0].u, s[0].v, s[0].s, s[0].t, s[1].u, s[1].v, s[1].s, s[1].t};
        if (zq_fwrite_ints(d, 5, file) != 5 || zq_fwrite_doubles(x, 8, file) != 8)
            return -1;
    }
    for (int i = 0; i < idx.nvert; ++i) {
        const zq_tss_vert* v = idx.vert[i];
        if (zq_fwrite_ints(&v->edge->number, 1, file) != 1 || zq_fwrite_doubles(v->P, 3, file) != 3)
            return -1;
    }
    int sizes[3] = {m->pool->npoly, m->pool->nedge, m->pool->nvert};
    for (int size : sizes)
        if (!block_size_ok(size))
            return -1;
    return zq_fwrite_ints(sizes, 3, file) == 3 ? 0 : -1;
}

// A growing array of the records read so far and the numbers they refer
// to, so that what is allocated follows what the stream actually held.
template <class T>
struct grow_array {
    T* a = NULL;
    int n = 0;
    int cap = 0;

    ~grow_array() { zq_dal(&a, cap * (int)sizeof(T)); }

    // Doubles the room when full: 64, 128, 256 and so on. Elements move by memcpy, so T must be a
    // plain type such as a pointer or an int. On failure the old contents stay in place.
    bool push(T x)
    {
        if (n == cap) {
            int grown = cap ? 2 * cap : 64;
            // Keeps the doubled size in bytes within an int.
            if (cap > INT_MAX / 2 / (int)sizeof(T))
                return false;
            T* more = (T*)zq_al_mem(grown * (int)sizeof(T));
            if (!more)
                return false;
            if (n)
                memcpy((void*)more, (void*)a, n * sizeof(T));
            // The old block is released with the old capacity, so cap may change only after this.
            zq_dal(&a, cap * (int)sizeof(T));
            a = more;
            cap = grown;
        }
        a[n++] = x;
        return true;
    }
};

// Blocks opened while reading grow with the records already read, never
// beyond what the stream's count still allows.
int read_block_size(int done, int count)
{
    // With a count of 1000 the first block has 64 records and one opened after 128 has 128. With
    // 100 of 150 read, only 50 are asked for. A huge count at the head of a short stream therefore
    // costs little memory.
    int size = done < 64 ? 64 : done;
    size = size < count - done ? size : count - done;
    return size < ZQ_TSS_BLOCK_MAX ? size : ZQ_TSS_BLOCK_MAX;
}

bool in_range(int k, int count)
{
    return k >= 0 && k < count;
}

// Reads the records first, keeping links as numbers, then turns the numbers into pointers and lets
// the topology check judge the whole. A failure part way returns -1 with the records added so far
// still in the mesh.
int read(FILE* file, zq_ob* obj)
{
    zq_tss_mesh* m = as_mesh(obj);
    int head[4];
    if (zq_fread_ints(head, 4, file) != 4)
        return -1;
    const int P = head[0], E = head[1], V = head[2];
    if (P < 0 || E < 0 || V < 0)
        return -1;
    m->level = head[3];

    grow_array<zq_tss_poly*> polys;
    grow_array<int> first_edge;
    int loop_total = 0;
    for (int i = 0; i < P; ++i) {
        int d[2];
        // Compared by subtraction so the sum cannot overflow. With E = 10 and two loops of 4 read,
        // a third may have at most 2 edges.
        if (zq_fread_ints(d, 2, file) != 2 || d[1] < 0 || d[1] > E - loop_total)
            return -1;
        // The loops share no edge, so their lengths add up to at most E.
        loop_total += d[1];
        // Stays -1 for a polygon without edges, which has no first edge in the stream.
        int first = -1;
        if (d[1] > 0 && (zq_fread_int(file, &first) != 0 || !in_range(first, E)))
            return -1;
        // Set before the fetch, as it governs the size of a block opened there. The sizes stored
        // in the stream replace these working values at the end.
        m->pool->npoly = read_block_size(i, P);
        zq_tss_poly* p = zq_tss_fetch_poly(m);
        if (!p || !polys.push(p) || !first_edge.push(first))
            return -1;
        p->level = d[0];
        p->nedge = d[1];
        zq_tss_mesh_add_poly(m, p);
        p->number = i;
    }

    grow_array<zq_tss_edge*> edges;
    // An edge may name edges and vertices that come later in the stream, so its four numbers wait
    // here until the records exist.
    grow_array<int> refs;  // next in polygon, twin + 1, start, end
    for (int i = 0; i < E; ++i) {
        int d[5];
        double x[8];
        // The twin may equal E because it is stored one higher than its number; the other numbers
        // must lie below their count. Testing them here lets the linking loops index the arrays
        // unchecked.
        if (zq_fread_ints(d, 5, file) != 5 || !in_range(d[0], E) || d[2] < 0 || d[2] > E || !in_range(d[3], V) ||
            !in_range(d[4], V) || zq_fread_doubles(x, 8, file) != 8)
            return -1;
        m->pool->nedge = read_block_size(i, E);
        zq_tss_edge* e = zq_tss_fetch_edge(m);
        if (!e || !edges.push(e))
            return -1;
        for (int k : {d[0], d[2], d[3], d[4]})
            if (!refs.push(k))
                return -1;
        e->boundary = d[1];
        // The stream has no reference to the end's curve or surface, so obj starts as NULL and
        // check passes over such ends until one is set.
        for (int k = 0; k < 2; ++k)
            e->ends[k] = zq_tss_end{NULL, x[4 * k], x[4 * k + 1], x[4 * k + 2], x[4 * k + 3]};
        zq_tss_mesh_add_edge(m, e);
        e->number = i;
    }

    grow_array<zq_tss_vert*> verts;
    for (int i = 0; i < V; ++i) {
        int first;
        double x[3];
        if (zq_fread_int(file, &first) != 0 || !in_range(first, E) || zq_fread_doubles(x, 3, file) != 3)
            return -1;
        m->pool->nvert = read_block_size(i, V);
        zq_tss_vert* v = zq_tss_fetch_vert(m);
        if (!v || !verts.push(v))
            return -1;
        // The edges are complete by now, so this link can be set at once; the range test on first
        // has already refused a vertex in a mesh without edges.
        v->edge = edges.a[first];
        memcpy(v->P, x, sizeof x);
        zq_tss_mesh_add_vert(m, v);
        v->number = i;
    }

    for (int i = 0; i < E; ++i) {
        zq_tss_edge* e = edges.a[i];
        const int* r = refs.a + 4 * i;
        e->pnext = edges.a[r[0]];
        // Rebuilds the backward link. If two edges name the same next, the later one wins, and a
        // polygon loop through the other then fails the closing check.
        e->pnext->pprev = e;
        e->twin = r[1] > 0 ? edges.a[r[1] - 1] : NULL;
        e->start = verts.a[r[2]];
        e->end = verts.a[r[3]];
    }
    for (int i = 0; i < P; ++i) {
        zq_tss_poly* p = polys.a[i];
        if (first_edge.a[i] < 0)
            continue;
        p->edge = edges.a[first_edge.a[i]];
        zq_tss_edge* e = p->edge;
        // Each pnext is set by now, so the walk cannot meet NULL, and the bound on the loop
        // lengths keeps the steps of these walks to at most E in total. An edge claimed by two
        // polygons ends up owned by the later one, which the check finds in the earlier loop.
        for (int k = 0; k < p->nedge; ++k, e = e->pnext)
            e->owner = p;
    }

    // Puts the mesh's own block sizes in place of the working ones but keeps the pool's record
    // lists, which hold what was just read.
    int sizes[3];
    if (zq_fread_ints(sizes, 3, file) != 3)
        return -1;
    for (int size : sizes)
        if (!block_size_ok(size))
            return -1;
    *m->pool = zq_tss_pool{sizes[0], sizes[1], sizes[2], m->pool->polys, m->pool->edges, m->pool->verts};
    // The numbers were in range, but closed loops, matching twins and meeting vertices are tested
    // only here, once the links are complete.
    return zq_tss_mesh_check_topology(m) == 0 ? 0 : -1;
}

// Stands in for next, prev and owner; with none_index and zero below it fills the record's entries
// for which a mesh has no answer.
zq_ob* none(zq_ob*)
{
    return NULL;
}
zq_ob* none_index(zq_ob*, int)
{
    return NULL;
}
int zero(zq_ob*)
{
    return 0;
}

// Builds the box on first use and keeps it until boxdel. Code that moves a vertex must drop it, or
// the old box is returned. A mesh without vertices gets its box back as it stands, valid or not.
zq_mmbox* box(zq_ob* obj)
{
    zq_tss_mesh* m = as_mesh(obj);
    if (!m->box && !(m->box = zq_bld_mmbox(3)))
        return NULL;
    if (zq_q_box_valid(m->box) || !m->vert)
        return m->box;
    zq_tss_vert* v = m->vert;
    // The first join takes no earlier box, so the bounds start from this vertex alone and old
    // contents do not count.
    zq_box_V_join(NULL, v->P, m->box, 3);
    // The ring has no end of its own, so the count stops the walk; a NULL link ends it early.
    for (int i = 1; i < m->nvert && (v = v->next); ++i)
        zq_box_V_join(m->box, v->P, m->box, 3);
    return m->box;
}

int boxdel(zq_ob* obj)
{
    return zq_box_cache_del(as_mesh(obj)->box, 3);
}

int boxget(zq_ob* obj, double* min, double* max)
{
    return zq_box_cache_get(zq_box(obj), 3, min, max);
}

int boxset(zq_ob* obj, double* min, double* max)
{
    return zq_box_cache_set(&as_mesh(obj)->box, 3, min, max);
}

int dim(zq_ob*)
{
    return 3;
}

// Positions are not moved: the mesh's parameters would no longer match.
using zq_unmovable::mirror;
using zq_unmovable::scale;
using zq_unmovable::transform;
using zq_unmovable::translate;

// Parameter entries such as domain and eval are not assigned and stay zero from r{}.
zq_class_record tss_mesh_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_TSS_MESH";
    r.size = sizeof(zq_tss_mesh);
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
    r.count = zero;
    r.memsize = zero;
    r.display = zero;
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

// Returns 0 or the first failing code, without testing the ends against their surfaces. read and
// write both depend on it, and on a mesh that passes it leaves the parts numbered.
int zq_tss_mesh_check_topology(zq_tss_mesh* mesh)
{
    return zq_first_failed_check([&](auto report) { run_checks(mesh, report, false); });
}

zq_registry zq__register_TSS_MESH_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_TSS_MESH_ID, ZQ_GOB_ID, &tss_mesh_class);
}
