// The ZQ_XCC_HEADER and ZQ_XCS_HEADER classes.
#include "Components/ZQ/src/zq_x_result.h"

#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_o_point.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

// Links a new zeroed data point behind the ring's last one.
template <class Data>
Data* add_data(Data** head)
{
    // zq_al_mem hands back raw bytes, so the assignment below gives the point its zeroed fields
    // before it is linked. When memory runs out the ring is left exactly as it was.
    Data* d = (Data*)zq_al_mem(sizeof(Data));
    if (!d)
        return NULL;
    *d = Data{};
    // An empty ring is a NULL head. The first point links to itself both ways, so later code can
    // follow next and prev without testing them for NULL.
    if (!*head) {
        *head = d->next = d->prev = d;
    } else {
        // The old last point is reached through the head's prev, so it must be read before that
        // link is overwritten. With ring a, b and new c: c.prev = b, c.next = a, b.next = c,
        // a.prev = c. The head stays a, so points keep the order in which they were added.
        d->prev = (*head)->prev;
        d->next = *head;
        d->prev->next = d;
        (*head)->prev = d;
    }
    return d;
}

// Walks the ring once. The step that would return to the head yields NULL instead and ends the
// loop; a NULL head counts as 0.
template <class Data>
int count_data(Data* head)
{
    int n = 0;
    for (Data* d = head; d; d = d->next == head ? NULL : d->next)
        ++n;
    return n;
}

// Frees the whole ring and leaves the head NULL, so a second call does nothing.
template <class Data>
void free_data(Data** head)
{
    Data* d = *head;
    // Cutting the link from the last point back to the head turns the ring into a NULL-terminated
    // list. Otherwise the loop would run on into points already freed. A lone point is its own
    // prev, so its own next is cut.
    if (d)
        d->prev->next = NULL;
    while (d) {
        // The link has to be read before the point that holds it is released.
        Data* next = d->next;
        zq_dal(&d, sizeof(Data));
        d = next;
    }
    *head = NULL;
}

// Copies every data point of src behind dst's ring; false without memory.
template <class Data>
bool copy_data(Data* src, Data** dst)
{
    for (Data* d = src; d; d = d->next == src ? NULL : d->next) {
        // On failure the points copied so far stay in dst as a properly closed ring, so the caller
        // can still release them with free_data.
        Data* c = add_data(dst);
        if (!c)
            return false;
        // The assignment copies the source's links too, which would tie the copy into src's ring.
        // The links set by add_data are therefore saved first and put back afterwards.
        Data* next = c->next;
        Data* prev = c->prev;
        *c = *d;
        c->next = next;
        c->prev = prev;
    }
    return true;
}

// The point after d, or NULL once d is the ring's last, so loops visit each point once. A NULL d
// gives NULL.
template <class Data>
Data* step(Data* d, Data* head)
{
    return d && d->next != head ? d->next : NULL;
}

// Stands in for the next, prev and owner hooks of both classes, whose headers offer no such
// relations.
zq_ob* none(zq_ob*)
{
    return NULL;
}
zq_ob* none_index(zq_ob*, int)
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

// Draws the first three coordinates through the temporary point.
void draw(zq_point* pt, const double* X)
{
    // A point with more than three coordinates gets zeros in the rest, because the data points
    // hold only three. One with fewer takes just the leading ones.
    for (int i = 0; i < pt->dim; ++i)
        pt->array[i] = i < 3 ? X[i] : 0.0;
    zq_display((zq_ob*)pt);
}

// Curve-curve header.

