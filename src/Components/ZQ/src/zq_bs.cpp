/*
 * Builds, frees, searches and fills splines kept as a doubly linked list of knot nodes under a
 * record that itself sits in a ring of splines. Equal knots point to one shared double, so runs
 * are recognised by comparing pointers, and code that gives equal knots separate storage would
 * break the span count, the clamping test and the freeing. The node field is a moving cursor:
 * zq_find_cnode starts from it and leaves it on the span found, and the zq_set_cnode routines use
 * it as the filling position. A spline built without knots is filled by one zq_set_cnode_1 call
 * and then one zq_set_cnode_2 call per further control point.
 */
#include "Components/ZQ/src/zq_bs.h"

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_object.h"

#include <climits>

namespace {

void link_ring(zq_spline* bs, zq_spline* next, zq_spline* prev)
{
    // A single given neighbour fixes the place: with prev = A in the ring A, B the new spline
    // lands between A and B.
    if (!next && prev)
        next = prev->next;
    if (!prev && next)
        prev = next->prev;
    if (!next || !prev) {
        bs->next = bs->prev = bs;
        return;
    }
    bs->next = next;
    bs->prev = prev;
    prev->next = bs;
    next->prev = bs;
}

double* new_knot(double value)
{
    // Each call makes separate storage and so starts a new run of equal knots; a run is extended
    // by copying the pointer instead.
    double* t = zq_al_dbl(1);
    if (t)
        *t = value;
    return t;
}

// Gives node0 .. noden the values 0 .. n and the outer nodes clamped or,
// for periodic form, continued values. false on no memory.
bool set_uniform_knots(zq_spline* bs)
{
    zq_cnd* node = bs->node0;
    for (int i = 0; i <= bs->n; ++i, node = node->next)
        if (!(node->t = new_knot(i)))
            return false;
    node = bs->node0->prev;
    // For m = 3, n = 2 the clamped list reads 0 0 0 1 2 2 2, each end run sharing one double; form
    // 2 gives -2 -1 0 1 2 3 4, all separate.
    for (int i = 1; node; ++i, node = node->prev)
        if (!(node->t = bs->form == 2 ? new_knot(-i) : bs->node0->t))
            return false;
    node = bs->noden->next;
    for (int i = 1; node; ++i, node = node->next)
        if (!(node->t = bs->form == 2 ? new_knot(bs->n + i) : bs->noden->t))
            return false;
    return true;
}

}  // namespace

zq_spline* zq_bld_bs_won(int dim, zq_spline* next, zq_spline* prev, int ctype, int m, int n, int rat, int form)
{
    zq_spline* bs = (zq_spline*)zq_create(ZQ_SPLINE_ID);
    if (!bs)
        return NULL;
    // The spline joins the ring before its nodes exist, so a later failure must go through
    // zq_db_bs to take it out again.
    link_ring(bs, next, prev);
    bs->ctype = ctype;
    bs->dim = dim;
    bs->m = m;
    bs->n = n;
    bs->rat = rat;
    bs->form = form;
    return bs;
}

zq_spline* zq_bld_bs_kn(int dim, zq_spline* next, zq_spline* prev, int ctype, int m, int n, int rat, int form,
                        int with_knots)
{
    // The node count n + 2m - 1 and the control-point size must fit an int.
    if (dim < 1 || m < 1 || n < 1 || dim >= INT_MAX / 16 || m >= INT_MAX / 4 || n >= INT_MAX / 2)
        return NULL;
    zq_spline* bs = zq_bld_bs_won(dim, next, prev, ctype, m, n, rat, form);
    if (!bs)
        return NULL;
    int ncoord = zq_bs_ncoord(bs);
    bool ok = true;
    zq_cnd* last = NULL;
    // The control-point nodes are node0 .. noden and m - 1 beyond, which makes n + m: for m = 3, n
    // = 2 that is 5, and the loop further down puts 2 knot-only nodes in front.
    for (int i = 0; ok && i < n + m; ++i) {
        double* Pw = zq_al_dbl(ncoord);
        zq_cnd* node = Pw ? zq_bld_cnd(NULL, last, Pw, NULL) : NULL;
        if (!node) {
            // This array belongs to no node yet, so it is freed here; nodes already linked go with
            // the spline below.
            zq_dal_dbl(&Pw, ncoord);
            ok = false;
            break;
        }
        for (int k = 0; k < ncoord; ++k)
            Pw[k] = 0.0;
        if (i == 0)
            bs->node0 = node;
        if (i == n)
            bs->noden = node;
        last = node;
    }
    zq_cnd* first = bs->node0;
    for (int i = 1; ok && i < m; ++i) {
        // Passing the current first node as next prepends. The NULL control point is what marks a
        // knot-only node.
        first = zq_bld_cnd(first, NULL, NULL, NULL);
        if (!first)
            ok = false;
    }
    bs->node = bs->node0;
    if (ok && with_knots)
        ok = set_uniform_knots(bs);
    if (!ok) {
        zq_db_bs(&bs);
        return NULL;
    }
    return bs;
}

