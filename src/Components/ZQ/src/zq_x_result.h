// Results of curve-curve (ZQ_XCC_HEADER) and curve-surface (ZQ_XCS_HEADER)
// intersections: a header naming the intersected objects, which it does not
// own, and a closed ring of data points, which it owns. Not stored: read
// and write answer -2.
#pragma once

#include "Components/ZQ/src/zq_records.h"

struct zq_xcc_data {
    zq_xcc_data* next;
    zq_xcc_data* prev;
    double s;  // parameter on crvB
    double t;  // parameter on crvA
    double A[3];
    double B[3];
    double dist;
    int at_s_knot;
    int at_t_knot;
    int md_A_to_B;
    int md_B_to_A;
    int parallel;
    int from;
    int to;
};

struct zq_xcc_header {
    int id;  // ZQ_XCC_HEADER_ID
    double eps;
    zq_ob* crvA;
    zq_ob* crvB;
    zq_xcc_data* ccxd0;
};

struct zq_xcs_data {
    zq_xcs_data* next;
    zq_xcs_data* prev;
    double t;
    double uv[2];
    double C[3];
    double S[3];
    double dist;  // |C - S|
    int at_t_knot;
    int at_u_knot;
    int at_v_knot;
    int md_C_to_su;
    int md_C_to_sv;
    int md_S_to_C;
    int parallel;  // the curve's tangent is perpendicular to the surface's normal
    // 0 within the surface, 1 above, -1 below, -2 the curve's end
    int from;
    int to;
};

struct zq_xcs_header {
    int id;  // ZQ_XCS_HEADER_ID
    double eps;
    zq_ob* crv;
    zq_ob* srf;
    zq_xcs_data* csxd0;
};

// A new data point linked behind the ring's last point (becoming the head of
// an empty ring); NULL when memory runs out.
zq_xcc_data* zq_xcc_add_data(zq_xcc_header* header);
zq_xcs_data* zq_xcs_add_data(zq_xcs_header* header);
