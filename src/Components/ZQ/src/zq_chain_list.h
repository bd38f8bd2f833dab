// The class methods of a list that owns a counted chain of entries
// {next, prev, member}: the curve list and the surface list. The list record
// is {id, n, first entry, current entry}; the first entry's prev is NULL.
//
// T describes one such list:
//   T::list, T::entry            the list and entry records
//   T::id, T::member_id          the list's and its members' class ids
//   T::name                      the class name
//   T::label, T::field           print's "<label> pointer:" and the
//                                "-><field>0", "-><field>" head fields
//   T::first(l), T::current(l)   the first and the current entry
//   T::member(e)                 the entry's object
//   T::append(l, m)              appends a new entry owning m; false if not
//   T::entry_size                what memsize counts per entry besides its
//                                member
//   T::current_before_short      check answers a foreign current entry
//                                before a chain shorter than n
//
// Binary body: per entry the int 1 and the member object; then the int 0.
#pragma once

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_io.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"

#include <algorithm>
#include <cstring>
#include <string>

template <class T>
struct zq_chain_list {
    using list = typename T::list;
    using entry = typename T::entry;

    static list* as_list(zq_ob* obj) { return (list*)obj; }

    // Calls fn on each of the first n entries' members; false when the chain
    // ends early. A closed chain stops after n entries too.
    template <class Fn>
    static bool each(list* l, Fn fn)
    {
        entry* e = T::first(l);
        for (int i = 0; i < l->n; ++i, e = e->next) {
            if (!e)
                return false;
            fn(T::member(e));
        }
        return true;
    }

    template <class Report>
    static void run_checks(list* l, Report report)
    {
        if (zq_check_class_rec(T::id, ZQ_GOB_ID, T::name, sizeof(list)) && !report(1))
            return;
        if (l->n < 0) {
            report(2);
            return;
        }
        if (l->n == 0) {
            if (T::first(l) && !report(3))
                return;
            if (T::current(l))
                report(4);
            return;
        }
        if (T::first(l) && T::first(l)->prev && !report(7))
            return;
        entry* e = T::first(l);
        entry* last = NULL;
        bool current_found = !T::current(l);
        for (int i = 0; i < l->n; ++i, last = e, e = e->next) {
            if (!e) {
                if (T::current_before_short && !current_found && !report(9))
                    return;
                report(5);
                return;
            }
            current_found = current_found || e == T::current(l);
            if (zq_check(T::member(e)) != 0 && !report(6))
                return;
        }
        if (last->next && !report(8))
            return;
        if (!current_found)
            report(9);
    }

    static int check(zq_ob* obj)
    {
        return zq_first_failed_check([&](auto report) { run_checks(as_list(obj), report); });
    }

    static int check_debug(zq_ob* obj, int indent)
    {
        return zq_print_failed_checks(obj, indent, [&](auto report) { run_checks(as_list(obj), report); });
    }

    static int compare(zq_ob* oa, zq_ob* ob)
    {
        list *A = as_list(oa), *B = as_list(ob);
        if (A->n != B->n)
            return 1;
        entry *a = T::first(A), *b = T::first(B);
        for (int i = 0; i < A->n; ++i, a = a->next, b = b->next) {
            if (!a)
                return 3;
            if (!b)
                return 4;
            if (zq_compare(T::member(a), T::member(b)) != 0)
                return 2;
        }
        return 0;
    }

    static zq_ob* copy(zq_ob* obj)
    {
        list* l = (list*)zq_create(T::id);
        if (!l)
            return NULL;
        each(as_list(obj), [&](zq_ob* m) {
            zq_ob* dup = zq_copy(m);
            if (dup && !T::append(l, dup))
                zq_delete(&dup);
        });
        return (zq_ob*)l;
    }

    static zq_ob* create()
    {
        list* l = (list*)zq_al_mem(sizeof(list));
        if (l)
            *l = list{T::id, 0, NULL, NULL};
        return (zq_ob*)l;
    }

    static int del(zq_ob** var)
    {
        entry* e = T::first(as_list(*var));
        if (e && e->prev)
            e->prev->next = NULL;  // open a closed chain
        while (e) {
            entry* next = e->next;
            zq_ob* m = T::member(e);
            zq_delete(&m);
            zq_dal(&e, sizeof(entry));
            e = next;
        }
        zq_dal(var, sizeof(list));
        return 0;
    }

