#include "Components/ZQ/src/zq_bez_pool.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_sub_str.h"

#include <cstring>

namespace {

enum { MAX_DEGREE = 32, MAX_WIDTH = 4, MAX_PIECES = 10, MAX_BOXES = 660 };

// A pooled box is linked through the first word of its min array.
static_assert(sizeof(zq_mmbox*) <= sizeof(double));

struct spline_pool {
    bool started;
    zq_spline* list[MAX_DEGREE + 1][MAX_WIDTH + 1];
    int count[MAX_DEGREE + 1][MAX_WIDTH + 1];
} splines;

struct patch_pool {
    bool started;
    zq_surface* list[MAX_DEGREE + 1][MAX_DEGREE + 1][MAX_WIDTH + 1];
    int count[MAX_DEGREE + 1][MAX_DEGREE + 1][MAX_WIDTH + 1];
} patches;

struct box_pool {
    bool started;
    zq_mmbox* list[MAX_WIDTH + 1];
    int count[MAX_WIDTH + 1];
} boxes;

void lock()
{
    if (zq_lock)
        zq_lock();
}
void unlock()
{
    if (zq_unlock)
        zq_unlock();
}

int width(int dim, bool rational)
{
    return dim + (rational ? 1 : 0);
}

bool fits(int m, int k)
{
    return m >= 1 && m <= MAX_DEGREE && k >= 1 && k <= MAX_WIDTH;
}

zq_mmbox* next_box(zq_mmbox* box)
{
    zq_mmbox* next;
    memcpy(&next, box->min, sizeof next);
    return next;
}

zq_mmbox* take_box(int dim)
{
    zq_mmbox* box = NULL;
    if (zq_lock) {
        lock();
        if (dim >= 1 && dim <= MAX_WIDTH && boxes.started && boxes.list[dim]) {
            box = boxes.list[dim];
            boxes.list[dim] = next_box(box);
            --boxes.count[dim];
        }
        unlock();
    }
    if (!box)
        box = zq_bld_mmbox(dim);
    if (box) {
        box->min[0] = 1.0;
        box->max[0] = -1.0;
    }
    return box;
}

// A piece leaves its ring without touching the other members.
void detach_ring(zq_spline* bs)
{
    bs->next = bs->prev = bs;
}

void set_unit_domain(zq_spline* bs)
{
    *bs->node0->t = 0.0;
    *bs->noden->t = 1.0;
    bs->node = bs->node0;
}

void set_unit_domain(zq_surface* srf)
{
    *srf->node0->u = 0.0;
    *srf->node0->v = 0.0;
    *srf->noden->u = 1.0;
    *srf->noden->v = 1.0;
    srf->node = srf->node0;
}

}  // namespace

zq_spline* zq_Bez_get(int m, int rat, int ctype, int dim)
{
    int k = width(dim, rat != 0);
    zq_spline* bs = NULL;
    if (zq_lock) {
        lock();
        if (fits(m, k) && splines.started && splines.list[m][k]) {
            bs = splines.list[m][k];
            splines.list[m][k] = bs->next;
            --splines.count[m][k];
        }
        unlock();
    }
    if (bs) {
        detach_ring(bs);
        bs->rat = rat;
        bs->dim = dim;
        bs->box = take_box(dim);
        bs->ctype = ctype;
        bs->sub = NULL;
    } else {
        bs = zq_bld_bs_kn(dim, NULL, NULL, ctype, m, 1, rat, 0, 1);
        if (!bs)
            return NULL;
    }
    set_unit_domain(bs);
    return bs;
}

void zq_Bez_ret(zq_spline** var)
{
    if (!var || !*var)
        return;
    zq_spline* bs = *var;
    *var = NULL;
    detach_ring(bs);
    if (!zq_lock) {
        zq_db_bs(&bs);
        return;
    }
    int k = width(bs->dim, bs->rat != 0);
    // Only an intact one-span piece can serve a later request.
    bool poolable = fits(bs->m, k) && bs->n == 1 && bs->node0 && bs->noden;
    lock();
    if (!splines.started) {
        memset(&splines, 0, sizeof splines);
        zq_ws_log(zq_ws_dal_Bez_store);
        splines.started = true;
    }
    if (!poolable || splines.count[bs->m][k] >= MAX_PIECES) {
        unlock();
        zq_db_bs(&bs);
        return;
    }
    zq_sub_str_clr(&bs->sub);
    zq_mmbox* box = bs->box;
    int box_dim = bs->dim;
    bs->box = NULL;
    bs->rat = 0;
    bs->dim = k;
    bs->ctype = 0;
    bs->form = 0;
    bs->prev = NULL;
    bs->next = splines.list[bs->m][k];
    splines.list[bs->m][k] = bs;
    ++splines.count[bs->m][k];
    unlock();
    zq_ret_box(&box, box_dim);
}

