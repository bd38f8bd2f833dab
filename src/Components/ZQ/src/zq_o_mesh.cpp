/*
 * Serves a triangle mesh, held as separate rings of vertices, edges and faces that point to one
 * another, to the generic object calls through mesh_class. A kind number from 0 to 2 picks the
 * ring for ring_head, ring_next and walk, and is added to a base to form the check and compare
 * codes. Copying is the longest path: tables turn source pointers into ring positions, every
 * reference is verified, the elements are copied ring by ring, and only then are the copies linked
 * to each other. Coordinates sit in the vertices alone, so boxing and moving the mesh use just
 * that ring.
 */
#include "Components/ZQ/src/zq_o_mesh.h"

#include <cstdlib>

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_o_meshvertex.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_vec.h"

// The three flags are separate fields, so the slot number is turned into a field by hand. k must
// be 0, 1 or 2; any other value reads reverse2.
int zq_meshface_reverse(const zq_meshface* face, int k)
{
    return k == 0 ? face->reverse0 : k == 1 ? face->reverse1 : face->reverse2;
}

namespace {

zq_mesh* as_mesh(zq_ob* obj)
{
    return (zq_mesh*)obj;
}

// run_checks reports 2 + kind for a bad element, so entries 2 to 4 must stay in the order vertex,
// edge, face.
const char* const check_messages[] = {
    "0: 4 (number of valid ZQ_MESH zq_check() messages)",
    "1: The ZQ_MESH object class record is corrupt.",
    "2: mesh contains a bad vertex",
    "3: mesh contains a bad edge",
    "4: mesh contains a bad face",
};
// compare returns 1 + kind for differing elements and 4 + kind for differing counts, which fixes
// the order of both groups of three.
const char* const compare_messages[] = {
    "0: 6 (number of valid ZQ_MESH zq_compare() messages)",
    "1: vertices differ",
    "2: edges differ",
    "3: faces differ",
    "4: different number of vertices",
    "5: different number of edges",
    "6: different number of faces",
};
const zq_messages messages = {check_messages, compare_messages};

// The three rings walked alike: heads by kind (0 vertices, 1 edges,
// 2 faces), each element reached through the ring's own next field.
zq_ob* ring_head(const zq_mesh* mesh, int kind)
{
    return kind == 0 ? (zq_ob*)mesh->vertex : kind == 1 ? (zq_ob*)mesh->edge : (zq_ob*)mesh->face;
}

// kind must be the one the element's ring has: it decides the type through which next is read.
zq_ob* ring_next(zq_ob* element, int kind)
{
    return kind == 0   ? (zq_ob*)((zq_meshvertex*)element)->next
           : kind == 1 ? (zq_ob*)((zq_meshedge*)element)->next
                       : (zq_ob*)((zq_meshface*)element)->next;
}

// Calls fn on each element from the head until the ring closes or breaks.
template <class Fn>
void walk(const zq_mesh* mesh, int kind, Fn fn)
{
    zq_ob* head = ring_head(mesh, kind);
    for (zq_ob* x = head; x;) {
        fn(x);
        x = ring_next(x, kind);
        if (x == head)
            break;
    }
}

int ring_count(const zq_mesh* mesh, int kind)
{
    int n = 0;
    walk(mesh, kind, [&](zq_ob*) { ++n; });
    return n;
}

template <class Report>
void run_checks(zq_mesh* mesh, Report report)
{
    if (zq_check_class_rec(ZQ_MESH_ID, ZQ_GOB_ID, "ZQ_MESH", sizeof(zq_mesh)) && !report(1))
        return;
    for (int kind = 0; kind < 3; ++kind) {
        // walk cannot be left early, so once report asks to stop, this flag makes the remaining
        // elements of the ring pass unchecked.
        bool go_on = true;
        walk(mesh, kind, [&](zq_ob* x) {
            if (go_on && zq_check(x) != 0)
                go_on = report(2 + kind);
        });
        if (!go_on)
            return;
    }
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_mesh(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_mesh(obj), report); });
}