zq_spline* zq_bld_bs(int dim, zq_spline* next, zq_spline* prev, int ctype, int m, int n, int rat, int form)
{
    return zq_bld_bs_kn(dim, next, prev, ctype, m, n, rat, form, 0);
}

int zq_db_bs(zq_spline** spline)
{
    zq_delete_var(spline);
    return 0;
}

zq_cnd* zq_bld_cnd(zq_cnd* next, zq_cnd* prev, double* Pw, double* t)
{
    zq_cnd* node = (zq_cnd*)zq_al_mem(sizeof(zq_cnd));
    if (!node)
        return NULL;
    // The node keeps the pointers Pw and t themselves, so ownership passes to it, apart from a
    // knot shared with a neighbour.
    node->next = next;
    node->prev = prev;
    node->Pw = Pw;
    node->t = t;
    if (next)
        next->prev = node;
    if (prev)
        prev->next = node;
    return node;
}

void zq_db_cnd(zq_cnd** var, int ncoord)
{
    if (!var || !*var)
        return;
    zq_cnd* node = *var;
    zq_cnd *next = node->next, *prev = node->prev;
    // Runs of a shared knot are contiguous, so the two neighbours tell whether anyone else still
    // uses the value; the last node of a run to go frees it. Two NULL knots also compare equal,
    // which merely skips the free.
    bool shared = (next && next->t == node->t) || (prev && prev->t == node->t);
    if (next)
        next->prev = prev;
    if (prev)
        prev->next = next;
    zq_dal_dbl(&node->Pw, ncoord);
    if (!shared)
        zq_dal_dbl(&node->t, 1);
    zq_dal(var, sizeof(zq_cnd));
}

void zq_db_cnd_l(zq_cnd** var, int ncoord)
{
    if (!var || !*var)
        return;
    zq_cnd* node = *var;
    // A list that closes into a ring ends when node is its own neighbour.
    while (node->next && node->next != node) {
        // Unlinking moves node->next on to the following node, which is what advances the loop.
        // The local copy is needed because zq_db_cnd clears the pointer it is given.
        zq_cnd* next = node->next;
        zq_db_cnd(&next, ncoord);
    }
    while (node->prev && node->prev != node) {
        zq_cnd* prev = node->prev;
        zq_db_cnd(&prev, ncoord);
    }
    // In a ring the last node is its own neighbour; left linked, it would appear to share its knot
    // with itself and the value would not be freed.
    node->next = node->prev = NULL;
    zq_db_cnd(var, ncoord);
}

int zq_set_bs_dup_kn(const zq_spline* src, zq_spline* dst)
{
    if (!src || !dst)
        return -1;
    zq_cnd *s = zq_cnd_bs_left(src), *d = zq_cnd_bs_left(dst);
    double* value = NULL;
    for (; s && d; s = s->next, d = d->next) {
        if (!s->t)
            return -1;
        // A new double is made only where src starts a new run, so for knots a a b the first two
        // nodes of dst share one copy. On failure dst keeps the knots assigned so far.
        if (!value || s->prev == NULL || s->t != s->prev->t) {
            if (!(value = new_knot(*s->t)))
                return -1;
        }
        d->t = value;
    }
    // Both lists must run out together; a leftover node on either side means the shapes differ.
    return s || d ? -1 : 0;
}

int zq_find_cnode(double t, zq_spline* bs)
{
    if (!bs || !bs->node0 || !bs->noden || !bs->node0->t || !bs->noden->t)
        return 0;
    zq_cnd* s = bs->node ? bs->node : bs->node0;
    // No domain span begins at noden, so the cursor steps back to the last one.
    if (s == bs->noden)
        s = bs->node = bs->noden->prev;
    // An empty span or a list end is a poor starting point, so the search restarts at node0.
    if (!s || !s->next || !s->prev || s->next->t == s->t)
        s = bs->node0;
    if (!s->next || !s->t || !s->next->t)
        return 0;

    // A periodic spline accepts any t by shifting it whole periods into the domain: on [0, 4], 9.5
    // becomes 1.5. Both end values stay as they are.
    if (bs->form == 2) {
        double t0 = *bs->node0->t, tn = *bs->noden->t, period = tn - t0;
        if (period > 0.0) {
            while (t < t0)
                t += period;
            while (t > tn)
                t -= period;
        }
    }

    if (t <= *s->next->t) {
        // Walking back stops at the first knot not above t. With knots 0 1 2 3 and the cursor at
        // 2, t = 1 ends on the span [1, 2].
        while (t < *s->t) {
            if (s == bs->node0 || !s->prev || !s->prev->t) {
                bs->node = bs->node0;
                return 0;
            }
            s = s->prev;
        }
        bs->node = s;
        return 1;
    }
    zq_cnd* c = s->next;
    // Going forward, c is the first knot not below t and the span in front of it is taken. With
    // knots 0 1 2 3 and the cursor at 0, t = 2 also ends on [1, 2].
    while (*c->t < t) {
        if (c == bs->noden || !c->next || !c->next->t) {
            // Past the end the cursor rests on the last span, so it stays usable although the
            // answer is 0.
            bs->node = bs->noden->prev;
            return 0;
        }
        c = c->next;
    }
    bs->node = c->prev;
    return 1;
}

