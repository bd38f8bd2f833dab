// Analytic shapes a surface may claim in its type, the property records
// that confirm them from the control net, and their cache on the surface
// (sub-structures 32 .. 37).
#pragma once

#include "Components/ZQ/src/zq_conic.h"
#include "Components/ZQ/src/zq_records.h"

// Surface types that claim an analytic shape.
enum {
    ZQ_STYPE_PLANE = 1,
    ZQ_STYPE_CYLINDER = 2,
    ZQ_STYPE_CONE = 3,
    ZQ_STYPE_SPHERE = 4,
    ZQ_STYPE_TORUS = 5,
    ZQ_STYPE_SRF_REV = 6,
    ZQ_STYPE_PLNQUAD = 21,
};

enum {
    ZQ_PRO_SPANS = 5,        // span records reserved; at most four are used
    ZQ_PRO_VIEW_NODES = 30,  // knot nodes of the fixed view buffers
};

struct zq_pln_pro {  // 32
    zq_surface* surface;
    int kind;  // 1
    int parallelogram;
    double origin[3];  // P00 (PLANE) or the mid-domain point (PLNQUAD)
    double u[3];       // P10 - P00 (zero for PLNQUAD)
    double v[3];       // P01 - P00 (zero for PLNQUAD)
    double normal[3];
    double uu, vv, uv;
    double det;  // uv^2 - uu vv
};

struct zq_cyl_pro {  // 33
    zq_surface* surface;
    int kase;  // 1 circles in v (u degree 1), 2 circles in u
    int sign;  // +1 normal away from the axis, -1 toward it
    int nspan;
    double centre[3];
    double top[3];  // centre + axis vector
    double axis[3];
    double radius;
    double height;
    zq_sp_pro span[ZQ_PRO_SPANS];
};

struct zq_cne_pro {  // 34
    zq_surface* surface;
    int kase;  // 0, 2 circles in u; 3, 1 circles in v (2, 1 after reversal)
    int sign;
    int nspan;
    double c1[3];
    double c2[3];
    double axis[3];  // c1 toward c2
    double r1;
    double r2;  // never below r1
    double height;
    zq_sp_pro span[ZQ_PRO_SPANS];
};

struct zq_sph_pro {  // 35
    zq_surface* surface;
    int kase;  // 1 the u circles are parallels, 2 the v circles are
    int sign;
    int nuspan;
    int nvspan;
    double centre[3];
    double axis[3];
    double ref[3];  // unit, perpendicular to the axis
    double ucentre[3];
    double vcentre[3];
    double radius;
    double uradius;
    double vradius;
    zq_sp_pro uspan[ZQ_PRO_SPANS];
    zq_sp_pro vspan[ZQ_PRO_SPANS];
};

struct zq_tor_pro {  // 36
    zq_surface* surface;
    int kase;  // 1 the u circles run around the axis, 2 the v circles do
    int sign;
    int nuspan;
    int nvspan;
    double centre[3];
    double axis[3];
    double major;
    double minor;
    double tube[3];  // unit, centre toward the first node's tube centre
    double ucentre[3];
    double vcentre[3];
    double uradius;
    double vradius;
    zq_sp_pro uspan[ZQ_PRO_SPANS];
    zq_sp_pro vspan[ZQ_PRO_SPANS];
};

// A spline viewing one row or column of a surface's grid: its knot nodes
// point at the surface's control points and knots.
struct zq_view_bs {
    zq_spline bs;
    zq_cnd* nodes;
    int count;
    zq_mmbox box;
    double bmin[3];
    double bmax[3];
};

struct zq_srv_pro {  // 37; owns the node arrays of both view splines
    zq_surface* surface;
    int kase;  // 1 the u direction is circular, 2 the v direction
    int reserved;
    int nspan;
    double centre[3];
    double axis[3];
    double ref[3];
    double radius;
    zq_view_bs uview;
    zq_view_bs vview;
    zq_sp_pro span[ZQ_PRO_SPANS];
};

struct zq_srf_pro {
    int type;
    union {
        zq_pln_pro pln;
        zq_cyl_pro cyl;
        zq_cne_pro cne;
        zq_sph_pro sph;
        zq_tor_pro tor;
        zq_srv_pro srv;
    };
};

// The attached property record of the stored type, else a new one computed
// and attached (mode 2); NULL for other types or when the shape does not
// hold. *status = 0.
void* zq_get_srf_pro(zq_surface* surface, int* status);
// The stored type when confirmed; procedural surfaces count as 0, and a
// claimed analytic type whose record does not hold answers 0.
int zq_get_srf_type(zq_surface* surface);
// The type and its property record into the caller's record, nothing
// attached; 1 when the shape holds, 0 otherwise.
int zq_pro_srf(zq_surface* surface, zq_srf_pro* record);
// One record each; 1 when the shape holds, else 0.
int zq_set_pro_pln(zq_surface* surface, zq_pln_pro* record);
int zq_set_pro_cyl(zq_surface* surface, zq_cyl_pro* record);
int zq_set_pro_cne(zq_surface* surface, zq_cne_pro* record);
int zq_set_pro_sph(zq_surface* surface, zq_sph_pro* record);
int zq_set_pro_tor(zq_surface* surface, zq_tor_pro* record);
// Allocates the view splines' node arrays into the record, even when the
// shape fails: release them with zq_db_srv_views.
int zq_set_pro_srv(zq_surface* surface, zq_srv_pro* record);
void zq_db_srv_views(zq_srv_pro* record);
// Frees a revolution record with its node arrays; clears *record. 0.
int zq_db_srv_pro(void** record);
// Fills the view spline over the row (direction 1) or column (2) through
// node. With view->nodes NULL an array of the row's length is allocated
// (owned by the caller); otherwise view->count is the given array's
// capacity. The box, or NULL when the row does not fit or memory runs out.
zq_mmbox* zq_set_auto_spline(zq_surface* surface, zq_snode* node, int direction, zq_view_bs* view);
