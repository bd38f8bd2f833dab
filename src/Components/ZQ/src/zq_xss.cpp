// The ZQ_XSS_HEADER and ZQ_XSS_3D_HEADER classes.
#include "Components/ZQ/src/zq_xss.h"

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_o_point.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pit.h"
#include "Components/ZQ/src/zq_vec.h"

namespace {

// Links a new zeroed member behind the ring's last one.
template <class Member>
Member* add_member(Member** head)
{
    Member* m = (Member*)zq_al_mem(sizeof(Member));
    // The raw memory is tested before anything is linked, so a failed allocation leaves the ring
    // as it was.
    if (!m)
        return NULL;
    *m = Member{};
    if (!*head) {
        *head = m->next = m->prev = m;
    } else {
        // The old last member must be read from the head's prev before that link is overwritten
        // below. With one member A in the ring, A's prev is A itself, so m gets A on both sides
        // and the third assignment sets A's next to m.
        m->prev = (*head)->prev;
        m->next = *head;
        m->prev->next = m;
        (*head)->prev = m;
    }
    return m;
}

// Walks a ring from its head, calling visit(member) once per member, until
// the ring returns to its head or meets NULL. A corrupt ring whose next
// links loop back somewhere other than the head ends the walk too
// (Brent's cycle test), so checks of damaged rings terminate.
template <class Member, class Visit>
void walk(Member* head, Visit visit)
{
    // The mark is a member already visited, moved forward after 1, 2, 4, 8 and so on further
    // steps. Once it lies inside a loop and the limit is at least the loop's length, the walk is
    // bound to meet it again.
    Member* mark = NULL;
    long steps = 0, limit = 1;
    for (Member* m = head; m; m = m->next) {
        visit(m);
        // A sound ring ends on the head test. For links a, b, c and back to b, the mark is a after
        // one step and c after two more; the second visit to b then finds c next and stops. The
        // visits are a, b, c, b, so on a damaged ring a visitor can see a member twice.
        if (m->next == head || m->next == mark)
            return;
        if (++steps == limit) {
            mark = m;
            limit *= 2;
            steps = 0;
        }
    }
}

// An empty ring counts 0. On a damaged ring whose links loop back past the head, repeated visits
// are counted too, so the result is then merely finite, not the number of distinct members.
template <class Member>
int count_ring(Member* head)
{
    int n = 0;
    walk(head, [&](Member*) { ++n; });
    return n;
}

// A member whose links are missing or not returned by its neighbours.
template <class Member>
bool broken_links(const Member* m)
{
    // The two NULL tests must come first, since the later ones read through both links. A ring of
    // one passes because its member is its own neighbour on both sides.
    return !m->next || !m->prev || m->next->prev != m || m->prev->next != m;
}

// Fills the class record slots that have no answer for these headers: next, prev and owner in both
// classes, and copy in the surface-surface one, whose working header cannot be duplicated.
zq_ob* none(zq_ob*)
{
    return NULL;
}
int not_stored_read(FILE*, zq_ob*)
{
    return -2;
}
int not_stored_write(zq_ob*, FILE*)
{
    return -2;
}

// Surface-surface header.

const char* const xss_check_messages[] = {
    "0: 11 (number of valid ZQ_XSS_HEADER zq_check() messages)",
    "1: The ZQ_XSS_HEADER object class record is corrupt.",
    "2: ->srfA is bad",
    "3: ->srfB is bad",
    "4: ->eps < 0.0",
    "5: ->ftol < 0",
    "6: ->cseg0 loop is corrupt",
    "7: cseg loop has a bad 3D curve",
    "8: cseg loop has a bad ->pcrvA",
    "9: cseg loop has a bac ->pcrvB",
    "10: pseg loop is corrupt",
    "11: refpt loop is corrupt",
};
// The number a compare function returns is the index of its text here, so entries and return
// values must change together. Entries 13 to 18 must also keep the order of the integer arrays in
// compare_cseg.
const char* const xss_compare_messages[] = {
    "0: 25 (number of valid ZQ_XSS_HEADER zq_compare() messages)",
    "1: different ->srfA",
    "2: different ->srfB",
    "3: different ->eps",
    "4: different ->ftol",
    "5: different number of cseg's",
    "6: different number of pseg's",
    "7: different number of refpts's",
    "8: found csegs with different ->V_id0",
    "9: found csegs with different ->V_id1",
    "10: found csegs with different 3D curves",
    "11: found csegs with different ->pcrvA",
    "12: found csegs with different ->pcrvB",
    "13: found csegs with different ->tan0",
    "14: found csegs with different ->tan1",
    "15: found csegs with different ->lhsA",
    "16: found csegs with different ->rhsA",
    "17: found csegs with different ->lhsB",
    "18: found csegs with different ->rhsB",
    "19: found refpts with different ->V_id",
    "20: found refpts with different ->Va",
    "21: found refpts with different ->Vb",
    "22: found refpts with different ->pVa",
    "23: found refpts with different ->pVb",
    "24: found refpts with different ->dist",
    "25: found refpts with different ->ptype",
};
const zq_messages xss_messages = {xss_check_messages, xss_compare_messages};

// A plain cast that does not look at the id, so the caller must already know the object's class.
// The class record's functions rely on being called for their own class.
zq_xss_header* as_xss(zq_ob* obj)
{
    return (zq_xss_header*)obj;
}

zq_ob* as_ob(zq_curve* c)
{
    return (zq_ob*)c;
}

// Runs the tests in order; report(n) answers whether to go on.
template <class Report>
void xss_checks(zq_xss_header* h, Report report)
{
    // The same list of tests serves xss_check and xss_check_debug, which differ in the report they
    // pass. Report is called for a failed test alone, because of the short circuit, and a false
    // answer ends the run.
    if (zq_check_class_rec(ZQ_XSS_HEADER_ID, ZQ_OB_ID, "ZQ_XSS_HEADER", sizeof(zq_xss_header)) && !report(1))
        return;
    if (zq_check(h->srfA) != 0 && !report(2))
        return;
    if (zq_check(h->srfB) != 0 && !report(3))
        return;
    if (h->eps < 0.0 && !report(4))
        return;
    if (h->ftol < 0.0 && !report(5))
        return;
    // A return inside a visitor leaves just that one visit, and walk has no way to be stopped.
    // This flag carries the answer of report instead: once false, the rest of the three rings is
    // still walked, but nothing more is tested or reported.
    bool go = true;
    walk(h->cseg0, [&](zq_xss_cseg* c) {
        // The links are tested for each member visited, and walk itself copes with a damaged ring.
        // When report answers to go on after broken links, the curves of the same member are still
        // tested, so one member can give several reports.
        if (go && broken_links(c))
            go = report(6);
        if (go && zq_check(as_ob(c->crv)) != 0)
            go = report(7);
        if (go && zq_check(as_ob(c->pcrvA)) != 0)
            go = report(8);
        if (go && zq_check(as_ob(c->pcrvB)) != 0)
            go = report(9);
    });
    walk(h->pseg0, [&](zq_xss_pseg* p) {
        if (go && broken_links(p))
            go = report(10);
    });
    walk(h->refpt0, [&](zq_xss_refpt* r) {
        if (go && broken_links(r))
            go = report(11);
    });
}

int xss_check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { xss_checks(as_xss(obj), report); });
}

