/*
 * Implements the class methods of a face: a surface trimmed by a ring of boundaries, the first of
 * them the outer one. Geometric questions such as evaluation, spans and the point test are passed
 * on to the surface, while the parameter domain comes from the outer boundary. The cached box
 * takes its dimension from the surface, so the surface has to be in place before the box is read
 * and until it is freed. Reading and writing number the trim edges in one fixed order, which lets
 * twin links be stored as positions. The methods are reached through the class record registered
 * at the end.
 */
#include "Components/ZQ/src/zq_o_face.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_face_iso.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_ring.h"
#include "Components/ZQ/src/zq_sub_str.h"
#include "Components/ZQ/src/zq_tangent.h"
#include "Components/ZQ/src/zq_topo_bld.h"
#include "Components/ZQ/src/zq_twin_pos.h"

// This is the length of the box's min and max arrays, 0 without a surface. The dim method answers
// -1 in that case instead.
int zq_face_box_dim(const zq_face* face)
{
    return face->srf ? zq_dim((zq_ob*)face->srf) : 0;
}

// The face must have a box. Missing coordinates become 0, so a plane face gets the third extent
// 0..0, and coordinates beyond the third are dropped.
void zq_face_box_3d(const zq_face* face, double* min, double* max)
{
    const int dim = zq_face_box_dim(face);
    for (int i = 0; i < 3; ++i) {
        min[i] = i < dim ? face->box->min[i] : 0.0;
        max[i] = i < dim ? face->box->max[i] : 0.0;
    }
}

