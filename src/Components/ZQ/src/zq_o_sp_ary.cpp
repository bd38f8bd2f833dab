/*
 * Builds, checks, copies, stores and moves a rectangular grid of points whose nodes are linked to
 * their neighbours both ways, and hands these operations to the library as one class record.
 * add_row is the shared way to grow a grid, for zeroed arrays as well as for points arriving from
 * a stream. for_each_node is the shared walk, and for_each_point builds on it by lending each
 * node's coordinates to the point class. The box is a cache: box fills it on demand, and methods
 * that move points have to drop it or move it along. The walks rely on nu and nv agreeing with the
 * links.
 */
#include "Components/ZQ/src/zq_o_sp_ary.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_box_cache.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_vec.h"

#include <climits>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace {

// A node linked behind left and above down (either may be NULL).
zq_spt* bld_spt(zq_spt* left, zq_spt* down)
{
    zq_spt* node = (zq_spt*)zq_al_mem(sizeof(zq_spt));
    if (!node)
        return NULL;
    *node = zq_spt{NULL, left, NULL, down, NULL};
    // The neighbours' forward links are set at once, so a half-built grid can be reached whole
    // from its first node when a later step fails.
    if (left)
        left->unext = node;
    if (down)
        down->vnext = node;
    return node;
}

// Appends a row of nu nodes above the row starting at below (NULL for the
// first row); each node gets its coordinates from fill, which answers false
// to stop. The new row's first node, or NULL when a node or fill failed
// (what was made stays linked to *first).
template <class Fill>
zq_spt* add_row(zq_spt** first, zq_spt* below, int nu, Fill fill)
{
    zq_spt *start = NULL, *left = NULL, *down = below;
    for (int i = 0; i < nu; ++i) {
        zq_spt* node = bld_spt(left, down);
        if (!node)
            return NULL;
        // Set before fill runs, so the caller can still free this node when the very first fill
        // fails.
        if (!*first)
            *first = node;
        if (!start)
            start = node;
        if (!fill(node))
            return NULL;
        left = node;
        // Moves along the row below in step with the new node, so that column i is linked to
        // column i; in the first row it stays NULL.
        down = down ? down->unext : NULL;
    }
    return start;
}

zq_spt* last_of_row(zq_spt* node)
{
    while (node && node->unext)
        node = node->unext;
    return node;
}

}  // namespace

// Grows the grid from the bottom up, each add_row call taking the row made before it as the one
// below. With nu 3 and nv 2, two calls make six nodes.
zq_spt* zq_bld_spt_n(int nu, int nv, int dim)
{
    if (nu < 1 || nv < 1)
        return NULL;
    zq_spt *first = NULL, *row = NULL;
    auto zeroed = [dim](zq_spt* node) {
        // A dimension below 1 is no failure: the nodes are made and linked, but P stays NULL.
        if (dim < 1)
            return true;
        node->P = zq_al_dbl(dim);
        if (node->P)
            zq_V_zero(node->P, dim);
        return node->P != NULL;
    };
    for (int j = 0; j < nv; ++j) {
        if (!(row = add_row(&first, row, nu, zeroed))) {
            // row is NULL by now, while first still leads to the nodes made so far, including the
            // one whose fill failed.
            zq_db_spt_blk(&first, dim);
            return NULL;
        }
    }
    return first;
}

// With nu or nv below 1 the array is still returned, only without a grid. When the grid can't be
// made, the new array is deleted too.
zq_sp_ary* zq_bld_sp_ary(int nu, int nv, int dim)
{
    zq_sp_ary* ary = (zq_sp_ary*)zq_create(ZQ_SP_ARRAY_ID);
    if (!ary)
        return NULL;
    ary->dim = dim;
    ary->nu = nu;
    ary->nv = nv;
    if (nu >= 1 && nv >= 1) {
        if (!(ary->sp1 = zq_bld_spt_n(nu, nv, dim))) {
            zq_delete_var(&ary);
            return NULL;
        }
        zq_spt* top = ary->sp1;
        // sp1 lies in the bottom row, so nv - 1 steps up reach the top row, whose last node is
        // spn; for nv 4 that is three steps.
        for (int j = 1; j < nv; ++j)
            top = top->vnext;
        ary->spn = last_of_row(top);
    }
    return ary;
}

