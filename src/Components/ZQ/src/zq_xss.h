// Results of surface-surface intersections: the tracer's working header
// (ZQ_XSS_HEADER) with its rings of point segments, curve segments and
// reference points, and the finished header (ZQ_XSS_3D_HEADER) with the
// intersection curves, isolated points and overlap curves. Neither owns the
// two surfaces. Not stored: read and write answer -2.
#pragma once

#include "Components/ZQ/src/zq_o_crv_list.h"
#include "Components/ZQ/src/zq_records.h"

// A traced point of a point segment; the entries form a ring of their own.
struct zq_xss_pent {
    zq_xss_pent* next;
    zq_xss_pent* prev;
    double P[3];
    double pA[2];  // parameters on srfA
    double pB[2];  // on srfB
};

struct zq_xss_pseg {
    zq_xss_pseg* next;
    zq_xss_pseg* prev;
    zq_xss_pent* pent0;  // owned ring, NULL when empty
};

struct zq_xss_cseg {
    zq_xss_cseg* next;
    zq_xss_cseg* prev;
    int V_id0;
    int V_id1;
    zq_curve* crv;    // 3-D curve
    zq_curve* pcrvA;  // in srfA's parameter space
    zq_curve* pcrvB;  // in srfB's
    int tan0;
    int tan1;
    int lhsA;
    int rhsA;
    int lhsB;
    int rhsB;
};

struct zq_xss_refpt {
    zq_xss_refpt* next;
    zq_xss_refpt* prev;
    int V_id;
    double Va[3];  // on srfA
    double Vb[3];  // on srfB
    double pVa[2];
    double pVb[2];
    double dist;  // |Va - Vb|
    int ptype;
};

struct zq_xss_header {
    int id;  // ZQ_XSS_HEADER_ID
    zq_ob* srfA;
    zq_ob* srfB;
    double eps;
    double ftol;
    zq_xss_pseg* pseg0;
    zq_xss_cseg* cseg0;
    zq_xss_refpt* refpt0;
};

struct zq_xss_3d_header {
    int id;  // ZQ_XSS_3D_HEADER_ID
    zq_ob* srfA;
    zq_ob* srfB;
    double ftol;
    zq_crvs_list* x_crvs;     // owned, may be NULL
    zq_ob* x_pts;             // owned; its member count is the number of points
    zq_crvs_list* x_crvs_ov;  // owned overlap curves
};

// A new zeroed member linked behind the ring's last one (becoming the head of
// an empty ring); NULL for a NULL header or when memory runs out.
zq_xss_pseg* zq_xss_add_pseg(zq_xss_header* header);
zq_xss_cseg* zq_xss_add_cseg(zq_xss_header* header);
zq_xss_refpt* zq_xss_add_refpt(zq_xss_header* header);
// A new zeroed point entry behind the last of the segment's ring.
zq_xss_pent* zq_xss_add_pent(zq_xss_pseg* pseg);