namespace {

// The stream keeps a 3-D box whatever the face's dimension.
constexpr int RECORD_DIM = 3;

const char* const check_messages[] = {
    "0: 14 (number of valid ZQ_FACE zq_check() messages)",
    "1: The ZQ_FACE class record is corrupt",
    "2: The face has a bad boundary component",
    "3: The face has a boundary with a NULL ->prev.",
    "4: The face has a boundary with a NULL ->next.",
    "5: The face has a boundary with bnd->prev->next != bndt",
    "6: The face has a boundary with bnd->next->prev != bnd.",
    "7: The face has a boundary with boundary->owner != face.",
    "8: face->ob->btype != 0 (first boundary is not outer).",
    "9: Tne face has an inner boundary with ->btype != 1.",
    "10: The face has a NULL boundary component.",
    "11: The face has a bad ->srf",
    "12: ->flipnorm < 0 or ->flipnorm > 1",
    "13: ->ftype < 0",
    "14: face is not G1",
};
const char* const compare_messages[] = {
    "0: 6 (number of valid ZQ_FACE zq_compare() messages)",
    "1: different ->srf objects",
    "2: different numbers of boundary components",
    "3: different boundaries",
    "4: different ->flipnorm values",
    "5: different ->ftype values",
    "6: different ->box values",
};
const zq_messages messages = {check_messages, compare_messages};

zq_face* as_face(zq_ob* obj)
{
    return (zq_face*)obj;
}

// Trim edges in the order the stream numbers them: boundaries in ring order,
// each boundary's ring from its entry.
template <class Visit>
void each_te(zq_face* face, Visit visit)
{
    if (!face->ob)
        return;
    zq_each_in_ring(face->ob, [&](zq_boundary* b) {
        // A boundary without trim edges is passed over. The next link is read after the visit, so
        // visit must not unlink or free the edge.
        zq_tedge* te = b->te;
        if (!te)
            return;
        do {
            visit(te);
            te = te->next;
        } while (te && te != b->te);
    });
}

int te_count(zq_face* face)
{
    int n = 0;
    each_te(face, [&](zq_tedge*) { ++n; });
    return n;
}

// The trim edges of the face in stream order, or NULL; *n gets their count.
zq_tedge** te_table(zq_face* face, int* n)
{
    *n = te_count(face);
    // NULL stands for both no edges and a failed allocation; callers tell them apart by the count,
    // which is set either way.
    if (*n == 0)
        return NULL;
    zq_tedge** tab = (zq_tedge**)zq_al_mem(*n * (int)sizeof(zq_tedge*));
    if (!tab)
        return NULL;
    int i = 0;
    // The second walk follows the same order as the count, so an edge's index in the table is its
    // number in the stream.
    each_te(face, [&](zq_tedge* te) { tab[i++] = te; });
    return tab;
}

void free_te_table(zq_tedge*** tab, int n)
{
    // The count must be the one te_table gave, as it yields the size of the block.
    if (*tab)
        zq_dal(tab, n * (int)sizeof(zq_tedge*));
}

// The ring tests shared by every boundary (messages 2 to 7); false when the
// walk along next cannot go on. A next whose prev points back can never
// lead into a cycle that misses the first boundary, so only that link
// decides.
template <class Report>
bool check_bnd_links(zq_face* face, zq_boundary* b, bool* stop, Report report)
{
    *stop = false;
    // The comma expression sets *stop and returns false in one statement. So stop means that
    // report asked to end the run, while a plain false means that the ring cannot be followed
    // further.
    if (zq_check((zq_ob*)b) != 0 && !report(2))
        return *stop = true, false;
    if (!b->prev && !report(3))
        return *stop = true, false;
    if (!b->next && !report(4))
        return *stop = true, false;
    if (b->prev && b->prev->next != b && !report(5))
        return *stop = true, false;
    bool linked = b->next && b->next->prev == b;
    if (b->next && !linked && !report(6))
        return *stop = true, false;
    if (b->owner != (zq_ob*)face && !report(7))
        return *stop = true, false;
    return linked;
}

template <class Report>
void run_checks(zq_face* face, Report report)
{
    if (zq_check_class_rec(ZQ_FACE_ID, ZQ_POB2_ID, "ZQ_FACE", sizeof(zq_face)) && !report(1))
        return;
    zq_boundary* first = face->ob;
    // A face without boundaries is reported, but the surface and flag tests below can still run.
    if (!first) {
        if (!report(10))
            return;
    } else {
        bool stop = false;
        bool walk = check_bnd_links(face, first, &stop, report);
        if (stop)
            return;
        // The first boundary is treated apart from the loop because it must be the outer one, with
        // btype 0, where the others need 1.
        if (first->btype != 0 && !report(8))
            return;
        zq_boundary* b = first;
        // The step to next is taken only after a link that was found to be mutual, so b is not
        // NULL inside the loop.
        while (walk && (b = b->next) != first) {
            walk = check_bnd_links(face, b, &stop, report);
            if (stop)
                return;
            if (b->btype != 1 && !report(9))
                return;
        }
        // b is the boundary at which the walk ended. If it has no next, a component is missing
        // from the ring.
        if (!b->next && !report(10))
            return;
    }
    if (zq_check((zq_ob*)face->srf) != 0 && !report(11))
        return;
    if (face->srf && !zq_q_G1((zq_ob*)face) && !report(14))
        return;
    if ((face->flipnorm < 0 || face->flipnorm > 1) && !report(12))
        return;
    if (face->ftype < 0)
        report(13);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_face(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_face(obj), report); });
}

int compare(zq_ob* a, zq_ob* b)
{
    zq_face *p = as_face(a), *q = as_face(b);
    if (zq_compare((zq_ob*)p->srf, (zq_ob*)q->srf) != 0)
        return 1;
    // The ring comparison numbers its own differences from 1; adding 1 moves them to messages 2
    // and 3, behind the surface's message 1.
    if (int r = zq_compare_rings(p->ob, q->ob))
        return r + 1;
    if (p->flipnorm != q->flipnorm)
        return 4;
    return p->ftype != q->ftype ? 5 : 0;
}

zq_ob* create()
{
    zq_face* face = (zq_face*)zq_al_mem(sizeof(zq_face));
    if (!face)
        return NULL;
    *face = zq_face{};
    face->id = ZQ_FACE_ID;
    return (zq_ob*)face;
}

zq_ob* copy(zq_ob* obj)
{
    zq_face* face = zq_face_copy(as_face(obj), 1);
    if (!face)
        return NULL;
    // A twin left behind in another face no longer vouches for continuity.
    each_te(face, [](zq_tedge* te) {
        if (!te->twin)
            te->gcon = -1;
    });
    return (zq_ob*)face;
}