// Walks both rings of each kind in step from their heads, so equal meshes whose rings start at
// different elements compare as different. Labels and boxes are not looked at here.
int compare(zq_ob* a, zq_ob* b)
{
    zq_mesh *p = as_mesh(a), *q = as_mesh(b);
    for (int kind = 0; kind < 3; ++kind) {
        zq_ob *hp = ring_head(p, kind), *hq = ring_head(q, kind);
        if (!hp && !hq)
            continue;
        if (!hp || !hq)
            return 4 + kind;
        zq_ob *x = hp, *y = hq;
        for (;;) {
            if (zq_compare(x, y) != 0)
                return 1 + kind;
            x = ring_next(x, kind);
            y = ring_next(y, kind);
            // A ring is done when it closes or breaks. With rings of three and four vertices whose
            // first three match, the first is done after the third step and the second is not,
            // which gives 4. A mismatch met before that gives 1 instead, since elements are
            // compared ahead of the count.
            bool x_done = !x || x == hp, y_done = !y || y == hq;
            if (x_done != y_done)
                return 4 + kind;
            if (x_done)
                break;
        }
    }
    return 0;
}

zq_ob* create()
{
    zq_mesh* mesh = (zq_mesh*)zq_al_mem(sizeof(zq_mesh));
    if (!mesh)
        return NULL;
    mesh->id = ZQ_MESH_ID;
    mesh->vertex = NULL;
    mesh->edge = NULL;
    mesh->face = NULL;
    mesh->box = NULL;
    return (zq_ob*)mesh;
}

// Frees the box, then hands each vertex to the del method of its own class record. The edge and
// face rings are not walked here, and a failing vertex does not stop the others; it makes the
// result -1.
int del(zq_ob** var)
{
    zq_mesh* mesh = as_mesh(*var);
    zq_db_mmbox(&mesh->box, 3);
    int result = 0;
    zq_meshvertex* v = mesh->vertex;
    // Opens the ring behind its last vertex so that the loop ends at NULL; comparing with the head
    // would mean using a pointer to a vertex already deleted.
    if (v && v->prev)
        v->prev->next = NULL;
    while (v) {
        // The successor is saved and the vertex detached before its del runs, so del sees a vertex
        // without neighbours and the loop needs nothing from it afterwards.
        zq_meshvertex* next = v->next;
        v->next = v->prev = NULL;
        zq_ob* obj = (zq_ob*)v;
        zq_class_record* rec = zq_get_class_record(obj->id);
        if (!rec || !rec->del || rec->del(&obj) != 0)
            result = -1;
        v = next;
    }
    zq_dal(var, sizeof(zq_mesh));
    return result;
}

// Element pointers of one ring in ring order, with a sorted copy for
// finding an element's position without touching the element.
struct ring_table {
    int n;
    zq_ob** order;   // ring order
    zq_ob** sorted;  // by address
    int* position;   // position in ring order of sorted[i]
};

