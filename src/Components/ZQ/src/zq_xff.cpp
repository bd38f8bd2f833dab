/*
 * Implements the object class of a header that refers to two objects, fA and fB, and owns two
 * closed rings of entries, nteAdp and nteBdp. Entries are appended by zq_xff_add_tedl, and each
 * owns the te object placed in it. Printing, sizing, drawing and deletion all go through walk,
 * which visits a ring once from its first entry; a NULL ring is empty. The hooks reach the kernel
 * through the record xff_class when the class is registered. Headers cannot be copied, compared,
 * read or written: those hooks answer NULL or -2.
 */
#include "Components/ZQ/src/zq_xff.h"

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"

namespace {

const char* const check_messages[] = {
    "0: 4 (number of valid ZQ_XFF_HEADER zq_check() messages)",
    "1: The ZQ_XFF_HEADER object class record is corrupt.",
    "2: ->fA is bad",
    "3: ->fB is bad",
    "4: ->ftol < 0.0",
};
// No numbered reasons exist because compare never examines the headers; it answers -2.
const char* const compare_messages[] = {
    "0: 0 (number of valid ZQ_XFF_HEADER zq_compare() messages)",
};
const zq_messages messages = {check_messages, compare_messages};

zq_xff_header* as_xff(zq_ob* obj)
{
    return (zq_xff_header*)obj;
}

// Calls fn on each entry of the ring from first, stopping at a gap.
template <class Fn>
void walk(zq_tedl* first, Fn fn)
{
    for (zq_tedl* e = first; e;) {
        // The link is read before fn runs, so fn may free the entry, as drop_ring does. In a ring
        // of one, next equals first and the walk ends after a single call.
        zq_tedl* next = e->next;
        fn(e);
        e = next == first ? NULL : next;
    }
}

int count_ring(zq_tedl* first)
{
    int n = 0;
    walk(first, [&](zq_tedl*) { ++n; });
    return n;
}

// Report gets the number of a failed check and answers whether to go on. Both fA and fB are handed
// to zq_check without a NULL test of their own.
template <class Report>
void checks(zq_xff_header* h, Report report)
{
    if (zq_check_class_rec(ZQ_XFF_HEADER_ID, ZQ_OB_ID, "ZQ_XFF_HEADER", sizeof(zq_xff_header)) && !report(1))
        return;
    if (zq_check((zq_ob*)h->fA) != 0 && !report(2))
        return;
    if (zq_check((zq_ob*)h->fB) != 0 && !report(3))
        return;
    if (h->ftol < 0.0)
        report(4);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { checks(as_xff(obj), report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { checks(as_xff(obj), report); });
}

int compare(zq_ob*, zq_ob*)
{
    return -2;
}

zq_ob* none(zq_ob*)
{
    return NULL;
}

zq_ob* none_index(zq_ob*, int)
{
    return NULL;
}

int zero(zq_ob*)
{
    return 0;
}

// Starts with no objects, a zero tolerance and two empty rings.
zq_ob* create()
{
    zq_xff_header* h = (zq_xff_header*)zq_al_mem(sizeof(zq_xff_header));
    if (!h)
        return NULL;
    *h = zq_xff_header{ZQ_XFF_HEADER_ID, NULL, NULL, 0.0, NULL, NULL};
    return (zq_ob*)h;
}

void drop_ring(zq_tedl** ring)
{
    walk(*ring, [](zq_tedl* e) {
        // The entry owns its te, and the pointer to it is lost with the entry, so te has to be
        // deleted first.
        zq_delete(&e->te);
        zq_dal(&e, sizeof(zq_tedl));
    });
    *ring = NULL;
}

// fA and fB are references, so they are merely cleared, while both rings are released with their
// contents. The rings go before the header that holds their heads.
int del(zq_ob** var)
{
    zq_xff_header* h = as_xff(*var);
    h->fA = h->fB = NULL;
    drop_ring(&h->nteAdp);
    drop_ring(&h->nteBdp);
    zq_dal(var, sizeof(zq_xff_header));
    return 0;
}

int not_stored_read(FILE*, zq_ob*)
{
    return -2;
}

int not_stored_write(zq_ob*, FILE*)
{
    return -2;
}

// Prints one end of an entry. Without an ote the parameter is meaningless and a blank line takes
// its place. The ote itself is printed from level 4 on, with the level lowered by 3.
void print_end(zq_tedge* ote, double t, const char* ote_format, const char* t_format, int level)
{
    zq_prf(ote_format, (void*)ote);
    if (!ote) {
        zq_prf("\n");
        return;
    }
    zq_prf(t_format, t);
    if (level > 3)
        zq_print((zq_ob*)ote, level - 3);
}

// Called for level 2 and up. Level 2 shows te as an address; level 3 prints the object at level 1.
void print_ring(zq_tedl* first, const char* heading, int level)
{
    zq_prf("%s", heading);
    int i = 0;
    walk(first, [&](zq_tedl* e) {
        zq_prf("->nteAdp %3d:     V_id0 = %4d     V_id1 = %4d\n", i++, e->V_id0, e->V_id1);
        zq_prf("                  eonf0 = %4d     eonf1 = %4d\n", e->eonf0, e->eonf1);
        zq_prf("                ff_tan0 = %4d   ff_tan1 = %4d\n", e->ff_tan0, e->ff_tan1);
        zq_prf("                    lhs = %4d       rhs = %4d\n", e->lhs, e->rhs);
        if (level == 2)
            zq_prf("                ->te = %p\n", (void*)e->te);
        else
            zq_print(e->te, level - 2);
        print_end(e->ote0, e->t0, "ote0: %p\n", "  (t0 = %g)\n", level);
        print_end(e->ote1, e->t1, "ote1: %p\n", "  (t1 = %g)\n", level);
    });
}

int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_xff_header* h = as_xff(obj);
    zq_prf("ZQ_FFXHP:  %p\n", (void*)h);
    zq_prf("->fA       %p\n", (void*)h->fA);
    zq_prf("->fB       %p\n", (void*)h->fB);
    zq_prf("->ftol     %g\n", h->ftol);
    zq_prf("->nteAdp   %p\n", (void*)h->nteAdp);
    zq_prf("->nteBdp   %p\n", (void*)h->nteBdp);
    zq_prf("Number new face A tedges:  %d\n", count_ring(h->nteAdp));
    zq_prf("Number new face B tedges:  %d\n", count_ring(h->nteBdp));
    // Level 1 ends with the two counts, before the entries are listed.
    if (level == 1)
        return 0;
    print_ring(h->nteAdp, "\nList of ZQ_TEDLs in ->nteAdp\n", level);
    print_ring(h->nteBdp, "\nList of ZQ_TEDLs in ->nteBdp\n", level);
    return 0;
}

int memsize(zq_ob* obj)
{
    zq_xff_header* h = as_xff(obj);
    int size = (int)sizeof(zq_xff_header);
    // Each entry adds its own size and that of its te; fA and fB are left out because the header
    // does not own them.
    auto add = [&](zq_tedl* e) { size += (int)sizeof(zq_tedl) + zq_size(e->te); };
    walk(h->nteAdp, add);
    walk(h->nteBdp, add);
    return size;
}

int display(zq_ob* obj)
{
    zq_xff_header* h = as_xff(obj);
    int result = 0;
    auto show = [&](zq_tedl* e) {
        // A failure is remembered but does not stop the drawing, so the remaining entries are
        // still shown.
        if (zq_display(e->te) < 0)
            result = -1;
    };
    walk(h->nteAdp, show);
    walk(h->nteBdp, show);
    return result;
}

zq_class_record xff_class = [] {
    zq_class_record r{};
    r.parent = ZQ_OB_ID;
    r.name = "ZQ_XFF_HEADER";
    r.size = sizeof(zq_xff_header);
    r.messages = &messages;
    r.check = check;
    r.check_debug = check_debug;
    r.compare = compare;
    // With none as the copy hook, a copy request yields NULL.
    r.copy = none;
    r.create = create;
    r.del = del;
    r.print = print;
    r.read = not_stored_read;
    r.write = not_stored_write;
    r.next = none;
    r.prev = none;
    r.owner = none;
    r.index = none_index;
    r.count = zero;
    r.memsize = memsize;
    r.display = display;
    return r;
}();

}  // namespace

// Appends a zeroed entry to the ring whose head is given, so it serves both nteAdp and nteBdp.
// NULL means no ring address or no memory, and the ring is then unchanged. A te stored in the
// entry passes to the ring, since drop_ring deletes it.
zq_tedl* zq_xff_add_tedl(zq_tedl** ring)
{
    if (!ring)
        return NULL;
    zq_tedl* e = (zq_tedl*)zq_al_mem(sizeof(zq_tedl));
    if (!e)
        return NULL;
    *e = zq_tedl{};
    if (!*ring) {
        // The first entry closes the ring on itself, which the linking below and walk rely on.
        e->next = e->prev = e;
        *ring = e;
        return e;
    }
    // The new entry goes between the last one and the first. The first entry's prev is changed
    // last, because it is the way to the old last entry.
    e->next = *ring;
    e->prev = (*ring)->prev;
    e->prev->next = e;
    (*ring)->prev = e;
    return e;
}

zq_registry zq__register_XFF_HEADER_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_XFF_HEADER_ID, ZQ_OB_ID, &xff_class);
}
