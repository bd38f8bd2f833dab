/*
 * Supplies the operations of two container classes, a part holding a ring of shells and an
 * assembly holding a ring of parts, as tables of function pointers handed to the class registry.
 * Calls such as copy, check, scale or write on an assembly go to its parts and from there to their
 * shells, while result codes come back up. The assembly also keeps a box derived from its parts,
 * built when it is asked for. A function that moves the parts must therefore empty that box or
 * move it along with them.
 */
#include "Components/ZQ/src/zq_o_part.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_ring.h"

namespace {

constexpr int BOX_DIM = 3;

// The index of a message is the number that part_checks passes to report, and entry 0 states how
// many messages follow. A new check needs its text at the matching index and a higher count in
// entry 0.
const char* const part_check_messages[] = {
    "0: 3 (number of valid ZQ_PART zq_check() messages)",
    "1: The ZQ_PART class record is corrupt",
    "2: The ZQ_PART has a bad shell",
    "3: The ZQ_PART has a shell with shell->owner != part",
};
const char* const part_compare_messages[] = {
    "0: 2 (number of valid ZQ_PART zq_compare() messages)",
    "1: Parts have different numbers of shells",
    "2: Parts have different shells",
};
const zq_messages part_messages = {part_check_messages, part_compare_messages};

const char* const assy_check_messages[] = {
    "0: 3 (number of valid ZQ_ASSEMBLY zq_check() messages)",
    "1: The ZQ_ASSEMBLY object class record is corrupt.",
    "2: The ZQ_ASSEMBLY contains a bad part.",
    "3: The ZQ_ASSEMBLY has a bad bounding box.",
};
const char* const assy_compare_messages[] = {
    "0: 3 (number of valid ZQ_ASSEMBLY zq_compare() messages)",
    "1: The ZQ_ASSEMBLYs have different numbers of parts",
    "2: The ZQ_ASSEMBLYs have different parts",
    "3: The ZQ_ASSEMBLYs have different bounding boxes.",
};
const zq_messages assy_messages = {assy_check_messages, assy_compare_messages};

// The cast does not test the id, so the caller must already know that obj is a part.
zq_part* as_part(zq_ob* obj)
{
    return (zq_part*)obj;
}

zq_assembly* as_assy(zq_ob* obj)
{
    return (zq_assembly*)obj;
}

// Copies each member in ring order for owner into the ring at *out; on a
// failed copy the copies made so far are deleted.
template <class T>
bool copy_ring(T* first, zq_ob* owner, T** out)
{
    *out = NULL;
    // The callback returns nothing and cannot end the walk, so after the first failure ok stays
    // false and the remaining members are visited without being copied.
    bool ok = true;
    bool closed = zq_each_in_ring(first, [&](T* x) {
        T* c = ok ? (T*)zq_copy((zq_ob*)x) : NULL;
        // A copy with another id counts as a failure because the ring holds one type only. It is
        // deleted here since it is not in the ring yet, where zq_delete_ring below would find it.
        if (!c || c->id != x->id) {
            zq_delete_var(&c);
            ok = false;
            return;
        }
        // The copy must point to its new container and not to the one its original belongs to;
        // part_checks reports a shell whose owner is another object.
        c->owner = owner;
        zq_ring_append(out, c);
    });
    // Both conditions are needed: ok says that each copy worked, closed that the walk over the
    // source ring came round properly. A broken source ring gives no partial copy.
    if (ok && closed)
        return true;
    zq_delete_ring(out);
    return false;
}

// Applies op to every member; -1 without members, on a broken ring or when
// a call failed.
template <class T, class Op>
int apply(T* first, Op op)
{
    if (!first)
        return -1;
    int result = 0;
    bool closed = zq_each_in_ring(first, [&](T* x) {
        // A failure is recorded but the walk goes on, so later members still get op. After a -1
        // from a move or a scale some members may have changed and others not; nothing is rolled
        // back.
        if (op((zq_ob*)x) != 0)
            result = -1;
    });
    return closed ? result : -1;
}

template <class T>
int display_ring(T* first)
{
    return apply(first, [](zq_ob* x) { return zq_display(x); });
}

template <class T>
int memsize_ring(T* first)
{
    int size = 0;
    // The result of the walk is not used, so this is the sum over the members visited, and an
    // empty ring adds nothing.
    zq_each_in_ring(first, [&](T* x) { size += zq_size((zq_ob*)x); });
    return size;
}

// ---- part ----

template <class Report>
void part_checks(zq_part* part, Report report)
{
    // report takes a message number and returns true to go on or false to stop, which lets
    // part_check and part_check_debug share one list of tests.
    if (zq_check_class_rec(ZQ_PART_ID, ZQ_GOB_ID, "ZQ_PART", sizeof(zq_part)) && !report(1))
        return;
    // The ring walk cannot be left early from the callback, so stop turns the remaining visits
    // into empty ones.
    bool stop = false;
    zq_each_in_ring(part->oshell, [&](zq_shell* sh) {
        if (stop)
            return;
        // When report(2) asks to go on, the owner test below still runs for the same shell, so one
        // shell can give both 2 and 3.
        if (zq_check((zq_ob*)sh) != 0 && !report(2))
            stop = true;
        else if (sh->owner != (zq_ob*)part && !report(3))
            stop = true;
    });
}

int part_check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { part_checks(as_part(obj), report); });
}

