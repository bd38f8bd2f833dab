// Trimmed planar faces and a two-face shell built record by record, so the
// topology tests need none of the builders they test.
//
// A square face lies in z = 0 over [x0, x0 + 1] x [0, 1] on a bilinear
// surface with (u, v) in [0, 1]^2 (x = x0 + u, y = v). Its outer boundary
// runs counter-clockwise in (u, v) through four straight trim edges: bottom,
// right, top, left (te[0] .. te[3]); each 3-D edge runs with its pedge and
// both are parametrised on [0, 1]. A hole is a clockwise inner boundary.
//
// The shell holds face A (x0 = 0) and face B (x0 = 1): A's right trim edge
// owns the shared 3-D edge x = 1, B's left trim edge is its reversed twin
// (no own edge, pedge on [-1, 0]).
#pragma once

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs_reparam.h"
#include "Components/ZQ/src/zq_conic.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_o_face.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_records.h"
#include "Components/ZQ/src/zq_srf.h"
#include "zq_srf_fixture.h"

#include <gtest/gtest.h>

#include <string>

constexpr double kTopoTol = 1e-6;

// A straight curve from P to Q of dimension dim on [a, b].
inline zq_curve* topo_line(const double* P, const double* Q, int dim, double a = 0, double b = 1)
{
    zq_spline* s = zq_bs_chv_ln(zq_bs_line_2pt(P, Q, dim), a, b);
    zq_curve* crv = zq_bld_crv(dim);
    s->next = s->prev = s;
    crv->bs0 = s;
    zq_set_nbs(crv);
    return crv;
}

// The bilinear plane x = x0 + u, y = v, z = 0 on [0, 1]^2.
inline zq_surface* topo_plane(double x0)
{
    return make_srf(3, 1, 1, 0, 0, {0, 1}, {0, 1}, {x0, 0, 0, x0 + 1, 0, 0, x0, 1, 0, x0 + 1, 1, 0});
}

// A trim edge record with no links, owner or twin.
inline zq_tedge* topo_te(zq_curve* edge, zq_curve* pedge, int revedge)
{
    zq_tedge* te = (zq_tedge*)zq_al_mem(sizeof(zq_tedge));
    *te = zq_tedge{};
    te->id = ZQ_TEDGE_ID;
    te->edge = (zq_ob*)edge;
    te->pedge = (zq_ob*)pedge;
    te->e_tol = kTopoTol;
    te->pe_tol = kTopoTol;
    te->revedge = revedge;
    te->gcon = -1;
    te->mono = 1;
    return te;
}

// A boundary owning the closed ring te[0] .. te[n - 1], linked to no face.
inline zq_boundary* topo_bnd(zq_tedge** te, int n, int btype)
{
    zq_boundary* bnd = (zq_boundary*)zq_al_mem(sizeof(zq_boundary));
    *bnd = zq_boundary{};
    bnd->id = ZQ_BOUNDARY_ID;
    bnd->btype = btype;
    bnd->next = bnd->prev = bnd;
    for (int i = 0; i < n; ++i) {
        te[i]->next = te[(i + 1) % n];
        te[i]->prev = te[(i + n - 1) % n];
        te[i]->owner = (zq_ob*)bnd;
    }
    bnd->te = te[0];
    return bnd;
}