// zq_delete with the delete method's verdict.
int del_member(zq_ob** var)
{
    // A missing member is no failure. A member whose class has no record or no delete method is
    // left in place and answers -1.
    if (!*var)
        return 0;
    zq_class_record* rec = zq_get_class_record((*var)->id);
    if (!rec || !rec->del)
        return -1;
    int r = rec->del(var);
    *var = NULL;
    return r < 0 ? -1 : 0;
}

// Takes the face out of its ring and its shell before freeing what it holds. Failures in the
// members are collected in the result, but the face itself is freed in either case.
int del(zq_ob** var)
{
    zq_face* face = as_face(*var);
    // Read before unlinking, because the shell may need the neighbour as its new entry.
    zq_face* next = face->next;
    bool alone = zq_ring_unlink(face);
    zq_shell* shell = (zq_shell*)face->owner;
    // The owner is treated as a shell only if its id says so. If the shell's entry is this face,
    // it moves to the next one, or to NULL when the face was alone in the ring.
    if (shell && shell->id == ZQ_SHELL_ID && shell->face == face)
        shell->face = alone ? NULL : next;
    // This must come before the surface is deleted: the dimension of the box is asked from the
    // surface.
    zq_db_mmbox(&face->box, zq_face_box_dim(face));
    zq_sub_str_clr(&face->sub);
    int result = del_member((zq_ob**)&face->srf);
    if (zq_delete_ring(&face->ob) != 0)
        result = -1;
    zq_dal(var, sizeof(zq_face));
    return result;
}

// Level 1 stops after the fields and the boundary count. Surface and boundaries get the level less
// 2, so at level 2 they are called with 0.
int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_face* face = as_face(obj);
    int n = zq_ring_count(face->ob);
    zq_prf("->owner %p  ->prev %p  ->next %p\n", (void*)face->owner, (void*)face->prev, (void*)face->next);
    zq_prf("->flipnorm %d\n", face->flipnorm);
    zq_prf("->ftype %d\n", face->ftype);
    zq_prf("Face has %d boundary component%s", n, n == 1 ? ".\n" : "s.\n");
    if (level == 1)
        return 0;
    int result = 0;
    if (face->box && zq_box_print(face->box, zq_face_box_dim(face)) != 0)
        result = -1;
    zq_boundary* b = face->ob;
    for (int i = 0; i < n; ++i, b = b->next) {
        zq_prf("\nFace Boundary %d of %d %s", i, n, i == 0 ? "(outer): " : "(inner): ");
        if (zq_print((zq_ob*)b, level - 2) != 0)
            result = -1;
    }
    zq_prf("\nFace Surface: ");
    if (zq_print((zq_ob*)face->srf, level - 2) != 0)
        result = -1;
    return result;
}

// Pairs the face's trim edges from the stream's twin positions.
int read_twins(FILE* file, zq_face* face)
{
    int n;
    if (zq_fread_int(file, &n) != 0 || n < 0)
        return -1;
    // A count of 0 means that no two edges of this face are twins, and no positions follow.
    if (n == 0)
        return 0;
    int count = 0;
    zq_tedge** tab = te_table(face, &count);
    // The positions are indexes into the table, so the stream's count has to match the edges that
    // were read; otherwise nothing is paired.
    if (!tab || count != n) {
        free_te_table(&tab, count);
        return -1;
    }
    // A negative j marks an edge without a twin in this face.
    bool ok = zq_read_twin_positions(file, n, [&](int i, int j) { tab[i]->twin = j >= 0 ? tab[j] : NULL; });
    free_te_table(&tab, count);
    return ok ? 0 : -1;
}

// The box in the face's dimension from the stream's 3-D record: a plane
// face takes the first two coordinates; a face of more than three keeps
// none, and its box is made again from its surface when asked for.
int read_box(FILE* file, zq_face* face)
{
    zq_mmbox* record;
    if (zq_box_read_dim(file, RECORD_DIM, &record) != 0)
        return -1;
    const int dim = zq_face_box_dim(face);
    // A 3-D record fits as it is, so the face takes it over and it is not freed here. An absent
    // record leaves the face without a box.
    if (!record || dim == RECORD_DIM) {
        face->box = record;
        return 0;
    }
    int result = 0;
    // A 2-D face copies coordinates 0 and 1 into a box of its own size, and the 3-D record is then
    // freed with its own dimension. Without a surface the dimension is 0 and no box is kept.
    if (dim >= 1 && dim < RECORD_DIM) {
        face->box = zq_bld_mmbox(dim);
        if (face->box)
            zq_box_copy(record, face->box, dim);
        else
            result = -1;
    }
    zq_db_mmbox(&record, RECORD_DIM);
    return result;
}

