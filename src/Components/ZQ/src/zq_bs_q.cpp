/*
 * Answers questions about splines by walking their node chains: Bezier span or not, open, closed
 * or periodic form, conic type, end points, sameness and perpendicular feet. Form and type are
 * stored in the spline record, where form -2 means unknown, so an edit that may change the form
 * has to reset it through zq_set_form_bs_invalid or the old answer stays. The form test compares
 * control data first and evaluates the two ends when that does not settle it. The walks rely on
 * control points starting at node0 and running past noden to the end of the chain.
 */
#include "Components/ZQ/src/zq_bs_q.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_basis.h"
#include "Components/ZQ/src/zq_bs_edit.h"
#include "Components/ZQ/src/zq_bs_prc.h"
#include "Components/ZQ/src/zq_eval_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_pob.h"
#include "Components/ZQ/src/zq_solve.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>

namespace {

// Diagonal of the object's box; -1 when it has none.
double box_diagonal(zq_ob* obj, int dim)
{
    zq_mmbox* box = zq_box(obj);
    // A box whose maximum lies below its minimum in the first coordinate counts as empty, not as a
    // box of negative size.
    if (!box || box->max[0] < box->min[0])
        return -1.0;
    return zq_v_dist(box->min, box->max, dim);
}

// The box of a homogeneous spline is that of its plain copy.
double spline_diagonal(zq_spline* spline)
{
    if (spline->rat >= 0)
        return box_diagonal((zq_ob*)spline, spline->dim);
    // The conversion rewrites control points in place, so it is done on a copy and the caller's
    // spline keeps its homogeneous data.
    zq_ob* copy = zq_copy((zq_ob*)spline);
    if (!copy)
        return -1.0;
    zq_bs_to_real((zq_spline*)copy);
    const double d = box_diagonal(copy, spline->dim);
    zq_delete(&copy);
    return d;
}

// Walks from node0 and noden in step: the control points from noden on must repeat those from
// node0 on, and knots must lie equally far from a and from b, both forwards and backwards. With a
// = 0 and b = 4, a knot at 5 needs a partner at 1, and a knot at -1 one at 3. The argument e is a
// squared distance, knot_tol a plain one.
bool periodic_data(const zq_spline* bs, double a, double b, double knot_tol, double e)
{
    const int c = zq_bs_ncoord(bs);
    const zq_cnd *pa = bs->node0, *pb = bs->noden, *qa = bs->node0, *qb = bs->noden;
    if (!pa->Pw || !pb->Pw || !zq_q_dist2(pb->Pw, pa->Pw, e, c))
        return false;
    while (pb->next) {
        pa = pa->next;
        pb = pb->next;
        if (!pa || !pa->Pw || !pb->Pw || !zq_q_dist2(pb->Pw, pa->Pw, e, c))
            return false;
        if (fabs((*pb->t - b) - (*pa->t - a)) > knot_tol)
            return false;
        qa = qa->prev;
        qb = qb->prev;
        if (!qa || !qb || fabs((*qa->t - a) - (*qb->t - b)) > knot_tol)
            return false;
    }
    return true;
}

// The weight sits right after the dim coordinates; NULL covers both a missing node and a node
// without a control point.
const double* weight_of(const zq_cnd* node, int dim)
{
    return node && node->Pw ? node->Pw + dim : NULL;
}

// Compares span lengths, not knot values, so a shifted domain still matches: knots 0, 1, 3 match
// 5, 6, 8, and match 0, 2, 3 when reversed.
bool spans_match(const zq_spline* a, const zq_spline* b, bool reversed)
{
    const zq_cnd* pa = a->node0;
    const zq_cnd* pb = reversed ? b->noden : b->node0;
    for (int i = 0; i < a->n; ++i) {
        const zq_cnd* na = pa->next;
        const zq_cnd* nb = reversed ? pb->prev : pb->next;
        if (!na || !nb)
            return false;
        const double la = *na->t - *pa->t;
        const double lb = reversed ? *pb->t - *nb->t : *nb->t - *pb->t;
        if (fabs(la - lb) > ZQ_tol_knot)
            return false;
        pa = na;
        pb = nb;
    }
    return true;
}

bool points_match(const zq_spline* a, const zq_spline* b, double tol, bool reversed)
{
    const int c = zq_bs_ncoord(a);
    const zq_cnd* pa = a->node0;
    const zq_cnd* pb = b->node0;
    // The reversed walk has to begin at the last node of the chain, not at noden, because control
    // points continue beyond noden.
    if (reversed)
        while (pb && pb->next)
            pb = pb->next;
    for (; pa; pa = pa->next, pb = reversed ? pb->prev : pb->next)
        if (!pb || !pa->Pw || !pb->Pw || !zq_q_dist1(pa->Pw, pb->Pw, tol, c))
            return false;
    return true;
}

}  // namespace