const char* const xcc_check_messages[] = {
    "0: 4 (number of valid ZQ_XCC_HEADER zq_check() messages)",
    "1: The ZQ_XCC_HEADER object class record is corrupt.",
    "2: ->crvA is NULL",
    "3: ->crvB is NULL",
    "4: ->ccxd0 is NULL",
};
// Entry 0 states how many messages follow; the others are indexed by the result of xcc_compare, so
// the numbers returned there and this order must change together.
const char* const xcc_compare_messages[] = {
    "0: 16 (number of valid ZQ_XCC_HEADER zq_compare() messages)",
    "1: different ->crvA curves",
    "2: different ->crvB curves",
    "3: The first header has more data points",
    "4: The second header has more data points",
    "5: different data point ->s values",
    "6: different data point ->t values",
    "7: different data point ->A values",
    "8: different data point ->B values",
    "9: different data point ->dist values",
    "10: different data point ->at_s_knot values",
    "11: different data point ->at_t_knot values",
    "12: different data point ->md_A_to_B values",
    "13: different data point ->md_B_to_A values",
    "14: different data point ->parallel values",
    "15: different data point ->from values",
    "16: different data point ->to values",
};
const zq_messages xcc_messages = {xcc_check_messages, xcc_compare_messages};

// A plain cast: the id is not tested, so the caller must pass an object of this class.
zq_xcc_header* as_xcc(zq_ob* obj)
{
    return (zq_xcc_header*)obj;
}

// The one list of checks behind both xcc_check and xcc_check_debug. Report receives the message
// number of a failed check, and a false answer from it ends the checking.
template <class Report>
void xcc_checks(zq_xcc_header* h, Report report)
{
    if (zq_check_class_rec(ZQ_XCC_HEADER_ID, ZQ_OB_ID, "ZQ_XCC_HEADER", sizeof(zq_xcc_header)) && !report(1))
        return;
    if (!h->crvA && !report(2))
        return;
    if (!h->crvB && !report(3))
        return;
    // An empty ring counts as a failure here, so a header fresh from xcc_create does not pass
    // until it has curves and a data point.
    if (!h->ccxd0)
        report(4);
}

int xcc_check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { xcc_checks(as_xcc(obj), report); });
}

int xcc_check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { xcc_checks(as_xcc(obj), report); });
}

// Answers the message number of the first field that differs, or 0 when the points match.
int xcc_compare_data(const zq_xcc_data* a, const zq_xcc_data* b)
{
    if (!zq_q_V_equal(&a->s, &b->s, 1))
        return 5;
    if (!zq_q_V_equal(&a->t, &b->t, 1))
        return 6;
    if (!zq_q_V_equal(a->A, b->A, 3))
        return 7;
    if (!zq_q_V_equal(a->B, b->B, 3))
        return 8;
    if (!zq_q_V_equal(&a->dist, &b->dist, 1))
        return 9;
    // The flags are listed in message order starting at 10, so the position gives the number:
    // at_s_knot is i = 0 and answers 10, parallel is i = 4 and answers 14. A new flag needs its
    // message at the matching place.
    const int ia[] = {a->at_s_knot, a->at_t_knot, a->md_A_to_B, a->md_B_to_A, a->parallel, a->from, a->to};
    const int ib[] = {b->at_s_knot, b->at_t_knot, b->md_A_to_B, b->md_B_to_A, b->parallel, b->from, b->to};
    for (int i = 0; i < 7; ++i)
        if (ia[i] != ib[i])
            return 10 + i;
    return 0;
}

int xcc_compare(zq_ob* oa, zq_ob* ob)
{
    zq_xcc_header *A = as_xcc(oa), *B = as_xcc(ob);
    if (zq_compare(A->crvA, B->crvA) != 0)
        return 1;
    if (zq_compare(A->crvB, B->crvB) != 0)
        return 2;
    zq_xcc_data *a = A->ccxd0, *b = B->ccxd0;
    // Both rings advance together, so a difference in a shared position is answered before a
    // difference in length.
    for (; a && b; a = step(a, A->ccxd0), b = step(b, B->ccxd0))
        if (int r = xcc_compare_data(a, b))
            return r;
    // A point left over means that its header has the longer ring. With 3 points against 2 and the
    // first two equal, a is still set and the answer is 3; when both run out together it is 0.
    return a ? 3 : b ? 4 : 0;
}