// The parts come in a fixed order: surface, boundaries, twins, flags, box. Twins need the trim
// edges to exist, and the box needs the surface for its dimension.
int read(FILE* file, zq_ob* obj)
{
    zq_face* face = as_face(obj);
    // Until it is placed among others the face is a ring of one, so that unlinking it works even
    // if the read fails below.
    face->next = face->prev = face;
    int flag;
    if (zq_fread_int(file, &flag) != 0)
        return -1;
    if (flag) {
        zq_ob* srf = zq_read(file);
        if (!srf || srf->id != ZQ_SURFACE_ID) {
            zq_delete(&srf);
            return -1;
        }
        face->srf = (zq_surface*)srf;
    }
    // A face without a boundary is refused; write keeps to the same rule.
    if (zq_read_marked_ring(file, ZQ_BOUNDARY_ID, obj, &face->ob) != 0 || !face->ob || read_twins(file, face) != 0)
        return -1;
    int ints[2];
    if (zq_fread_ints(ints, 2, file) != 2)
        return -1;
    face->flipnorm = ints[0];
    face->ftype = ints[1];
    return read_box(file, face);
}

int write_box(const zq_face* face, FILE* file)
{
    if (!face->box)
        return zq_box_write(NULL, RECORD_DIM, file) == 0 ? 0 : -1;
    double min[RECORD_DIM], max[RECORD_DIM];
    zq_face_box_3d(face, min, max);
    // The record borrows the two local arrays, so it must not be kept or freed after the call.
    const zq_mmbox record = {min, max};
    return zq_box_write(&record, RECORD_DIM, file) == 0 ? 0 : -1;
}

// Stores for every trim edge the position of its twin plus one, or 0 if it has none here. With
// three edges of which the first and third are twins, it writes the count 3 and then 3, 0, 1.
int write_twins(zq_face* face, FILE* file)
{
    int n = 0;
    zq_tedge** tab = te_table(face, &n);
    if (n > 0 && !tab)
        return -1;
    int* pos = n > 0 ? (int*)zq_al_mem(n * (int)sizeof(int)) : NULL;
    bool ok = n == 0 || pos;
    bool inside = false;
    for (int i = 0; ok && i < n; ++i) {
        pos[i] = 0;
        for (int j = 0; tab[i]->twin && j < n; ++j) {
            // A twin that belongs to another face is not in the table and stays 0, as does an edge
            // that names itself.
            if (tab[j] == tab[i]->twin && j != i) {
                pos[i] = j + 1;
                inside = true;
                break;
            }
        }
    }
    // Without a pair inside the face a single 0 is written and the positions are left out.
    int header = inside ? n : 0;
    ok = ok && zq_fwrite_ints(&header, 1, file) == 1 && (!inside || zq_fwrite_ints(pos, n, file) == n);
    if (pos)
        zq_dal(&pos, n * (int)sizeof(int));
    free_te_table(&tab, n);
    return ok ? 0 : -1;
}

int write(zq_ob* obj, FILE* file)
{
    zq_face* face = as_face(obj);
    if (!face->ob)
        return -1;
    int flag = face->srf ? 1 : 0;
    if (zq_fwrite_ints(&flag, 1, file) != 1 || (face->srf && zq_write((zq_ob*)face->srf, file) != 0))
        return -1;
    bool ok = true;
    const int one = 1, zero = 0;
    zq_each_in_ring(face->ob, [&](zq_boundary* b) {
        // The ring visit cannot be broken off, so ok turns the remaining visits into no-ops after
        // a failure. A 1 goes before each boundary and the 0 after the loop ends the ring.
        ok = ok && b->te && zq_fwrite_ints(&one, 1, file) == 1 && zq_write((zq_ob*)b, file) == 0;
    });
    if (!ok || zq_fwrite_ints(&zero, 1, file) != 1 || write_twins(face, file) != 0)
        return -1;
    int ints[2] = {face->flipnorm, face->ftype};
    if (zq_fwrite_ints(ints, 2, file) != 2)
        return -1;
    return write_box(face, file);
}

