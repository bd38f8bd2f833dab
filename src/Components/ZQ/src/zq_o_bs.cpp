// The ZQ_SPLINE class entry. The record's life-cycle methods are here; the
// remaining methods (check, compare, copy, print, read and write, boxes,
// transforms, evaluation, span queries, divide) arrive with the spline
// class proper, and until then their generic calls give their neutral or
// failing results.
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_class.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_sub_str.h"

namespace {

zq_spline *as_bs(zq_ob *obj) { return (zq_spline *)obj; }

zq_ob *create() {
  zq_spline *bs = (zq_spline *)zq_al_mem(sizeof(zq_spline));
  if (!bs) return NULL;
  *bs = zq_spline{};
  bs->id = ZQ_SPLINE_ID;
  bs->next = bs->prev = bs;
  bs->form = -2;
  return (zq_ob *)bs;
}

int del(zq_ob **var) {
  zq_spline *bs = as_bs(*var);
  zq_db_mmbox(&bs->box, bs->dim);
  zq_sub_str_clr(&bs->sub);
  if (bs->next && bs->prev && bs->next != bs) {
    bs->prev->next = bs->next;
    bs->next->prev = bs->prev;
  }
  zq_db_cnd_l(&bs->node0, zq_bs_ncoord(bs));
  zq_dal(var, sizeof(zq_spline));
  return 0;
}

zq_ob *next(zq_ob *obj) { return (zq_ob *)as_bs(obj)->next; }
zq_ob *prev(zq_ob *obj) { return (zq_ob *)as_bs(obj)->prev; }
int count(zq_ob *obj) { return as_bs(obj)->m + as_bs(obj)->n; }
int dim(zq_ob *obj) { return as_bs(obj)->dim; }

zq_class_record spline_class = [] {
  zq_class_record r{};
  r.parent = ZQ_POB1_ID;
  r.name = "ZQ_SPLINE";
  r.size = sizeof(zq_spline);
  r.create = create;
  r.del = del;
  r.next = next;
  r.prev = prev;
  r.count = count;
  r.dim = dim;
  r.nparams = 1;
  return r;
}();

} // namespace

zq_registry zq__register_SPLINE_ID(zq_registry reg) {
  return zq__register(reg, ZQ_SPLINE_ID, ZQ_POB1_ID, &spline_class);
}
