// Polyhedral meshes: the mesh record and the records of its three element
// kinds.
//
// A mesh owns three closed rings, doubly linked through the elements' own
// next and prev fields: vertices, straight edges and triangular faces. A
// vertex lists its edges, an edge names its two end vertices and lists its
// faces, a face names its three edges with a reverse flag each. The mesh
// owns everything through its vertices: deleting a vertex deletes its edges,
// deleting an edge deletes its faces.
#pragma once

#include "Components/ZQ/src/zq_records.h"

struct zq_meshvertex;
struct zq_meshedge;
struct zq_meshface;

struct zq_mesh {
    int id;  // ZQ_MESH_ID
    zq_meshvertex* vertex;
    zq_meshedge* edge;
    zq_meshface* face;
    zq_mmbox* box;  // 3-D, NULL until asked for; empty means stale
};

// Vertex types.
enum {
    ZQ_MESHVERTEX_FREE = 0,
    ZQ_MESHVERTEX_ON_CURVE = 1,
    ZQ_MESHVERTEX_ON_SURFACE = 2,
};

// A vertex exists in a short form (up to coord) for type 0 and a long form
// (with object and param) for types 1 and 2; the form is read from type, so
// type never changes between 0 and nonzero on an existing record.
struct zq_meshvertex {
    int id;  // ZQ_MESHVERTEX_ID
    zq_meshvertex* next;
    zq_meshvertex* prev;
    unsigned label;
    unsigned edgecnt : 16;
    unsigned type : 2;
    unsigned singular : 3;  // 1..4: collapsed side v-min, u-max, v-max, u-min
    unsigned on_seam : 2;
    unsigned flag : 1;   // coordinates not from evaluating the object
    zq_meshedge** edge;  // capacity edgecnt raised to a multiple of 8
    double coord[3];
    zq_ob* object;    // not owned
    double param[2];  // (u, v), or (t, pedge parameter)
};

// At-end codes of an edge's end vertices.
enum {
    ZQ_MESHEDGE_AT_NOTHING = 0,
    ZQ_MESHEDGE_AT_START = 1,
    ZQ_MESHEDGE_AT_END = 2,
};

// The straight segment (1 - t) V0 + t V1, t in [0, 1]; the tangents only
// shape the display.
struct zq_meshedge {
    int id;  // ZQ_MESHEDGE_ID
    zq_meshedge* next;
    zq_meshedge* prev;
    int label;
    unsigned facecnt : 16;
    unsigned radial : 1;
    unsigned on_tedge : 1;
    unsigned at_end0 : 2;
    unsigned at_end1 : 2;
    unsigned tangent0 : 1;
    unsigned tangent1 : 1;
    unsigned flag : 1;
    zq_meshvertex* vertex[2];  // not owned
    zq_meshface** face;        // capacity facecnt raised to an even number
    double tangent[2][3];
};

// A triangle of three edges; edge k runs from its vertex[1] to its vertex[0]
// when its reverse flag is set.
struct zq_meshface {
    int id;  // ZQ_MESHFACE_ID
    zq_meshface* next;
    zq_meshface* prev;
    int label;
    unsigned char reverse0 : 1;
    unsigned char reverse1 : 1;
    unsigned char reverse2 : 1;
    unsigned char flag : 1;
    zq_meshedge* edge[3];  // not owned
};

// The reverse flag of slot k (0 .. 2).
int zq_meshface_reverse(const zq_meshface* face, int k);