int xss_check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { xss_checks(as_xss(obj), report); });
}

int compare_cseg(const zq_xss_cseg* a, const zq_xss_cseg* b)
{
    if (a->V_id0 != b->V_id0)
        return 8;
    if (a->V_id1 != b->V_id1)
        return 9;
    if (zq_compare(as_ob(a->crv), as_ob(b->crv)) != 0)
        return 10;
    if (zq_compare(as_ob(a->pcrvA), as_ob(b->pcrvA)) != 0)
        return 11;
    if (zq_compare(as_ob(a->pcrvB), as_ob(b->pcrvB)) != 0)
        return 12;
    const int ia[] = {a->tan0, a->tan1, a->lhsA, a->rhsA, a->lhsB, a->rhsB};
    const int ib[] = {b->tan0, b->tan1, b->lhsA, b->rhsA, b->lhsB, b->rhsB};
    // The index gives the message number: a difference in tan1 is found at i = 1 and answers 14,
    // one in rhsB at i = 5 answers 18. Both arrays must list the fields in the same order.
    for (int i = 0; i < 6; ++i)
        if (ia[i] != ib[i])
            return 13 + i;
    return 0;
}

int compare_refpt(const zq_xss_refpt* a, const zq_xss_refpt* b)
{
    if (a->V_id != b->V_id)
        return 19;
    if (!zq_q_V_equal(a->Va, b->Va, 3))
        return 20;
    if (!zq_q_V_equal(a->Vb, b->Vb, 3))
        return 21;
    if (!zq_q_V_equal(a->pVa, b->pVa, 2))
        return 22;
    if (!zq_q_V_equal(a->pVb, b->pVb, 2))
        return 23;
    if (!zq_q_V_equal(&a->dist, &b->dist, 1))
        return 24;
    return a->ptype != b->ptype ? 25 : 0;
}