zq_ob* xcc_create()
{
    zq_xcc_header* h = (zq_xcc_header*)zq_al_mem(sizeof(zq_xcc_header));
    if (!h)
        return NULL;
    *h = zq_xcc_header{ZQ_XCC_HEADER_ID, -1.0, NULL, NULL, NULL};
    return (zq_ob*)h;
}

// Releases the ring and the header. The curves are left alone because the header merely refers to
// them.
int xcc_del(zq_ob** var)
{
    // The ring's head is stored in the header, so the points have to go first.
    free_data(&as_xcc(*var)->ccxd0);
    zq_dal(var, sizeof(zq_xcc_header));
    return 0;
}

// The copy refers to the same curves as the source but gets data points of its own, so deleting
// either header leaves the other's ring intact.
zq_ob* xcc_copy(zq_ob* obj)
{
    zq_xcc_header* src = as_xcc(obj);
    zq_xcc_header* h = (zq_xcc_header*)zq_create(ZQ_XCC_HEADER_ID);
    if (!h)
        return NULL;
    h->crvA = src->crvA;
    h->crvB = src->crvB;
    if (!copy_data(src->ccxd0, &h->ccxd0))
        zq_delete_var(&h);
    return (zq_ob*)h;
}

// Level 0 prints nothing, level 1 the summary line, and higher levels the data points too,
// provided both curves are set.
int xcc_print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_xcc_header* h = as_xcc(obj);
    zq_prf("eps = %g  crvA = %p  crvB = %p  %d points.\n", h->eps, (void*)h->crvA, (void*)h->crvB,
           count_data(h->ccxd0));
    if (!h->crvA || !h->crvB || level <= 1)
        return 0;
    // The dimension of crvA governs both columns, so crvA must be set before this line. The first
    // coordinate shares a row with the parameters; the loop below adds rows for the second and
    // third, so a planar curve gets one extra row.
    int dim = zq_dim(h->crvA);
    for (zq_xcc_data* d = h->ccxd0; d; d = step(d, h->ccxd0)) {
        zq_prf("crvA(%10g) = %12g    crvB(%10g) = %12g    |A-B| = %10g\n", d->t, d->A[0], d->s, d->B[0], d->dist);
        for (int k = 1; k < dim && k < 3; ++k)
            zq_prf("                   %12g                       %12g\n", d->A[k], d->B[k]);
    }
    return 0;
}

// Counts the header and its data points; the curves are not included, as they belong to others.
int xcc_memsize(zq_ob* obj)
{
    return (int)sizeof(zq_xcc_header) + count_data(as_xcc(obj)->ccxd0) * (int)sizeof(zq_xcc_data);
}

int xcc_count(zq_ob*)
{
    return 0;
}

// Draws the data points through one temporary point, deleted at the end. Answers -1 when a curve
// is missing, since the dimension comes from crvA, and 0 otherwise, even if no point could be
// built.
int xcc_display(zq_ob* obj)
{
    zq_xcc_header* h = as_xcc(obj);
    if (!h->crvA || !h->crvB)
        return -1;
    zq_point* pt = zq_bld_pt(zq_dim(h->crvA), NULL);
    if (!pt || pt->dim < 1) {
        zq_delete_var(&pt);
        return 0;
    }
    for (zq_xcc_data* d = h->ccxd0; d; d = step(d, h->ccxd0)) {
        draw(pt, d->A);
        // At distance 0 the two points coincide, so A alone is drawn.
        if (d->dist > 0.0)
            draw(pt, d->B);
    }
    zq_delete_var(&pt);
    return 0;
}