int zq_q_Bez(const zq_spline* spline)
{
    if (!spline || spline->n != 1)
        return 0;
    if (spline->ctype == ZQ_BEZIER || spline->ctype == ZQ_BEZIER01)
        return 1;
    if (spline->ctype == ZQ_POWER || spline->ctype == ZQ_POWER01)
        return 0;
    if (spline->m < 2)
        return 1;
    const zq_cnd *before = spline->node0, *after = spline->noden;
    for (int i = 0; i < spline->m - 1; ++i) {
        before = before ? before->prev : NULL;
        after = after ? after->next : NULL;
        // Multiplicity is tested by pointer: repeated knots share one stored value, so equal
        // numbers in separate storage do not count as one knot. Each end needs m - 1 further nodes
        // on its knot, which for degree 1 is none.
        if (!before || !after || before->t != spline->node0->t || after->t != spline->noden->t)
            return 0;
    }
    return 1;
}

// Tests run from cheap to costly: a spline smaller than ZQ_tol_dist is open, matching control data
// gives 2, and otherwise both domain ends are evaluated and compared. A diagonal of -1 means no
// box and skips the size test.
int zq_q_bsp(zq_ob* obj, double knot_tol, double dist_tol)
{
    const int dim = zq_dim(obj);
    double dom[4];
    if (dim < 1 || zq_domain(obj, dom) != 0)
        return 0;
    const double a = dom[0], b = dom[1], e = dist_tol * dist_tol;
    zq_spline* bs = obj->id == ZQ_SPLINE_ID ? (zq_spline*)obj : NULL;
    if (bs) {
        const double diagonal = spline_diagonal(bs);
        if (diagonal >= 0.0 && diagonal < ZQ_tol_dist)
            return 0;
        if (bs->m >= 1 && bs->node0 && bs->noden && periodic_data(bs, a, b, fmax(knot_tol, 0.0), e))
            return 2;
    }
    double* work = zq_al_dbl(2 * dim);
    if (!work)
        return 0;
    // Periodic evaluation would fold b back onto a.
    const int form = bs ? bs->form : 0;
    // The form is switched off just for the two evaluations and put back before the result is
    // judged, so the stored value survives a failed evaluation too.
    if (bs)
        bs->form = 0;
    int closed = zq_eval1_0(a, obj, work) == 0 && zq_eval1_0(b, obj, work + dim) == 0;
    if (bs)
        bs->form = form;
    // With a zero tolerance the squared bound is 0, and the points go to the equality test instead
    // of the distance test.
    if (closed)
        closed = e > 0.0 ? zq_q_dist2(work, work + dim, e, dim) : zq_q_V_equal(work, work + dim, dim);
    zq_dal_dbl(&work, 2 * dim);
    return closed ? 1 : 0;
}

int zq_set_form_bs(zq_spline* spline)
{
    if (!spline)
        return -2;
    // A single span of degree 1 or 2 is set to open without evaluation, and this comes before the
    // stored form is consulted, so it replaces an earlier value.
    if (zq_q_Bez(spline) && spline->m <= 2 && !zq_q_bs_prc(spline))
        return spline->form = 0;
    if (spline->form != -2)
        return spline->form;
    double d = ZQ_tol_dist, k = ZQ_tol_knot;
    const double diagonal = box_diagonal((zq_ob*)spline, spline->dim);
    if (diagonal >= 0.0) {
        if (diagonal < d)
            return spline->form = 0;
        // Small splines get tolerances in proportion.
        if (diagonal < 1.0)
            d *= diagonal;
        // A domain of length 0.5 halves the knot tolerance, and a diagonal of 0.01 cuts the
        // distance tolerance to a hundredth. ZQ_tol_mach is the floor for both, so tiny splines
        // are not compared more finely than that.
        double dom[2];
        if (zq_domain((zq_ob*)spline, dom) == 0 && dom[1] - dom[0] < 1.0)
            k *= dom[1] - dom[0];
        d = fmax(d, ZQ_tol_mach);
        k = fmax(k, ZQ_tol_mach);
    }
    return spline->form = zq_q_bsp((zq_ob*)spline, k, d);
}

