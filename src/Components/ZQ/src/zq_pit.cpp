/*
 * Builds, halves and frees a binary tree over a parameter interval, and empties the rings of a
 * result header. A node owns its cap; splitting gives a childless node two children that point
 * back to it, and deletion walks down the same links. Hold counts and parent links decide what
 * deletion may touch, so code that drops a subtree first clears the parent link at its top.
 */
#include "Components/ZQ/src/zq_pit.h"

#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_o_crv.h"

zq_ss_tr* zq_bld_ss_tr(double t0, double t1, int hold, zq_ss_tr* parent, const zq_cap* cap, int dim)
{
    zq_ss_tr* node = (zq_ss_tr*)zq_al_mem(sizeof(zq_ss_tr));
    if (!node)
        return NULL;
    *node = zq_ss_tr{t0, t1, hold, parent, NULL, NULL, zq_bld_cap()};
    if (!node->cap) {
        zq_dal(&node, sizeof(zq_ss_tr));
        return NULL;
    }
    if (cap)
        zq_cap_copy(cap, node->cap, dim);
    return node;
}

void zq_db_ss_tr(zq_ss_tr** var)
{
    zq_ss_tr* node = var ? *var : NULL;
    if (!node || node->hold != 0 || node->parent)
        return;
    zq_ss_tr* children[2] = {node->child1, node->child2};
    for (zq_ss_tr* child : children) {
        if (!child)
            continue;
        // Deletion refuses a node that has a parent, so the link is cut first; a held child then
        // outlives this node as a root.
        child->parent = NULL;
        zq_db_ss_tr(&child);
    }
    zq_db_cap(&node->cap);
    zq_dal(var, sizeof(zq_ss_tr));
}

void zq_ss_tr_spl(zq_ss_tr* node, zq_spline* bez, int* err)
{
    *err = 0;
    if (node->child1)
        return;
    double m = (node->t0 + node->t1) / 2.0;
    zq_ss_tr* first = zq_bld_ss_tr(node->t0, m, 0, node, NULL, 0);
    zq_ss_tr* second = zq_bld_ss_tr(m, node->t1, 0, node, NULL, 0);
    if (!first || !second) {
        zq_ss_tr* made[2] = {first, second};
        for (zq_ss_tr* child : made) {
            if (child)
                child->parent = NULL;
            zq_db_ss_tr(&child);
        }
        *err = -1;
        return;
    }
    // Hooked in only once both children exist, so after a memory failure the node is still
    // childless and can be split again.
    node->child1 = first;
    node->child2 = second;
    // For [0, 1] the breaks are 0, 0.5, 1 and the two caps cover [0, 0.5] and [0.5, 1].
    const double params[3] = {node->t0, m, node->t1};
    zq_cap caps[2] = {};
    zq_Bez_caps(bez, 2, params, caps, err);
    if (*err != 0)
        *err = 1;
    *first->cap = caps[0];
    *second->cap = caps[1];
}

namespace {

// Takes the head member out of its ring and answers it; the ring's head
// moves on to the next member, NULL once the ring is empty.
template <class Member>
Member* unlink_head(Member** head)
{
    Member* m = *head;
    // A NULL next or a member linked to itself marks the last one, so open lists and closed rings
    // both end here.
    if (!m->next || m->next == m) {
        *head = NULL;
    } else {
        m->next->prev = m->prev;
        if (m->prev)
            m->prev->next = m->next;
        *head = m->next;
    }
    return m;
}

void free_pents(zq_xss_pent* first)
{
    zq_xss_pent* e = first;
    while (e) {
        // The successor is read before the entry is freed; meeting first again ends a closed ring.
        zq_xss_pent* next = e->next == first ? NULL : e->next;
        zq_dal(&e, sizeof(zq_xss_pent));
        e = next;
    }
}

}  // namespace

zq_xss_header* zq_db_Hsegs_contents(zq_xss_header* header)
{
    if (!header)
        return NULL;
    while (header->pseg0) {
        zq_xss_pseg* p = unlink_head(&header->pseg0);
        free_pents(p->pent0);
        zq_dal(&p, sizeof(zq_xss_pseg));
    }
    while (header->cseg0) {
        zq_xss_cseg* c = unlink_head(&header->cseg0);
        zq_db_crv(&c->crv);
        zq_db_crv(&c->pcrvA);
        zq_db_crv(&c->pcrvB);
        zq_dal(&c, sizeof(zq_xss_cseg));
    }
    while (header->refpt0) {
        zq_xss_refpt* r = unlink_head(&header->refpt0);
        zq_dal(&r, sizeof(zq_xss_refpt));
    }
    return NULL;
}
