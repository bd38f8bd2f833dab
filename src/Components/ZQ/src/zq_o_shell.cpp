/*
 * Implements shells: a ring of faces whose boundaries hold rings of trim edges, with twin links
 * joining trim edges across faces. Writing and reading both number the trim edges by one fixed
 * walk, faces first, then boundaries, then trim edges, and the stored twin positions mean nothing
 * if that order changes. Checking descends the same structure to name the lowest part at fault and
 * compares the outer flag with whether unpaired edges exist. The bounding box is a cache joined
 * from the face boxes on demand; motions go to the faces, after which the box is either moved
 * along or dropped.
 */
#include "Components/ZQ/src/zq_o_shell.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_o_face.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_ring.h"
#include "Components/ZQ/src/zq_topo_bld.h"
#include "Components/ZQ/src/zq_twin_pos.h"

#include <algorithm>

namespace {

// Shell boxes have three axes whatever the dimension of the faces. Allocation, freeing, size and
// file format all use this value, so they must change together.
constexpr int BOX_DIM = 3;

// The check result of a tedge whose twin runs the same way.
constexpr int TEDGE_TWIN_SAME_WAY = 9;

const char* const check_messages[] = {
    "0: 17 (number of valid ZQ_SHELL zq_check() messages)",
    "1: The ZQ_SHELL object class record is corrupt.",
    "2: The shell has a bad face.",
    "3: The shell has a face with a NULL ->prev.",
    "4: The shell has a face with a NULL ->next.",
    "5: The shell has a face with face->prev->next != face.",
    "6: The shell has a face with face->next->prev != face.",
    "7: The shell has a face with face->owner != shell.",
    "8: The shell's ->outer flag is < -1.",
    "9: The shell's ->outer flag is > 1",
    "10: The ->outer flag is > 0 and there are unpaired tedges.",
    "11: The ->outer flag is < 0 and there are unpaired tedges.",
    "12: The ->outer flag is 0 but there are no unpaired tedges.",
    "13: The shell's bounding box may be incorrectly set.",
    "14: The shell's faces have inconsistant normals.",
    "15: The shell has a face with a bad boundary.",
    "16: The shell has a boundary with a bad tedge.",
    "17: The shell has a bad face, but the problem is subtle.",
};
const char* const compare_messages[] = {
    "0: 4 (number of valid ZQ_SHELL zq_compare() messages)",
    "1: Shells have different ->outer flags",
    "2: Shells have different numbers of faces",
    "3: Shells have different faces",
    "4: Shells have different bounding boxes",
};
const zq_messages messages = {check_messages, compare_messages};

zq_shell* as_shell(zq_ob* obj)
{
    return (zq_shell*)obj;
}

// Trim edges in stream order: faces, their boundaries, the boundaries'
// trim edges, each ring from its entry.
template <class Visit>
void each_te_of_face(zq_face* face, Visit visit)
{
    zq_each_in_ring(face->ob, [&](zq_boundary* b) { zq_each_in_ring(b->te, visit); });
}

// Visitors are passed by value through nested walks, so a visitor that counts or collects must
// keep its state behind reference captures.
template <class Visit>
void each_te(zq_shell* sh, Visit visit)
{
    zq_each_in_ring(sh->face, [&](zq_face* f) { each_te_of_face(f, visit); });
}

// A trim edge without an edge is not counted, since it has nothing to share with a neighbour and
// does not make the shell open.
bool unpaired(const zq_tedge* te)
{
    return te->edge && !te->twin;
}

// The shell's trim edges in stream order with their positions, sorted by
// address so that twins are found by search; NULL when there are none.
struct te_entry {
    zq_tedge* te;
    int pos;  // 1-based
};

// Entries are returned in stream order: read_twins indexes the table directly, while
// twin_positions sorts it for itself. On a failed allocation *n still holds the count, so callers
// must test the pointer.
te_entry* te_table(zq_shell* sh, int* n)
{
    *n = 0;
    each_te(sh, [&](zq_tedge*) { ++*n; });
    if (*n == 0)
        return NULL;
    te_entry* tab = (te_entry*)zq_al_mem(*n * (int)sizeof(te_entry));
    if (!tab)
        return NULL;
    int i = 0;
    // The second walk must meet exactly the trim edges the first one counted, or it would run past
    // the table.
    each_te(sh, [&](zq_tedge* te) {
        // Positions start at 1 so that 0 can stand for no twin in the file.
        tab[i] = te_entry{te, i + 1};
        ++i;
    });
    return tab;
}

void free_te_table(te_entry** tab, int n)
{
    if (*tab)
        zq_dal(tab, n * (int)sizeof(te_entry));
}

// Traces a face whose check named a bad boundary down to the boundary or
// trim edge at fault; reports 17 when nothing below it fails.
template <class Report>
bool trace_face(zq_face* face, Report report)
{
    bool found = false;
    int nb = zq_count((zq_ob*)face);
    zq_boundary* b = face->ob;
    // The loop is bounded by the count and also stops at NULL, because the ring being examined may
    // itself be broken.
    for (int i = 0; i < nb && b; ++i, b = b->next) {
        int r = zq_check((zq_ob*)b);
        // A result of 2 from a boundary sends the search on to its trim edges; any other failure
        // belongs to the boundary itself.
        if (r != 0 && r != 2) {
            found = true;
            if (!report(15))
                return false;
        } else if (r == 2) {
            int nt = zq_count((zq_ob*)b);
            zq_tedge* te = b->te;
            for (int j = 0; j < nt && te; ++j, te = te->next) {
                int t = zq_check((zq_ob*)te);
                if (t == 0)
                    continue;
                found = true;
                // A twin running the same way is reported as 14 before the general 16, so a run
                // that stops at the first failure gives the more telling code.
                if (t == TEDGE_TWIN_SAME_WAY && !report(14))
                    return false;
                if (!report(16))
                    return false;
            }
        }
    }
    // False means that report asked to stop, not that a fault was found.
    return found || report(17);
}

template <class Report>
void run_checks(zq_shell* sh, Report report)
{
    if (zq_check_class_rec(ZQ_SHELL_ID, ZQ_GOB_ID, "ZQ_SHELL", sizeof(zq_shell)) && !report(1))
        return;
    bool open = false;
    int n = zq_ring_count(sh->face);
    zq_face* f = sh->face;
    for (int i = 0; i < n && f; ++i) {
        int r = zq_check((zq_ob*)f);
        // A face result of 2 is left to trace_face, which replaces the general message 2 by 14,
        // 15, 16 or 17.
        if (r != 0 && r != 2 && !report(2))
            return;
        if (r == 2 && !trace_face(f, report))
            return;
        if (!f->prev && !report(3))
            return;
        if (!f->next && !report(4))
            return;
        if (f->prev && f->prev->next != f && !report(5))
            return;
        if (f->next && f->next->prev != f && !report(6))
            return;
        if (f->owner != (zq_ob*)sh && !report(7))
            return;
        // One unpaired trim edge settles the question, so later faces are not walked once open is
        // set.
        if (!open)
            each_te_of_face(f, [&](zq_tedge* te) { open = open || unpaired(te); });
        f = f->next;
    }
    if (sh->outer < -1 && !report(8))
        return;
    if (sh->outer > 1 && !report(9))
        return;
    // Open shells must have outer 0 and closed ones 1 or -1. Six faces with every edge paired and
    // outer 0 give 12, and so does a newly created shell, which has no faces and thus no unpaired
    // edges.
    if (open) {
        if (sh->outer > 0 && !report(10))
            return;
        if (sh->outer < 0 && !report(11))
            return;
    } else if (sh->outer == 0 && !report(12)) {
        return;
    }
    if (zq_box_check(sh->box, BOX_DIM) != 0)
        report(13);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(as_shell(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_shell(obj), report); });
}

