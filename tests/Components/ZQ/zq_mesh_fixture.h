// Small meshes built by hand for the mesh tests.
#pragma once

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_o_mesh.h"
#include "Components/ZQ/src/zq_o_meshedge.h"
#include "Components/ZQ/src/zq_o_meshvertex.h"
#include "Components/ZQ/src/zq_object.h"

#include <vector>

inline zq_meshvertex* mesh_vertex(double x, double y, double z)
{
    zq_meshvertex* v = (zq_meshvertex*)zq_create(ZQ_MESHVERTEX_ID);
    v->coord[0] = x, v->coord[1] = y, v->coord[2] = z;
    return v;
}

// Lists e in v's edge array, growing it by the array rule.
inline void list_edge(zq_meshvertex* v, zq_meshedge* e)
{
    int n = v->edgecnt;
    if (n == zq_dynamic_array_length(n, 8)) {
        int capacity = zq_dynamic_array_length(n + 1, 8);
        zq_meshedge** edges = (zq_meshedge**)zq_al_mem(capacity * (int)sizeof(zq_meshedge*));
        for (int i = 0; i < capacity; ++i)
            edges[i] = i < n ? v->edge[i] : nullptr;
        zq_dal(&v->edge, n * (int)sizeof(zq_meshedge*));
        v->edge = edges;
    }
    v->edge[n] = e;
    v->edgecnt = n + 1;
}

// A new edge from v0 to v1, listed in both (once for a loop).
inline zq_meshedge* mesh_edge(zq_meshvertex* v0, zq_meshvertex* v1)
{
    zq_meshedge* e = (zq_meshedge*)zq_create(ZQ_MESHEDGE_ID);
    e->vertex[0] = v0;
    e->vertex[1] = v1;
    list_edge(v0, e);
    if (v1 != v0)
        list_edge(v1, e);
    return e;
}

template <class T>
void ring_append(T** head, T* x)
{
    if (!*head) {
        *head = x->next = x->prev = x;
        return;
    }
    x->prev = (*head)->prev;
    x->next = *head;
    (*head)->prev->next = x;
    (*head)->prev = x;
}

// A face record made by hand (the face class keeps its own builder), listed
// in its three edges.
inline zq_meshface* mesh_face(zq_meshedge* e0, int r0, zq_meshedge* e1, int r1, zq_meshedge* e2, int r2)
{
    zq_meshface* f = (zq_meshface*)zq_al_mem(sizeof(zq_meshface));
    *f = zq_meshface{};
    f->id = ZQ_MESHFACE_ID;
    f->next = f->prev = f;
    f->edge[0] = e0, f->edge[1] = e1, f->edge[2] = e2;
    f->reverse0 = r0, f->reverse1 = r1, f->reverse2 = r2;
    for (zq_meshedge* e : {e0, e1, e2}) {
        int n = e->facecnt;
        zq_meshface** faces = (zq_meshface**)zq_al_mem(zq_dynamic_array_length(n + 1, 2) * (int)sizeof(zq_meshface*));
        for (int i = 0; i < n; ++i)
            faces[i] = e->face[i];
        faces[n] = f;
        if (n + 1 < zq_dynamic_array_length(n + 1, 2))
            faces[n + 1] = nullptr;
        zq_dal(&e->face, zq_dynamic_array_length(n, 2) * (int)sizeof(zq_meshface*));
        e->face = faces;
        e->facecnt = n + 1;
    }
    return f;
}

// Frees the hand-made faces and empties the edges' face arrays, so that the
// mesh's own delete has only vertices and edges to go through.
inline void drop_faces(zq_mesh* mesh)
{
    if (zq_meshedge* head = mesh->edge) {
        zq_meshedge* e = head;
        do {
            zq_dal(&e->face, zq_dynamic_array_length(e->facecnt, 2) * (int)sizeof(zq_meshface*));
            e->facecnt = 0;
            e = e->next;
        } while (e != head);
    }
    while (zq_meshface* f = mesh->face) {
        mesh->face = f->next == f ? nullptr : f->next;
        f->prev->next = f->next;
        f->next->prev = f->prev;
        zq_dal(&f, sizeof(zq_meshface));
    }
}

// The tetrahedron on (0,0,0), (1,0,0), (0,1,0), (0,0,1): 4 vertices, 6
// edges and, with faces, 4 faces oriented alike.
inline zq_mesh* tetrahedron(bool faces)
{
    zq_mesh* mesh = (zq_mesh*)zq_create(ZQ_MESH_ID);
    const double P[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    zq_meshvertex* v[4];
    for (int i = 0; i < 4; ++i)
        ring_append(&mesh->vertex, v[i] = mesh_vertex(P[i][0], P[i][1], P[i][2]));
    const int ends[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    zq_meshedge* e[6];
    for (int i = 0; i < 6; ++i)
        ring_append(&mesh->edge, e[i] = mesh_edge(v[ends[i][0]], v[ends[i][1]]));
    if (faces) {
        // Outward: 0-2-1, 0-1-3, 1-2-3, 2-0-3.
        ring_append(&mesh->face, mesh_face(e[2], 1, e[1], 1, e[0], 1));
        ring_append(&mesh->face, mesh_face(e[0], 0, e[4], 0, e[3], 1));
        ring_append(&mesh->face, mesh_face(e[1], 0, e[5], 0, e[4], 1));
        ring_append(&mesh->face, mesh_face(e[2], 0, e[3], 0, e[5], 1));
    }
    return mesh;
}