// Compares two rings of equal length pairwise in ring order.
template <class Member, class Compare>
int compare_rings(Member* a, Member* b, int n, Compare compare)
{
    // Neither pointer is tested for NULL, so n must be the member count of both rings; with n = 0
    // the heads may be NULL. Pairing starts at the two heads, so rings with the same members but a
    // different starting member compare as different.
    for (int i = 0; i < n; ++i, a = a->next, b = b->next)
        if (int r = compare(a, b))
            return r;
    return 0;
}

// Returns the number of the first difference found, or 0 for none. The ids are not compared here.
int xss_compare(zq_ob* oa, zq_ob* ob)
{
    zq_xss_header *A = as_xss(oa), *B = as_xss(ob);
    if (zq_compare(A->srfA, B->srfA) != 0)
        return 1;
    if (zq_compare(A->srfB, B->srfB) != 0)
        return 2;
    if (!zq_q_V_equal(&A->eps, &B->eps, 1))
        return 3;
    if (!zq_q_V_equal(&A->ftol, &B->ftol, 1))
        return 4;
    int n = count_ring(A->cseg0);
    // Equal counts are what allows compare_rings to step through both rings without its own end
    // test.
    if (n != count_ring(B->cseg0))
        return 5;
    if (int r = compare_rings(A->cseg0, B->cseg0, n, compare_cseg))
        return r;
    // Point segments are compared by their number alone; the traced points inside them do not
    // affect the result.
    if (count_ring(A->pseg0) != count_ring(B->pseg0))
        return 6;
    n = count_ring(A->refpt0);
    if (n != count_ring(B->refpt0))
        return 7;
    return compare_rings(A->refpt0, B->refpt0, n, compare_refpt);
}

zq_ob* xss_create()
{
    // Only the id is set to something other than zero or NULL, so a new header has three empty
    // rings and no surfaces until the caller fills it in.
    zq_xss_header* h = (zq_xss_header*)zq_al_mem(sizeof(zq_xss_header));
    if (!h)
        return NULL;
    *h = zq_xss_header{ZQ_XSS_HEADER_ID, NULL, NULL, 0.0, 0.0, NULL, NULL, NULL};
    return (zq_ob*)h;
}

int xss_del(zq_ob** var)
{
    zq_xss_header* h = as_xss(*var);
    // The surfaces belong to someone else, so the header lets go of them before its contents are
    // released.
    h->srfA = h->srfB = NULL;
    zq_db_Hsegs_contents(h);
    // The size must be the one xss_create allocated with.
    zq_dal(var, sizeof(zq_xss_header));
    return 0;
}

