// Tessellation mesh records and their block pools.
#include "Components/ZQ/src/zq_tss.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_hooks.h"

#include <cstring>

namespace {

// The upper bound also keeps per_block * record_size, an int product, far from overflow for the
// record types used here.
bool block_size_ok(int n)
{
    return n >= 1 && n <= ZQ_TSS_BLOCK_MAX;
}

// The block starts as a ring of one with next_free at its first record. The record memory is left
// uncleared because fetch zeroes each record as it hands it out.
zq_tss_block* new_block(int per_block, int record_size)
{
    if (!block_size_ok(per_block))
        return NULL;
    zq_tss_block* b = (zq_tss_block*)zq_al_mem(sizeof(zq_tss_block));
    if (!b)
        return NULL;
    b->records = zq_al_mem(per_block * record_size);
    if (!b->records) {
        zq_dal(&b, sizeof(zq_tss_block));
        return NULL;
    }
    b->next = b->prev = b;
    b->capacity = b->nfree = per_block;
    b->next_free = b->records;
    return b;
}

// One record from the newest block of the ring, opening a block when the
// newest is full.
void* fetch(zq_tss_block** ring, int per_block, int record_size)
{
    if (!*ring && !(*ring = new_block(per_block, record_size)))
        return NULL;
    // The head is the oldest block, so its prev is the newest. Older blocks are already full,
    // since a new one is opened only when the newest has run out.
    zq_tss_block* b = (*ring)->prev;
    if (b->nfree <= 0) {
        zq_tss_block* nb = new_block(per_block, record_size);
        if (!nb)
            return NULL;
        // The new block goes between the newest and the head. The head itself must not move, or
        // the next fetch would look in the wrong block.
        nb->next = *ring;
        nb->prev = b;
        b->next = nb;
        (*ring)->prev = nb;
        b = nb;
    }
    void* rec = b->next_free;
    // next_free moves only while records remain. With two per block, the first fetch leaves nfree
    // 1 and steps on; the second leaves nfree 0 and the pointer stays on the last record instead
    // of passing the end.
    if (--b->nfree > 0)
        b->next_free = (char*)rec + record_size;
    memset(rec, 0, record_size);
    return rec;
}

void free_blocks(zq_tss_block** ring, int record_size)
{
    while (*ring) {
        zq_tss_block* b = *ring;
        if (b->next == b) {
            *ring = NULL;
        } else {
            *ring = b->next;
            // The head has already moved on, so the old head can be cut out and freed without the
            // loop touching it again.
            b->prev->next = b->next;
            b->next->prev = b->prev;
        }
        zq_dal_mem(&b->records, b->capacity * record_size);
        zq_dal(&b, sizeof(zq_tss_block));
    }
}

// Appends rec before the head of the ring; the first becomes the head.
template <class T>
void append(T** head, T* rec, int* count)
{
    ++*count;
    if (!*head) {
        *head = rec->next = rec->prev = rec;
        return;
    }
    // The record's own links are overwritten, so it must not sit in another ring. Appending C to
    // the ring A, B gives A, B, C with A still the head.
    rec->next = *head;
    rec->prev = (*head)->prev;
    (*head)->prev->next = rec;
    (*head)->prev = rec;
}

template <class T>
void number(T* head, int count)
{
    T* r = head;
    // The ring is closed, so the count and not a NULL link normally ends the walk.
    for (int i = 0; r && i < count; ++i, r = r->next)
        r->number = i;
}

}  // namespace

zq_tss_mesh* zq_tss_fetch_mesh(int npoly, int nedge, int nvert)
{
    if (!block_size_ok(npoly) || !block_size_ok(nedge) || !block_size_ok(nvert))
        return NULL;
    zq_tss_mesh* mesh = (zq_tss_mesh*)zq_al_mem(sizeof(zq_tss_mesh));
    if (!mesh)
        return NULL;
    // Zeroed counts, heads and box are what append and zq_tss_return_mesh rely on to recognise an
    // empty mesh.
    memset((void*)mesh, 0, sizeof(zq_tss_mesh));
    mesh->id = ZQ_TSS_MESH_ID;
    mesh->pool = (zq_tss_pool*)zq_al_mem(sizeof(zq_tss_pool));
    if (!mesh->pool) {
        zq_dal(&mesh, sizeof(zq_tss_mesh));
        return NULL;
    }
    *mesh->pool = zq_tss_pool{npoly, nedge, nvert, NULL, NULL, NULL};
    return mesh;
}

zq_tss_poly* zq_tss_fetch_poly(zq_tss_mesh* mesh)
{
    zq_tss_poly* p = (zq_tss_poly*)fetch(&mesh->pool->polys, mesh->pool->npoly, sizeof(zq_tss_poly));
    if (p)
        p->next = p->prev = p;
    return p;
}

zq_tss_edge* zq_tss_fetch_edge(zq_tss_mesh* mesh)
{
    zq_tss_edge* e = (zq_tss_edge*)fetch(&mesh->pool->edges, mesh->pool->nedge, sizeof(zq_tss_edge));
    // An edge belongs to two rings, the mesh's and its polygon's loop, and both start closed on
    // the edge itself.
    if (e)
        e->next = e->prev = e->pnext = e->pprev = e;
    return e;
}

zq_tss_vert* zq_tss_fetch_vert(zq_tss_mesh* mesh)
{
    zq_tss_vert* v = (zq_tss_vert*)fetch(&mesh->pool->verts, mesh->pool->nvert, sizeof(zq_tss_vert));
    if (v) {
        v->next = v->prev = v;
        v->w2 = -10000000.0;
    }
    return v;
}

void zq_tss_return_mesh(zq_tss_mesh** var)
{
    zq_tss_mesh* mesh = var ? *var : NULL;
    if (!mesh)
        return;
    if (mesh->box)
        zq_db_mmbox(&mesh->box, 3);
    if (mesh->pool) {
        // The block rings hang off the pool, so they go first. Records that were fetched but never
        // added to the mesh are freed here too.
        free_blocks(&mesh->pool->polys, sizeof(zq_tss_poly));
        free_blocks(&mesh->pool->edges, sizeof(zq_tss_edge));
        free_blocks(&mesh->pool->verts, sizeof(zq_tss_vert));
        zq_dal(&mesh->pool, sizeof(zq_tss_pool));
    }
    zq_dal(var, sizeof(zq_tss_mesh));
}

void zq_tss_mesh_add_poly(zq_tss_mesh* mesh, zq_tss_poly* poly)
{
    append(&mesh->poly, poly, &mesh->npoly);
}

void zq_tss_mesh_add_edge(zq_tss_mesh* mesh, zq_tss_edge* edge)
{
    append(&mesh->edge, edge, &mesh->nedge);
}

void zq_tss_mesh_add_vert(zq_tss_mesh* mesh, zq_tss_vert* vert)
{
    append(&mesh->vert, vert, &mesh->nvert);
}

// Numbers are not kept up to date by the add calls; a record added later holds 0 from its fetch
// until this runs again.
void zq_tss_mesh_number_parts(zq_tss_mesh* mesh)
{
    number(mesh->poly, mesh->npoly);
    number(mesh->edge, mesh->nedge);
    number(mesh->vert, mesh->nvert);
}