int compare(zq_ob* a, zq_ob* b)
{
    zq_shell *p = as_shell(a), *q = as_shell(b);
    if (p->outer != q->outer)
        return 1;
    int r = zq_compare_rings(p->face, q->face);
    // Ring results move up by one because 1 is taken by the outer flags: a ring result of 1
    // becomes message 2.
    return r ? r + 1 : 0;
}

zq_ob* create()
{
    zq_shell* sh = (zq_shell*)zq_al_mem(sizeof(zq_shell));
    if (!sh)
        return NULL;
    *sh = zq_shell{};
    sh->id = ZQ_SHELL_ID;
    return (zq_ob*)sh;
}

zq_ob* copy(zq_ob* obj)
{
    return (zq_ob*)zq_sh_copy(as_shell(obj));
}

int del(zq_ob** var)
{
    zq_shell* sh = as_shell(*var);
    zq_db_mmbox(&sh->box, BOX_DIM);
    // The owner may be some other kind of object, so its id is tested before oshell is used. If
    // the part enters its shell ring here, the entry moves to the next shell, or to NULL when this
    // was the last one; otherwise the part would keep a dangling pointer.
    zq_part* part = (zq_part*)sh->owner;
    // A shell outside a ring has next NULL, and a ring of one points to itself; both count as
    // alone.
    bool alone = !sh->next || sh->next == sh;
    if (part && part->id == ZQ_PART_ID && part->oshell == sh)
        part->oshell = alone ? NULL : sh->next;
    if (!alone) {
        sh->next->prev = sh->prev;
        if (sh->prev)
            sh->prev->next = sh->next;
    }
    sh->next = sh->prev = NULL;
    // The faces go before the record that holds their entry pointer. The record is freed even when
    // a face reports failure, and that failure is returned.
    int result = zq_delete_ring(&sh->face);
    zq_dal(var, sizeof(zq_shell));
    return result;
}