// Shared by qsort and bsearch, which must agree on the order. It compares instead of subtracting
// because the distance between two addresses need not fit in an int.
int by_address(const void* a, const void* b)
{
    const zq_ob* x = *(zq_ob* const*)a;
    const zq_ob* y = *(zq_ob* const*)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

// The sizes are worked out from n, so n must still be the count the arrays were allocated for.
void free_table(ring_table* t)
{
    zq_dal(&t->order, t->n * (int)sizeof(zq_ob*));
    zq_dal(&t->sorted, t->n * (int)sizeof(zq_ob*));
    zq_dal(&t->position, t->n * (int)sizeof(int));
}

// An empty ring succeeds with n at 0 and no arrays, which position_of allows for. When one
// allocation fails, the others are released and the result is -1.
int make_table(const zq_mesh* mesh, int kind, ring_table* t)
{
    t->n = ring_count(mesh, kind);
    t->order = t->sorted = NULL;
    t->position = NULL;
    if (t->n == 0)
        return 0;
    t->order = (zq_ob**)zq_al_mem(t->n * (int)sizeof(zq_ob*));
    t->sorted = (zq_ob**)zq_al_mem(t->n * (int)sizeof(zq_ob*));
    t->position = (int*)zq_al_mem(t->n * (int)sizeof(int));
    if (!t->order || !t->sorted || !t->position) {
        free_table(t);
        return -1;
    }
    int i = 0;
    walk(mesh, kind, [&](zq_ob* x) { t->order[i] = t->sorted[i] = x, ++i; });
    qsort(t->sorted, t->n, sizeof(zq_ob*), by_address);
    // Inverts the sort: each element in ring order is looked up in sorted, and its ring position
    // is stored at the slot where it was found. The lookup succeeds because both arrays hold the
    // same pointers.
    for (i = 0; i < t->n; ++i) {
        zq_ob** hit = (zq_ob**)bsearch(&t->order[i], t->sorted, t->n, sizeof(zq_ob*), by_address);
        t->position[hit - t->sorted] = i;
    }
    return 0;
}

// The ring position of x; -1 when x is not in the ring.
int position_of(const ring_table* t, const void* x)
{
    if (!x || t->n == 0)
        return -1;
    zq_ob* key = (zq_ob*)x;
    zq_ob** hit = (zq_ob**)bsearch(&key, t->sorted, t->n, sizeof(zq_ob*), by_address);
    return hit ? t->position[hit - t->sorted] : -1;
}

// Every cross reference of the source names an element of its own rings,
// so the copy can link all of them.
bool references_resolve(const ring_table* tv, const ring_table* te, const ring_table* tf)
{
    for (int i = 0; i < tv->n; ++i) {
        zq_meshvertex* v = (zq_meshvertex*)tv->order[i];
        // A positive count without an array is refused first, as the loop below would read through
        // the NULL pointer.
        if (v->edgecnt > 0 && !v->edge)
            return false;
        for (int k = 0; k < (int)v->edgecnt; ++k)
            if (position_of(te, v->edge[k]) < 0)
                return false;
    }
    for (int i = 0; i < te->n; ++i) {
        zq_meshedge* e = (zq_meshedge*)te->order[i];
        if (position_of(tv, e->vertex[0]) < 0 || position_of(tv, e->vertex[1]) < 0)
            return false;
        if (e->facecnt > 0 && !e->face)
            return false;
        for (int k = 0; k < (int)e->facecnt; ++k)
            if (position_of(tf, e->face[k]) < 0)
                return false;
    }
    for (int i = 0; i < tf->n; ++i) {
        zq_meshface* f = (zq_meshface*)tf->order[i];
        for (int k = 0; k < 3; ++k)
            if (position_of(te, f->edge[k]) < 0)
                return false;
    }
    return true;
}

void set_label(zq_ob* x, int kind, int label)
{
    if (kind == 0)
        ((zq_meshvertex*)x)->label = (unsigned)label;
    else if (kind == 1)
        ((zq_meshedge*)x)->label = label;
    else
        ((zq_meshface*)x)->label = label;
}

// Appends x as the last element of the ring whose head is *head.
template <class T>
void append(T** head, T* x)
{
    if (!*head) {
        *head = x->next = x->prev = x;
        return;
    }
    T* last = (*head)->prev;
    x->prev = last;
    x->next = *head;
    last->next = x;
    (*head)->prev = x;
}

void append_element(zq_mesh* mesh, int kind, zq_ob* x)
{
    if (kind == 0)
        append(&mesh->vertex, (zq_meshvertex*)x);
    else if (kind == 1)
        append(&mesh->edge, (zq_meshedge*)x);
    else
        append(&mesh->face, (zq_meshface*)x);
}

// Copies of one ring's elements, labelled by position and linked into the
// new mesh; copies[] stays unlinked across kinds. -1 when one fails.
int copy_ring(const ring_table* t, int kind, zq_mesh* mesh, zq_ob** copies)
{
    for (int i = 0; i < t->n; ++i) {
        if (!(copies[i] = zq_copy(t->order[i])))
            return -1;
        // Labels are the ring position plus one, the same numbers that copy gives the source.
        set_label(copies[i], kind, i + 1);
        append_element(mesh, kind, copies[i]);
    }
    return 0;
}

// Gives a new mesh with the same structure, or nothing if an allocation, a reference or an element
// copy fails. The source keeps its shape, but its labels are overwritten even when the copy then
// fails.
zq_ob* copy(zq_ob* obj)
{
    zq_mesh* src = as_mesh(obj);
    // The source is numbered as its copy will be, so that labels pair them.
    for (int kind = 0; kind < 3; ++kind) {
        int label = 0;
        walk(src, kind, [&](zq_ob* x) { set_label(x, kind, ++label); });
    }
    ring_table t[3] = {};
    zq_ob** copies[3] = {};
    zq_mesh* mesh = NULL;
    bool ok = make_table(src, 0, &t[0]) == 0 && make_table(src, 1, &t[1]) == 0 && make_table(src, 2, &t[2]) == 0 &&
              references_resolve(&t[0], &t[1], &t[2]);
    for (int kind = 0; ok && kind < 3; ++kind) {
        if (t[kind].n == 0)
            continue;
        int bytes = t[kind].n * (int)sizeof(zq_ob*);
        ok = (copies[kind] = (zq_ob**)zq_al_mem(bytes)) != NULL;
        // Filled with NULL so that the failure path can tell an element never copied from one it
        // has to delete.
        for (int i = 0; ok && i < t[kind].n; ++i)
            copies[kind][i] = NULL;
    }
    // Created after the copies arrays, so whenever mesh exists the clean-up below finds an array
    // for each ring that has elements.
    ok = ok && (mesh = (zq_mesh*)zq_create(ZQ_MESH_ID)) != NULL;
    for (int kind = 0; ok && kind < 3; ++kind)
        ok = copy_ring(&t[kind], kind, mesh, copies[kind]) == 0;
    // Each reference goes from source pointer to ring position to the copy at that position: an
    // edge whose vertex[0] is third in the vertex ring gets copies[0][2]. The writes need element
    // copies that already have arrays of the source's facecnt or edgecnt entries.
    if (ok) {
        for (int i = 0; i < t[1].n; ++i) {
            zq_meshedge* from = (zq_meshedge*)t[1].order[i];
            zq_meshedge* to = (zq_meshedge*)copies[1][i];
            for (int k = 0; k < 2; ++k)
                to->vertex[k] = (zq_meshvertex*)copies[0][position_of(&t[0], from->vertex[k])];
            for (int k = 0; k < (int)from->facecnt; ++k)
                to->face[k] = (zq_meshface*)copies[2][position_of(&t[2], from->face[k])];
        }
        for (int i = 0; i < t[0].n; ++i) {
            zq_meshvertex* from = (zq_meshvertex*)t[0].order[i];
            zq_meshvertex* to = (zq_meshvertex*)copies[0][i];
            for (int k = 0; k < (int)from->edgecnt; ++k)
                to->edge[k] = (zq_meshedge*)copies[1][position_of(&t[1], from->edge[k])];
        }
        for (int i = 0; i < t[2].n; ++i) {
            zq_meshface* from = (zq_meshface*)t[2].order[i];
            zq_meshface* to = (zq_meshface*)copies[2][i];
            for (int k = 0; k < 3; ++k)
                to->edge[k] = (zq_meshedge*)copies[1][position_of(&t[1], from->edge[k])];
        }
    } else if (mesh) {
        // Nothing is cross-linked yet: every copy goes on its own.
        for (int kind = 2; kind >= 0; --kind)
            for (int i = 0; i < t[kind].n; ++i)
                zq_delete(&copies[kind][i]);
        // The elements are gone by now, and del would otherwise start walking the vertex ring
        // through freed memory.
        mesh->vertex = NULL;
        mesh->edge = NULL;
        mesh->face = NULL;
        zq_delete_var(&mesh);
    }
    for (int kind = 0; kind < 3; ++kind) {
        zq_dal(&copies[kind], t[kind].n * (int)sizeof(zq_ob*));
        free_table(&t[kind]);
    }
    return (zq_ob*)mesh;
}

// Vertex roles by edge count, in print order.
enum { ISOLATED, START, END, BAD1, THROUGH, OUTGOING, INCOMING, BAD2, THREE, FOUR_OR_MORE, VERTEX_ROLES };

// Tells how the edges at v run, an edge going from vertex[0] to vertex[1]. For two edges, one
// ending at v and the other starting there is THROUGH in either order, both starting is OUTGOING
// and both ending is INCOMING. From three edges on just the count matters, and the edge array is
// not read.
int vertex_role(const zq_meshvertex* v)
{
    int n = v->edgecnt;
    if (n == 0)
        return ISOLATED;
    if (n >= 4)
        return FOUR_OR_MORE;
    if (n == 3)
        return THREE;
    // One or two edges are looked at through their pointers below, so a missing array or entry is
    // settled here as a bad vertex.
    if (!v->edge || !v->edge[0] || (n == 2 && !v->edge[1]))
        return n == 1 ? BAD1 : BAD2;
    const zq_meshedge* e0 = v->edge[0];
    if (n == 1)
        return e0->vertex[0] == v ? START : e0->vertex[1] == v ? END : BAD1;
    const zq_meshedge* e1 = v->edge[1];
    if (e0->vertex[0] == v)
        return e1->vertex[1] == v ? THROUGH : e1->vertex[0] == v ? OUTGOING : BAD2;
    if (e0->vertex[1] == v)
        return e1->vertex[0] == v ? THROUGH : e1->vertex[1] == v ? INCOMING : BAD2;
    return BAD2;
}

// Edge kinds by face count, in print order.
enum { BAD_FACE, WIRE, BOUNDARY, ORIENTED, NON_ORIENTED, THREE_FACES, FOUR_OR_MORE_FACES, EDGE_KINDS };

// The reverse flag of the slot in which f holds e; -1 when it holds it in none.
int reverse_of(const zq_meshface* f, const zq_meshedge* e)
{
    if (!f)
        return -1;
    for (int k = 0; k < 3; ++k)
        if (f->edge[k] == e)
            return zq_meshface_reverse(f, k);
    return -1;
}

int edge_kind(const zq_meshedge* e)
{
    int n = e->facecnt;
    if (n == 0)
        return WIRE;
    if (n == 1)
        return BOUNDARY;
    if (n >= 4)
        return FOUR_OR_MORE_FACES;
    if (n == 3)
        return THREE_FACES;
    if (!e->face)
        return BAD_FACE;
    // Two faces with matching orientation run along their shared edge in opposite directions, so
    // their reverse flags differ: 0 and 1 is ORIENTED, 0 and 0 or 1 and 1 is NON_ORIENTED.
    int r0 = reverse_of(e->face[0], e), r1 = reverse_of(e->face[1], e);
    if (r0 < 0 || r1 < 0)
        return BAD_FACE;
    return r0 == r1 ? NON_ORIENTED : ORIENTED;
}

// Each line serves as a format and must take exactly one int. Roles and kinds that do not occur
// are left out.
void print_counts(const int* counts, const char* const* lines, int n)
{
    for (int i = 0; i < n; ++i)
        if (counts[i] != 0)
            zq_prf(lines[i], counts[i]);
}

// Numbering starts at 1, in line with the labels that copy assigns.
void print_elements(const zq_mesh* mesh, int kind, const char* intro, int level)
{
    int i = 0;
    walk(mesh, kind, [&](zq_ob* x) {
        zq_prf(intro, ++i);
        zq_print(x, level);
    });
}

// Level 0 prints nothing and level 1 the summary. Level 2 adds a heading for each element, which
// itself gets level 0, and element details can start at level 3.
int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_mesh* mesh = as_mesh(obj);
    // Shows a box that is already there; printing does not build one.
    if (mesh->box)
        zq_box_print(mesh->box, 3);
    int V = ring_count(mesh, 0), E = ring_count(mesh, 1), F = ring_count(mesh, 2);
    zq_prf("%u vertices\n", (unsigned)V);
    if (V > 0) {
        int roles[VERTEX_ROLES] = {};
        walk(mesh, 0, [&](zq_ob* x) { ++roles[vertex_role((zq_meshvertex*)x)]; });
        static const char* const lines[VERTEX_ROLES] = {
            "  %3d isolated   *\n",
            "  %3d start  *--->---\n",
            "  %3d end    --->---*\n",
            "  %3d bad vertices with edgecnt = 1\n",
            "  %3d middle --->---*--->---\n",
            "  %3d middle ---<---*--->---\n",
            "  %3d middle --->---*---<---\n",
            "  %3d bad vertices with edgecnt = 2\n",
            "  %3d vertices with three edges.\n",
            "  %3d vertices with four or more edges.\n",
        };
        print_counts(roles, lines, VERTEX_ROLES);
    }
    zq_prf("%u edges\n", (unsigned)E);
    if (E > 0) {
        int kinds[EDGE_KINDS] = {};
        walk(mesh, 1, [&](zq_ob* x) { ++kinds[edge_kind((zq_meshedge*)x)]; });
        static const char* const lines[EDGE_KINDS] = {
            "  %3d edges with a bad face attached.\n",
            "  %3d wire edges.\n",
            "  %3d manifold boundary edges (one face)\n",
            "  %3d oriented manifold interior edges (two faces)\n",
            "  %3d non-oriented manifold interior edges (two faces)\n",
            "  %3d edges with three faces.\n",
            "  %3d edges with four or more faces.\n",
        };
        print_counts(kinds, lines, EDGE_KINDS);
    }
    // The Euler number is V - E + F: a tetrahedron with 4 vertices, 6 edges and 4 faces gives 2.
    zq_prf("%u faces\nEuler Number: %d\n", (unsigned)F, V - E + F);
    if (level == 1)
        return 0;
    print_elements(mesh, 0, "Mesh Vertex #%3d ", level - 2);
    print_elements(mesh, 1, "Mesh Edge #%3d ", level - 2);
    print_elements(mesh, 2, "Mesh Face #%3d ", level - 2);
    return 0;
}