int part_check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { part_checks(as_part(obj), report); });
}

int part_compare(zq_ob* a, zq_ob* b)
{
    // Parts are compared through their shells alone; next, prev and owner say where a part sits,
    // not what it is.
    return zq_compare_rings(as_part(a)->oshell, as_part(b)->oshell);
}

zq_ob* part_create()
{
    zq_part* part = (zq_part*)zq_al_mem(sizeof(zq_part));
    if (!part)
        return NULL;
    *part = zq_part{};
    // A fresh part is in no ring, so next and prev stay NULL here. part_copy and part_read close
    // it on itself afterwards.
    part->id = ZQ_PART_ID;
    return (zq_ob*)part;
}

zq_ob* part_copy(zq_ob* obj)
{
    zq_part* c = (zq_part*)part_create();
    if (!c)
        return NULL;
    // The copy starts as a ring of one without an owner. When a whole assembly is copied,
    // copy_ring sets the owner and appends it to the new ring.
    c->next = c->prev = c;
    if (!copy_ring(as_part(obj)->oshell, (zq_ob*)c, &c->oshell)) {
        // copy_ring has already deleted the shells it made, so only the bare record is left to
        // free.
        zq_dal(&c, sizeof(zq_part));
        return NULL;
    }
    return (zq_ob*)c;
}

int part_del(zq_ob** var)
{
    zq_part* part = as_part(*var);
    // A part is alone when it was never linked (next is NULL) or when it is a ring of one (next is
    // itself).
    bool alone = !part->next || part->next == part;
    zq_assembly* assy = (zq_assembly*)part->owner;
    // The id is tested before part0 is read, because owner need not be an assembly. With parts A,
    // B, C and part0 at A, deleting A moves part0 to B, while deleting C leaves it at A.
    if (assy && assy->id == ZQ_ASSEMBLY_ID && assy->part0 == part)
        assy->part0 = alone ? NULL : part->next;
    if (!alone) {
        part->next->prev = part->prev;
        if (part->prev)
            part->prev->next = part->next;
    }
    // The links are cleared only after the neighbours have been joined to each other, since that
    // step reads them.
    part->next = part->prev = NULL;
    // The shells go first because oshell is lost with the part. The part is freed even when a
    // shell reports a failure, and the failure is passed on.
    int result = zq_delete_ring(&part->oshell);
    zq_dal(var, sizeof(zq_part));
    return result;
}