// The corners of the unit square in (u, v), counter-clockwise.
inline void topo_corner(int i, double* uv)
{
    static const double c[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    uv[0] = c[i & 3][0];
    uv[1] = c[i & 3][1];
}

struct TopoSquare {
    zq_face* face;
    zq_boundary* outer;
    zq_tedge* te[4];
};

// Four straight trim edges through the (u, v) corners c in turn, on
// topo_plane(x0), closed into the ring of a new boundary.
inline zq_boundary* topo_quad(const double (&c)[4][2], double x0, int btype, zq_tedge** te)
{
    for (int i = 0; i < 4; ++i) {
        const double* a = c[i];
        const double* b = c[(i + 1) % 4];
        double A[3] = {x0 + a[0], a[1], 0}, B[3] = {x0 + b[0], b[1], 0};
        te[i] = topo_te(topo_line(A, B, 3), topo_line(a, b, 2), 0);
    }
    return topo_bnd(te, 4, btype);
}

// A face on topo_plane(x0) with outer as its only boundary, as a ring of its
// own.
inline zq_face* topo_face(zq_boundary* outer, double x0)
{
    zq_face* f = (zq_face*)zq_al_mem(sizeof(zq_face));
    *f = zq_face{};
    f->id = ZQ_FACE_ID;
    f->next = f->prev = f;
    f->srf = topo_plane(x0);
    f->ob = outer;
    outer->owner = (zq_ob*)f;
    return f;
}

// The square face over [x0, x0 + 1] x [0, 1] as a ring of its own.
inline TopoSquare topo_square(double x0 = 0)
{
    TopoSquare sq{};
    double c[4][2];
    for (int i = 0; i < 4; ++i)
        topo_corner(i, c[i]);
    sq.outer = topo_quad(c, x0, 0, sq.te);
    sq.face = topo_face(sq.outer, x0);
    return sq;
}

// A face on topo_plane(0) whose outer boundary is the counter-clockwise
// rectangle [u0, u1] x [v0, v1], as a ring of its own.
inline zq_face* topo_rect_face(double u0, double v0, double u1, double v1)
{
    const double c[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    zq_tedge* te[4];
    return topo_face(topo_quad(c, 0, 0, te), 0);
}

// Adds the clockwise square hole [lo, hi]^2 (in u, v) to the face's
// boundary ring, after the outer boundary; returns the inner boundary.
inline zq_boundary* topo_add_hole(zq_face* face, double lo, double hi)
{
    const double c[4][2] = {{lo, lo}, {lo, hi}, {hi, hi}, {hi, lo}};
    zq_tedge* te[4];
    zq_boundary* hole = topo_quad(c, face->srf->node0->Pw[0], 1, te);
    zq_boundary* last = face->ob->prev;
    hole->next = face->ob;
    hole->prev = last;
    last->next = hole;
    face->ob->prev = hole;
    hole->owner = (zq_ob*)face;
    return hole;
}

struct TopoShell {
    zq_shell* shell;
    TopoSquare a;
    TopoSquare b;
};

// Faces A and B stitched along x = 1: a.te[1] and b.te[3] are twins.
inline TopoShell topo_shell()
{
    TopoShell s{};
    s.a = topo_square(0);
    s.b = topo_square(1);
    zq_tedge* owner = s.a.te[1];
    zq_tedge* twin = s.b.te[3];
    zq_curve* dropped = (zq_curve*)twin->edge;
    zq_db_crv(&dropped);
    twin->edge = NULL;
    twin->revedge = 1;
    zq_curve* pedge = (zq_curve*)twin->pedge;
    zq_db_crv(&pedge);
    double P[2] = {0, 1}, Q[2] = {0, 0};
    twin->pedge = (zq_ob*)topo_line(P, Q, 2, -1, 0);
    owner->twin = twin;
    twin->twin = owner;

    zq_shell* sh = (zq_shell*)zq_al_mem(sizeof(zq_shell));
    *sh = zq_shell{};
    sh->id = ZQ_SHELL_ID;
    sh->next = sh->prev = sh;
    sh->face = s.a.face;
    s.a.face->next = s.a.face->prev = s.b.face;
    s.b.face->next = s.b.face->prev = s.a.face;
    s.a.face->owner = s.b.face->owner = (zq_ob*)sh;
    s.shell = sh;
    return s;
}

// Every ring of the face closes both ways with the right owners, every
// twin pairs back.
inline ::testing::AssertionResult topo_face_rings_ok(const zq_face* f)
{
    if (!f || !f->ob)
        return ::testing::AssertionFailure() << "no face or no boundary";
    int nb = 0;
    const zq_boundary* b = f->ob;
    do {
        if (!b->next || !b->prev || b->next->prev != b || b->prev->next != b)
            return ::testing::AssertionFailure() << "boundary ring broken at " << nb;
        if (b->owner != (const zq_ob*)f)
            return ::testing::AssertionFailure() << "boundary " << nb << " has the wrong owner";
        int nt = 0;
        const zq_tedge* t = b->te;
        if (t)
            do {
                if (!t->next || !t->prev || t->next->prev != t || t->prev->next != t)
                    return ::testing::AssertionFailure() << "trim-edge ring broken at " << nb << "." << nt;
                if (t->owner != (const zq_ob*)b)
                    return ::testing::AssertionFailure() << "trim edge " << nb << "." << nt << " has the wrong owner";
                if (t->twin && t->twin->twin != t)
                    return ::testing::AssertionFailure() << "twin of " << nb << "." << nt << " does not pair back";
                t = t->next;
                if (++nt > 100000)
                    return ::testing::AssertionFailure() << "trim-edge ring does not close";
            } while (t != b->te);
        b = b->next;
        if (++nb > 100000)
            return ::testing::AssertionFailure() << "boundary ring does not close";
    } while (b != f->ob);
    return ::testing::AssertionSuccess();
}

// The same for every face of the shell, and the face ring itself.
inline ::testing::AssertionResult topo_shell_rings_ok(const zq_shell* sh)
{
    if (!sh || !sh->face)
        return ::testing::AssertionFailure() << "no shell or no face";
    int nf = 0;
    const zq_face* f = sh->face;
    do {
        if (!f->next || !f->prev || f->next->prev != f || f->prev->next != f)
            return ::testing::AssertionFailure() << "face ring broken at " << nf;
        if (f->owner != (const zq_ob*)sh)
            return ::testing::AssertionFailure() << "face " << nf << " has the wrong owner";
        ::testing::AssertionResult r = topo_face_rings_ok(f);
        if (!r)
            return r << " (face " << nf << ")";
        f = f->next;
        if (++nf > 100000)
            return ::testing::AssertionFailure() << "face ring does not close";
    } while (f != sh->face);
    return ::testing::AssertionSuccess();
}

// "face.boundary.tedge" position of te in its shell (or "-1.b.t" when its
// face has no shell); "" when a link is missing.
inline std::string topo_position(const zq_tedge* te)
{
    if (!te || !te->owner)
        return "";
    const zq_boundary* b = (const zq_boundary*)te->owner;
    const zq_face* f = (const zq_face*)b->owner;
    if (!f)
        return "";
    int it = 0;
    for (const zq_tedge* t = b->te; t != te; t = t->next, ++it)
        if (!t || it > 100000)
            return "";
    int ib = 0;
    for (const zq_boundary* x = f->ob; x != b; x = x->next, ++ib)
        if (!x || ib > 100000)
            return "";
    int ifc = -1;
    if (f->owner) {
        const zq_shell* sh = (const zq_shell*)f->owner;
        ifc = 0;
        for (const zq_face* x = sh->face; x != f; x = x->next, ++ifc)
            if (!x || ifc > 100000)
                return "";
    }
    return std::to_string(ifc) + "." + std::to_string(ib) + "." + std::to_string(it);
}

// Each trim edge's twin position and whether it owns a 3-D edge, in ring
// order: "position>twin position*" (the * when it owns its edge), one per
// line; compare the lists of a source and its copy.
inline std::string topo_twin_map(const zq_face* first)
{
    std::string out;
    const zq_face* f = first;
    if (!f)
        return out;
    do {
        const zq_boundary* b = f->ob;
        if (b)
            do {
                const zq_tedge* t = b->te;
                if (t)
                    do {
                        out += topo_position(t) + ">" + (t->twin ? topo_position(t->twin) : "none") +
                               (t->edge ? "*" : "") + "\n";
                        t = t->next;
                    } while (t && t != b->te);
                b = b->next;
            } while (b && b != f->ob);
        f = f->next;
    } while (f && f != first);
    return out;
}

// Frees a face ring and everything it holds without the classes' delete
// methods, so tests can clean up whatever state a build left.
inline void topo_free_faces(zq_face* first)
{
    zq_face* f = first;
    while (f) {
        zq_boundary* b = f->ob;
        while (b) {
            zq_tedge* t = b->te;
            while (t) {
                zq_tedge* tn = t->next == b->te ? NULL : t->next;
                zq_delete(&t->edge);
                zq_delete(&t->pedge);
                zq_dal(&t, sizeof(zq_tedge));
                t = tn;
            }
            zq_boundary* bn = b->next == f->ob ? NULL : b->next;
            zq_db_mmbox(&b->box, 2);
            zq_dal(&b, sizeof(zq_boundary));
            b = bn;
        }
        zq_face* fn = f->next == first ? NULL : f->next;
        zq_db_mmbox(&f->box, zq_face_box_dim(f));
        zq_delete((zq_ob**)&f->srf);
        zq_dal(&f, sizeof(zq_face));
        f = fn;
    }
}

inline void topo_free_shell(zq_shell* sh)
{
    if (!sh)
        return;
    topo_free_faces(sh->face);
    zq_db_mmbox(&sh->box, 3);
    zq_dal(&sh, sizeof(zq_shell));
}