int zq_n_sp_in_bs(const zq_spline* bs)
{
    if (!bs)
        return 0;
    if (bs->n < 2)
        return bs->n;
    if (bs->node0 == bs->noden)
        return 0;
    int count = 0;
    // Neighbours sharing a knot bound an empty span: knots 0 1 1 2 have n = 3 but count 2.
    for (zq_cnd* node = bs->node0; node && node != bs->noden; node = node->next)
        if (node->next && node->next->t != node->t)
            ++count;
    return count;
}

double* zq_Pw_bsk(const zq_spline* bs)
{
    if (!bs || !bs->noden)
        return NULL;
    zq_cnd* node = bs->noden;
    // Control points run m - 1 nodes beyond noden, so the last one hangs there.
    for (int i = 1; i < bs->m && node; ++i)
        node = node->next;
    return node ? node->Pw : NULL;
}

zq_cnd* zq_cnd_bs_left(const zq_spline* bs)
{
    if (!bs || !bs->node0)
        return NULL;
    zq_cnd* node = bs->node0;
    // The second test ends the walk in a closed ring, one node short of coming round to node0.
    while (node->prev && node->prev != bs->node0)
        node = node->prev;
    return node;
}

zq_cnd* zq_cnd_bs_right(const zq_spline* bs)
{
    if (!bs || !bs->noden)
        return NULL;
    zq_cnd* node = bs->noden;
    while (node->next && node->next != bs->noden)
        node = node->next;
    return node;
}

zq_cnd* zq_f_bs_cnd_k(const zq_spline* bs)
{
    return zq_cnd_bs_right(bs);
}

int zq_q_bs_msek(const zq_spline* bs, int side)
{
    if (!bs)
        return 0;
    if (bs->m == 1)
        return 1;
    zq_cnd* end = side == 0 ? bs->node0 : bs->noden;
    if (!end)
        return 0;
    zq_cnd* node = end;
    // Clamped means that the end knot is shared by m nodes in a row, counted outward from the
    // domain end. A line needs no outer nodes, so degree 1 was answered above.
    for (int i = 1; i < bs->m; ++i) {
        node = side == 0 ? node->prev : node->next;
        if (!node || node->t != end->t)
            return 0;
    }
    return 1;
}

namespace {

void put_point(const zq_spline* bs, zq_cnd* node, const double* P, double w)
{
    for (int i = 0; i < bs->dim; ++i)
        node->Pw[i] = P[i];
    // The weight is stored beside P as given; the coordinates are not multiplied by it.
    if (bs->rat != 0)
        node->Pw[bs->dim] = w;
}

}  // namespace

int zq_set_cnode_1(zq_spline* bs, double t, const double* P, double w)
{
    if (!bs || !bs->node0 || !bs->node0->Pw || !P)
        return -1;
    double* value = new_knot(t);
    if (!value)
        return -1;
    bs->node = bs->node0;
    zq_cnd* node = bs->node0;
    // node0 and the m - 1 nodes in front of it share one value, which gives the start knot
    // multiplicity m.
    for (int i = 0; i < bs->m && node; ++i, node = node->prev)
        node->t = value;
    put_point(bs, bs->node0, P, w);
    return 0;
}

int zq_set_cnode_2(zq_spline* bs, const double* t, const double* P, double w)
{
    if (!bs || !bs->node || !bs->node->next || !bs->node->next->Pw || !P)
        return -1;
    zq_cnd* node = bs->node->next;
    // For m = 2, n = 2, start at 0 with P0, then pass knot 1 with P1, knot 2 with P2 and NULL with
    // P3. The knots become 0 0 1 2 2, clamped at both ends.
    if (t) {
        if (!(node->t = new_knot(*t)))
            return -1;
    } else {
        node->t = bs->node->t;
    }
    // The cursor moves only after the knot is in place, so a failed allocation leaves it on the
    // previous node.
    bs->node = node;
    put_point(bs, node, P, w);
    return 0;
}