constexpr auto next = zq_ring_next<zq_face>;
constexpr auto prev = zq_ring_prev<zq_face>;
constexpr auto owner = zq_ring_owner<zq_face>;

zq_ob* index(zq_ob* obj, int i)
{
    return zq_ring_index(as_face(obj)->ob, i);
}

int count(zq_ob* obj)
{
    return zq_ring_count(as_face(obj)->ob);
}

int dim(zq_ob* obj)
{
    zq_face* face = as_face(obj);
    return face->srf ? zq_dim((zq_ob*)face->srf) : -1;
}

int memsize(zq_ob* obj)
{
    zq_face* face = as_face(obj);
    int size = (int)sizeof(zq_face) + zq_size((zq_ob*)face->srf);
    if (face->ob)
        zq_each_in_ring(face->ob, [&](zq_boundary* b) { size += zq_size((zq_ob*)b); });
    return size + zq_box_size(face->box, zq_face_box_dim(face));
}

int display(zq_ob* obj)
{
    zq_face* face = as_face(obj);
    int result = 0;
    // The remaining boundaries are displayed even after one fails, and the common surface display
    // follows in either case.
    if (face->ob)
        zq_each_in_ring(face->ob, [&](zq_boundary* b) {
            if (zq_display((zq_ob*)b) != 0)
                result = -1;
        });
    return zq_display_pob2(obj) != 0 ? -1 : result;
}

// The box is that of the whole surface, not of the trimmed part, so it may be larger than the
// visible face. It is filled when first needed and remains the property of the face.
zq_mmbox* box(zq_ob* obj)
{
    zq_face* face = as_face(obj);
    const int box_dim = zq_face_box_dim(face);
    if (box_dim <= 1)
        return NULL;
    if (zq_q_box_valid(face->box))
        return face->box;
    if (!face->box && !(face->box = zq_bld_mmbox(box_dim)))
        return NULL;
    return zq_box_get((zq_ob*)face->srf, face->box->min, face->box->max) == 0 ? face->box : NULL;
}

// Drops the cached boxes of the faces around the ring and of their surfaces, not just those of
// this face.
int boxdel(zq_ob* obj)
{
    zq_face* face = as_face(obj);
    zq_face* f = face;
    do {
        zq_box_cache_del(f->box, zq_face_box_dim(f));
        if (f->srf)
            zq_box_cache_del(f->srf->box, f->srf->dim);
        f = f->next;
    } while (f && f != face);
    return 0;
}

int boxget(zq_ob* obj, double* min, double* max)
{
    return zq_box_cache_get(zq_box(obj), zq_face_box_dim(as_face(obj)), min, max);
}

int boxset(zq_ob* obj, double* min, double* max)
{
    zq_face* face = as_face(obj);
    return zq_box_cache_set(&face->box, zq_face_box_dim(face), min, max);
}

// Applies op to the surface and then to the boundaries, the outer one last,
// stopping at the first failure.
template <class Op>
int apply(zq_face* face, Op op)
{
    if (op((zq_ob*)face->srf) != 0)
        return -1;
    zq_boundary* first = face->ob;
    if (!first)
        return 0;
    // In a ring of one, next is the first boundary itself, so the loop is skipped and the boundary
    // is treated once, at the end. Parts changed before a failure stay changed.
    zq_boundary* b = first->next;
    while (b && b != first) {
        if (op((zq_ob*)b) != 0)
            return -1;
        b = b->next;
    }
    return op((zq_ob*)first) != 0 ? -1 : 0;
}

int mirror(zq_ob* obj, double* P, double* N)
{
    int r = apply(as_face(obj), [&](zq_ob* o) { return zq_mirror(o, P, N); });
    // The boxes are dropped even when apply failed, since some of the parts may have moved by
    // then.
    boxdel(obj);
    return r;
}

int transform(zq_ob* obj, double** M)
{
    int r = apply(as_face(obj), [&](zq_ob* o) { return zq_transform(o, M); });
    boxdel(obj);
    return r;
}