int zq_get_form_bs(zq_spline* spline)
{
    if (!spline)
        return -2;
    return spline->form == -2 ? zq_set_form_bs(spline) : spline->form;
}

void zq_set_form_bs_invalid(zq_spline* spline)
{
    if (spline)
        spline->form = -2;
}

// Procedural splines keep their ctype. Otherwise the result overwrites what ctype held, with 0 for
// a spline that is not a single span of degree 1 or 2.
int zq_set_type_bs(zq_spline* spline)
{
    if (!spline)
        return 0;
    if (zq_q_bs_prc(spline))
        return spline->ctype;
    int type = 0;
    if (spline->n == 1 && spline->m == 1) {
        type = ZQ_LINE;
    } else if (spline->n == 1 && spline->m == 2) {
        type = ZQ_PARABOLA;
        const zq_cnd* n0 = spline->node0;
        const double* w0 = weight_of(n0, spline->dim);
        const double* w1 = weight_of(n0 ? n0->next : NULL, spline->dim);
        const double* w2 = weight_of(n0 && n0->next ? n0->next->next : NULL, spline->dim);
        // A middle weight near zero would make the quotient below meaningless, so such a span gets
        // no conic type.
        if (spline->rat != 0 && (!w0 || !w1 || !w2 || *w1 * *w1 <= ZQ_tol_mach2)) {
            type = 0;
        } else if (spline->rat != 0) {
            // This quotient does not change under a fractional-linear change of parameter, so it
            // tells the conics apart: weights 1, 1, 1 give 1, a parabola; 1, 0.5, 1 give 4, an
            // ellipse; 1, 2, 1 give 0.25, a hyperbola.
            const double f = *w0 * *w2 / (*w1 * *w1);
            type = fabs(f - 1.0) < ZQ_tol_knot2 ? ZQ_PARABOLA : f > 1.0 ? ZQ_ELLIPSE : ZQ_HYPERBOLA;
        }
    }
    return spline->ctype = type;
}

int zq_set_pt_soe_bs(zq_spline* spline, int side, double* out)
{
    if (!spline || !out || !spline->node0 || !spline->noden)
        return -1;
    // Where this test holds, the end control point is taken as the curve point and no evaluation
    // is needed; the copy leaves the weight out.
    if (zq_q_bs_msek(spline, side)) {
        const double* P = side == 0 ? spline->node0->Pw : zq_Pw_bsk(spline);
        if (!P)
            return -1;
        zq_V_copy(P, out, spline->dim);
        return 0;
    }
    // The evaluator works on the span that spline->node starts, so the end point needs the node
    // before noden. The cursor stays moved after the call.
    spline->node = side == 0 ? spline->node0 : spline->noden->prev;
    const zq_cnd* end = side == 0 ? spline->node0 : spline->noden;
    if (!spline->node || !end->t)
        return -1;
    return zq_eval_span_0(*end->t, spline, out) == 0 ? 0 : -1;
}

int zq_set_pt_soe_crv(zq_curve* curve, int side, double* out)
{
    if (!curve || !curve->bs0)
        return -1;
    // The last segment is reached as bs0->prev, so the segment list must be linked back from its
    // first member to its last.
    return zq_set_pt_soe_bs(side == 0 ? curve->bs0 : curve->bs0->prev, side, out);
}

// The answer is 0 whether or not a point was found; a caller that needs the status should use
// zq_set_pt_soe_crv.
int zq_q_crv_soe(zq_curve* curve, int side, double* out)
{
    zq_set_pt_soe_crv(curve, side, out);
    return 0;
}

