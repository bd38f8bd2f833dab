/*
 * Keeps tagged data blocks in a linked chain that owns them: lookup by id, adding at the front and
 * clearing. The id alone selects how a block is freed, both when an add displaces old data and
 * when the chain is cleared.
 */
#include "Components/ZQ/src/zq_sub_str.h"

#include "Components/ZQ/src/zq_bs_prc.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_o_crv_list.h"
#include "Components/ZQ/src/zq_srf_ana.h"
#include "Components/ZQ/src/zq_srf_prc.h"

namespace {

zq_sub_str* find(zq_sub_str* entry, int id)
{
    while (entry && entry->id != id)
        entry = entry->next;
    return entry;
}

void free_data(zq_sub_str* entry)
{
    if (!entry->data)
        return;
    switch (entry->id) {
    case 21:
        zq_db_lbs(&entry->data);
        break;
    case 23:
        zq_bs_db_prc(&entry->data);
        break;
    case 37:
        zq_db_srv_pro(&entry->data);
        break;
    case 38:
        zq_srf_db_prc(&entry->data);
        break;
    default:
        zq_dal_mem(&entry->data, entry->size);
        break;
    }
}

}  // namespace

void* zq_sub_str_get(zq_sub_str** head, int id)
{
    zq_sub_str* entry = head ? find(*head, id) : NULL;
    return entry ? entry->data : NULL;
}

int zq_sub_str_add(zq_sub_str** head, void* data, int id, int size, int mode)
{
    if (!head)
        return 0;
    if (mode <= 2) {
        zq_sub_str* old = find(*head, id);
        if (old && mode == 1)
            return 0;
        if (old)
            free_data(old);
    }
    zq_sub_str* entry = (zq_sub_str*)zq_al_mem(sizeof(zq_sub_str));
    // On failure the new data still belongs to the caller.
    if (!entry)
        return 0;
    // Being in front, the new entry is found before an emptied one with the same id.
    entry->next = *head;
    entry->id = id;
    entry->size = size;
    entry->data = data;
    *head = entry;
    return 1;
}

void zq_sub_str_clr(zq_sub_str** head)
{
    if (!head)
        return;
    while (*head) {
        // The entry is unlinked before it is freed, so the head does not point at released memory.
        zq_sub_str* entry = *head;
        *head = entry->next;
        free_data(entry);
        zq_dal(&entry, sizeof(zq_sub_str));
    }
}