int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_shell* sh = as_shell(obj);
    int n = zq_ring_count(sh->face);
    zq_prf("->owner %p  ->prev %p  ->next %p\n", (void*)sh->owner, (void*)sh->prev, (void*)sh->next);
    zq_prf("->outer %d\n", sh->outer);
    zq_prf("Shell has %d face%s", n, n == 1 ? ".\n" : "s.\n");
    if (level == 1)
        return 0;
    int result = 0;
    if (sh->box && zq_box_print(sh->box, BOX_DIM) != 0)
        result = -1;
    zq_face* f = sh->face;
    for (int i = 0; i < n; ++i, f = f->next) {
        zq_prf("\nShell Face %d of %d: ", i, n);
        // Faces print two levels lower: level 2 passes them 0 and level 3 passes them 1.
        if (zq_print((zq_ob*)f, level - 2) != 0)
            result = -1;
    }
    return result;
}

// Pairs the shell's trim edges from the stream's twin positions when the
// whole list holds; otherwise the faces keep the pairing their own reads
// gave them.
int read_twins(FILE* file, zq_shell* sh)
{
    int n;
    if (zq_fread_int(file, &n) != 0 || n <= 0)
        return -1;
    int count = 0;
    te_entry* tab = te_table(sh, &count);
    // The stored count must match the trim edges actually read, since every position in the list
    // refers to that numbering.
    if (!tab || count != n) {
        free_te_table(&tab, count);
        return -1;
    }
    // Stored positions count from 1, while i and j index the table from 0, with a negative j for
    // no twin. A stored 5 in first place links tab[0] to tab[4].
    bool ok = zq_read_twin_positions(file, n, [&](int i, int j) { tab[i].te->twin = j >= 0 ? tab[j].te : NULL; });
    free_te_table(&tab, count);
    return ok ? 0 : -1;
}

int read(FILE* file, zq_ob* obj)
{
    zq_shell* sh = as_shell(obj);
    // A shell that is read starts as a ring of one, which del recognises as alone.
    sh->next = sh->prev = sh;
    // All faces must be in place before the twins, because a twin position may refer to a trim
    // edge of a later face. A shell without faces is rejected, just as write refuses one.
    if (zq_read_marked_ring(file, ZQ_FACE_ID, obj, &sh->face) != 0 || !sh->face || read_twins(file, sh) != 0)
        return -1;
    int outer;
    if (zq_fread_int(file, &outer) != 0 || outer < -1 || outer > 1)
        return -1;
    sh->outer = outer;
    return zq_box_read_dim(file, BOX_DIM, &sh->box) == 0 ? 0 : -1;
}