// Dimension, span count, degree and rat must agree before geometry is looked at. The end points
// then pick the direction to test, forward first, and the full walk over points and spans confirms
// it.
int zq_q_bs_same(const zq_spline* a, const zq_spline* b, double tol, int* answer)
{
    int same = 0;
    if (a && b && a->dim == b->dim && a->n == b->n && a->m == b->m && a->rat == b->rat && a->node0 && b->node0) {
        const int c = zq_bs_ncoord(a);
        const double *aF = a->node0->Pw, *aL = zq_Pw_bsk(a), *bF = b->node0->Pw, *bL = zq_Pw_bsk(b);
        if (!aF || !aL || !bF || !bL)
            same = 0;
        else if (zq_q_dist1(aF, bF, tol, c) && zq_q_dist1(aL, bL, tol, c))
            same = points_match(a, b, tol, false) && spans_match(a, b, false) ? 1 : 0;
        else if (zq_q_dist1(aF, bL, tol, a->dim) && zq_q_dist1(aL, bF, tol, a->dim))
            same = points_match(a, b, tol, true) && spans_match(a, b, true) ? -1 : 0;
    }
    if (answer)
        *answer = same;
    return same;
}

int zq_q_copln_4pt(const double* P, const double* Q, const double* R, const double* S)
{
    double A[3], B[3], N[3];
    zq_V_AmB(P, Q, A, 3);
    zq_V_AmB(R, Q, B, 3);
    zq_V_AxB(A, B, N);
    // When P, Q and R are collinear they fix no plane, and some plane through their line also
    // holds S, so the answer is 1.
    if (zq_v_len(N, 3) <= ZQ_tol_mach)
        return 1;
    zq_V_norm(N, 3);
    // With N of unit length this is the distance of S from the plane through Q.
    return fabs(zq_v_difdot(S, Q, N, 3)) < ZQ_tol_dist ? 1 : 0;
}

int zq_nrm_3pt(const double* P, const double* Q, const double* R, int dim, double* N)
{
    double A[3] = {0, 0, 0}, B[3] = {0, 0, 0};
    const int n = dim < 3 ? dim : 3;
    zq_V_AmB(P, Q, A, n);
    zq_V_AmB(R, Q, B, n);
    // In the plane the normal can be only +z or -z, chosen by the turn from A to B; a zero wedge
    // gives +z and is reported as degenerate.
    if (dim == 2) {
        const double w = zq_v_wedge(A, B);
        N[0] = N[1] = 0.0;
        N[2] = w >= 0.0 ? 1.0 : -1.0;
        return fabs(w) < ZQ_tol_mach ? 1 : 0;
    }
    zq_V_AxB(A, B, N);
    if (zq_V_norm(N, 3))
        return 0;
    // For collinear points a perpendicular to their line serves as normal. A gives the direction
    // unless P and Q coincide, then B; if no frame vector can be normalised, the z axis is used.
    const double* V = zq_v_len(A, 3) > ZQ_tol_mach ? A : B;
    // A zero V leaves the frame unwritten: it must read as no vector.
    double E1[3] = {0, 0, 0}, E2[3] = {0, 0, 0}, E3[3] = {0, 0, 0};
    zq_V_basis_3d(V, E1, E2, E3);
    if (zq_V_unit_eps(E2, N, 3, ZQ_tol_mach) || zq_V_unit_eps(E3, N, 3, ZQ_tol_mach))
        return 1;
    N[0] = N[1] = 0.0;
    N[2] = 1.0;
    return 1;
}

// Stores the coordinate pointers without copying, so the three arrays must outlive the chain. The
// nodes remain the caller's.
zq_cpoint* zq_set_cp2(zq_cpoint* a, zq_cpoint* b, zq_cpoint* c, double* Pa, double* Pb, double* Pc)
{
    a->prev = NULL;
    a->next = b;
    b->prev = a;
    b->next = c;
    c->prev = b;
    c->next = NULL;
    a->coord = Pa;
    b->coord = Pb;
    c->coord = Pc;
    return a;
}