int part_print(zq_ob* obj, int level)
{
    // Level 0 prints nothing, level 1 the header lines, and a higher level also each shell at two
    // levels less: level 3 prints the shells at level 1.
    if (level == 0)
        return 0;
    zq_part* part = as_part(obj);
    int n = zq_ring_count(part->oshell);
    zq_prf("part pointer: %p\n", (void*)part);
    zq_prf("->next        %p\n", (void*)part->next);
    zq_prf("->prev        %p\n", (void*)part->prev);
    zq_prf("->owner       %p\n", (void*)part->owner);
    zq_prf("->oshell      %p\n", (void*)part->oshell);
    zq_prf("Part has %d shell(s)\n", n);
    if (level == 1 || n == 0)
        return 0;
    int result = 0;
    zq_shell* sh = part->oshell;
    for (int i = 0; i < n; ++i, sh = sh->next) {
        if (zq_print((zq_ob*)sh, level - 2) != 0)
            result = -1;
    }
    return result;
}

int part_read(FILE* file, zq_ob* obj)
{
    zq_part* part = as_part(obj);
    // A part being read is a ring of one until it is linked to others.
    part->next = part->prev = part;
    int n;
    if (zq_fread_int(file, &n) != 0)
        return -1;
    return zq_read_ring(file, n, ZQ_SHELL_ID, obj, &part->oshell);
}

int part_write(zq_ob* obj, FILE* file)
{
    return zq_write_ring(as_part(obj)->oshell, file);
}

// These three deal with the ring the part is a member of; index and count below deal with the
// shells it holds.
constexpr auto part_next = zq_ring_next<zq_part>;
constexpr auto part_prev = zq_ring_prev<zq_part>;
constexpr auto part_owner = zq_ring_owner<zq_part>;
zq_ob* part_index(zq_ob* obj, int i)
{
    return zq_ring_index(as_part(obj)->oshell, i);
}
int part_count(zq_ob* obj)
{
    return zq_ring_count(as_part(obj)->oshell);
}
int part_memsize(zq_ob* obj)
{
    return (int)sizeof(zq_part) + memsize_ring(as_part(obj)->oshell);
}
int part_display(zq_ob* obj)
{
    return display_ring(as_part(obj)->oshell);
}

// There is no stored box to point to, so box gives NULL and both boxdel and boxset fail with -1.
// Extents come from part_boxget, which computes them on each call.
zq_mmbox* part_box(zq_ob*)
{
    return NULL;
}
int part_boxdel(zq_ob*)
{
    return -1;
}
int part_boxset(zq_ob*, double*, double*)
{
    return -1;
}

int part_boxget(zq_ob* obj, double* min, double* max)
{
    zq_part* part = as_part(obj);
    if (!min || !max)
        return -1;
    if (!part->oshell)
        return 0;
    if (zq_box_get((zq_ob*)part->oshell, min, max) != 0)
        return -1;
    // joined wraps the caller's arrays, so each join writes straight into min and max. With x from
    // 0 to 4 for the outer shell and 3 to 6 for the next, the caller ends up with 0 to 6.
    zq_mmbox joined = {min, max};
    // The outer shell has already filled the arrays, so the loop starts at the second one. It ends
    // on a NULL link or on coming back to the outer shell.
    for (zq_shell* sh = part->oshell->next; sh && sh != part->oshell; sh = sh->next)
        zq_box_box_join(&joined, zq_box((zq_ob*)sh), &joined, BOX_DIM);
    return 0;
}

int part_dim(zq_ob* obj)
{
    zq_shell* sh = as_part(obj)->oshell;
    return sh ? zq_dim((zq_ob*)sh) : -1;
}