// Level 0 prints nothing, level 1 the fields and ring counts, and higher levels also the surfaces,
// curves and reference points. Nested objects get level - 1, so the detail shrinks with depth.
int xss_print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_xss_header* h = as_xss(obj);
    zq_prf("ZQ_XSS_SEGSHP:    %p\n", (void*)h);
    zq_prf("->srfA            %p\n", (void*)h->srfA);
    zq_prf("->srfB            %p\n", (void*)h->srfB);
    zq_prf("->eps             %g\n", h->eps);
    zq_prf("->ftol            %g\n", h->ftol);
    zq_prf("->pseg0           %p\n", (void*)h->pseg0);
    zq_prf("->cseg0           %p\n", (void*)h->cseg0);
    zq_prf("->refpt0          %p\n", (void*)h->refpt0);
    zq_prf("Number of psegs:  %d\n", count_ring(h->pseg0));
    zq_prf("Number of csegs:  %d\n", count_ring(h->cseg0));
    zq_prf("Number of refpts: %d\n", count_ring(h->refpt0));
    if (level == 1)
        return 0;
    int result = zq_print(h->srfA, level - 1) < 0 ? -1 : 0;
    zq_prf("\nSurface B\n");
    zq_print(h->srfB, level - 1);
    int i = 0;
    walk(h->cseg0, [&](zq_xss_cseg* c) {
        zq_prf("\nCurve segment %d:\n", i++);
        zq_print(as_ob(c->crv), level - 1);
    });
    i = 0;
    walk(h->cseg0, [&](zq_xss_cseg* c) {
        zq_prf("\nCurve segment %d:\n", i++);
        zq_prf("3D curve:\n");
        zq_print(as_ob(c->crv), level - 1);
        zq_prf("srfA parameter space curve:\n");
        zq_print(as_ob(c->pcrvA), level - 1);
        zq_prf("srfB parameter space curve:\n");
        zq_print(as_ob(c->pcrvB), level - 1);
    });
    i = 0;
    walk(h->refpt0, [&](zq_xss_refpt* r) {
        zq_prf("\nReferenct Point %d:\n", i++);
        zq_prf("  Va = ( %g  %g  %g )\n", r->Va[0], r->Va[1], r->Va[2]);
        zq_prf("  Vb = ( %g  %g  %g )\n", r->Vb[0], r->Vb[1], r->Vb[2]);
        zq_prf("  |Va - Vb| = %g   ptype = %d\n", r->dist, r->ptype);
    });
    return result;
}

zq_ob* xss_index(zq_ob* obj, int i)
{
    zq_xss_cseg* c = as_xss(obj)->cseg0;
    // Steps around the ring, so the index wraps: with three segments, 4 gives the second one and
    // -1 the last. At most one of the two loops runs, as the first leaves i at 0 when it ends
    // normally. An empty ring gives NULL.
    for (; c && i > 0; --i)
        c = c->next;
    for (; c && i < 0; ++i)
        c = c->prev;
    return c ? as_ob(c->crv) : NULL;
}

// Counts the curve segments, the same ring that xss_index steps through; point segments and
// reference points are left out.
int xss_count(zq_ob* obj)
{
    return count_ring(as_xss(obj)->cseg0);
}

// Adds up the header, its ring members, the curves of the curve segments and the traced points.
// The surfaces are left out because the header does not own them.
int xss_memsize(zq_ob* obj)
{
    zq_xss_header* h = as_xss(obj);
    int size = (int)sizeof(zq_xss_header);
    walk(h->cseg0, [&](zq_xss_cseg* c) {
        size += (int)sizeof(zq_xss_cseg) + zq_size(as_ob(c->crv)) + zq_size(as_ob(c->pcrvA)) + zq_size(as_ob(c->pcrvB));
    });
    walk(h->pseg0,
         [&](zq_xss_pseg* p) { size += (int)sizeof(zq_xss_pseg) + count_ring(p->pent0) * (int)sizeof(zq_xss_pent); });
    return size + count_ring(h->refpt0) * (int)sizeof(zq_xss_refpt);
}

