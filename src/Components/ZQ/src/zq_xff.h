// ZQ_XFF_HEADER: the result of intersecting two faces, with one ring of
// entries per face for the new trim edges the intersection made on it. The
// header does not own the faces; each entry owns its trim edge. Not stored,
// copied or compared: read and write answer -2, copy NULL, compare -2.
#pragma once

#include "Components/ZQ/src/zq_records.h"

#include <cstdint>

// One new trim edge and what it met at its two ends.
struct zq_tedl {
    zq_tedl* next;
    zq_tedl* prev;
    int V_id0;
    int V_id1;
    int eonf0;
    int eonf1;
    zq_ob* te;  // owned
    int ff_tan0;
    int ff_tan1;
    int lhs;
    int rhs;
    zq_tedge* ote0;  // not owned
    std::int64_t aux0;
    double t0;
    std::int64_t rest0[3];
    zq_tedge* ote1;
    std::int64_t aux1;
    double t1;
    std::int64_t rest1[3];
};

struct zq_xff_header {
    int id;  // ZQ_XFF_HEADER_ID
    zq_face* fA;
    zq_face* fB;
    double ftol;
    zq_tedl* nteAdp;  // owned ring, NULL when empty
    zq_tedl* nteBdp;
};

// A new zeroed entry linked behind the ring's last one (becoming the head of
// an empty ring); NULL when ring is NULL or memory runs out.
zq_tedl* zq_xff_add_tedl(zq_tedl** ring);