    static int print(zq_ob* obj, int level)
    {
        if (level == 0)
            return 0;
        list* l = as_list(obj);
        // The values line up after "<label> pointer: ".
        int width = (int)(strlen(T::label) + strlen(" pointer: "));
        std::string first = std::string("->") + T::field + "0", current = std::string("->") + T::field;
        zq_prf("%s pointer: %p\n", T::label, (void*)l);
        zq_prf("%-*s%d\n", width, "->n", l->n);
        zq_prf("%-*s%p\n", width, first.c_str(), (void*)T::first(l));
        zq_prf("%-*s%p\n", width, current.c_str(), (void*)T::current(l));
        if (level == 1)
            return 0;
        int result = 0;
        if (!each(l, [&](zq_ob* m) {
                if (zq_print(m, level - 2) != 0)
                    result = -1;
            }))
            result = -1;
        return result;
    }

    static int read(FILE* file, zq_ob* obj)
    {
        list* l = as_list(obj);
        for (;;) {
            int flag;
            if (zq_fread_int(file, &flag) != 0 || (flag != 0 && flag != 1))
                return -1;
            if (flag == 0)
                return 0;
            zq_ob* m = zq_read(file);
            if (!m || m->id != T::member_id || !T::append(l, m)) {
                zq_delete(&m);
                return -1;
            }
        }
    }

    static int write(zq_ob* obj, FILE* file)
    {
        const int one = 1, zero = 0;
        int result = 0;
        if (!each(as_list(obj), [&](zq_ob* m) {
                if (result == 0 && (zq_fwrite_ints(&one, 1, file) != 1 || zq_write(m, file) != 0))
                    result = -1;
            }))
            return -1;
        if (result != 0 || zq_fwrite_ints(&zero, 1, file) != 1)
            return -1;
        return 0;
    }

    static zq_ob* none(zq_ob*) { return NULL; }

    static zq_ob* index(zq_ob* obj, int i)
    {
        list* l = as_list(obj);
        if (l->n <= 0)
            return NULL;
        i %= l->n;
        if (i < 0)
            i += l->n;
        entry* e = T::first(l);
        for (; e && i > 0; --i)
            e = e->next;
        return e ? T::member(e) : NULL;
    }

    static int count(zq_ob* obj) { return as_list(obj)->n; }

    static int memsize(zq_ob* obj)
    {
        int size = sizeof(list);
        each(as_list(obj), [&](zq_ob* m) { size += T::entry_size + zq_size(m); });
        return size;
    }

    static int display(zq_ob* obj) { return every(obj, zq_display); }

    // The list keeps no box of its own.
    static zq_mmbox* box(zq_ob*) { return NULL; }
    static int boxdel(zq_ob*) { return -1; }
    static int boxset(zq_ob*, double*, double*) { return -1; }

    static int dim(zq_ob* obj)
    {
        int d = 0;
        each(as_list(obj), [&](zq_ob* m) { d = std::max(d, zq_dim(m)); });
        return d;
    }

    // Calls fn on every member; -1 if any call failed.
    template <class Fn>
    static int every(zq_ob* obj, Fn fn)
    {
        int result = 0;
        each(as_list(obj), [&](zq_ob* m) {
            if (fn(m) != 0)
                result = -1;
        });
        return result;
    }

    static int mirror(zq_ob* obj, double* P, double* N)
    {
        return every(obj, [&](zq_ob* m) { return zq_mirror(m, P, N); });
    }
    static int scale(zq_ob* obj, double* C, double f)
    {
        return every(obj, [&](zq_ob* m) { return zq_scale(m, C, f); });
    }
    static int transform(zq_ob* obj, double** M)
    {
        return every(obj, [&](zq_ob* m) { return zq_transform(m, M); });
    }
    static int translate(zq_ob* obj, double* V)
    {
        return every(obj, [&](zq_ob* m) { return zq_translate(m, V); });
    }

    // The class record: every method shared, the messages and the box get
    // the list's own.
    static zq_class_record record(const zq_messages* messages, int (*boxget)(zq_ob*, double*, double*))
    {
        zq_class_record r{};
        r.parent = ZQ_GOB_ID;
        r.name = T::name;
        r.size = sizeof(list);
        r.messages = messages;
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
        r.index = index;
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
    }
};
