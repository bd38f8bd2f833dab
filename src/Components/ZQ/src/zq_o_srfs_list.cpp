// The ZQ_SRFS_LIST class: a chain of surfaces.
#include "Components/ZQ/src/zq_o_srfs_list.h"

#include "Components/ZQ/src/zq_chain_list.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The tail is found by walking from srfs0, so an append costs time in proportion to the list's
// length. The entry is allocated before anything is linked or counted, so a NULL result leaves the
// surface outside the list.
zq_srfs* zq_srfl_app_srf(zq_srfs_list* list, zq_surface* surface)
{
    if (!list || !surface)
        return NULL;
    zq_srfs* last = list->srfs0;
    while (last && last->next)
        last = last->next;
    zq_srfs* e = (zq_srfs*)zq_al_mem(sizeof(zq_srfs));
    if (!e)
        return NULL;
    *e = zq_srfs{NULL, last, surface};
    // Appending to a list that already has entries leaves its current entry alone; srfs changes
    // here only when the chain was empty.
    if (last)
        last->next = e;
    else
        list->srfs0 = list->srfs = e;
    ++list->n;
    return e;
}

namespace {

const char* const check_messages[] = {
    "0: 9 (number of valid ZQ_SRFS_LIST zq_check() messages)",
    "1: The ZQ_SRFS_LIST object class record is corrupt.",
    "2: ->n < 0",
    "3: ->n == 0 but ->srfs0 != NULL",
    "4: ->n == 0 but ->srfs != NULL",
    "5: fewer than ->n ZQ_SRFS in list",
    "6: there is a bad ZQ_SURFACE in the list",
    "7: srfs0->prev != NULL",
    "8: the last ZQ_SRFS structure has ->next != NULL",
    "9: ->srfs is not in the list",
};
const char* const compare_messages[] = {
    "0: 4 (number of valid ZQ_SRFS_LIST zq_compare() messages)",
    "1: Different values of ->n",
    "2: Different ZQ_SURFACEs in lists/loops",
    "3: The first list has fewer than ->n ZQ_SRFS",
    "4: The second list has fewer than ->n ZQ_SRFS",
};
const zq_messages messages = {check_messages, compare_messages};

// The traits from which zq_chain_list builds the class functions: the types and ids, plus
// accessors for the head, the current entry, an entry's surface and appending.
struct srf_chain {
    using list = zq_srfs_list;
    using entry = zq_srfs;
    static constexpr int id = ZQ_SRFS_LIST_ID;
    static constexpr int member_id = ZQ_SURFACE_ID;
    static constexpr const char* name = "ZQ_SRFS_LIST";
    static constexpr const char* label = "surface list";
    static constexpr const char* field = "srfs";
    // A surface list counts 4 bytes per entry, whatever an entry's size.
    static constexpr int entry_size = 4;
    static constexpr bool current_before_short = true;
    static zq_srfs* first(zq_srfs_list* l) { return l->srfs0; }
    static zq_srfs* current(zq_srfs_list* l) { return l->srfs; }
    static zq_ob* member(zq_srfs* e) { return (zq_ob*)e->srf; }
    static bool append(zq_srfs_list* l, zq_ob* m) { return zq_srfl_app_srf(l, (zq_surface*)m) != NULL; }
};
using chain = zq_chain_list<srf_chain>;

// Member boxes of at most this many coordinates are gathered.
constexpr int BOX_DIM_MAX = 16;

// Merges the boxes of the members, which may differ in dimension. Members without a dimension or a
// box are passed over, and -1 is returned when none contributes.
int boxget(zq_ob* obj, double* min, double* max)
{
    if (!min || !max)
        return -1;
    int have = 0;  // coordinates gathered so far
    // Min above max marks the box as empty in case no member replaces these values.
    min[0] = 1.0;
    max[0] = -1.0;
    for (int i = 0, n = zq_count(obj); i < n; ++i) {
        zq_ob* member = zq_index(obj, i);
        int full = zq_dim(member);
        if (full <= 0)
            continue;
        std::vector<double> lo(full), hi(full);  // the member writes all its coordinates
        if (zq_box_get(member, lo.data(), hi.data()) != 0)
            continue;
        int d = std::min(full, (int)BOX_DIM_MAX);
        for (int k = 0; k < d; ++k) {
            // A coordinate no earlier member reached is copied, the others are merged. After a 2-D
            // member have is 2, so a 3-D member merges k = 0 and 1 and copies k = 2.
            min[k] = k >= have ? lo[k] : fmin(min[k], lo[k]);
            max[k] = k >= have ? hi[k] : fmax(max[k], hi[k]);
        }
        have = std::max(have, d);
    }
    return have > 0 ? 0 : -1;
}

zq_class_record list_class = chain::record(&messages, boxget);

}  // namespace

zq_registry zq__register_SRFS_LIST_ID(zq_registry reg)
{
    return zq__register(reg, ZQ_SRFS_LIST_ID, ZQ_GOB_ID, &list_class);
}
