// The class record and the registry of the kernel's 64 class slots.
//
// A class record holds the class's name, parent, record size, message tables
// and method slots. Generic calls look the record up by the object's id and
// call the slot; there is no fall-back to a parent's method, and an empty
// slot gives the generic call's neutral result.
#pragma once

#include "Components/ZQ/src/zq_records.h"

// Check table first, compare table second; entry 0 reads "0: N (...)".
struct zq_messages {
    const char* const* check;
    const char* const* compare;
};

typedef int (*zq_eval1_fn)(double t, zq_ob* obj, int side, int n, double** values);
typedef int (*zq_eval2_fn)(double u, double v, zq_ob* obj, int quadrant, int n, double** values);

struct zq_class_record {
    int parent;
    const char* name;
    int size;
    const zq_messages* messages;

    // Object methods, every class.
    int (*check)(zq_ob* obj);
    int (*check_debug)(zq_ob* obj, int indent);
    int (*compare)(zq_ob* a, zq_ob* b);
    zq_ob* (*copy)(zq_ob* obj);
    zq_ob* (*create)();
    int (*del)(zq_ob** var);
    int (*print)(zq_ob* obj, int level);
    int (*read)(FILE* file, zq_ob* obj);
    int (*write)(zq_ob* obj, FILE* file);
    zq_ob* (*next)(zq_ob* obj);
    zq_ob* (*prev)(zq_ob* obj);
    zq_ob* (*owner)(zq_ob* obj);
    zq_ob* (*index)(zq_ob* obj, int i);
    int (*count)(zq_ob* obj);
    int (*memsize)(zq_ob* obj);
    int (*display)(zq_ob* obj);

    // Geometric methods, descendants of ZQ_GOB.
    zq_mmbox* (*box)(zq_ob* obj);
    int (*boxdel)(zq_ob* obj);
    int (*boxget)(zq_ob* obj, double* min, double* max);
    int (*boxset)(zq_ob* obj, double* min, double* max);
    int (*dim)(zq_ob* obj);
    int (*mirror)(zq_ob* obj, double* point, double* normal);
    int (*scale)(zq_ob* obj, double* centre, double factor);
    int (*transform)(zq_ob* obj, double** rows);
    int (*translate)(zq_ob* obj, double* vector);

    // Parametric entries, descendants of ZQ_POB.
    int (*closept)(zq_ob* obj, double* point, double* params);
    int (*domain)(zq_ob* obj, double* out);
    int nparams;  // 1 curves, 2 surfaces
    int (*pointon)(zq_ob* obj, double* point, double distance, double* params);

    // Curve (c) and surface (s) methods; nparams says which member is set.
    union {
        int (*c)(zq_ob* obj, double t);
        int (*s)(zq_ob* obj, double u, double v);
    } active;
    union {
        zq_eval1_fn c;
        zq_eval2_fn s;
    } eval;
    union {
        int (*c)(zq_ob* obj);
        int (*s)(zq_ob* obj, int* nu, int* nv);
    } nspans;
    union {
        int (*c)(zq_ob* obj, double* breaks);
        int (*s)(zq_ob* obj, double* ubreaks, double* vbreaks);
    } vspans;
    zq_ob* (*divide)(zq_ob* obj, double t);
    zq_ob* (*onetwo)(zq_ob* obj, double t, int direction);
};

typedef zq_class_record** zq_registry;

// Clears the 64 slots, registers the five abstract classes, returns the registry.
zq_registry zq__init_object();
// The registry zq_init filled.
zq_registry zq__registry();
// Sets the record's parent and stores it in slot id; what every
// registration routine does.
zq_registry zq__register(zq_registry reg, int id, int parent, zq_class_record* rec);

// Registration routines, in the order zq_init calls them.
zq_registry zq__register_LIST_ID(zq_registry reg);
zq_registry zq__register_POINT_ID(zq_registry reg);
zq_registry zq__register_CP_LIST_ID(zq_registry reg);
zq_registry zq__register_CPL_LIST_ID(zq_registry reg);
zq_registry zq__register_SP_ARRAY_ID(zq_registry reg);
zq_registry zq__register_SPLINE_ID(zq_registry reg);
zq_registry zq__register_CURVE_ID(zq_registry reg);
zq_registry zq__register_CRVS_LIST_ID(zq_registry reg);
zq_registry zq__register_XCC_HEADER_ID(zq_registry reg);
zq_registry zq__register_MESH_ID(zq_registry reg);
zq_registry zq__register_MESHVERTEX_ID(zq_registry reg);
zq_registry zq__register_MESHEDGE_ID(zq_registry reg);
zq_registry zq__register_MESHFACE_ID(zq_registry reg);
zq_registry zq__register_TRIANGLE_ID(zq_registry reg);
zq_registry zq__register_SURFACE_ID(zq_registry reg);
zq_registry zq__register_COMPACT_SURFACE_ID(zq_registry reg);
zq_registry zq__register_COMPACT_SPLINE_ID(zq_registry reg);
zq_registry zq__register_SRFS_LIST_ID(zq_registry reg);
zq_registry zq__register_XCS_HEADER_ID(zq_registry reg);
zq_registry zq__register_XSS_3D_HEADER_ID(zq_registry reg);
zq_registry zq__register_XSS_HEADER_ID(zq_registry reg);
zq_registry zq__register_TEDGE_ID(zq_registry reg);
zq_registry zq__register_BOUNDARY_ID(zq_registry reg);
zq_registry zq__register_FACE_ID(zq_registry reg);
zq_registry zq__register_SHELL_ID(zq_registry reg);
zq_registry zq__register_PART_ID(zq_registry reg);
zq_registry zq__register_ASSEMBLY_ID(zq_registry reg);
zq_registry zq__register_XFF_HEADER_ID(zq_registry reg);
zq_registry zq__register_PLATE_ID(zq_registry reg);
zq_registry zq__register_TSS_MESH_ID(zq_registry reg);