void zq_db_spt_blk(zq_spt** var, int dim)
{
    if (!var || !*var)
        return;
    // Gathered first so that a grid with ragged or broken links is freed
    // whole and no node twice.
    std::unordered_set<zq_spt*> seen{*var};
    std::vector<zq_spt*> todo{*var};
    for (size_t k = 0; k < todo.size(); ++k) {
        zq_spt* n = todo[k];
        for (zq_spt* next : {n->unext, n->uprev, n->vnext, n->vprev})
            if (next && seen.insert(next).second)
                todo.push_back(next);
    }
    // Freeing waits until the search is over, because the search reads the links of nodes it has
    // already found. dim has to be the one the coordinates were allocated with.
    for (zq_spt* n : todo) {
        zq_dal_dbl(&n->P, dim);
        zq_dal(&n, sizeof(zq_spt));
    }
    *var = NULL;
}

namespace {

// The index is the code: entry n is the text for report(n) in run_checks and check_node, so
// entries can't be reordered and entry 0 has to keep the count.
const char* const check_messages[] = {
    "0: 23 (number of valid ZQ_SP_ARRAY zq_check() messages)",
    "1: The ZQ_SP_ARRAY object class record is corrupt.",
    "2: ->dim < 0",
    "3: ->nu < 0",
    "4: ->nv < 0",
    "5: ->nu > 0 but ->nv == 0",
    "6: ->nv > 0 but ->nu == 0",
    "7: ->nu = ->nv = 0 but ->sp1 or ->spn != NULL",
    "8: ->uprev != NULL on left side",
    "9: ->vprev != NULL on bottom",
    "10: ->vprev == NULL when it shouldn't",
    "11: ->vprev->vnext = itself",
    "12: ->vnext != NULL on top",
    "13: ->vnext == NULL when it shouldn't",
    "14: ->vnext->vprev != itselt",
    "15: ->uprev != NULL on left side",
    "16: ->uprev == NULL when it shouldn't",
    "17: ->uprev->unext != itself",
    "18: ->unext != NULL on right side",
    "19: ->unext == NULL when it shouldn't",
    "20: ->unext->uprev != itself",
    "21: ->nu > actual number of columns",
    "22: ->nv > actual number of rows",
    "23: ->box is bad",
};
const char* const compare_messages[] = {
    "0: 5 (number of valid ZQ_SP_ARRAY zq_compare() messages)",
    "1: different dimensions",
    "2: different ->nu values",
    "3: different ->nv values",
    "4: different points",
    "5: different ->box values",
};
const zq_messages messages = {check_messages, compare_messages};

zq_sp_ary* as_ary(zq_ob* obj)
{
    return (zq_sp_ary*)obj;
}

// Calls f(node) for the nu x nv nodes row by row from the bottom; false
// when the grid has fewer nodes than that.
template <class F>
bool for_each_node(const zq_sp_ary* ary, F f)
{
    // A missing node is noticed only when the walk reaches it, so f has already run for the nodes
    // before it. Callers that must not act on a short grid have to look at the result afterwards.
    // Nodes beyond nu or nv are not visited.
    zq_spt* row = ary->sp1;
    for (int j = 0; j < ary->nv; ++j, row = row->vnext) {
        if (!row)
            return false;
        zq_spt* node = row;
        for (int i = 0; i < ary->nu; ++i, node = node->unext) {
            if (!node)
                return false;
            f(node);
        }
    }
    return true;
}

// One node's links against its place in the grid.
template <class Report>
bool check_node(const zq_spt* node, int i, int j, int nu, int nv, Report report)
{
    // Each side has two cases: on the border the link must be NULL, elsewhere it must exist and
    // lead back here. In a 3 x 2 grid the node i = 2, j = 0 is bottom and right, so vprev and
    // unext must be NULL, while vnext and uprev must be answered by their neighbours.
    if (j == 0) {
        if (node->vprev && !report(9))
            return false;
    } else if (!node->vprev) {
        if (!report(10))
            return false;
    } else if (node->vprev->vnext != node && !report(11)) {
        return false;
    }
    if (j == nv - 1) {
        if (node->vnext && !report(12))
            return false;
    } else if (!node->vnext) {
        if (!report(13))
            return false;
    } else if (node->vnext->vprev != node && !report(14)) {
        return false;
    }
    if (i == 0) {
        if (node->uprev && !report(15))
            return false;
    } else if (!node->uprev) {
        if (!report(16))
            return false;
    } else if (node->uprev->unext != node && !report(17)) {
        return false;
    }
    if (i == nu - 1) {
        if (node->unext && !report(18))
            return false;
    } else if (!node->unext) {
        if (!report(19))
            return false;
    } else if (node->unext->uprev != node && !report(20)) {
        return false;
    }
    return true;
}

// report(n) records a failed test and answers whether to go on, so the same tests serve a run that
// stops at the first failure and one that lists them. Later tests must therefore cope with faults
// that were already reported.
template <class Report>
void run_checks(zq_ob* obj, Report report)
{
    zq_sp_ary* ary = as_ary(obj);
    if (zq_check_class_rec(ZQ_SP_ARRAY_ID, ZQ_GOB_ID, "ZQ_SP_ARRAY", sizeof(zq_sp_ary)) && !report(1))
        return;
    int nu = ary->nu, nv = ary->nv;
    if ((ary->dim < 0 && !report(2)) || (nu < 0 && !report(3)) || (nv < 0 && !report(4)))
        return;
    if ((nu > 0 && nv == 0 && !report(5)) || (nu == 0 && nv > 0 && !report(6)))
        return;
    // An empty array ends here, since the walk below needs a grid.
    if (nu == 0 && nv == 0) {
        if (ary->sp1 || ary->spn)
            report(7);
        return;
    }
    zq_spt* row = ary->sp1;
    for (int j = 0; j < nv; ++j, row = row->vnext) {
        if (!row) {
            report(22);
            break;
        }
        // The row's first node is tested again in check_node, so when report goes on, one bad link
        // shows up as both 8 and 15.
        if (row->uprev && !report(8))
            return;
        zq_spt* node = row;
        for (int i = 0; i < nu; ++i, node = node->unext) {
            if (!node) {
                if (!report(21))
                    return;
                break;
            }
            if (!check_node(node, i, j, nu, nv, report))
                return;
        }
    }
    // dim can still be negative here when report let code 2 pass, and a box can't be tested
    // against such a dimension.
    if (ary->dim >= 0 && zq_box_check(ary->box, ary->dim) != 0)
        report(23);
}

int check(zq_ob* obj)
{
    return zq_first_failed_check([&](auto report) { run_checks(obj, report); });
}

int check_debug(zq_ob* obj, int indent)
{
    return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(obj, report); });
}