// A mesh has no stored body.
int read(FILE*, zq_ob*)
{
    return -1;
}

int write(zq_ob*, FILE*)
{
    return -1;
}

zq_ob* none(zq_ob*)
{
    return NULL;
}

// The three parts of a mesh are its rings, so i selects a kind and the result is that ring's first
// element, NULL for an empty ring. Unlike a list's index, it does not wrap: 3 or -1 gives NULL.
zq_ob* index(zq_ob* obj, int i)
{
    return i >= 0 && i < 3 ? ring_head(as_mesh(obj), i) : NULL;
}

int count(zq_ob*)
{
    return 3;
}

int memsize(zq_ob* obj)
{
    zq_mesh* mesh = as_mesh(obj);
    int size = sizeof(zq_mesh);
    for (int kind = 0; kind < 3; ++kind)
        walk(mesh, kind, [&](zq_ob* x) { size += zq_size(x); });
    return size;
}

// Vertices that have edges are left to the display of those edges, so just the isolated ones are
// shown by themselves. Faces are not displayed.
int display(zq_ob* obj)
{
    zq_mesh* mesh = as_mesh(obj);
    int result = 0;
    walk(mesh, 1, [&](zq_ob* x) {
        if (zq_display(x) != 0)
            result = -1;
    });
    walk(mesh, 0, [&](zq_ob* x) {
        if (((zq_meshvertex*)x)->edgecnt == 0 && zq_display(x) != 0)
            result = -1;
    });
    return result;
}