zq_surface* zq_get_bi_Bez(int mu, int mv, int ratu, int ratv, int dim)
{
    int k = width(dim, ratu != 0 || ratv != 0);
    zq_surface* srf = NULL;
    if (zq_lock) {
        lock();
        if (fits(mu, k) && fits(mv, k) && patches.started && patches.list[mu][mv][k]) {
            srf = patches.list[mu][mv][k];
            patches.list[mu][mv][k] = (zq_surface*)srf->box;
            --patches.count[mu][mv][k];
        }
        unlock();
    }
    if (srf) {
        srf->box = take_box(dim);
        srf->dim = dim;
        srf->ratu = ratu;
        srf->ratv = ratv;
        srf->sub = NULL;
    } else {
        srf = zq_bld_srf_Bez(dim, 0, mu, mv, ratu, ratv, 0, 0);
        if (!srf)
            return NULL;
    }
    set_unit_domain(srf);
    return srf;
}

void zq_ret_bi_Bez(zq_surface** var)
{
    if (!var || !*var)
        return;
    zq_surface* srf = *var;
    *var = NULL;
    if (!zq_lock) {
        zq_db_srf(&srf);
        return;
    }
    int k = width(srf->dim, srf->ratu != 0 || srf->ratv != 0);
    bool poolable = fits(srf->mu, k) && fits(srf->mv, k) && srf->nu == 1 && srf->nv == 1 && srf->node0 && srf->noden;
    lock();
    if (!patches.started) {
        memset(&patches, 0, sizeof patches);
        zq_ws_log(zq_ws_dal_biBez_store);
        patches.started = true;
    }
    if (!poolable || patches.count[srf->mu][srf->mv][k] >= MAX_PIECES) {
        unlock();
        zq_db_srf(&srf);
        return;
    }
    zq_sub_str_clr(&srf->sub);
    zq_mmbox* box = srf->box;
    int box_dim = srf->dim;
    srf->dim = k;
    srf->stype = 0;
    srf->ratu = srf->ratv = 0;
    srf->formu = srf->formv = 0;
    srf->poleu = srf->polev = 0;
    srf->box = (zq_mmbox*)patches.list[srf->mu][srf->mv][k];
    patches.list[srf->mu][srf->mv][k] = srf;
    ++patches.count[srf->mu][srf->mv][k];
    unlock();
    zq_ret_box(&box, box_dim);
}

void zq_ret_box(zq_mmbox** var, int dim)
{
    if (!var || !*var)
        return;
    zq_mmbox* box = *var;
    *var = NULL;
    if (!zq_lock) {
        zq_db_mmbox(&box, dim);
        return;
    }
    lock();
    if (!boxes.started) {
        memset(&boxes, 0, sizeof boxes);
        zq_ws_log(zq_ws_dal_box_store);
        boxes.started = true;
    }
    if (dim >= 1 && dim <= MAX_WIDTH && boxes.count[dim] < MAX_BOXES && box->min && box->max) {
        memcpy(box->min, &boxes.list[dim], sizeof(zq_mmbox*));
        boxes.list[dim] = box;
        ++boxes.count[dim];
        unlock();
        return;
    }
    unlock();
    zq_db_mmbox(&box, dim);
}

int zq_ws_dal_Bez_store()
{
    lock();
    for (auto& row : splines.list) {
        for (zq_spline*& head : row) {
            while (head) {
                zq_spline* bs = head;
                head = bs->next;
                detach_ring(bs);
                zq_db_bs(&bs);
            }
        }
    }
    memset(splines.count, 0, sizeof splines.count);
    splines.started = false;
    unlock();
    return 0;
}

int zq_bi_Bez_free()
{
    lock();
    for (auto& plane : patches.list) {
        for (auto& row : plane) {
            for (zq_surface*& head : row) {
                while (head) {
                    zq_surface* srf = head;
                    head = (zq_surface*)srf->box;
                    srf->box = NULL;
                    zq_db_srf(&srf);
                }
            }
        }
    }
    memset(patches.count, 0, sizeof patches.count);
    patches.started = false;
    unlock();
    return 0;
}

int zq_ws_dal_biBez_store()
{
    return zq_bi_Bez_free();
}

int zq_free_box_store()
{
    lock();
    for (int dim = 1; dim <= MAX_WIDTH; ++dim) {
        while (boxes.list[dim]) {
            zq_mmbox* box = boxes.list[dim];
            boxes.list[dim] = next_box(box);
            zq_db_mmbox(&box, dim);
        }
        boxes.count[dim] = 0;
    }
    boxes.started = false;
    unlock();
    return 0;
}

int zq_ws_dal_box_store()
{
    return zq_free_box_store();
}
