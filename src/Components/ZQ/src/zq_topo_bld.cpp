#include "Components/ZQ/src/zq_topo_bld.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_o_face.h"
#include "Components/ZQ/src/zq_o_tedge.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_ring.h"
#include "Components/ZQ/src/zq_srf_q.h"

#include <unordered_map>

namespace {

// Frees copies that never got twins or outside links, member by member.
void drop_te_ring(zq_tedge* first)
{
    zq_each_in_ring(first, [](zq_tedge* te) {
        te->next = te->prev = te;
        te->owner = NULL;
        te->twin = NULL;
        zq_delete((zq_ob**)&te);
    });
}

void drop_bnd_ring(zq_boundary* first)
{
    zq_each_in_ring(first, [](zq_boundary* b) {
        drop_te_ring(b->te);
        zq_db_mmbox(&b->box, 2);
        zq_dal(&b, sizeof(zq_boundary));
    });
}

void drop_face_ring(zq_face* first)
{
    zq_each_in_ring(first, [](zq_face* f) {
        drop_bnd_ring(f->ob);
        zq_db_mmbox(&f->box, zq_face_box_dim(f));
        zq_delete((zq_ob**)&f->srf);
        zq_dal(&f, sizeof(zq_face));
    });
}

// A copy of obj; false when obj is set and did not copy.
bool copy_of(zq_ob* obj, zq_ob** out)
{
    *out = obj ? zq_copy(obj) : NULL;
    return !obj || *out;
}

// A new box of dim with src's corners when src is valid; false when memory
// ran out.
bool copy_box(const zq_mmbox* src, zq_mmbox** dst, int dim)
{
    if (!zq_q_box_valid(src))
        return true;
    *dst = zq_bld_mmbox(dim);
    if (!*dst)
        return false;
    zq_box_copy(src, *dst, dim);
    return true;
}

// The 3-D edge a copy of te carries: its own, or with self_contained its
// twin's when the twin lies outside te's face.
zq_ob* edge_for_copy(zq_tedge* te, int self_contained)
{
    if (te->edge)
        return te->edge;
    if (!self_contained || !te->twin)
        return NULL;
    zq_face* tf = zq_face_of_te(te->twin);
    return !tf || tf != zq_face_of_te(te) ? te->twin->edge : NULL;
}

// A copy of the trim-edge ring from first, without owner or twins; NULL
// for an empty ring, and *ok cleared on failure.
zq_tedge* copy_te_ring(zq_tedge* first, int self_contained, bool* ok)
{
    zq_tedge* out = NULL;
    zq_each_in_ring(first, [&](zq_tedge* te) {
        if (!*ok)
            return;
        zq_ob *edge = NULL, *pedge = NULL;
        zq_tedge* copy = NULL;
        if (copy_of(edge_for_copy(te, self_contained), &edge) && copy_of(te->pedge, &pedge))
            copy = zq_bld_te(NULL, out ? out->prev : NULL, NULL, edge, te->e_tol, te->revedge, te->gcon, te->mono,
                             pedge, te->pe_tol, NULL);
        if (!copy) {
            zq_delete(&edge);
            zq_delete(&pedge);
            *ok = false;
            return;
        }
        if (!out)
            out = copy;
    });
    if (!*ok) {
        drop_te_ring(out);
        return NULL;
    }
    return out;
}

// A copy of src linked after prev in a new face ring, without owner.
zq_face* copy_face_after(zq_face* src, zq_face* prev, int self_contained)
{
    zq_surface* srf = src->srf ? zq_srf_copy(src->srf, NULL) : NULL;
    if (src->srf && !srf)
        return NULL;
    zq_face* f = zq_bld_face(NULL, prev, NULL, srf, src->flipnorm, src->ftype, NULL);
    if (!f) {
        zq_delete((zq_ob**)&srf);
        return NULL;
    }
    if (src->ob)
        f->ob = zq_bndl_copy(src->ob, f, self_contained);
    if ((src->ob && !f->ob) || !copy_box(src->box, &f->box, zq_face_box_dim(src))) {
        f->prev->next = f->next;
        f->next->prev = f->prev;
        f->next = f->prev = f;
        drop_face_ring(f);
        return NULL;
    }
    return f;
}

// Every source trim edge of src mapped to the copy at its position in dst.
void map_face(zq_face* src, zq_face* dst, std::unordered_map<zq_tedge*, zq_tedge*>* map)
{
    zq_boundary* c = dst->ob;
    zq_each_in_ring(src->ob, [&](zq_boundary* b) {
        zq_tedge* u = c->te;
        zq_each_in_ring(b->te, [&](zq_tedge* t) {
            (*map)[t] = u;
            u = u->next;
        });
        c = c->next;
    });
}

// Pairs the copies of every twin pair whose both members were copied.
void relink_twins(const std::unordered_map<zq_tedge*, zq_tedge*>& map)
{
    for (const auto& [src, copy] : map) {
        if (!src->twin || copy->twin)
            continue;
        auto it = map.find(src->twin);
        if (it == map.end() || it->second == copy)
            continue;
        copy->twin = it->second;
        it->second->twin = copy;
    }
}

}  // namespace