// Shows each reference point halfway between its places on the two surfaces: Va = (0, 0, 0) and Vb
// = (0, 0, 2) give (0, 0, 1). One temporary point is refilled for each and deleted afterwards. A
// failed display turns the result to -1 but does not stop the rest.
int xss_display(zq_ob* obj)
{
    zq_xss_header* h = as_xss(obj);
    int result = 0;
    if (h->refpt0) {
        zq_point* pt = zq_bld_pt(3, NULL);
        if (!pt)
            return -1;
        walk(h->refpt0, [&](zq_xss_refpt* r) {
            for (int k = 0; k < 3; ++k)
                pt->array[k] = (r->Va[k] + r->Vb[k]) / 2.0;
            if (zq_display((zq_ob*)pt) < 0)
                result = -1;
        });
        zq_delete_var(&pt);
    }
    walk(h->cseg0, [&](zq_xss_cseg* c) {
        if (zq_display(as_ob(c->crv)) < 0)
            result = -1;
    });
    return result;
}

// The name, parent and size are repeated in the first test of xss_checks, so a change to one needs
// the same change to the other.
zq_class_record xss_class = [] {
    zq_class_record r{};
    r.parent = ZQ_OB_ID;
    r.name = "ZQ_XSS_HEADER";
    r.size = sizeof(zq_xss_header);
    r.messages = &xss_messages;
    r.check = xss_check;
    r.check_debug = xss_check_debug;
    r.compare = xss_compare;
    r.copy = none;
    r.create = xss_create;
    r.del = xss_del;
    r.print = xss_print;
    r.read = not_stored_read;
    r.write = not_stored_write;
    r.next = none;
    r.prev = none;
    r.owner = none;
    r.index = xss_index;
    r.count = xss_count;
    r.memsize = xss_memsize;
    r.display = xss_display;
    return r;
}();

// Surface-surface 3-D header.

const char* const xss3_check_messages[] = {
    "0: 7 (number of valid ZQ_XSS_3D_HEADER zq_check() messages)",
    "1: The ZQ_XSS_3D_HEADER object class record is corrupt.",
    "2: ->srfA is bad",
    "3: ->srfB is bad",
    "4: ->x_crvs is bad",
    "5: ->x_pts is bad",
    "6: ->x_crvs_ov is bad",
    "7: ->ftol < 0.0",
};
const char* const xss3_compare_messages[] = {
    "0: 6 (number of valid ZQ_XSS_3D_HEADER zq_compare() messages)",
    "1: different ->srfA values",
    "2: different ->srfB values",
    "3: different ->x_crvs values",
    "4: different ->x_xpts values",
    "5: different ->x_crvs_ov values",
    "6: different ->ftol values",
};
const zq_messages xss3_messages = {xss3_check_messages, xss3_compare_messages};

zq_xss_3d_header* as_xss3(zq_ob* obj)
{
    return (zq_xss_3d_header*)obj;
}

// The five members that check and compare visit, in their order.
struct members {
    zq_ob* ob[5];
};

// The order is part of the contract: xss3_checks reports member i as 2 + i and xss3_compare
// answers 1 + i. For x_pts, i is 3, which gives check message 5 and compare message 4.
members members_of(zq_xss_3d_header* h)
{
    return {{h->srfA, h->srfB, (zq_ob*)h->x_crvs, h->x_pts, (zq_ob*)h->x_crvs_ov}};
}

template <class Report>
void xss3_checks(zq_xss_3d_header* h, Report report)
{
    if (zq_check_class_rec(ZQ_XSS_3D_HEADER_ID, ZQ_OB_ID, "ZQ_XSS_3D_HEADER", sizeof(zq_xss_3d_header)) && !report(1))
        return;
    members m = members_of(h);
    // A member that is NULL is skipped, so a header without curves, points or surfaces passes
    // these tests.
    for (int i = 0; i < 5; ++i)
        if (m.ob[i] && zq_check(m.ob[i]) != 0 && !report(2 + i))
            return;
    // This is the last test, so the answer of report is not needed.
    if (h->ftol < 0.0)
        report(7);
}