// The 1-based position of each trim edge's twin, 0 for none or a twin
// outside the shell; NULL on failure.
int* twin_positions(zq_shell* sh, int* n)
{
    te_entry* tab = te_table(sh, n);
    if (!tab)
        return NULL;
    int* pos = (int*)zq_al_mem(*n * (int)sizeof(int));
    if (pos) {
        for (int i = 0; i < *n; ++i)
            pos[i] = 0;
        auto by_address = [](const te_entry& a, const te_entry& b) { return a.te < b.te; };
        // Sorting by address makes each twin a binary search instead of a scan of the whole table.
        // The stream position travels in pos, as the index no longer gives it.
        std::sort(tab, tab + *n, by_address);
        for (int i = 0; i < *n; ++i) {
            zq_tedge* twin = tab[i].te->twin;
            // A trim edge that is its own twin is written as unpaired.
            if (!twin || twin == tab[i].te)
                continue;
            te_entry* hit = std::lower_bound(tab, tab + *n, te_entry{twin, 0}, by_address);
            // lower_bound gives the first entry not below the address, so equality must still be
            // tested. If stream positions 1 and 4 are twins, pos[0] becomes 4 and pos[3] becomes
            // 1.
            if (hit != tab + *n && hit->te == twin)
                pos[tab[i].pos - 1] = hit->pos;
        }
    }
    free_te_table(&tab, *n);
    return pos;
}

int write(zq_ob* obj, FILE* file)
{
    zq_shell* sh = as_shell(obj);
    if (!sh->face)
        return -1;
    bool ok = true;
    const int one = 1, zero = 0;
    // A 1 precedes each face and a 0 ends the list, so the reader needs no face count. After a
    // failure the walk goes on, but ok keeps it from writing more.
    zq_each_in_ring(
        sh->face, [&](zq_face* f) { ok = ok && zq_fwrite_ints(&one, 1, file) == 1 && zq_write((zq_ob*)f, file) == 0; });
    if (!ok || zq_fwrite_ints(&zero, 1, file) != 1)
        return -1;
    int n = 0;
    int* pos = twin_positions(sh, &n);
    ok = pos && zq_fwrite_ints(&n, 1, file) == 1 && zq_fwrite_ints(pos, n, file) == n;
    if (pos)
        zq_dal(&pos, n * (int)sizeof(int));
    // The same range that read accepts. The faces are already in the stream by now, so a failure
    // here leaves an incomplete body behind.
    if (!ok || sh->outer < -1 || sh->outer > 1)
        return -1;
    if (zq_fwrite_ints(&sh->outer, 1, file) != 1)
        return -1;
    return zq_box_write(sh->box, BOX_DIM, file) == 0 ? 0 : -1;
}

constexpr auto next = zq_ring_next<zq_shell>;
constexpr auto prev = zq_ring_prev<zq_shell>;
constexpr auto owner = zq_ring_owner<zq_shell>;

zq_ob* index(zq_ob* obj, int i)
{
    return zq_ring_index(as_shell(obj)->face, i);
}

int count(zq_ob* obj)
{
    return zq_ring_count(as_shell(obj)->face);
}

int memsize(zq_ob* obj)
{
    zq_shell* sh = as_shell(obj);
    int size = (int)sizeof(zq_shell);
    zq_each_in_ring(sh->face, [&](zq_face* f) { size += zq_size((zq_ob*)f); });
    return size + zq_box_size(sh->box, BOX_DIM);
}

int display(zq_ob* obj)
{
    zq_shell* sh = as_shell(obj);
    if (!sh->face)
        return -1;
    int result = 0;
    zq_face* f = sh->face;
    // Every face is tried even after one fails. Running into NULL means the ring does not close,
    // which gives -1 whatever the faces returned.
    do {
        if (zq_display((zq_ob*)f) != 0)
            result = -1;
        f = f->next;
    } while (f && f != sh->face);
    return f ? result : -1;
}

zq_mmbox* box(zq_ob* obj)
{
    zq_shell* sh = as_shell(obj);
    // A valid box is returned as it stands, so code that changes faces directly must call boxdel
    // or the old corners stay in use.
    if (zq_q_box_valid(sh->box))
        return sh->box;
    bool found = false;
    zq_each_in_ring(sh->face, [&](zq_face* f) {
        // Faces that yield no box are skipped, and storage for the shell's box is made only when
        // the first usable one turns up.
        if (!zq_box((zq_ob*)f))
            return;
        if (!sh->box && !(sh->box = zq_bld_mmbox(BOX_DIM)))
            return;
        double min[BOX_DIM], max[BOX_DIM];
        zq_face_box_3d(f, min, max);
        // min and max live on this stack frame, so the shell's box has to receive their values and
        // not these pointers.
        const zq_mmbox fb = {min, max};
        // The first face overwrites the box, since an existing record may hold invalid corners
        // that a join would mix in. Faces spanning 0 to 1 and 2 to 5 in x then give 0 to 5.
        if (found)
            zq_box_box_join(sh->box, &fb, sh->box, BOX_DIM);
        else
            zq_box_copy(&fb, sh->box, BOX_DIM);
        found = true;
    });
    return found ? sh->box : NULL;
}