int part_mirror(zq_ob* obj, double* P, double* N)
{
    return apply(as_part(obj)->oshell, [&](zq_ob* x) { return zq_mirror(x, P, N); });
}
int part_scale(zq_ob* obj, double* C, double s)
{
    return apply(as_part(obj)->oshell, [&](zq_ob* x) { return zq_scale(x, C, s); });
}
int part_transform(zq_ob* obj, double** M)
{
    return apply(as_part(obj)->oshell, [&](zq_ob* x) { return zq_transform(x, M); });
}
int part_translate(zq_ob* obj, double* V)
{
    return apply(as_part(obj)->oshell, [&](zq_ob* x) { return zq_translate(x, V); });
}

// The record starts zeroed, so a member not assigned below stays null. It has static storage
// because the registry is given its address.
zq_class_record part_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_PART";
    r.size = sizeof(zq_part);
    r.messages = &part_messages;
    r.check = part_check;
    r.check_debug = part_check_debug;
    r.compare = part_compare;
    r.copy = part_copy;
    r.create = part_create;
    r.del = part_del;
    r.print = part_print;
    r.read = part_read;
    r.write = part_write;
    r.next = part_next;
    r.prev = part_prev;
    r.owner = part_owner;
    r.index = part_index;
    r.count = part_count;
    r.memsize = part_memsize;
    r.display = part_display;
    r.box = part_box;
    r.boxdel = part_boxdel;
    r.boxget = part_boxget;
    r.boxset = part_boxset;
    r.dim = part_dim;
    r.mirror = part_mirror;
    r.scale = part_scale;
    r.transform = part_transform;
    r.translate = part_translate;
    return r;
}();

// ---- assembly ----

zq_mmbox* assy_box(zq_ob* obj)
{
    zq_assembly* assy = as_assy(obj);
    // A valid box is returned as it is. Otherwise the call allocates or refills the box, so even a
    // plain query can write to the assembly.
    if (zq_q_box_valid(assy->box))
        return assy->box;
    if (!assy->box && !(assy->box = zq_bld_mmbox(BOX_DIM)))
        return NULL;
    // The box can still be invalid afterwards: without parts nothing is written to it, and it is
    // returned all the same.
    zq_set_box_assy(assy);
    return assy->box;
}

template <class Report>
void assy_checks(zq_assembly* assy, Report report)
{
    if (zq_check_class_rec(ZQ_ASSEMBLY_ID, ZQ_GOB_ID, "ZQ_ASSEMBLY", sizeof(zq_assembly)) && !report(1))
        return;
    int n = zq_ring_count(assy->part0);
    zq_part* part = assy->part0;
    for (int i = 0; i < n; ++i, part = part->next) {
        if (zq_check((zq_ob*)part) != 0 && !report(2))
            return;
    }
    // The box is built from the parts, so they are checked first. Going through assy_box means
    // that a box not built yet is made now and not reported for being absent.
    if (zq_box_check(assy_box((zq_ob*)assy), BOX_DIM) != 0)
        report(3);
}

int assy_check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { assy_checks(as_assy(obj), report); });
}

int assy_check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { assy_checks(as_assy(obj), report); });
}

int assy_compare(zq_ob* a, zq_ob* b)
{
    return zq_compare_rings(as_assy(a)->part0, as_assy(b)->part0);
}

zq_ob* assy_create()
{
    zq_assembly* assy = (zq_assembly*)zq_al_mem(sizeof(zq_assembly));
    if (!assy)
        return NULL;
    *assy = zq_assembly{};
    assy->id = ZQ_ASSEMBLY_ID;
    return (zq_ob*)assy;
}

int assy_del(zq_ob** var)
{
    zq_assembly* assy = as_assy(*var);
    // An assembly is in no ring, so nothing needs unlinking. part_del reads the id and part0 of
    // the owner, so the assembly must outlive its parts and is freed last.
    int result = zq_delete_ring(&assy->part0);
    zq_db_mmbox(&assy->box, BOX_DIM);
    zq_dal(var, sizeof(zq_assembly));
    return result;
}

