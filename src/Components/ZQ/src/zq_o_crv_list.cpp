// The ZQ_CRVS_LIST class: a chain of curves.
#include "Components/ZQ/src/zq_o_crv_list.h"

#include "Components/ZQ/src/zq_chain_list.h"

#include <algorithm>
#include <cmath>

// Both neighbours are linked back to the new entry, but the list's head and count are not touched;
// that is up to the caller. If the allocation fails, the neighbours stay as they were.
zq_crvs* zq_bld_crvs(zq_crvs* next, zq_crvs* prev, zq_curve* curve)
{
    zq_crvs* e = (zq_crvs*)zq_al_mem(sizeof(zq_crvs));
    if (!e)
        return NULL;
    *e = zq_crvs{next, prev, curve};
    if (next)
        next->prev = e;
    if (prev)
        prev->next = e;
    return e;
}

// Walks to the end of the chain, so the cost of an append grows with the list. On success the
// curve belongs to the list; on NULL it stays with the caller.
zq_crvs* zq_crvl_app_crv(zq_crvs_list* list, zq_curve* curve)
{
    if (!list || !curve)
        return NULL;
    zq_crvs* last = list->crvs0;
    while (last && last->next)
        last = last->next;
    zq_crvs* e = zq_bld_crvs(NULL, last, curve);
    if (!e)
        return NULL;
    // An empty list has no last entry to link from, so its head is set here. The current entry
    // crvs is left alone.
    if (!list->crvs0)
        list->crvs0 = e;
    ++list->n;
    return e;
}

namespace {

const char* const check_messages[] = {
    "0: 9 (number of valid ZQ_CRVS_LIST zq_check() messages)",
    "1: The ZQ_CRVS_LIST object class record is corrupt.",
    "2: ->n < 0",
    "3: ->n == 0 but ->crvs0 != NULL",
    "4: ->n == 0 but ->crvs != NULL",
    "5: fewer than ->n ZQ_CRVS in list",
    "6: there is a bad ZQ_CURVE in the list",
    "7: crvs0->prev != NULL",
    "8: the ->n - th ZQ_CRVS has ->next != NULL",
    "9: ->crvs is not in the list",
};
const char* const compare_messages[] = {
    "0: 4 (number of valid ZQ_CRVS_LIST zq_compare() messages)",
    "1: Different values of ->n",
    "2: Different ZQ_CURVEs in lists/loops",
    "3: The first list has fewer than ->n ZQ_CRVS",
    "4: The second list has fewer than ->n ZQ_CRVS",
};
const zq_messages messages = {check_messages, compare_messages};

// Tells the shared zq_chain_list template how to reach the head, the current entry and the curve
// of an entry, and how to append. The template supplies the class methods; boxget is passed to it
// separately below.
struct crv_chain {
    using list = zq_crvs_list;
    using entry = zq_crvs;
    static constexpr int id = ZQ_CRVS_LIST_ID;
    static constexpr int member_id = ZQ_CURVE_ID;
    static constexpr const char* name = "ZQ_CRVS_LIST";
    static constexpr const char* label = "curve list";
    static constexpr const char* field = "crvs";
    static constexpr int entry_size = (int)sizeof(zq_crvs);
    static constexpr bool current_before_short = false;
    static zq_crvs* first(zq_crvs_list* l) { return l->crvs0; }
    static zq_crvs* current(zq_crvs_list* l) { return l->crvs; }
    static zq_ob* member(zq_crvs* e) { return (zq_ob*)e->curve; }
    static bool append(zq_crvs_list* l, zq_ob* m) { return zq_crvl_app_crv(l, (zq_curve*)m) != NULL; }
};
using chain = zq_chain_list<crv_chain>;

// Joins the boxes of curves that may differ in dimension, so min and max need room for the largest
// one.
int boxget(zq_ob* obj, double* min, double* max)
{
    if (!min || !max)
        return -1;
    int have = 0;  // coordinates set so far
    // An inverted first coordinate marks the result as empty if no curve has a valid box; the
    // answer is then -1.
    min[0] = 1.0;
    max[0] = -1.0;
    chain::each(chain::as_list(obj), [&](zq_ob* c) {
        zq_mmbox* b = zq_box(c);
        int d = zq_dim(c);
        if (!b || !zq_q_box_valid(b))
            return;
        for (int k = 0; k < d; ++k) {
            // A coordinate seen for the first time is copied, a known one is widened. After a 2-D
            // curve, a 3-D one widens coordinates 0 and 1 and sets coordinate 2.
            if (k >= have) {
                min[k] = b->min[k];
                max[k] = b->max[k];
            } else {
                min[k] = fmin(min[k], b->min[k]);
                max[k] = fmax(max[k], b->max[k]);
            }
        }
        have = std::max(have, d);
    });
    return have > 0 ? 0 : -1;
}

zq_class_record list_class = chain::record(&messages, boxget);

}  // namespace

zq_registry zq__register_CRVS_LIST_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_CRVS_LIST_ID, ZQ_GOB_ID, &list_class);
}

int zq_db_lbs(void** record)
{
    if (!record || !*record)
        return 0;
    auto* header = (zq_lbs*)*record;
    if (zq_lbs_node* first = header->nodes) {
        // Opened first, so the walk ends at NULL rather than at a node
        // already freed.
        zq_lbs_node* last = first;
        // The ring can be entered at whichever node the header holds. A chain that already ends in
        // NULL is accepted too.
        while (last->next && last->next != first)
            last = last->next;
        last->next = NULL;
        for (zq_lbs_node* node = first; node;) {
            // The link is read before its node is freed.
            zq_lbs_node* next = node->next;
            zq_dal(&node, sizeof(zq_lbs_node));
            node = next;
        }
    }
    zq_dal_mem(record, sizeof(zq_lbs));
    return 0;
}
