// Faces of the bilinear unit-square plane with a rectangular outer
// boundary, for the face and face iso-curve tests.
#pragma once

#include "zq_topo_fixture.h"

// A face on topo_plane(0) whose outer boundary is the counter-clockwise
// rectangle [u0, u1] x [v0, v1], as a ring of its own.
inline zq_face* face_rect(double u0, double v0, double u1, double v1)
{
    const double c[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    zq_tedge* te[4];
    for (int i = 0; i < 4; ++i) {
        const double* a = c[i];
        const double* b = c[(i + 1) % 4];
        double A[3] = {a[0], a[1], 0}, B[3] = {b[0], b[1], 0};
        te[i] = topo_te(topo_line(A, B, 3), topo_line(a, b, 2), 0);
    }
    zq_boundary* outer = topo_bnd(te, 4, 0);
    zq_face* f = (zq_face*)zq_al_mem(sizeof(zq_face));
    *f = zq_face{};
    f->id = ZQ_FACE_ID;
    f->next = f->prev = f;
    f->srf = topo_plane(0);
    f->ob = outer;
    outer->owner = (zq_ob*)f;
    return f;
}