// The hook table through which the kernel handles these headers. Value initialisation clears any
// member not assigned here. The record has static storage because zq__register is given its
// address.
zq_class_record xcc_class = [] {
    zq_class_record r{};
    r.parent = ZQ_OB_ID;
    r.name = "ZQ_XCC_HEADER";
    r.size = sizeof(zq_xcc_header);
    r.messages = &xcc_messages;
    r.check = xcc_check;
    r.check_debug = xcc_check_debug;
    r.compare = xcc_compare;
    r.copy = xcc_copy;
    r.create = xcc_create;
    r.del = xcc_del;
    r.print = xcc_print;
    r.read = not_stored_read;
    r.write = not_stored_write;
    r.next = none;
    r.prev = none;
    r.owner = none;
    r.index = none_index;
    r.count = xcc_count;
    r.memsize = xcc_memsize;
    r.display = xcc_display;
    return r;
}();

// Curve-surface header.

const char* const xcs_check_messages[] = {
    "0: 5 (number of valid ZQ_XCS_HEADER zq_check() messages)",
    "1: The ZQ_XCS_HEADER object class record is corrupt.",
    "2: ->crv is bad",
    "3: ->srf is bad",
    "4: ->eps < 0.0",
    "5: |->C - ->S| != ->dist",
};
// Indexed by the result of xcs_compare. The flag messages start at 9, in the order of the arrays
// in xcs_compare_data.
const char* const xcs_compare_messages[] = {
    "0: 18 (number of valid ZQ_XCS_HEADER zq_compare() messages)",
    "1: different ->crv values",
    "2: different ->srf values",
    "3: different numbers of data points",
    "4: data points have different ->t values",
    "5: data points have different ->uv[0] values",
    "6: data points have different ->uv[1] values",
    "7: data points have different ->C values",
    "8: data points have different ->S values",
    "9: data points have different ->at_t_knot values",
    "10: data points have different ->at_u_knot values",
    "11: data points have different ->at_v_knot values",
    "12: data points have different ->md_C_to_su values",
    "13: data points have different ->md_C_to_su values",
    "14: data points have different ->md_S_to_C values",
    "15: data points have different ->parallel values",
    "16: data points have different ->from values",
    "17: data points have different ->to values",
    "18: different ->eps values",
};
const zq_messages xcs_messages = {xcs_check_messages, xcs_compare_messages};

zq_xcs_header* as_xcs(zq_ob* obj)
{
    return (zq_xcs_header*)obj;
}

// Shared by xcs_check and xcs_check_debug, with the same report protocol as xcc_checks. Unlike
// there, a missing curve or surface passes; these are examined only when set.
template <class Report>
void xcs_checks(zq_xcs_header* h, Report report)
{
    if (zq_check_class_rec(ZQ_XCS_HEADER_ID, ZQ_OB_ID, "ZQ_XCS_HEADER", sizeof(zq_xcs_header)) && !report(1))
        return;
    if (h->crv && zq_check(h->crv) != 0 && !report(2))
        return;
    if (h->srf && zq_check(h->srf) != 0 && !report(3))
        return;
    if (h->eps < 0.0 && !report(4))
        return;
    for (zq_xcs_data* d = h->csxd0; d; d = step(d, h->csxd0)) {
        // Squares are compared, which spares a square root. For C = (0, 0, 0) and S = (3, 4, 0),
        // dist = 5 gives 25 - 25 = 0 and passes, while dist = 4 gives 16 - 25 = -9 and fails.
        if (fabs(d->dist * d->dist - zq_v_dist2(d->C, d->S, 3)) > ZQ_tol_mach) {
            // One report covers the ring: the first bad point ends the walk.
            report(5);
            return;
        }
    }
}

int xcs_check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { xcs_checks(as_xcs(obj), report); });
}

int xcs_check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { xcs_checks(as_xcs(obj), report); });
}

