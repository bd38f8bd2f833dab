/*
 * Builds the curve that a line of constant u or v leaves inside a face's boundaries. The line is
 * intersected with the boundary ring, and the crossing values are sorted so that consecutive pairs
 * bound the stretches to keep. Each stretch is trimmed from one full iso-spline and linked into
 * the spline ring of a new curve, which the caller receives. Both public functions run the same
 * code and differ only in the direction flag.
 */
#include "Components/ZQ/src/zq_face_iso.h"

#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_o_cp_list.h"
#include "Components/ZQ/src/zq_o_crv.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_ray_bnd.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_iso.h"

#include <algorithm>
#include <vector>

namespace {

// The crossing values of a dimension-1 list, sorted, clamped to [lo, hi].
std::vector<double> crossings(zq_cp_list* list, double lo, double hi)
{
    // The values are copied out, so the caller can free the list straight after. The walk ends at
    // n points or at a NULL link, whichever comes first.
    std::vector<double> x;
    zq_cpoint* cp = list->cp1;
    for (int i = 0; cp && i < list->n; ++i, cp = cp->next) {
        if (cp->coord)
            x.push_back(std::clamp(cp->coord[0], lo, hi));
    }
    std::sort(x.begin(), x.end());
    return x;
}

// Appends bs to the curve's ring of splines; the first becomes the entry
// and the current spline.
void append(zq_curve* crv, zq_spline* bs)
{
    if (!crv->bs0) {
        bs->next = bs->prev = bs;
        crv->bs0 = crv->bs = bs;
        return;
    }
    // bs0->prev is the last spline of the ring, so appending needs no walk, and the ascending
    // order of the stretches is kept.
    bs->next = crv->bs0;
    bs->prev = crv->bs0->prev;
    bs->prev->next = bs;
    crv->bs0->prev = bs;
}

// The surface's iso-curve at the fixed parameter t in direction fixed (0: u
// fixed, the curve runs in v) cut to the stretches inside the boundaries.
zq_curve* iso_face(int fixed, double t, zq_surface* srf, zq_boundary* bnd, int* err)
{
    int local_err = 0;
    // Lets the code below store an error without testing err each time.
    if (!err)
        err = &local_err;
    if (!srf || !bnd || !srf->node0 || !srf->noden)
        return NULL;
    const double t0 = fixed == 0 ? zq_srf_u0(srf) : zq_srf_v0(srf);
    const double t1 = fixed == 0 ? zq_srf_u1(srf) : zq_srf_v1(srf);
    if (t < t0 - ZQ_tol_knot || t > t1 + ZQ_tol_knot)
        return NULL;
    zq_cp_list* list = NULL;
    int ray_err = 0;
    if (fixed == 0)
        zq_x_bnd_rayu(t, bnd, &list, NULL, &ray_err);
    else
        zq_x_bnd_rayv(t, bnd, &list, NULL, &ray_err);
    if (ray_err) {
        *err = ray_err;
        // The list is freed on this path too, in case crossings were gathered before the error.
        zq_db_cpl(&list);
        return NULL;
    }
    if (!list)
        return NULL;
    const double lo = fixed == 0 ? zq_srf_v0(srf) : zq_srf_u0(srf);
    const double hi = fixed == 0 ? zq_srf_v1(srf) : zq_srf_u1(srf);
    // Clamping moves a crossing just outside the surface's range onto its end, so the trim values
    // stay within the running direction's range.
    std::vector<double> x = crossings(list, lo, hi);
    zq_db_cpl(&list);
    if (x.size() < 2)
        return NULL;

    zq_spline* iso = zq_bs_srf_u_v(fixed, t, srf, NULL);
    zq_curve* crv = iso ? zq_bld_crv(iso->dim) : NULL;
    bool ok = crv != NULL;
    // Crossings are taken in pairs, entry then exit: 0.1, 0.4, 0.6, 0.9 keep [0.1, 0.4] and [0.6,
    // 0.9] and leave out the gap between them. This needs the sorted order.
    for (size_t i = 0; ok && i + 1 < x.size(); i += 2) {
        if (x[i + 1] - x[i] < ZQ_tol_knot)
            continue;
        zq_spline* piece = (zq_spline*)zq_trim1((zq_ob*)iso, x[i], x[i + 1]);
        if (!piece) {
            ok = false;
            break;
        }
        zq_set_form_bs_invalid(piece);
        zq_db_mmbox(&piece->box, piece->dim);
        append(crv, piece);
    }
    zq_db_bs(&iso);
    // ok is already false when crv is NULL, so bs0 is read only from an existing curve. An empty
    // ring here means that every pair was shorter than the tolerance.
    if (!ok || !crv->bs0) {
        zq_delete_var(&crv);
        return NULL;
    }
    zq_set_nbs(crv);
    zq_set_form_crv_invalid(crv);
    return crv;
}

}  // namespace

zq_curve* zq_crv_uface(double t, zq_surface* srf, zq_boundary* bnd, int* err)
{
    return iso_face(0, t, srf, bnd, err);
}

zq_curve* zq_crv_vface(double t, zq_surface* srf, zq_boundary* bnd, int* err)
{
    return iso_face(1, t, srf, bnd, err);
}