zq_ob* assy_copy(zq_ob* obj)
{
    zq_assembly* assy = as_assy(obj);
    zq_assembly* c = (zq_assembly*)assy_create();
    if (!c)
        return NULL;
    // The box is copied as it is, an empty one included.
    zq_mmbox* b = assy_box(obj);
    if (b && !(c->box = zq_bld_mmbox(BOX_DIM))) {
        // At this point the copy has neither box nor parts, so freeing the record is enough.
        zq_dal(&c, sizeof(zq_assembly));
        return NULL;
    }
    if (c->box)
        zq_box_copy(b, c->box, BOX_DIM);
    if (!copy_ring(assy->part0, (zq_ob*)c, &c->part0)) {
        // assy_del works through a zq_ob pointer variable, hence dead. It also frees the box made
        // above.
        zq_ob* dead = (zq_ob*)c;
        assy_del(&dead);
        return NULL;
    }
    return (zq_ob*)c;
}

int assy_print(zq_ob* obj, int level)
{
    zq_assembly* assy = as_assy(obj);
    zq_prf("assembly pointer: %p\n", (void*)assy);
    zq_prf("->part0           %p\n", (void*)assy->part0);
    zq_prf("->box             %p\n", (void*)assy->box);
    // The three pointer lines appear at any level, even 0, where part_print is silent.
    if (level <= 1)
        return 0;
    int result = 0;
    if (assy->box && zq_box_print(assy->box, BOX_DIM) != 0)
        result = -1;
    int n = zq_ring_count(assy->part0);
    zq_prf("Assembly has %d parts.\n", n);
    zq_part* part = assy->part0;
    for (int i = 0; i < n; ++i, part = part->next) {
        if (zq_print((zq_ob*)part, level - 2) != 0)
            result = -1;
    }
    return result;
}

int assy_read(FILE* file, zq_ob* obj)
{
    zq_assembly* assy = as_assy(obj);
    int n;
    if (zq_fread_int(file, &n) != 0 || n < 0)
        return -1;
    if (zq_read_ring(file, n, ZQ_PART_ID, obj, &assy->part0) != 0)
        return -1;
    return zq_box_read_dim(file, BOX_DIM, &assy->box) == 0 ? 0 : -1;
}

int assy_write(zq_ob* obj, FILE* file)
{
    zq_assembly* assy = as_assy(obj);
    if (zq_write_ring(assy->part0, file) != 0)
        return -1;
    // The stored box is written without building one first, so an assembly whose box was never
    // asked for is saved without it. After reading, assy_box makes it on demand.
    return zq_box_write(assy->box, BOX_DIM, file) == 0 ? 0 : -1;
}

zq_ob* assy_none(zq_ob*)
{
    return NULL;
}
zq_ob* assy_index(zq_ob* obj, int i)
{
    return zq_ring_index(as_assy(obj)->part0, i);
}
int assy_count(zq_ob* obj)
{
    return zq_ring_count(as_assy(obj)->part0);
}
int assy_memsize(zq_ob* obj)
{
    zq_assembly* assy = as_assy(obj);
    // assy_box may allocate the box here, which is then part of the size.
    return (int)sizeof(zq_assembly) + memsize_ring(assy->part0) + zq_box_size(assy_box(obj), BOX_DIM);
}
int assy_display(zq_ob* obj)
{
    return display_ring(as_assy(obj)->part0);
}

int assy_boxdel(zq_ob* obj)
{
    // The pointer is passed by value, so assy->box keeps its value; assy_boxset passes its address
    // instead.
    return zq_box_cache_del(as_assy(obj)->box, BOX_DIM);
}

int assy_boxget(zq_ob* obj, double* min, double* max)
{
    return zq_box_cache_get(assy_box(obj), BOX_DIM, min, max);
}

int assy_boxset(zq_ob* obj, double* min, double* max)
{
    return zq_box_cache_set(&as_assy(obj)->box, BOX_DIM, min, max);
}

int assy_dim(zq_ob*)
{
    return BOX_DIM;
}