int scale(zq_ob* obj, double* C, double s)
{
    zq_face* face = as_face(obj);
    int r = apply(face, [&](zq_ob* o) { return zq_scale(o, C, s); });
    // Scaling and moving keep the box aligned with the axes, so the face's own box is adjusted
    // instead of being dropped as in mirror and transform.
    if (face->box)
        zq_tr_box_scl(face->box, C, s, zq_face_box_dim(face));
    return r;
}

int translate(zq_ob* obj, double* V)
{
    zq_face* face = as_face(obj);
    int r = apply(face, [&](zq_ob* o) { return zq_translate(o, V); });
    if (face->box)
        zq_tr_box_trn(face->box, V, zq_face_box_dim(face));
    return r;
}

// This query is not offered for faces: it answers -1 without touching the outputs. The same goes
// for active.
int closept(zq_ob*, double*, double*)
{
    return -1;
}

int active(zq_ob*, double, double)
{
    return -1;
}

// The first boundary is the outer one and encloses the rest, so its box in parameter space is the
// domain. The order is both minima, then both maxima: a box from (0, 1) to (2, 3) gives 0, 1, 2,
// 3. Without such a box the surface's own domain is returned.
int domain(zq_ob* obj, double* out)
{
    zq_face* face = as_face(obj);
    zq_mmbox* b = face->ob ? zq_box((zq_ob*)face->ob) : NULL;
    if (!b)
        return zq_domain((zq_ob*)face->srf, out);
    out[0] = b->min[0];
    out[1] = b->min[1];
    out[2] = b->max[0];
    out[3] = b->max[1];
    return 0;
}

// The question goes to the untrimmed surface, so a point inside a hole still counts as on.
// Evaluation ignores the trimming in the same way.
int pointon(zq_ob* obj, double* point, double distance, double* params)
{
    return zq_point_on((zq_ob*)as_face(obj)->srf, point, distance, params);
}

int eval(double u, double v, zq_ob* obj, int quadrant, int n, double** values)
{
    return zq_eval2_n(u, v, (zq_ob*)as_face(obj)->srf, quadrant, n, values);
}

int nspans(zq_ob* obj, int* nu, int* nv)
{
    return zq_span2_count((zq_ob*)as_face(obj)->srf, nu, nv);
}

int vspans(zq_ob* obj, double* ubreaks, double* vbreaks)
{
    return zq_span2_vector((zq_ob*)as_face(obj)->srf, ubreaks, vbreaks);
}

zq_ob* onetwo(zq_ob* obj, double t, int direction)
{
    zq_face* face = as_face(obj);
    int err = 0;
    zq_curve* crv =
        direction == 1 ? zq_crv_uface(t, face->srf, face->ob, &err) : zq_crv_vface(t, face->srf, face->ob, &err);
    // A curve that came with an error is deleted and its pointer cleared, so the caller gets NULL
    // rather than a partial result.
    if (err)
        zq_delete_var(&crv);
    return (zq_ob*)crv;
}

zq_class_record face_class = [] {
    zq_class_record r{};
    r.parent = ZQ_POB2_ID;
    r.name = "ZQ_FACE";
    r.size = sizeof(zq_face);
    r.messages = &messages;
    r.check = check;
    r.check_debug = check_debug;
    r.compare = compare;
    r.copy = copy;
    r.create = create;
    r.del = del;
    r.print = print;
    r.read = read;
    r.write = write;
    r.next = next;
    r.prev = prev;
    r.owner = owner;
    r.index = index;
    r.count = count;
    r.memsize = memsize;
    r.display = display;
    r.box = box;
    r.boxdel = boxdel;
    r.boxget = boxget;
    r.boxset = boxset;
    r.dim = dim;
    r.mirror = mirror;
    r.scale = scale;
    r.transform = transform;
    r.translate = translate;
    r.closept = closept;
    r.domain = domain;
    // Two parameters go with the .s entries below, where the curve class with its one parameter
    // fills the .c entries.
    r.nparams = 2;
    r.pointon = pointon;
    r.active.s = active;
    r.eval.s = eval;
    r.nspans.s = nspans;
    r.vspans.s = vspans;
    r.onetwo = onetwo;
    return r;
}();

}  // namespace

zq_registry zq__register_FACE_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_FACE_ID, ZQ_POB2_ID, &face_class);
}