// Parameters may differ by up to ZQ_tol_knot and points are compared against the squared tolerance
// ZQ_tol_dist2, whereas the flags must be identical.
int xcs_compare_data(const zq_xcs_data* a, const zq_xcs_data* b)
{
    if (fabs(a->t - b->t) > ZQ_tol_knot)
        return 4;
    if (fabs(a->uv[0] - b->uv[0]) > ZQ_tol_knot)
        return 5;
    if (fabs(a->uv[1] - b->uv[1]) > ZQ_tol_knot)
        return 6;
    if (!zq_q_dist2(a->C, b->C, ZQ_tol_dist2, 3))
        return 7;
    if (!zq_q_dist2(a->S, b->S, ZQ_tol_dist2, 3))
        return 8;
    const int ia[] = {a->at_t_knot, a->at_u_knot, a->at_v_knot, a->md_C_to_su, a->md_C_to_sv,
                      a->md_S_to_C, a->parallel,  a->from,      a->to};
    const int ib[] = {b->at_t_knot, b->at_u_knot, b->at_v_knot, b->md_C_to_su, b->md_C_to_sv,
                      b->md_S_to_C, b->parallel,  b->from,      b->to};
    // Position gives the message number: at_t_knot answers 9, md_S_to_C at i = 5 answers 14, and
    // to at i = 8 answers 17.
    for (int i = 0; i < 9; ++i)
        if (ia[i] != ib[i])
            return 9 + i;
    return 0;
}

int xcs_compare(zq_ob* oa, zq_ob* ob)
{
    zq_xcs_header *A = as_xcs(oa), *B = as_xcs(ob);
    if (zq_compare(A->crv, B->crv) != 0)
        return 1;
    if (zq_compare(A->srf, B->srf) != 0)
        return 2;
    // Lengths are settled before any point is looked at, so the two walks below end together.
    if (count_data(A->csxd0) != count_data(B->csxd0))
        return 3;
    zq_xcs_data *a = A->csxd0, *b = B->csxd0;
    for (; a && b; a = step(a, A->csxd0), b = step(b, B->csxd0))
        if (int r = xcs_compare_data(a, b))
            return r;
    // The tolerance is tested last and exactly; 18 therefore means that everything else matched.
    return A->eps == B->eps ? 0 : 18;
}

zq_ob* xcs_create()
{
    zq_xcs_header* h = (zq_xcs_header*)zq_al_mem(sizeof(zq_xcs_header));
    if (!h)
        return NULL;
    *h = zq_xcs_header{ZQ_XCS_HEADER_ID, 0.0, NULL, NULL, NULL};
    return (zq_ob*)h;
}

int xcs_del(zq_ob** var)
{
    free_data(&as_xcs(*var)->csxd0);
    zq_dal(var, sizeof(zq_xcs_header));
    return 0;
}

// Shares the curve and surface with the source and duplicates the data points.
zq_ob* xcs_copy(zq_ob* obj)
{
    zq_xcs_header* src = as_xcs(obj);
    zq_xcs_header* h = (zq_xcs_header*)zq_create(ZQ_XCS_HEADER_ID);
    if (!h)
        return NULL;
    h->eps = src->eps;
    h->crv = src->crv;
    h->srf = src->srf;
    // Without memory for all the points the partly filled header is deleted rather than handed out
    // with a short ring.
    if (!copy_data(src->csxd0, &h->csxd0))
        zq_delete_var(&h);
    return (zq_ob*)h;
}

const char* knot_mark(int at_knot)
{
    return at_knot ? "(knot)" : "";
}

// Wording for a from or to code. The to form ends the printed line, so it carries the newline.
const char* where(int code, bool to)
{
    switch (code) {
    case 0:
        return to ? "within surface.\n" : "within surface";
    case 1:
        return to ? "above surface.\n" : "above surface";
    case -1:
        return to ? "below surface.\n" : "below surface";
    // Code -2 means an end of the curve, and which end depends on the direction: the curve comes
    // from its left end and goes to its right one.
    case -2:
        return to ? "right end of curve.\n" : "left end of curve";
    }
    return "";
}