// Sizes are compared first, so the walk can use p's counts for both grids. The result is the code
// of the first difference, 0 for none.
int compare(zq_ob* a, zq_ob* b)
{
    zq_sp_ary *p = as_ary(a), *q = as_ary(b);
    if (p->dim != q->dim)
        return 1;
    if (p->nu != q->nu)
        return 2;
    if (p->nv != q->nv)
        return 3;
    zq_spt *x = p->sp1, *y = q->sp1;
    for (int j = 0; j < p->nv && (x || y); ++j, x = x->vnext, y = y->vnext) {
        if (!x || !y)
            return 4;
        zq_spt *s = x, *t = y;
        for (int i = 0; i < p->nu && (s || t); ++i, s = s->unext, t = t->unext) {
            // True when just one of the two nodes has coordinates; two nodes without coordinates
            // count as equal.
            if (!s || !t || !s->P != !t->P)
                return 4;
            if (s->P && !zq_q_V_equal(s->P, t->P, p->dim))
                return 4;
        }
    }
    return 0;
}

// Builds a zero array of the same size and then overwrites its points. The source's box is not
// carried over; box can compute it again for the copy.
zq_ob* copy(zq_ob* obj)
{
    zq_sp_ary* src = as_ary(obj);
    zq_sp_ary* ary = zq_bld_sp_ary(src->nu, src->nv, src->dim);
    if (!ary || src->dim < 1 || !ary->sp1)
        return (zq_ob*)ary;
    std::vector<zq_spt*> from;
    // Gathering the source nodes first shows whether the grid is complete before a point is
    // copied.
    if (!for_each_node(src, [&](zq_spt* n) { from.push_back(n); })) {
        zq_delete_var(&ary);
        return NULL;
    }
    size_t k = 0;
    bool whole = true;
    // Both walks go row by row from the bottom with the same nu and nv, so the k-th node here is
    // the partner of from[k].
    for_each_node(ary, [&](zq_spt* n) {
        if (from[k]->P)
            zq_V_copy(from[k]->P, n->P, src->dim);
        else
            whole = false;
        ++k;
    });
    // A source node without coordinates makes the whole copy fail rather than leave a zero point
    // in its place.
    if (!whole)
        zq_delete_var(&ary);
    return (zq_ob*)ary;
}

