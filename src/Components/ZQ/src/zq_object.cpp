/*
 * Keeps a table of class records indexed by class id and routes generic object calls through it. A
 * class enters by zq__register; from then on a call reads the object's id, fetches the record and
 * jumps through the matching slot if it is filled. Registration therefore has to come before the
 * first generic call on an object of that class. Results of zq_check and zq_compare can be handed
 * to zq_message, which finds their text through the same record.
 */
#include "Components/ZQ/src/zq_object.h"

#include <cstdio>
#include <cstring>

namespace {

zq_class_record* registry[ZQ_MAX_CLASSES];

zq_class_record* record_of(zq_ob* obj)
{
    return obj ? zq_get_class_record(obj->id) : NULL;
}

}  // namespace

zq_registry zq__registry()
{
    return registry;
}

// Stores the pointer, not a copy, so rec must outlive every look-up. A second registration under
// the same id replaces the first. Bad arguments are ignored without a signal, since reg comes back
// either way.
zq_registry zq__register(zq_registry reg, int id, int parent, zq_class_record* rec)
{
    if (reg && id > 0 && id < ZQ_MAX_CLASSES && rec) {
        rec->parent = parent;
        reg[id] = rec;
    }
    return reg;
}

zq_class_record* zq_get_class_record(int id)
{
    // The cast turns a negative id into a huge unsigned value, so one comparison rejects both ends
    // of the range.
    if ((unsigned)id >= ZQ_MAX_CLASSES)
        return NULL;
    return registry[id];
}

int zq_id(const char* name)
{
    if (!name)
        return 0;
    for (int id = 1; id < ZQ_MAX_CLASSES; ++id)
        if (registry[id] && registry[id]->name && strcmp(registry[id]->name, name) == 0)
            return id;
    return 0;
}

const char* zq_name(int id)
{
    if (id == 0)
        return NULL;
    zq_class_record* rec = zq_get_class_record(id);
    return rec ? rec->name : NULL;
}

int zq_child(int id, int ancestor)
{
    if (ancestor == 0 || id <= 0 || id >= ZQ_MAX_CLASSES)
        return 0;
    // The chain is at most as long as the registry; a longer one is a cycle.
    for (int steps = 0; steps < ZQ_MAX_CLASSES && id > 0; ++steps) {
        // Tested before the record look-up, so an id in range counts as its own descendant even
        // when nothing is registered under it.
        if (id == ancestor)
            return 1;
        zq_class_record* rec = zq_get_class_record(id);
        if (!rec)
            return 0;
        id = rec->parent;
    }
    return 0;
}

int zq_id_object(zq_ob* obj)
{
    return obj ? obj->id : 0;
}

int zq_check_class_rec(int id, int parent, const char* name, int size)
{
    zq_class_record* rec = zq_get_class_record(id);
    if (!rec)
        return 4;
    // The order decides which difference is reported: a record that differs in both size and name
    // gives 3, not 2.
    if (rec->parent != parent)
        return 1;
    if (rec->size != size)
        return 3;
    if (!rec->name || !name || strcmp(rec->name, name) != 0)
        return 2;
    return 0;
}

int zq_check(zq_ob* obj)
{
    if (!obj)
        return -1;
    if (obj->id == 0)
        return -2;
    // The round trip from id to name and back fails for an unregistered id, whose NULL name yields
    // 0, and for a name that a lower id already holds.
    if (zq_id(zq_name(obj->id)) != obj->id)
        return -3;
    zq_class_record* rec = record_of(obj);
    if (!rec || !rec->check)
        return -4;
    return rec->check(obj);
}

int zq_compare(zq_ob* a, zq_ob* b)
{
    if (!a && !b)
        return 0;
    if (!a)
        return -1;
    if (!b)
        return -2;
    // Looked up before the ids are compared, so an unregistered a gives -3 even when b is of
    // another class.
    zq_class_record* rec = record_of(a);
    if (!rec)
        return -3;
    if (a->id != b->id)
        return -4;
    if (!rec->compare)
        return -3;
    int r = rec->compare(a, b);
    // The offset keeps compare numbers apart from check numbers: a class result of 3 becomes 503,
    // which zq_message turns back into entry 3 of the compare table.
    return r > 0 ? 500 + r : r;
}

