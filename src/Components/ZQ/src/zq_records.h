// The geometry kernel's record layouts and class ids.
//
// Every kernel object is a plain record whose first field is its class id
// (zq_ob); the class registry (zq_class.h) maps the id to the methods.
// Records that hold pointers use pointer-sized fields; binary streams keep
// their 32-bit integers regardless.
#pragma once

#include <cstdio>

// Class ids; 36 .. 63 are free.
enum {
    ZQ_OB_ID = 1,
    ZQ_GOB_ID = 2,
    ZQ_POB_ID = 3,
    ZQ_POB1_ID = 4,
    ZQ_POB2_ID = 5,
    ZQ_LIST_ID = 6,
    ZQ_POINT_ID = 7,
    ZQ_CP_LIST_ID = 8,
    ZQ_CPL_LIST_ID = 9,
    ZQ_SP_ARRAY_ID = 10,
    ZQ_SPLINE_ID = 11,
    ZQ_CURVE_ID = 12,
    ZQ_CRVS_LIST_ID = 13,
    ZQ_XCC_HEADER_ID = 14,
    ZQ_MESH_ID = 15,
    ZQ_MESHVERTEX_ID = 16,
    ZQ_MESHEDGE_ID = 17,
    ZQ_MESHFACE_ID = 18,
    ZQ_TRIBEZIER_ID = 19,
    ZQ_SURFACE_ID = 20,
    ZQ_SRFS_LIST_ID = 21,
    ZQ_XCS_HEADER_ID = 22,
    ZQ_XSS_3D_HEADER_ID = 23,
    ZQ_XSS_HEADER_ID = 24,
    ZQ_TEDGE_ID = 25,
    ZQ_BOUNDARY_ID = 26,
    ZQ_FACE_ID = 27,
    ZQ_SHELL_ID = 28,
    ZQ_PART_ID = 29,
    ZQ_ASSEMBLY_ID = 30,
    ZQ_XFF_HEADER_ID = 31,
    ZQ_PLATE_ID = 32,
    ZQ_TSS_MESH_ID = 33,
    ZQ_COMPACT_SURFACE_ID = 34,
    ZQ_COMPACT_SPLINE_ID = 35,
    ZQ_MAX_CLASSES = 64,
};

// Special types of splines (ctype) and surfaces (stype) that mark one-span
// pieces in power or Bezier form.
enum {
    ZQ_POWER = 101,
    ZQ_POWER01 = 102,
    ZQ_BEZIER = 103,
    ZQ_BEZIER01 = 104,
    ZQ_POWER_STD = 105,
};

// The object header: every kernel record starts with its class id.
struct zq_ob {
    int id;
};

// Min-max box of dim coordinates each way (the dimension is not stored).
// Empty when max[0] < min[0]; a new box holds min 1 and max -1.
struct zq_mmbox {
    double* min;
    double* max;
};

// Typed data hung on a spline or surface; pushed at the front of the list.
struct zq_sub_str {
    zq_sub_str* next;
    int id;
    int size;
    void* data;
};

// Knot node of a spline. Equal knots share one value through t.
struct zq_cnd {
    zq_cnd* next;
    zq_cnd* prev;
    double* Pw;  // dim coordinates (+ weight when rational); NULL before node0
    double* t;
};

// B-spline curve piece: n + 2m - 1 nodes, node0 .. noden span the domain.
struct zq_spline {
    int id;  // ZQ_SPLINE_ID
    zq_spline* next;
    zq_spline* prev;
    int ctype;
    int dim;
    int m;     // degree
    int n;     // spans
    int rat;   // 0 polynomial, 1 rational, -1 homogeneous rational
    int form;  // -2 unknown, 0 open, 1 closed, 2 periodic
    zq_cnd* node0;
    zq_cnd* noden;
    zq_cnd* node;  // current span, a cache
    zq_mmbox* box;
    zq_sub_str* sub;
};

// Node of a surface's grid: one column per u knot, one row per v knot.
struct zq_snode {
    zq_snode* unext;
    zq_snode* uprev;
    zq_snode* vnext;
    zq_snode* vprev;
    double* Pw;
    double* u;
    double* v;
};