// Finds the roots of (X(t) - P) . X'(t) by building that polynomial from the power coefficients.
// Missing data, failed allocation and a failed root search all answer 0, the same as no root.
int zq_prp_pow(const double* P, zq_spline* span, const double* range, double* out)
{
    if (!P || !span || !range || !out || !span->node0 || !span->noden || !span->node0->t || !span->noden->t)
        return 0;
    const double t0 = *span->node0->t, t1 = *span->noden->t;
    if (zq_q_bs_prc(span)) {
        // The range counts as a fraction of the domain here, so it is mapped to knot values for
        // the call and the roots are mapped back.
        const int count = zq_prp_prc(P, span, t0 + range[0] * (t1 - t0), t0 + range[1] * (t1 - t0), out, 99);
        for (int i = 0; i < count; ++i)
            out[i] = (out[i] - t0) / (t1 - t0);
        return count;
    }
    double lo = range[0], hi = range[1];
    const bool absolute = span->ctype == ZQ_POWER;
    // A ZQ_POWER span takes its range in knot values while the solver works on 0 to 1: on the
    // domain 2 to 6, the range 3 to 5 becomes 0.25 to 0.75, and a root 0.5 is returned as 4.
    if (absolute) {
        lo = (lo - t0) / (t1 - t0);
        hi = (hi - t0) / (t1 - t0);
    }
    const int m = span->m, dim = span->dim;
    zq_spline* X = zq_Bez_copy(span, NULL);
    zq_spline* D = X ? zq_bs_Pow_der(X, NULL) : NULL;
    // Power coefficient tables, each of degree at most 3m.
    const int width = 3 * m + 1, tables = 9;
    // F has degree at most m and G at most 2m - 1, so their product stays within 3m - 1 and fits
    // the width; for m = 2 that is degree 5 in 7 slots.
    double* work = D ? zq_al_dbl(tables * width) : NULL;
    int count = 0;
    if (work) {
        double* tab[tables];
        for (int i = 0; i < tables; ++i)
            tab[i] = work + i * width;
        double *Xj = tab[0], *Dj = tab[1], *W = tab[2], *Wd = tab[3], *F = tab[4], *G = tab[5], *H = tab[6];
        double *T = tab[7], *R = tab[8];
        int w = 0, wd = -1, r = -1;
        zq_pow_wts(X, W, &w);
        if (span->rat != 0)
            zq_pow_wts(D, Wd, &wd);
        zq_V_zero(R, width);
        for (int j = 0; j < dim; ++j) {
            int k = 0;
            for (const zq_cnd* node = X->node0; node && k <= m; node = node->next)
                Xj[k++] = node->Pw[j];
            k = 0;
            for (const zq_cnd* node = D->node0; node && k < m; node = node->next)
                Dj[k++] = node->Pw[j];
            // F = X - W P_j and G = X' W - X W', with W = 1 and W' = 0 when
            // polynomial; R sums F G over the coordinates.
            int f = 0, g = 0, h = 0, t = 0;
            // F and G are the numerators of X/W - P and of its derivative. Their denominators are
            // powers of W, which do not move the roots while W is nonzero, so they are dropped. T
            // is scratch, overwritten several times per coordinate.
            zq_V_aA(P[j], W, T, w + 1);
            zq_pow_PmQ(Xj, m, T, w, F, &f);
            zq_pow_PQ(Dj, m - 1, W, w, G, &g);
            if (wd >= 0) {
                zq_pow_PQ(Xj, m, Wd, wd, T, &t);
                zq_pow_PmQ(G, g, T, t, H, &h);
                zq_V_copy(H, G, h + 1);
                g = h;
            }
            zq_pow_PQ(F, f, G, g, T, &t);
            zq_V_ApB(R, T, R, t + 1);
            // Coordinates may yield products of different degree, so the highest is kept for the
            // solver.
            r = t > r ? t : r;
        }
        count = r >= 0 ? zq_ply_zero(R, r, lo, 1, hi, 1, out) : 0;
        if (count < 0)
            count = 0;
        if (absolute)
            for (int i = 0; i < count; ++i)
                out[i] = t0 + out[i] * (t1 - t0);
        zq_dal_dbl(&work, tables * width);
    }
    zq_Bez_ret(&D);
    zq_Bez_ret(&X);
    return count;
}