// Needs at least one vertex and gives NULL otherwise. A valid cached box is returned as it is; an
// invalid one is filled again in the same storage.
zq_mmbox* box(zq_ob* obj)
{
    zq_mesh* mesh = as_mesh(obj);
    if (!mesh->vertex)
        return NULL;
    if (mesh->box && zq_q_box_valid(mesh->box))
        return mesh->box;
    if (!mesh->box && !(mesh->box = zq_bld_mmbox(3)))
        return NULL;
    bool first = true;
    walk(mesh, 0, [&](zq_ob* x) {
        // The first vertex is joined with no earlier box, so the stale corners in mesh->box do not
        // enter the result; later vertices extend what has been built so far.
        zq_box_V_join(first ? NULL : mesh->box, ((zq_meshvertex*)x)->coord, mesh->box, 3);
        first = false;
    });
    return mesh->box;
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

// Only the vertices carry coordinates: edges and faces follow them. The
// cached box no longer holds the mesh afterwards.
template <class Move>
int move_vertices(zq_ob* obj, Move move)
{
    zq_mesh* mesh = as_mesh(obj);
    int result = 0;
    // A vertex that fails to move does not stop the rest, so -1 can mean a mesh that has moved in
    // part.
    walk(mesh, 0, [&](zq_ob* x) {
        if (move(x) != 0)
            result = -1;
    });
    // Done even after a failure, because some vertices may have moved and box would go on
    // returning a box it still finds valid.
    boxdel(obj);
    return result;
}

int mirror(zq_ob* obj, double* P, double* N)
{
    return move_vertices(obj, [&](zq_ob* x) { return zq_mirror(x, P, N); });
}

int scale(zq_ob* obj, double* C, double s)
{
    return move_vertices(obj, [&](zq_ob* x) { return zq_scale(x, C, s); });
}

int transform(zq_ob* obj, double** M)
{
    return move_vertices(obj, [&](zq_ob* x) { return zq_transform(x, M); });
}

int translate(zq_ob* obj, double* T)
{
    return move_vertices(obj, [&](zq_ob* x) { return zq_translate(x, T); });
}

zq_class_record mesh_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_MESH";
    r.size = sizeof(zq_mesh);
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
    // A mesh reports no neighbours and no owner, and all three entries share one function.
    r.next = none;
    r.prev = none;
    r.owner = none;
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

zq_registry zq__register_MESH_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_MESH_ID, ZQ_GOB_ID, &mesh_class);
}