// Tensor-product B-spline surface on a grid of zq_snode.
struct zq_surface {
    int id;  // ZQ_SURFACE_ID
    int dim;
    int stype;
    int mu;
    int mv;
    int nu;
    int nv;
    int ratu;
    int ratv;
    int formu;
    int formv;
    int poleu;
    int polev;
    zq_snode* node0;
    zq_snode* noden;
    zq_snode* node;
    zq_mmbox* box;
    zq_sub_str* sub;
};

// Plane data: the caller's addresses that point and plane iterations share.
struct zq_srfdat {
    zq_surface* surface;
    double* uv;
    double* S;
    double* Su;
    double* Sv;
    double* N;
    zq_snode* node;
    double** box;  // {min uv, max uv} or NULL
};

// A ring of splines forming one parametric curve.
struct zq_curve {
    int id;  // ZQ_CURVE_ID
    int dim;
    int nbs;
    int form;
    zq_spline* bs0;
    zq_spline* bs;  // current spline, a cache
    zq_mmbox* box;
};

// Trim edge of a face boundary.
struct zq_tedge {
    int id;  // ZQ_TEDGE_ID
    zq_tedge* next;
    zq_tedge* prev;
    zq_ob* owner;
    zq_ob* edge;
    double e_tol;
    int revedge;
    int gcon;
    zq_ob* pedge;
    int mono;
    double pe_tol;
    zq_tedge* twin;
};

// Closed loop of trim edges in a face's parameter space.
struct zq_boundary {
    int id;  // ZQ_BOUNDARY_ID
    zq_boundary* next;
    zq_boundary* prev;
    zq_ob* owner;   // the face
    int btype;      // 0 outer, 1 inner
    zq_tedge* te;   // entry of the trim-edge ring
    zq_mmbox* box;  // 2-D, or NULL
};

// Trimmed face: a surface and its ring of boundaries, the outer one first.
struct zq_face {
    int id;  // ZQ_FACE_ID
    zq_face* next;
    zq_face* prev;
    zq_ob* owner;  // the shell
    zq_surface* srf;
    int flipnorm;
    int ftype;
    zq_sub_str* sub;
    zq_boundary* ob;  // entry of the boundary ring
    zq_mmbox* box;    // in the surface's dimension, or NULL
};

// Faces stitched along twin trim edges.
struct zq_shell {
    int id;  // ZQ_SHELL_ID
    zq_shell* next;
    zq_shell* prev;
    zq_ob* owner;   // the part
    int outer;      // 0 open; 1 or -1 closed
    zq_face* face;  // entry of the face ring
    zq_mmbox* box;
};

struct zq_part {
    int id;  // ZQ_PART_ID
    zq_part* next;
    zq_part* prev;
    zq_ob* owner;      // the assembly
    zq_shell* oshell;  // entry of the shell ring
};

struct zq_assembly {
    int id;          // ZQ_ASSEMBLY_ID
    zq_part* part0;  // entry of the part ring
    zq_mmbox* box;
};

// One link of a ZQ_LIST ring.
struct zq_link {
    zq_link* next;
    zq_link* prev;
    zq_ob* object;
    int owned;
};

// A geometric object holding other objects in a ring of links.
struct zq_list {
    int id;  // ZQ_LIST_ID
    int dim;
    zq_mmbox* box;
    zq_link* link0;
    zq_link* link;  // current link
    int length;
};

// A point of any dimension.
struct zq_point {
    int id;  // ZQ_POINT_ID
    int dim;
    zq_mmbox* box;  // degenerate: min and max are both array (not owned by the box)
    double* array;
};

// One point of a control-point list.
struct zq_cpoint {
    zq_cpoint* next;
    zq_cpoint* prev;
    double* coord;
};

// A chain of control points of one dimension.
struct zq_cp_list {
    int id;  // ZQ_CP_LIST_ID
    zq_cp_list* next;
    zq_cp_list* prev;
    int dim;
    int n;
    zq_cpoint* cp1;
    zq_cpoint* cpn;
    zq_mmbox* box;
};

// A chain of control-point lists; its box is always 3-dimensional.
struct zq_cpl_list {
    int id;  // ZQ_CPL_LIST_ID
    int n;
    zq_cp_list* cpl1;
    zq_cp_list* cpln;
    zq_mmbox* box;
};

// Polynomial in power basis, constant first.
struct zq_poly {
    double* coef;
    int deg;
};
