/*
 * Supplies fixed-result versions of several database, spline and surface calls, and registers a
 * set of classes by name and parent only. Each zq__register_..._ID function passes its id to
 * register_pending, which finds the row in the pending table, completes the record inside it and
 * hands that record to zq__register. The registry then points into this table, so the rows must
 * stay in place for as long as classes are looked up.
 */
#include "Components/ZQ/src/zq_pending.h"

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_object.h"

// Fails on every call and never touches the argument, as do the two functions after it.
int zq_db_lbs(void**)
{
    return -1;
}
int zq_db_srv_pro(void**)
{
    return -1;
}
int zq_srf_db_prc(void**)
{
    return -1;
}

// Clears *status, so status must not be NULL, and leaves the output array unwritten; a caller
// cannot take a point from it.
int zq_cls_pt_bs(zq_spline*, const double*, double*, int* status)
{
    *status = 0;
    return 0;
}

// Returns 0 with the output array untouched, so its contents are whatever the caller put there.
int zq_pt_on_bs_Bez(zq_spline*, const double*, double*)
{
    return 0;
}

zq_surface* zq_bld_srf_Bez(int, int, int, int, int, int, int, int)
{
    return NULL;
}

// Dereferences surface through zq_delete_var, so the address must be valid, though the pointer
// stored there may be NULL. The result is 0 whatever the deletion did.
int zq_db_srf(zq_surface** surface)
{
    zq_delete_var(surface);
    return 0;
}

// The int output is not written, so a caller that reads it must set it beforehand.
int zq_q_ob_singular_pt(zq_ob*, const double*, int*)
{
    return 0;
}

zq_ob* zq_edge_of_te(zq_tedge*)
{
    return NULL;
}

// Classes whose parts are not built yet: registered with their names and
// parents so that the registry answers for them, but without methods, so
// that every generic call on them gives its neutral or failing result.
namespace {

// One row holds both the fixed description and the record built from it. The record starts empty;
// register_pending fills in name and nparams, and zq__register sets its parent.
struct pending_class {
    int id;
    int parent;
    int nparams;
    const char* name;
    zq_class_record rec;
};

// In each row nparams follows the parent: 1 under ZQ_POB1_ID, 2 under ZQ_POB2_ID, and 0 under
// ZQ_GOB_ID or ZQ_OB_ID.
pending_class pending[] = {
    {ZQ_SP_ARRAY_ID, ZQ_GOB_ID, 0, "ZQ_SP_ARRAY", {}},
    {ZQ_MESH_ID, ZQ_GOB_ID, 0, "ZQ_MESH", {}},
    {ZQ_MESHVERTEX_ID, ZQ_GOB_ID, 0, "ZQ_MESHVERTEX", {}},
    {ZQ_MESHEDGE_ID, ZQ_POB1_ID, 1, "ZQ_MESHEDGE", {}},
    {ZQ_MESHFACE_ID, ZQ_POB2_ID, 2, "ZQ_MESHFACE", {}},
    {ZQ_TRIBEZIER_ID, ZQ_POB2_ID, 2, "ZQ_TRIBEZIER", {}},
    {ZQ_SURFACE_ID, ZQ_POB2_ID, 2, "ZQ_SURFACE", {}},
    {ZQ_COMPACT_SURFACE_ID, ZQ_POB2_ID, 2, "ZQ_COMPACT_SURFACE", {}},
    {ZQ_COMPACT_SPLINE_ID, ZQ_POB1_ID, 1, "ZQ_COMPACT_SPLINE", {}},
    {ZQ_SRFS_LIST_ID, ZQ_GOB_ID, 0, "ZQ_SRFS_LIST", {}},
    {ZQ_XSS_3D_HEADER_ID, ZQ_OB_ID, 0, "ZQ_XSS_3D_HEADER", {}},
    {ZQ_XSS_HEADER_ID, ZQ_OB_ID, 0, "ZQ_XSS_HEADER", {}},
    {ZQ_TEDGE_ID, ZQ_POB1_ID, 1, "ZQ_TEDGE", {}},
    {ZQ_BOUNDARY_ID, ZQ_GOB_ID, 0, "ZQ_BOUNDARY", {}},
    {ZQ_FACE_ID, ZQ_POB2_ID, 2, "ZQ_FACE", {}},
    {ZQ_SHELL_ID, ZQ_GOB_ID, 0, "ZQ_SHELL", {}},
    {ZQ_PART_ID, ZQ_GOB_ID, 0, "ZQ_PART", {}},
    {ZQ_ASSEMBLY_ID, ZQ_GOB_ID, 0, "ZQ_ASSEMBLY", {}},
    {ZQ_XFF_HEADER_ID, ZQ_OB_ID, 0, "ZQ_XFF_HEADER", {}},
    {ZQ_TSS_MESH_ID, ZQ_GOB_ID, 0, "ZQ_TSS_MESH", {}},
};

zq_registry register_pending(zq_registry reg, int id)
{
    // Must iterate by reference: zq__register keeps the address of c.rec, and a copy would be gone
    // after the loop.
    for (pending_class& c : pending) {
        if (c.id != id)
            continue;
        c.rec.name = c.name;
        c.rec.nparams = c.nparams;
        return zq__register(reg, c.id, c.parent, &c.rec);
    }
    // An id without a row registers nothing and gives no signal, so a new zq__register function
    // also needs its row in the table.
    return reg;
}

}  // namespace

zq_registry zq__register_SP_ARRAY_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_SP_ARRAY_ID);
}
zq_registry zq__register_MESH_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_MESH_ID);
}
zq_registry zq__register_MESHVERTEX_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_MESHVERTEX_ID);
}
zq_registry zq__register_MESHEDGE_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_MESHEDGE_ID);
}
zq_registry zq__register_MESHFACE_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_MESHFACE_ID);
}
// Registers ZQ_TRIBEZIER_ID, so the class is found under the name "ZQ_TRIBEZIER" and not under the
// name in this function.
zq_registry zq__register_TRIANGLE_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_TRIBEZIER_ID);
}
zq_registry zq__register_SURFACE_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_SURFACE_ID);
}
zq_registry zq__register_COMPACT_SURFACE_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_COMPACT_SURFACE_ID);
}
zq_registry zq__register_COMPACT_SPLINE_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_COMPACT_SPLINE_ID);
}
zq_registry zq__register_SRFS_LIST_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_SRFS_LIST_ID);
}
zq_registry zq__register_XSS_3D_HEADER_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_XSS_3D_HEADER_ID);
}
zq_registry zq__register_XSS_HEADER_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_XSS_HEADER_ID);
}
zq_registry zq__register_TEDGE_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_TEDGE_ID);
}
zq_registry zq__register_BOUNDARY_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_BOUNDARY_ID);
}
zq_registry zq__register_FACE_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_FACE_ID);
}
zq_registry zq__register_SHELL_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_SHELL_ID);
}
zq_registry zq__register_PART_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_PART_ID);
}
zq_registry zq__register_ASSEMBLY_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_ASSEMBLY_ID);
}
zq_registry zq__register_XFF_HEADER_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_XFF_HEADER_ID);
}
// After this call zq_id finds "ZQ_TSS_MESH", while zq_create returns NULL and zq_check on such an
// object gives -4, because the create and check slots are empty.
zq_registry zq__register_TSS_MESH_ID(zq_registry reg)
{
    return register_pending(reg, ZQ_TSS_MESH_ID);
}