zq_ob* create()
{
    zq_sp_ary* ary = (zq_sp_ary*)zq_al_mem(sizeof(zq_sp_ary));
    if (!ary)
        return NULL;
    *ary = zq_sp_ary{};
    ary->id = ZQ_SP_ARRAY_ID;
    return (zq_ob*)ary;
}

int del(zq_ob** var)
{
    // The grid and the box are freed with ary->dim, so they have to go before the record that
    // holds it.
    zq_sp_ary* ary = as_ary(*var);
    zq_db_spt_blk(&ary->sp1, ary->dim);
    zq_db_mmbox(&ary->box, ary->dim);
    zq_dal(var, sizeof(zq_sp_ary));
    return 0;
}

// Lines longer than the print hook's usual buffer: a row of values.
void print_line(const char* line)
{
    if (zq_prstr)
        zq_prstr(line);
}

// Level 0 prints nothing, level 1 the sizes and the box, higher levels the points too. These come
// top row first, one line per coordinate: a 3 x 2 array of dimension 2 gives two blocks of two
// lines with three numbers each.
int print(zq_ob* obj, int level)
{
    if (level == 0)
        return 0;
    zq_sp_ary* ary = as_ary(obj);
    zq_prf("spary pointer: %p\n", (void*)ary);
    zq_prf("->dim          %d\n", ary->dim);
    zq_prf("->nu           %d\n", ary->nu);
    zq_prf("->nv           %d\n", ary->nv);
    if (ary->box)
        zq_box_print(ary->box, ary->dim);
    if (level == 1)
        return 0;
    std::vector<zq_spt*> rows;
    zq_spt* row = ary->sp1;
    for (int j = 0; j < ary->nv && row; ++j, row = row->vnext)
        rows.push_back(row);
    if (!ary->sp1 || (int)rows.size() < ary->nv)
        return -1;
    // Testing before decrementing lets the unsigned j count down to 0 and stop without wrapping.
    for (size_t j = rows.size(); j-- > 0;) {
        for (int k = 0; k < ary->dim; ++k) {
            char line[1024];
            size_t used = 0;
            zq_spt* node = rows[j];
            // snprintf returns the length it wanted to write, so used can pass the end of line;
            // the test on used keeps the unsigned remainder from wrapping.
            for (int i = 0; i < ary->nu && node && used < sizeof line; ++i, node = node->unext)
                used += snprintf(line + used, sizeof line - used, "%10g ", node->P ? node->P[k] : 0.0);
            if (used < sizeof line - 1)
                snprintf(line + used, sizeof line - used, "\n");
            print_line(line);
        }
        if (j > 0)
            print_line("\n");
    }
    print_line("     (->sp1)\n");
    return 0;
}

