// The five abstract classes at the top of the class tree: ZQ_OB, ZQ_GOB,
// ZQ_POB, ZQ_POB1 (curves) and ZQ_POB2 (surfaces). Their records are the
// class id alone and their methods are the defaults concrete classes replace.
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_unmovable.h"

#include <cstring>

namespace {

// One abstract class: its strings, and the messages and record that fill completes from them.
// messages points into this same entry's arrays, so an entry must stay where it is for as long as
// its record is registered.
struct abstract_class {
    int parent;
    const char* name;
    const char* check[2];
    const char* compare[1];
    zq_messages messages;
    zq_class_record rec;
};

// Indexed by class id, so an entry's position must equal its id. The blank first entry takes up id
// 0, which is also the parent given to ZQ_OB.
abstract_class classes[ZQ_POB2_ID + 1] = {
    {},
    {0,
     "ZQ_OB",
     {"0: 1 (number of valid ZQ_OB zq_check() messages)", "1: The ZQ_OB object class record is corrupt."},
     {"0: 0 (number of valid ZQ_OB zq_compare() messages)"},
     {},
     {}},
    {ZQ_OB_ID,
     "ZQ_GOB",
     {"0: 1 (number of valid ZQ_GOB zq_check() messages)", "1: The ZQ_GOB object class record is corrupt."},
     {"0: 0 (number of valid ZQ_GOB zq_compare() messages)"},
     {},
     {}},
    {ZQ_GOB_ID,
     "ZQ_POB",
     {"0: 1 (number of valid ZQ_POB zq_check() messages)", "1: The ZQ_POB object class record is corrupt."},
     {"0: 0 (number of valid ZQ_POB zq_compare() messages)"},
     {},
     {}},
    {ZQ_POB_ID,
     "ZQ_POB1",
     {"0: 1 (number of valid ZQ_POB1 zq_check() messages)", "1: The ZQ_POB1 class record has been corrupted."},
     {"0: 0 (number of valid ZQ_POB1 zq_compare() messages)"},
     {},
     {}},
    {ZQ_POB_ID,
     "ZQ_POB2",
     {"0: 1 (number of valid ZQ_POB2 zq_check() messages)", "1: The ZQ_POB2 class record has been corrupted."},
     {"0: 0 (number of valid ZQ_POB2 zq_compare() messages)"},
     {},
     {}},
};

// The object is not looked at, since its class id is all it holds; the class record is what gets
// tested. The result is the message number, 1, or 0 when the record passes.
template <int ID>
int check(zq_ob*)
{
    return zq_check_class_rec(ID, classes[ID].parent, classes[ID].name, sizeof(zq_ob)) != 0 ? 1 : 0;
}

template <int ID>
int check_debug(zq_ob* obj, int indent)
{
    if (check<ID>(obj) == 0)
        return 0;
    zq_print_message(obj, 1, indent);
    return 100;
}

template <int ID>
zq_ob* create()
{
    zq_ob* obj = (zq_ob*)zq_al_mem(sizeof(zq_ob));
    if (obj)
        obj->id = ID;
    return obj;
}

// There is nothing to copy beyond the id, so a fresh object of the class is enough.
template <int ID>
zq_ob* copy(zq_ob*)
{
    return zq_create(ID);
}

// Frees the size of the bare id record, so a class with a larger record has to bring its own del.
int del(zq_ob** var)
{
    zq_dal(var, sizeof(zq_ob));
    return 0;
}

int zero(zq_ob*)
{
    return 0;
}
int zero_level(zq_ob*, int)
{
    return 0;
}
int compare(zq_ob*, zq_ob*)
{
    return 0;
}
int read(FILE*, zq_ob*)
{
    return 0;
}
int write(zq_ob*, FILE*)
{
    return 0;
}
zq_ob* none(zq_ob*)
{
    return NULL;
}
zq_ob* none_index(zq_ob*, int)
{
    return NULL;
}
int memsize(zq_ob*)
{
    return sizeof(zq_ob);
}

zq_mmbox* no_box(zq_ob*)
{
    return NULL;
}
// Serves as both boxget and boxset; it returns 0 but leaves the two corner arrays as they were.
int zero_corners(zq_ob*, double*, double*)
{
    return 0;
}

int no_closept(zq_ob*, double*, double*)
{
    return -1;
}
int no_domain(zq_ob*, double*)
{
    return -1;
}
int no_pointon(zq_ob*, double*, double, double*)
{
    return -1;
}

int curve_active(zq_ob*, double)
{
    return 0;
}
int curve_eval(double, zq_ob*, int, int, double**)
{
    return -1;
}
int curve_vspans(zq_ob*, double*)
{
    return 0;
}
zq_ob* curve_divide(zq_ob*, double)
{
    return NULL;
}

int surface_active(zq_ob*, double, double)
{
    return 0;
}
// Returns 0 without writing to P, where the curve default returns -1, so a 0 from here does not
// mean that P holds values.
int surface_eval(double, double, zq_ob*, int, int, double**)
{
    return 0;
}
int surface_nspans(zq_ob*, int* nu, int* nv)
{
    if (nu)
        *nu = 0;
    if (nv)
        *nv = 0;
    return 0;
}
int surface_vspans(zq_ob*, double*, double*)
{
    return -1;
}
zq_ob* surface_onetwo(zq_ob*, double, int)
{
    return NULL;
}

// Fills the record in layers and stops where the class has no more methods: ZQ_OB after the
// general ones, ZQ_GOB after boxes and transforms, ZQ_POB after closept, domain and pointon. The
// curve and surface classes then add the entries for one or two parameters.
template <int ID>
zq_class_record* fill()
{
    abstract_class& c = classes[ID];
    c.messages = {c.check, c.compare};
    zq_class_record& r = c.rec;
    // Clearing comes first so that entries in layers the class does not reach stay NULL.
    memset(&r, 0, sizeof r);
    r.name = c.name;
    r.size = sizeof(zq_ob);
    r.messages = &c.messages;
    r.check = check<ID>;
    r.check_debug = check_debug<ID>;
    r.compare = compare;
    r.copy = copy<ID>;
    r.create = create<ID>;
    r.del = del;
    r.print = zero_level;
    r.read = read;
    r.write = write;
    r.next = none;
    r.prev = none;
    r.owner = none;
    r.index = none_index;
    r.count = zero;
    r.memsize = memsize;
    r.display = zero;
    if (ID == ZQ_OB_ID)
        return &r;

    r.box = no_box;
    r.boxdel = zero;
    r.boxget = zero_corners;
    r.boxset = zero_corners;
    r.dim = zero;
    r.mirror = zq_unmoved::mirror;
    r.scale = zq_unmoved::scale;
    r.transform = zq_unmoved::transform;
    r.translate = zq_unmoved::translate;
    if (ID == ZQ_GOB_ID)
        return &r;

    r.closept = no_closept;
    r.domain = no_domain;
    r.pointon = no_pointon;
    if (ID == ZQ_POB1_ID) {
        r.nparams = 1;
        r.active.c = curve_active;
        r.eval.c = curve_eval;
        r.nspans.c = zero;
        r.vspans.c = curve_vspans;
        r.divide = curve_divide;
    } else if (ID == ZQ_POB2_ID) {
        r.nparams = 2;
        // Replaces the do-nothing display that the general layer set.
        r.display = zq_display_pob2;
        r.active.s = surface_active;
        r.eval.s = surface_eval;
        r.nspans.s = surface_nspans;
        r.vspans.s = surface_vspans;
        r.onetwo = surface_onetwo;
    }
    return &r;
}

template <int ID>
void register_abstract(zq_registry reg)
{
    zq__register(reg, ID, classes[ID].parent, fill<ID>());
}

}  // namespace

// Must run before other classes are registered, because it empties the whole registry; calling it
// again would drop them. Parents are registered ahead of their children.
zq_registry zq__init_object()
{
    zq_registry reg = zq__registry();
    for (int i = 0; i < ZQ_MAX_CLASSES; ++i)
        reg[i] = NULL;
    register_abstract<ZQ_OB_ID>(reg);
    register_abstract<ZQ_GOB_ID>(reg);
    register_abstract<ZQ_POB_ID>(reg);
    register_abstract<ZQ_POB1_ID>(reg);
    register_abstract<ZQ_POB2_ID>(reg);
    return reg;
}