int xcs_print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_xcs_header* h = as_xcs(obj);
    zq_prf("eps = %g  crv = %p  srf = %p  %d intersection points.\n", h->eps, (void*)h->crv, (void*)h->srf,
           count_data(h->csxd0));
    if (level <= 1)
        return 0;
    for (zq_xcs_data* d = h->csxd0; d; d = step(d, h->csxd0)) {
        zq_prf("\nC = crv(%g%s) = (%g  %g  %g)\n", d->t, knot_mark(d->at_t_knot), d->C[0], d->C[1], d->C[2]);
        zq_prf("S = srf(%g%s  %g%s) = (%g  %g  %g)\n", d->uv[0], knot_mark(d->at_u_knot), d->uv[1],
               knot_mark(d->at_v_knot), d->S[0], d->S[1], d->S[2]);
        zq_prf("|C - S| = %g\n", d->dist);
        if (d->parallel) {
            zq_prf("The curve's tangent is perpidicular to ");
            zq_prf("the surface's normal.\n");
        }
        zq_prf("Curve is from %s, to %s", where(d->from, false), where(d->to, true));
    }
    // The curve and surface start at level 3, with the level lowered by 2, so level 3 prints them
    // at level 1.
    if (level > 2) {
        zq_print(h->crv, level - 2);
        zq_print(h->srf, level - 2);
    }
    return 0;
}

int xcs_count(zq_ob* obj)
{
    return count_data(as_xcs(obj)->csxd0);
}

int xcs_memsize(zq_ob* obj)
{
    return (int)sizeof(zq_xcs_header) + xcs_count(obj) * (int)sizeof(zq_xcs_data);
}

int xcs_display(zq_ob* obj)
{
    zq_xcs_header* h = as_xcs(obj);
    zq_point* pt = zq_bld_pt(3, NULL);
    if (!pt)
        return 0;
    // Besides the points, this draws the stretches of curve that lie within the surface between
    // neighbouring data points.
    for (zq_xcs_data* d = h->csxd0; d; d = step(d, h->csxd0)) {
        draw(pt, d->C);
        if (d->dist > 0.0)
            draw(pt, d->S);
        // NULL at the last point, so no stretch is drawn from the ring's end back to its head. The
        // test below also wants both neighbours to agree on "within" and t to increase, which
        // gives the trim a proper interval.
        zq_xcs_data* next = step(d, h->csxd0);
        // The curve runs inside the surface up to the next data point.
        if (h->crv && d->to == 0 && next && next->from == 0 && next->t > d->t) {
            // The piece is a temporary made for this drawing and is deleted right after it.
            zq_ob* piece = zq_trim1(h->crv, d->t, next->t);
            zq_display(piece);
            zq_delete(&piece);
        }
    }
    zq_delete_var(&pt);
    return 0;
}

zq_class_record xcs_class = [] {
    zq_class_record r{};
    r.parent = ZQ_OB_ID;
    r.name = "ZQ_XCS_HEADER";
    r.size = sizeof(zq_xcs_header);
    r.messages = &xcs_messages;
    r.check = xcs_check;
    r.check_debug = xcs_check_debug;
    r.compare = xcs_compare;
    r.copy = xcs_copy;
    r.create = xcs_create;
    r.del = xcs_del;
    r.print = xcs_print;
    r.read = not_stored_read;
    r.write = not_stored_write;
    r.next = none;
    r.prev = none;
    r.owner = none;
    r.index = none_index;
    r.count = xcs_count;
    r.memsize = xcs_memsize;
    r.display = xcs_display;
    return r;
}();

}  // namespace

// The point belongs to the header and is released with it, so callers fill it in but must not free
// it. A NULL header gives NULL.
zq_xcc_data* zq_xcc_add_data(zq_xcc_header* header)
{
    return header ? add_data(&header->ccxd0) : NULL;
}

zq_xcs_data* zq_xcs_add_data(zq_xcs_header* header)
{
    return header ? add_data(&header->csxd0) : NULL;
}

zq_registry zq__register_XCC_HEADER_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_XCC_HEADER_ID, ZQ_OB_ID, &xcc_class);
}

zq_registry zq__register_XCS_HEADER_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_XCS_HEADER_ID, ZQ_OB_ID, &xcs_class);
}