int xss3_check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { xss3_checks(as_xss3(obj), report); });
}

int xss3_check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { xss3_checks(as_xss3(obj), report); });
}

int xss3_compare(zq_ob* oa, zq_ob* ob)
{
    members a = members_of(as_xss3(oa)), b = members_of(as_xss3(ob));
    for (int i = 0; i < 5; ++i)
        if (a.ob[i] && zq_compare(a.ob[i], b.ob[i]) != 0)
            return 1 + i;
    // The tolerances are compared exactly, so even a rounding difference answers 6.
    return as_xss3(oa)->ftol != as_xss3(ob)->ftol ? 6 : 0;
}

// The pointers start out NULL, so xss3_copy can delete a header it has filled only in part.
zq_ob* xss3_create()
{
    zq_xss_3d_header* h = (zq_xss_3d_header*)zq_al_mem(sizeof(zq_xss_3d_header));
    if (!h)
        return NULL;
    *h = zq_xss_3d_header{ZQ_XSS_3D_HEADER_ID, NULL, NULL, 0.0, NULL, NULL, NULL};
    return (zq_ob*)h;
}

int xss3_del(zq_ob** var)
{
    zq_xss_3d_header* h = as_xss3(*var);
    // Copies made by xss3_copy point at the same surfaces, so deleting one header must leave them
    // alone; the three members after them are owned and go with it.
    h->srfA = h->srfB = NULL;
    zq_delete_var(&h->x_crvs);
    zq_delete(&h->x_pts);
    zq_delete_var(&h->x_crvs_ov);
    zq_dal(var, sizeof(zq_xss_3d_header));
    return 0;
}

// A copy of an owned member; false when a member present did not copy.
template <class T>
bool copy_member(T* src, T** dst)
{
    *dst = (T*)zq_copy((zq_ob*)src);
    // A NULL source counts as copied, which keeps an absent member from being taken for a failed
    // copy.
    return !src || *dst;
}

// The surfaces are shared with the source, while the curves, points and overlap curves are copied,
// so either header can be deleted without the other losing its members.
zq_ob* xss3_copy(zq_ob* obj)
{
    zq_xss_3d_header* src = as_xss3(obj);
    zq_xss_3d_header* h = (zq_xss_3d_header*)zq_create(ZQ_XSS_3D_HEADER_ID);
    if (!h)
        return NULL;
    h->srfA = src->srfA;
    h->srfB = src->srfB;
    h->ftol = src->ftol;
    // The first member that fails stops the copying, and the new header is deleted with what it
    // has so far. The return below depends on zq_delete_var setting h to NULL.
    if (!copy_member(src->x_crvs, &h->x_crvs) || !copy_member(src->x_pts, &h->x_pts) ||
        !copy_member(src->x_crvs_ov, &h->x_crvs_ov))
        zq_delete_var(&h);
    return (zq_ob*)h;
}

int xss3_print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_xss_3d_header* h = as_xss3(obj);
    zq_prf("ssx header ponter:  %p\n", (void*)h);
    zq_prf("->ftol              %g\n", h->ftol);
    zq_prf("->srfA              %p\n", (void*)h->srfA);
    zq_prf("->srfB              %p\n", (void*)h->srfB);
    zq_prf("->x_crvs            %p  ( %d curves )\n", (void*)h->x_crvs, zq_count((zq_ob*)h->x_crvs));
    zq_prf("->x_pts             %p  ( %d points )\n", (void*)h->x_pts, zq_count(h->x_pts));
    zq_prf("->x_crvs_ov         %p  ( %d curves )\n", (void*)h->x_crvs_ov, zq_count((zq_ob*)h->x_crvs_ov));
    if (level == 1)
        return 0;
    members m = members_of(h);
    // Members get level - 2, so at level 2 they are passed 0 and at level 3 they are passed 1.
    for (zq_ob* member : m.ob)
        zq_print(member, level - 2);
    return 0;
}