zq_ob* zq_copy(zq_ob* obj)
{
    zq_class_record* rec = record_of(obj);
    return rec && rec->copy ? rec->copy(obj) : NULL;
}

zq_ob* zq_create(int id)
{
    zq_class_record* rec = zq_get_class_record(id);
    return rec && rec->create ? rec->create() : NULL;
}

zq_ob* zq_delete(zq_ob** var)
{
    if (!var || !*var)
        return NULL;
    zq_class_record* rec = record_of(*var);
    // Without a del slot nothing is freed and *var keeps its pointer.
    if (rec && rec->del) {
        rec->del(var);
        *var = NULL;
    }
    return NULL;
}

zq_ob* zq_next(zq_ob* obj)
{
    zq_class_record* rec = record_of(obj);
    return rec && rec->next ? rec->next(obj) : NULL;
}

zq_ob* zq_prev(zq_ob* obj)
{
    zq_class_record* rec = record_of(obj);
    return rec && rec->prev ? rec->prev(obj) : NULL;
}

zq_ob* zq_owner(zq_ob* obj)
{
    zq_class_record* rec = record_of(obj);
    return rec && rec->owner ? rec->owner(obj) : NULL;
}

zq_ob* zq_index(zq_ob* obj, int i)
{
    zq_class_record* rec = record_of(obj);
    return rec && rec->index ? rec->index(obj, i) : NULL;
}

int zq_count(zq_ob* obj)
{
    zq_class_record* rec = record_of(obj);
    return rec && rec->count ? rec->count(obj) : 0;
}

int zq_size(zq_ob* obj)
{
    zq_class_record* rec = record_of(obj);
    return rec && rec->memsize ? rec->memsize(obj) : 0;
}

int zq_display(zq_ob* obj)
{
    zq_class_record* rec = record_of(obj);
    return rec && rec->display ? rec->display(obj) : 0;
}

const char* zq_message(zq_ob* obj, int n)
{
    static char text[1024];
    zq_class_record* rec = NULL;
    if (obj && obj->id != 0 && obj->id < ZQ_MAX_CLASSES)
        rec = record_of(obj);
    if (!rec) {
        snprintf(text, sizeof text, "Unknown object ID.\n");
        return text;
    }
    const char* name = rec->name ? rec->name : "";
    bool compare = n >= 500;
    if (compare)
        n -= 500;
    // Handles both 0 and 500, so entry 0 of a table is never returned as a message.
    if (n == 0) {
        snprintf(text, sizeof text, "No errors or differences detected in %s object.\n", name);
        return text;
    }
    const char* const* table = NULL;
    if (rec->messages)
        table = compare ? rec->messages->compare : rec->messages->check;
    int count = -1;
    // Entry 0 carries the highest message number: if it starts with "0: 12 ", then 1 to 12 are
    // returned from the table and 13 gets the fallback text. Negative results of zq_check and
    // zq_compare also end in the fallback.
    if (table && table[0] && sscanf(table[0], "0: %d ", &count) == 1 && n >= 0 && n <= count)
        return table[n];
    snprintf(text, sizeof text, "No %s message for number %d.\n", name, n);
    return text;
}

void zq_print_message(zq_ob* obj, int n, int indent)
{
    for (int i = 0; i < indent; ++i)
        printf("  ");
    const char* text = zq_message(obj, n);
    printf("\t%s", text);
    // Table texts may lack the final newline that the formatted ones have, so it is added only
    // when missing.
    size_t len = strlen(text);
    if (len == 0 || text[len - 1] != '\n')
        putchar('\n');
}

int zq_o_check_srf_kinks_allowed()
{
    return 0;
}
int zq_o_check_edge_kinks_allowed()
{
    return 0;
}
int zq_o_check_edge_srf_tolerance_allowed()
{
    return 1;
}
int zq_o_check_empty_face_boundaries_allowed()
{
    return 0;
}
int zq_o_check_bad_normals_allowed()
{
    return 0;
}
int zq_o_check_bad_boundary_orientation_allowed()
{
    return 0;
}
int zq_o_check_pedge_outside_test()
{
    return 1;
}