int read(FILE* file, zq_ob* obj)
{
    zq_sp_ary* ary = as_ary(obj);
    int head[3];
    if (zq_fread_ints(head, 3, file) != 3 || head[0] < 1 || head[1] < 1 || head[2] < 1)
        return -1;
    int dim = head[0], nu = head[1], nv = head[2];
    // The memory size of what the header promises must be countable.
    long long per_node = (long long)sizeof(zq_spt) + 8LL * dim;
    // Dividing the limit avoids overflow in the test. With 8-byte pointers and dim 3 a node takes
    // 40 + 24 = 64 bytes, so at most 33554431 nodes are accepted.
    if ((long long)nu * nv > INT_MAX / per_node)
        return -1;
    ary->dim = dim;
    // Nodes are made as their points arrive, so a short stream fails early
    // and the partial grid goes with the array.
    auto read_point = [&](zq_spt* node) { return (node->P = zq_fread_dbl_array(file, dim)) != NULL; };
    zq_spt* row = NULL;
    for (int j = 0; j < nv; ++j)
        if (!(row = add_row(&ary->sp1, row, nu, read_point)))
            return -1;
    // The counts are set only once the grid is complete, so a failed read never leaves counts that
    // promise more nodes than exist.
    ary->nu = nu;
    ary->nv = nv;
    ary->spn = last_of_row(row);
    return zq_box_read_dim(file, dim, &ary->box);
}

int write(zq_ob* obj, FILE* file)
{
    zq_sp_ary* ary = as_ary(obj);
    if (ary->dim < 1 || ary->nu < 1 || ary->nv < 1)
        return -1;
    int head[3] = {ary->dim, ary->nu, ary->nv};
    if (zq_fwrite_ints(head, 3, file) != 3)
        return -1;
    bool written = true;
    bool whole = for_each_node(ary, [&](zq_spt* n) {
        // for_each_node can't be stopped from inside, so after the first failure the remaining
        // calls do nothing.
        if (written && (!n->P || zq_fwrite_doubles(n->P, ary->dim, file) != ary->dim))
            written = false;
    });
    if (!whole || !written)
        return -1;
    return zq_box_write(ary->box, ary->dim, file) == 0 ? 0 : -1;
}

zq_ob* none(zq_ob*)
{
    return NULL;
}
zq_ob* none_index(zq_ob*, int)
{
    return NULL;
}
int count(zq_ob*)
{
    return 0;
}

int memsize(zq_ob* obj)
{
    zq_sp_ary* ary = as_ary(obj);
    int dim = ary->dim > 0 ? ary->dim : 0;
    long long nodes = ary->nu > 0 && ary->nv > 0 ? (long long)ary->nu * ary->nv : 0;
    // Summed in long long and cut to INT_MAX, since the sizes of a large grid can exceed an int.
    long long size = (long long)sizeof(zq_sp_ary) + nodes * ((long long)sizeof(zq_spt) + 8LL * dim) +
                     zq_box_size(ary->box, ary->dim);
    return size > INT_MAX ? INT_MAX : (int)size;
}

// A node's point seen as a ZQ_POINT, for the point class's methods.
zq_point borrowed(const zq_sp_ary* ary, zq_spt* node)
{
    // The point shares the node's P, so a method that changes it writes straight into the grid. It
    // is a temporary on the stack and must not be deleted as an object.
    return zq_point{ZQ_POINT_ID, ary->dim, NULL, node->P};
}

int display(zq_ob* obj)
{
    zq_sp_ary* ary = as_ary(obj);
    int result = 0;
    for_each_node(ary, [&](zq_spt* n) {
        zq_point pt = borrowed(ary, n);
        if (!n->P || zq_display((zq_ob*)&pt) != 0)
            result = -1;
    });
    return result;
}

