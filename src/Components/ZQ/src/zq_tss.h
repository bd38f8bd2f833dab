// Tessellation meshes: polygons bounded by rings of directed edges in
// parameter space, with 3-D vertices. Polygons, edges and vertices are
// plain records carved in order out of blocks the mesh owns; they are never
// freed one by one, only with their mesh.
#pragma once

#include "Components/ZQ/src/zq_records.h"

struct zq_tss_poly;
struct zq_tss_edge;
struct zq_tss_vert;

// Records per block are bounded so that no single block, whoever asked for
// it, grows past a few megabytes.
enum { ZQ_TSS_BLOCK_MAX = 1 << 16 };

// A run of records of one kind; blocks form a ring in order of creation,
// the head the oldest.
struct zq_tss_block {
    zq_tss_block* next;
    zq_tss_block* prev;
    void* records;
    int capacity;
    int nfree;
    void* next_free;
};

struct zq_tss_pool {
    int npoly;  // records per block, each kind
    int nedge;
    int nvert;
    zq_tss_block* polys;
    zq_tss_block* edges;
    zq_tss_block* verts;
};

struct zq_tss_mesh {
    int id;  // ZQ_TSS_MESH_ID
    int npoly;
    int nedge;
    int nvert;
    int level;  // maximum subdivision level
    zq_tss_poly* poly;
    zq_tss_edge* edge;
    zq_tss_vert* vert;
    zq_tss_pool* pool;
    zq_mmbox* box;  // 3-D, NULL until first asked for
};

struct zq_tss_poly {
    zq_tss_poly* next;
    zq_tss_poly* prev;
    int level;
    int number;
    int nedge;          // length of the edge loop
    zq_tss_edge* edge;  // first edge of the loop
};

// One end of an edge: (u, v) on obj (a surface or face, not owned); s on
// a parameter-space edge curve, t on a 3-D edge curve.
struct zq_tss_end {
    zq_ob* obj;
    double u, v;
    double s, t;
};

struct zq_tss_edge {
    zq_tss_edge* next;
    zq_tss_edge* prev;
    zq_tss_edge* pnext;  // the owner polygon's closed loop
    zq_tss_edge* pprev;
    int number;
    int boundary;  // nonzero on the boundary
    zq_tss_poly* owner;
    zq_tss_edge* twin;  // same segment the other way; NULL for none
    zq_tss_vert* start;
    zq_tss_vert* end;
    zq_tss_end ends[2];  // start end, end end
};

struct zq_tss_vert {
    zq_tss_vert* next;
    zq_tss_vert* prev;
    int number;
    zq_tss_edge* edge;  // an edge that starts or ends here
    double P[3];
    // Working fields of the mesh's builders; the kernel never reads them.
    double w0[2];
    int w1[2];
    double w2;
    double w3[3];
};

// A new empty mesh with the given records per block; NULL for a size
// outside 1 .. ZQ_TSS_BLOCK_MAX or no memory.
zq_tss_mesh* zq_tss_fetch_mesh(int npoly, int nedge, int nvert);
// One fresh record from the mesh's pool, in no ring yet; NULL for no memory.
zq_tss_poly* zq_tss_fetch_poly(zq_tss_mesh* mesh);
zq_tss_edge* zq_tss_fetch_edge(zq_tss_mesh* mesh);
zq_tss_vert* zq_tss_fetch_vert(zq_tss_mesh* mesh);
// Frees the mesh with its box, pool and blocks and clears *var.
void zq_tss_return_mesh(zq_tss_mesh** var);

// Appends the record at the end of its kind's ring and counts it.
void zq_tss_mesh_add_poly(zq_tss_mesh* mesh, zq_tss_poly* poly);
void zq_tss_mesh_add_edge(zq_tss_mesh* mesh, zq_tss_edge* edge);
void zq_tss_mesh_add_vert(zq_tss_mesh* mesh, zq_tss_vert* vert);

// Numbers each ring's records 0, 1, ... from its head, as many as the
// kind's count; stops at a broken (NULL) link.
void zq_tss_mesh_number_parts(zq_tss_mesh* mesh);