zq_shell* zq_bld_sh(zq_shell* next, zq_shell* prev, zq_part* part, int outer, zq_face* face)
{
    zq_shell* sh = (zq_shell*)zq_create(ZQ_SHELL_ID);
    if (!sh)
        return NULL;
    zq_ring_link_between(sh, next, prev);
    sh->owner = (zq_ob*)part;
    sh->outer = outer;
    sh->face = face;
    zq_each_in_ring(face, [&](zq_face* f) { f->owner = (zq_ob*)sh; });
    return sh;
}

zq_face* zq_bld_face(zq_face* next, zq_face* prev, zq_shell* shell, zq_surface* srf, int flipnorm, int ftype,
                     zq_boundary* ob)
{
    zq_face* f = (zq_face*)zq_create(ZQ_FACE_ID);
    if (!f)
        return NULL;
    zq_ring_link_between(f, next, prev);
    f->owner = (zq_ob*)shell;
    f->srf = srf;
    f->flipnorm = flipnorm;
    f->ftype = ftype;
    f->ob = ob;
    zq_each_in_ring(ob, [&](zq_boundary* b) { b->owner = (zq_ob*)f; });
    return f;
}

zq_boundary* zq_bld_bnd(zq_boundary* next, zq_boundary* prev, zq_face* face, int btype, zq_tedge* te)
{
    zq_boundary* b = (zq_boundary*)zq_create(ZQ_BOUNDARY_ID);
    if (!b)
        return NULL;
    zq_ring_link_between(b, next, prev);
    b->owner = (zq_ob*)face;
    b->btype = btype;
    b->te = te;
    zq_each_in_ring(te, [&](zq_tedge* t) { t->owner = (zq_ob*)b; });
    return b;
}

zq_boundary* zq_bndl_copy(zq_boundary* first, zq_face* face, int self_contained)
{
    zq_boundary* out = NULL;
    bool ok = true;
    zq_each_in_ring(first, [&](zq_boundary* src) {
        if (!ok)
            return;
        zq_tedge* ring = copy_te_ring(src->te, self_contained, &ok);
        zq_boundary* b = ok ? zq_bld_bnd(NULL, out ? out->prev : NULL, face, src->btype, ring) : NULL;
        if (!b) {
            drop_te_ring(ring);
            ok = false;
            return;
        }
        if (!out)
            out = b;
        ok = copy_box(src->box, &b->box, 2);
    });
    if (!ok) {
        drop_bnd_ring(out);
        return NULL;
    }
    return out;
}

zq_face* zq_face_copy(zq_face* face, int self_contained)
{
    if (!face)
        return NULL;
    zq_face* f = copy_face_after(face, NULL, self_contained);
    if (!f)
        return NULL;
    // Only the twins inside this one face can be paired again.
    std::unordered_map<zq_tedge*, zq_tedge*> map;
    map_face(face, f, &map);
    relink_twins(map);
    return f;
}

zq_shell* zq_sh_copy(zq_shell* shell)
{
    if (!shell)
        return NULL;
    zq_face* faces = NULL;
    bool ok = true;
    zq_each_in_ring(shell->face, [&](zq_face* src) {
        if (!ok)
            return;
        zq_face* f = copy_face_after(src, faces ? faces->prev : NULL, 0);
        if (!f)
            ok = false;
        else if (!faces)
            faces = f;
    });
    zq_shell* sh = ok ? zq_bld_sh(NULL, NULL, (zq_part*)shell->owner, shell->outer, faces) : NULL;
    if (sh && !copy_box(shell->box, &sh->box, 3)) {
        zq_dal(&sh, sizeof(zq_shell));
        sh = NULL;
    }
    if (!sh) {
        drop_face_ring(faces);
        return NULL;
    }
    std::unordered_map<zq_tedge*, zq_tedge*> map;
    zq_face* copy = faces;
    zq_each_in_ring(shell->face, [&](zq_face* src) {
        map_face(src, copy, &map);
        copy = copy->next;
    });
    relink_twins(map);
    return sh;
}