int boxdel(zq_ob* obj)
{
    return zq_box_cache_del(as_shell(obj)->box, BOX_DIM);
}

// Taken from the first face alone; a shell without faces has no dimension and gives -1.
int dim(zq_ob* obj)
{
    zq_face* f = as_shell(obj)->face;
    return f ? zq_dim((zq_ob*)f) : -1;
}

// The corners go out in the shell's dimension, which the 3-D box bounds.
int box_dim(zq_ob* obj)
{
    int d = dim(obj);
    // Dimensions 2 and 3 stay as they are, 4 becomes 3, and anything below 1 becomes -1.
    return d < 1 ? -1 : std::min(d, BOX_DIM);
}

int boxget(zq_ob* obj, double* min, double* max)
{
    int d = box_dim(obj);
    // Without a usable dimension the box is not even built, and the NULL is passed on in its
    // place.
    return zq_box_cache_get(d > 0 ? box(obj) : NULL, d, min, max);
}

int boxset(zq_ob* obj, double* min, double* max)
{
    zq_shell* sh = as_shell(obj);
    int d = box_dim(obj);
    if (d < 0 || (!sh->box && !(sh->box = zq_bld_mmbox(BOX_DIM))))
        return -1;
    // A NULL corner keeps its old values, and for a 2-D shell the third axis is left untouched.
    for (int i = 0; i < d; ++i) {
        if (min)
            sh->box->min[i] = min[i];
        if (max)
            sh->box->max[i] = max[i];
    }
    return 0;
}

// Applies op to every face, going on after a failure.
template <class Op>
int apply(zq_shell* sh, Op op)
{
    // A result of -1 can leave the shell partly moved, because the faces that succeeded are not
    // put back.
    int result = 0;
    zq_each_in_ring(sh->face, [&](zq_face* f) {
        if (op((zq_ob*)f) != 0)
            result = -1;
    });
    return result;
}

int mirror(zq_ob* obj, double* P, double* N)
{
    int r = apply(as_shell(obj), [&](zq_ob* f) { return zq_mirror(f, P, N); });
    // The box of a mirrored or transformed shell need not be the moved old box, so it is dropped,
    // even after a failure, and rebuilt from the faces on request.
    boxdel(obj);
    return r;
}

int transform(zq_ob* obj, double** M)
{
    int r = apply(as_shell(obj), [&](zq_ob* f) { return zq_transform(f, M); });
    boxdel(obj);
    return r;
}

int scale(zq_ob* obj, double* C, double s)
{
    zq_shell* sh = as_shell(obj);
    int r = apply(sh, [&](zq_ob* f) { return zq_scale(f, C, s); });
    // Scaling about a point keeps box sides parallel to the axes, so the box can be scaled
    // directly without visiting the faces again. The same holds for translate.
    if (sh->box)
        zq_tr_box_scl(sh->box, C, s, BOX_DIM);
    return r;
}

int translate(zq_ob* obj, double* V)
{
    zq_shell* sh = as_shell(obj);
    int r = apply(sh, [&](zq_ob* f) { return zq_translate(f, V); });
    if (sh->box)
        zq_tr_box_trn(sh->box, V, BOX_DIM);
    return r;
}

// The record starts value-initialised, so an entry not assigned here keeps its empty value.
zq_class_record shell_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_SHELL";
    r.size = sizeof(zq_shell);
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
    return r;
}();

}  // namespace

// The ids given here must agree with the record's parent and with those run_checks passes to
// zq_check_class_rec.
zq_registry zq__register_SHELL_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_SHELL_ID, ZQ_GOB_ID, &shell_class);
}
