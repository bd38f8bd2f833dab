// Generic object calls, class look-ups and messages.
//
// Each generic call looks up the class record of the object's id and calls
// the method in the named slot. NULL objects, unknown classes and empty
// slots give the call's neutral result; nothing goes through the error hook.
#pragma once

#include "Components/ZQ/src/zq_class.h"

// NULL for an id outside 0 .. 63 or an empty slot.
zq_class_record* zq_get_class_record(int id);
// The first id (1 .. 63) registered under exactly this name; 0 for none.
int zq_id(const char* name);
// NULL for id 0, an id outside 1 .. 63 or an empty slot.
const char* zq_name(int id);
// 1 when id is ancestor or has it on its parent chain.
int zq_child(int id, int ancestor);
// 0 for NULL.
int zq_id_object(zq_ob* obj);
// 4 no record, 1 parent differs, 3 size differs, 2 name differs, else 0.
int zq_check_class_rec(int id, int parent, const char* name, int size);

// -1 NULL, -2 id 0, -3 id not registered as itself, -4 no record or no
// check method; else the check message number (0 = consistent).
int zq_check(zq_ob* obj);
// 0 both NULL, -1 a NULL, -2 b NULL, -3 a has no record, -4 different
// classes; else 500 + r for a compare message r, or r when r <= 0.
int zq_compare(zq_ob* a, zq_ob* b);
zq_ob* zq_copy(zq_ob* obj);
zq_ob* zq_create(int id);
// Frees *var through its class and clears it; always NULL.
zq_ob* zq_delete(zq_ob** var);
zq_ob* zq_next(zq_ob* obj);
zq_ob* zq_prev(zq_ob* obj);
zq_ob* zq_owner(zq_ob* obj);
zq_ob* zq_index(zq_ob* obj, int i);
int zq_count(zq_ob* obj);
int zq_size(zq_ob* obj);
int zq_display(zq_ob* obj);

// Typed front of zq_delete for a variable of a record type.
template <class T>
inline void zq_delete_var(T** var)
{
    zq_ob* obj = (zq_ob*)*var;
    zq_delete(&obj);
    *var = (T*)obj;
}

// Message n of the object's class: check message n, compare message n - 500.
// Formatted texts share one static buffer that the next call overwrites.
const char* zq_message(zq_ob* obj, int n);
// Prints the message on standard output, indented by indent "  ".
void zq_print_message(zq_ob* obj, int n, int indent);

// The check and check_debug methods of a class whose tests run through
// run(report), calling report(message number) for each failed test; report
// answers whether to go on.
template <class Run>
int zq_first_failed_check(Run run)
{
    int first = 0;
    run([&](int n) {
        first = n;
        return false;
    });
    return first;
}
template <class Run>
int zq_print_failed_checks(zq_ob* obj, int indent, Run run)
{
    int any = 0;
    run([&](int n) {
        zq_print_message(obj, n, indent);
        any = 100;
        return true;
    });
    return any;
}

// Fixed check options.
int zq_o_check_srf_kinks_allowed();
int zq_o_check_edge_kinks_allowed();
int zq_o_check_edge_srf_tolerance_allowed();
int zq_o_check_empty_face_boundaries_allowed();
int zq_o_check_bad_normals_allowed();
int zq_o_check_bad_boundary_orientation_allowed();
int zq_o_check_pedge_outside_test();