int assy_mirror(zq_ob* obj, double* P, double* N)
{
    int r = apply(as_assy(obj)->part0, [&](zq_ob* x) { return zq_mirror(x, P, N); });
    // The stored box describes the old positions. It is emptied even when r is -1, because some
    // parts may have moved before or after the one that failed.
    assy_boxdel(obj);
    return r;
}

int assy_transform(zq_ob* obj, double** M)
{
    int r = apply(as_assy(obj)->part0, [&](zq_ob* x) { return zq_transform(x, M); });
    // Turning the old box and boxing it again would give too large a result: a circle of diameter
    // 1 turned by 45 degrees still spans 1, but its turned box spans about 1.41. Rebuilding from
    // the parts avoids this.
    assy_boxdel(obj);
    return r;
}

// An empty box is left for the next box call to rebuild from the parts.
int assy_scale(zq_ob* obj, double* C, double s)
{
    zq_assembly* assy = as_assy(obj);
    int r = apply(assy->part0, [&](zq_ob* x) { return zq_scale(x, C, s); });
    // Scaling about a point keeps a box parallel to the axes, so the box can follow the parts
    // without being rebuilt.
    if (zq_q_box_valid(assy->box))
        zq_tr_box_scl(assy->box, C, s, BOX_DIM);
    return r;
}

int assy_translate(zq_ob* obj, double* V)
{
    zq_assembly* assy = as_assy(obj);
    int r = apply(assy->part0, [&](zq_ob* x) { return zq_translate(x, V); });
    // A valid box moves by the same vector: x from 0 to 4 with V[0] = 3 becomes 3 to 7.
    if (zq_q_box_valid(assy->box))
        zq_tr_box_trn(assy->box, V, BOX_DIM);
    return r;
}

zq_class_record assy_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_ASSEMBLY";
    r.size = sizeof(zq_assembly);
    r.messages = &assy_messages;
    r.check = assy_check;
    r.check_debug = assy_check_debug;
    r.compare = assy_compare;
    r.copy = assy_copy;
    r.create = assy_create;
    r.del = assy_del;
    r.print = assy_print;
    r.read = assy_read;
    r.write = assy_write;
    r.next = assy_none;
    r.prev = assy_none;
    r.owner = assy_none;
    r.index = assy_index;
    r.count = assy_count;
    r.memsize = assy_memsize;
    r.display = assy_display;
    r.box = assy_box;
    r.boxdel = assy_boxdel;
    r.boxget = assy_boxget;
    r.boxset = assy_boxset;
    r.dim = assy_dim;
    r.mirror = assy_mirror;
    r.scale = assy_scale;
    r.transform = assy_transform;
    r.translate = assy_translate;
    return r;
}();

}  // namespace

void zq_set_box_assy(zq_assembly* assy)
{
    // part0 is tested before the allocation, so an assembly without parts gets no box from this
    // function.
    if (!assy || !assy->part0 || (!assy->box && !(assy->box = zq_bld_mmbox(BOX_DIM))))
        return;
    bool found = false;
    zq_each_in_ring(assy->part0, [&](zq_part* part) {
        // Parts without an outer shell, or whose outer shell yields no box, are passed over. If
        // that holds for all of them, the box keeps its content.
        zq_mmbox* b = part->oshell ? zq_box((zq_ob*)part->oshell) : NULL;
        if (!b)
            return;
        // The first box replaces the old content and later ones are joined to it; joining from the
        // start would keep stale extents. Parts with x from 0 to 1 and from 2 to 5 give 0 to 5.
        if (found)
            zq_box_box_join(assy->box, b, assy->box, BOX_DIM);
        else
            zq_box_copy(b, assy->box, BOX_DIM);
        found = true;
    });
}

zq_registry zq__register_PART_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_PART_ID, ZQ_GOB_ID, &part_class);
}

zq_registry zq__register_ASSEMBLY_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_ASSEMBLY_ID, ZQ_GOB_ID, &assy_class);
}