// Picks from the intersection curves, not the overlap curves, and matches what xss3_count counts.
// Negative indexes follow the prev links from the first entry, and a missing or empty list gives
// NULL.
zq_ob* xss3_index(zq_ob* obj, int i)
{
    zq_xss_3d_header* h = as_xss3(obj);
    zq_crvs* e = h->x_crvs ? h->x_crvs->crvs0 : NULL;
    for (; e && i > 0; --i)
        e = e->next;
    for (; e && i < 0; ++i)
        e = e->prev;
    return e ? as_ob(e->curve) : NULL;
}

int xss3_count(zq_ob* obj)
{
    return zq_count((zq_ob*)as_xss3(obj)->x_crvs);
}

int crvs_list_size(zq_crvs_list* list)
{
    if (!list)
        return 0;
    int size = (int)sizeof(zq_crvs_list);
    // Ends when the next entry is the first one again or NULL, so the list must close at crvs0 or
    // end in NULL. An empty list adds just the size of the list object.
    for (zq_crvs* e = list->crvs0; e; e = e->next == list->crvs0 ? NULL : e->next)
        size += (int)sizeof(zq_crvs) + zq_size(as_ob(e->curve));
    return size;
}

int xss3_memsize(zq_ob* obj)
{
    zq_xss_3d_header* h = as_xss3(obj);
    return (int)sizeof(zq_xss_3d_header) + crvs_list_size(h->x_crvs) + crvs_list_size(h->x_crvs_ov) + zq_size(h->x_pts);
}

// Displays the three owned members that are present and leaves the surfaces out. A failure is
// remembered as -1 while the remaining members are still shown.
int xss3_display(zq_ob* obj)
{
    zq_xss_3d_header* h = as_xss3(obj);
    int result = 0;
    zq_ob* shown[3] = {(zq_ob*)h->x_crvs, h->x_pts, (zq_ob*)h->x_crvs_ov};
    for (zq_ob* member : shown)
        if (member && zq_display(member) < 0)
            result = -1;
    return result;
}

zq_class_record xss3_class = [] {
    zq_class_record r{};
    r.parent = ZQ_OB_ID;
    r.name = "ZQ_XSS_3D_HEADER";
    r.size = sizeof(zq_xss_3d_header);
    r.messages = &xss3_messages;
    r.check = xss3_check;
    r.check_debug = xss3_check_debug;
    r.compare = xss3_compare;
    r.copy = xss3_copy;
    r.create = xss3_create;
    r.del = xss3_del;
    r.print = xss3_print;
    r.read = not_stored_read;
    r.write = not_stored_write;
    r.next = none;
    r.prev = none;
    r.owner = none;
    r.index = xss3_index;
    r.count = xss3_count;
    r.memsize = xss3_memsize;
    r.display = xss3_display;
    return r;
}();

}  // namespace

// The new segment starts with an empty point ring, to be filled through zq_xss_add_pent. The
// caller sets the data fields and leaves next and prev alone, as the ring depends on them.
zq_xss_pseg* zq_xss_add_pseg(zq_xss_header* header)
{
    return header ? add_member(&header->pseg0) : NULL;
}

zq_xss_cseg* zq_xss_add_cseg(zq_xss_header* header)
{
    return header ? add_member(&header->cseg0) : NULL;
}

zq_xss_refpt* zq_xss_add_refpt(zq_xss_header* header)
{
    return header ? add_member(&header->refpt0) : NULL;
}

// Points go in at the end, so walking the ring from pent0 meets them in the order they were added.
zq_xss_pent* zq_xss_add_pent(zq_xss_pseg* pseg)
{
    return pseg ? add_member(&pseg->pent0) : NULL;
}

// Hands over the address of the class record, which has static storage and so stays valid for as
// long as the registry may refer to it while the program runs. The parent given here must match
// the one in the record.
zq_registry zq__register_XSS_3D_HEADER_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_XSS_3D_HEADER_ID, ZQ_OB_ID, &xss3_class);
}

zq_registry zq__register_XSS_HEADER_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_XSS_HEADER_ID, ZQ_OB_ID, &xss_class);
}