zq_mmbox* box(zq_ob* obj)
{
    zq_sp_ary* ary = as_ary(obj);
    if (zq_q_box_valid(ary->box))
        return ary->box;
    if (ary->dim < 1 || !ary->sp1)
        return NULL;
    if (!ary->box && !(ary->box = zq_bld_mmbox(ary->dim)))
        return NULL;
    bool first = true;
    for_each_node(ary, [&](zq_spt* n) {
        if (!n->P)
            return;
        // The first point is joined with NULL instead of the old box, so an outdated extent
        // doesn't enter the new one. Points (1, 5) and (3, 2) give the minimum (1, 2) and the
        // maximum (3, 5).
        zq_box_V_join(first ? NULL : ary->box, n->P, ary->box, ary->dim);
        first = false;
    });
    return ary->box;
}

int boxdel(zq_ob* obj)
{
    zq_sp_ary* ary = as_ary(obj);
    return zq_box_cache_del(ary->box, ary->dim);
}

int boxget(zq_ob* obj, double* min, double* max)
{
    // Goes through box so that a missing or outdated box is computed before it is read.
    zq_mmbox* b = box(obj);
    return zq_box_cache_get(b, as_ary(obj)->dim, min, max);
}

int boxset(zq_ob* obj, double* min, double* max)
{
    zq_sp_ary* ary = as_ary(obj);
    return zq_box_cache_set(&ary->box, ary->dim, min, max);
}

int dim(zq_ob* obj)
{
    return as_ary(obj)->dim;
}

// Hands every point to the point class's method of the same name; -1 when
// any call fails (the others still run).
template <class Op>
int for_each_point(zq_ob* obj, Op op)
{
    zq_sp_ary* ary = as_ary(obj);
    zq_class_record* point = zq_get_class_record(ZQ_POINT_ID);
    if (!point || ary->dim < 1)
        return -1;
    int result = 0;
    bool whole = for_each_node(ary, [&](zq_spt* n) {
        zq_point pt = borrowed(ary, n);
        if (!n->P || op(point, (zq_ob*)&pt) != 0)
            result = -1;
    });
    return whole ? result : -1;
}

int mirror(zq_ob* obj, double* P, double* N)
{
    int r = for_each_point(obj, [&](zq_class_record* c, zq_ob* pt) { return c->mirror(pt, P, N); });
    // Dropped even when r is -1, because some points may have moved before or after the one that
    // failed.
    zq_boxdel(obj);
    return r;
}

int transform(zq_ob* obj, double** M)
{
    int r = for_each_point(obj, [&](zq_class_record* c, zq_ob* pt) { return c->transform(pt, M); });
    zq_boxdel(obj);
    return r;
}

int scale(zq_ob* obj, double* P, double s)
{
    int r = for_each_point(obj, [&](zq_class_record* c, zq_ob* pt) { return c->scale(pt, P, s); });
    zq_sp_ary* ary = as_ary(obj);
    // The box is scaled along with the points instead of being dropped, which saves walking the
    // grid for it again.
    if (ary->box && zq_tr_box_scl(ary->box, P, s, ary->dim) != 0)
        r = -1;
    return r;
}

int translate(zq_ob* obj, double* V)
{
    int r = for_each_point(obj, [&](zq_class_record* c, zq_ob* pt) { return c->translate(pt, V); });
    zq_sp_ary* ary = as_ary(obj);
    if (ary->box && zq_tr_box_trn(ary->box, V, ary->dim) != 0)
        r = -1;
    return r;
}

// Starts from a zeroed record, so methods not named here stay NULL. Parent, name and size have to
// match what run_checks passes to zq_check_class_rec.
zq_class_record sp_array_class = [] {
    zq_class_record r{};
    r.parent = ZQ_GOB_ID;
    r.name = "ZQ_SP_ARRAY";
    r.size = sizeof(zq_sp_ary);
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
    r.next = none;
    r.prev = none;
    r.owner = none;
    r.index = none_index;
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

zq_registry zq__register_SP_ARRAY_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_SP_ARRAY_ID, ZQ_GOB_ID, &sp_array_class);
}
