#include "Components/ZQ/src/zq_bs_edit.h"

#include "Components/ZQ/src/zq_bez_pool.h"
#include "Components/ZQ/src/zq_box.h"
#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_bs_knot.h"
#include "Components/ZQ/src/zq_bs_prc.h"
#include "Components/ZQ/src/zq_bs_q.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_sub_str.h"
#include "Components/ZQ/src/zq_vec.h"

#include <vector>

namespace {

// Work-table bounds of the degree raise.
const int MAX_DEG = 32;
const int MAX_COORD = 24;

zq_cnd* step(zq_cnd* node, int k, bool forward)
{
    for (int i = 0; i < k && node; ++i)
        node = forward ? node->next : node->prev;
    return node;
}

// Homogeneous form of a stored point for computing with plain rational data.
void to_hom(const zq_spline* bs, const double* Pw, double* H)
{
    int nc = zq_bs_ncoord(bs);
    zq_V_copy(Pw, H, nc);
    if (bs->rat == 1)
        zq_V_Pw_to_hom(Pw, H, bs->dim);
}

void from_hom(const zq_spline* bs, const double* H, double* Pw)
{
    int nc = zq_bs_ncoord(bs);
    zq_V_copy(H, Pw, nc);
    if (bs->rat == 1 && H[bs->dim] != 0.0)
        zq_V_Pw_to_real(H, Pw, bs->dim);
}

// Moves one end of the spline to t along its end piece. nodes[0 .. 2m-1]
// run from the outside of the end inward: nodes[m - 1] is the end node. The
// end span's control points sit on nodes[m - 1 .. 2m - 1] at the start and
// on nodes[0 .. m] at the far end, where the parameter runs backward, so
// knots and t are negated.
int clamp_end(zq_spline* bs, double t, bool at_start)
{
    int m = bs->m, nc = zq_bs_ncoord(bs);
    zq_cnd* end = at_start ? bs->node0 : bs->noden;
    zq_cnd* outer = step(end, m - 1, !at_start);
    if (!end || !outer || !end->t)
        return 0;
    int first_point = at_start ? m - 1 : 0;
    std::vector<zq_cnd*> nodes(2 * m);
    std::vector<double> K(2 * m);
    zq_cnd* node = outer;
    double sign = at_start ? 1.0 : -1.0;
    for (int j = 0; j < 2 * m; ++j, node = at_start ? node->next : node->prev) {
        if (!node || !node->t || (j >= first_point && j <= first_point + m && !node->Pw))
            return 0;
        nodes[j] = node;
        K[j] = sign * *node->t;
    }
    double x = sign * t;
    if (!(x < K[m] - ZQ_tol_knot) || !(K[m - 1] < K[m]))
        return 0;
    // One triangular scheme with every argument x: after r rounds the last
    // entry is the blossom (x^r, following knots), the new point m - r.
    std::vector<double> d((m + 1) * nc), Q((m + 1) * nc);
    for (int i = 0; i <= m; ++i)
        to_hom(bs, nodes[first_point + i]->Pw, &d[i * nc]);
    zq_V_copy(&d[m * nc], &Q[m * nc], nc);
    for (int r = 1; r <= m; ++r) {
        for (int i = m; i >= r; --i) {
            double a = (x - K[i - 1]) / (K[i + m - r] - K[i - 1]);
            zq_V_aApbB(1.0 - a, &d[(i - 1) * nc], a, &d[i * nc], &d[i * nc], nc);
        }
        zq_V_copy(&d[m * nc], &Q[(m - r) * nc], nc);
    }
    for (int i = 0; i <= m; ++i)
        from_hom(bs, &Q[i * nc], nodes[first_point + i]->Pw);

    // The outer nodes give up their own values and share the end's.
    double* last_freed = NULL;
    for (int j = m - 2; j >= 0; --j) {
        double* value = nodes[j]->t;
        nodes[j]->t = end->t;
        if (value != end->t && value != last_freed) {
            last_freed = value;
            zq_dal_dbl(&value, 1);
        }
    }
    *end->t = t;
    bs->form = -2;
    zq_db_mmbox(&bs->box, bs->dim);
    return 1;
}

// Textbook knots u(0) .. u(n + 2m) and homogeneous control points.
struct flat_spline {
    int m;
    int nc;
    std::vector<double> u;
    std::vector<double> P;
};

bool flatten(const zq_spline* bs, flat_spline* f)
{
    f->m = bs->m;
    f->nc = zq_bs_ncoord(bs);
    for (zq_cnd* node = zq_cnd_bs_left(bs); node; node = node->next) {
        if (!node->t)
            return false;
        f->u.push_back(*node->t);
    }
    if ((int)f->u.size() != bs->n + 2 * bs->m - 1)
        return false;
    f->u.insert(f->u.begin(), f->u.front());
    f->u.push_back(f->u.back());
    f->P.resize((size_t)(bs->n + bs->m) * f->nc);
    zq_cnd* node = bs->node0;
    for (int i = 0; i < bs->n + bs->m; ++i, node = node->next) {
        if (!node || !node->Pw)
            return false;
        to_hom(bs, node->Pw, &f->P[(size_t)i * f->nc]);
    }
    return true;
}

// Blossom of span k's polynomial (u(k) < u(k+1)) at x[0 .. m-1] into out.
void blossom(const flat_spline& f, int k, const double* x, double (*d)[MAX_COORD], double* out)
{
    int m = f.m, nc = f.nc;
    for (int i = 0; i <= m; ++i)
        zq_V_copy(&f.P[(size_t)(k - m + i) * nc], d[i], nc);
    for (int r = 1; r <= m; ++r)
        for (int i = m; i >= r; --i) {
            double lo = f.u[k - m + i], hi = f.u[k + i + 1 - r];
            double a = hi - lo > ZQ_tol_mach ? (x[r - 1] - lo) / (hi - lo) : 0.0;
            zq_V_aApbB(1.0 - a, d[i - 1], a, d[i], d[i], nc);
        }
    zq_V_copy(d[m], out, nc);
}

}  // namespace

zq_spline* zq_bs_copy(zq_spline* src, zq_spline* next, zq_spline* prev)
{
    if (!src)
        return NULL;
    int form = zq_get_form_bs(src);
    zq_spline* bs = zq_bld_bs(src->dim, next, prev, src->ctype, src->m, src->n, src->rat, form);
    if (!bs)
        return NULL;
    int nc = zq_bs_ncoord(bs);
    bool ok = zq_set_bs_dup_kn(src, bs) == 0;
    for (zq_cnd *s = src->node0, *d = bs->node0; ok && d; s = s->next, d = d->next) {
        if (!s || !s->Pw)
            ok = false;
        else
            zq_V_copy(s->Pw, d->Pw, nc);
    }
    if (ok && src->box) {
        bs->box = zq_bld_mmbox(bs->dim);
        ok = bs->box != NULL;
        if (ok)
            zq_box_copy(src->box, bs->box, bs->dim);
    }
    if (!ok)
        zq_db_bs(&bs);
    return bs;
}

zq_spline* zq_Bez_copy(zq_spline* src, zq_spline* out)
{
    if (!src || !src->node0 || !src->noden || !src->node0->t || !src->noden->t)
        return NULL;
    int nc = zq_bs_ncoord(src);
    // The given record's arrays must take the source's points.
    if (out && (out->m != src->m || zq_bs_ncoord(out) != nc || !out->node0 || !out->noden))
        return NULL;
    int form = zq_get_form_bs(src);
    if (!out) {
        out = zq_Bez_get(src->m, src->rat, src->ctype, src->dim);
        if (!out)
            return NULL;
        if (!src->box)
            zq_ret_box(&out->box, out->dim);
    } else {
        out->rat = src->rat;
        out->ctype = src->ctype;
        out->dim = src->dim;
        zq_sub_str_clr(&out->sub);
    }
    out->form = form;
    out->node = out->node0;
    *out->node0->t = *src->node0->t;
    *out->noden->t = *src->noden->t;
    zq_cnd *s = src->node0, *d = out->node0;
    for (int i = 0; i <= src->m && s && d; ++i, s = s->next, d = d->next)
        if (s->Pw && d->Pw)
            zq_V_copy(s->Pw, d->Pw, nc);
    if (src->box && out->box)
        zq_box_copy(src->box, out->box, out->dim);
    if (zq_q_bs_prc(src))
        zq_bs_copy_prc(src, out, 0);
    return out;
}

zq_spline* zq_bs_transfer(zq_spline* dst, zq_spline** src)
{
    if (!dst || !src || !*src || *src == dst)
        return NULL;
    zq_spline* s = *src;
    zq_db_cnd_l(&dst->node0, zq_bs_ncoord(dst));
    zq_db_mmbox(&dst->box, dst->dim);
    zq_sub_str_clr(&dst->sub);
    dst->form = zq_get_form_bs(s);
    dst->ctype = s->ctype;
    dst->dim = s->dim;
    dst->m = s->m;
    dst->n = s->n;
    dst->rat = s->rat;
    dst->node0 = s->node0;
    dst->noden = s->noden;
    dst->node = s->node;
    dst->box = s->box;
    s->node0 = s->noden = s->node = NULL;
    s->box = NULL;
    zq_db_bs(src);
    return NULL;
}

int zq_bs_end_trim(double t0, double t1, zq_spline* spline)
{
    zq_bs_xtd_left(spline, t0);
    return zq_bs_xtd_right(spline, t1);
}

int zq_bs_xtd_left(zq_spline* spline, double t)
{
    return spline ? clamp_end(spline, t, true) : 0;
}

int zq_bs_xtd_right(zq_spline* spline, double t)
{
    return spline ? clamp_end(spline, t, false) : 0;
}

int zq_bs_make_rat(zq_spline* spline)
{
    if (!spline || spline->rat != 0)
        return 0;
    int dim = spline->dim;
    // Allocate every new array first so that no memory leaves the spline
    // half converted.
    std::vector<double*> arrays;
    for (zq_cnd* node = spline->node0; node; node = node->next) {
        double* Pw = node->Pw ? zq_al_dbl(dim + 1) : NULL;
        if (node->Pw && !Pw) {
            for (double*& p : arrays)
                zq_dal_dbl(&p, dim + 1);
            return -1;
        }
        arrays.push_back(Pw);
    }
    size_t i = 0;
    for (zq_cnd* node = spline->node0; node; node = node->next, ++i) {
        if (!node->Pw)
            continue;
        zq_V_copy(node->Pw, arrays[i], dim);
        arrays[i][dim] = 1.0;
        zq_dal_dbl(&node->Pw, dim);
        node->Pw = arrays[i];
    }
    spline->rat = 1;
    zq_sub_str_clr(&spline->sub);
    return 0;
}

zq_spline* zq_bs_deg_up(zq_spline* spline)
{
    if (!spline || spline->m < 1 || spline->m > MAX_DEG || zq_bs_ncoord(spline) > MAX_COORD)
        return NULL;
    // Ends that are not clamped are clamped on a copy first: the raised
    // spline then needs no knots beyond the runs it has.
    zq_spline* work = spline;
    if (!zq_q_bs_msek(spline, 0) || !zq_q_bs_msek(spline, 1)) {
        work = zq_bs_copy(spline, NULL, NULL);
        if (!work || zq_bs_mek(work, 0) != 0) {
            zq_db_bs(&work);
            return NULL;
        }
    }
    flat_spline f;
    bool ok = flatten(work, &f);
    // A clamped copy's form is not the original's; it is found when asked.
    int m = work->m, nc = f.nc, form = work == spline ? zq_get_form_bs(spline) : -2;
    int t0_index = m, tn_index = work->n + m;

    // Every run of equal knots gains one knot.
    std::vector<double> v;
    for (size_t i = 0; ok && i < f.u.size(); ++i) {
        v.push_back(f.u[i]);
        if (i + 1 == f.u.size() || f.u[i + 1] != f.u[i])
            v.push_back(f.u[i]);
    }
    int count = (int)v.size() - (m + 2);  // control points of the raised spline
    int n = count - (m + 1);
    zq_spline* up = ok && n >= 1 ? zq_bld_bs(work->dim, NULL, NULL, 0, m + 1, n, work->rat, form) : NULL;
    double d[MAX_DEG + 1][MAX_COORD], x[MAX_DEG], Q[MAX_COORD], H[MAX_COORD];
    zq_cnd* node = up ? up->node0 : NULL;
    for (int j = 0; up && j < count; ++j, node = node->next) {
        // Any non-empty span of the domain under the new basis function
        // gives the same blossom.
        int k = -1;
        for (int i = j; i <= j + m + 1 && k < 0; ++i) {
            if (!(v[i] < v[i + 1]) || v[i] < f.u[t0_index] || v[i + 1] > f.u[tn_index])
                continue;
            double mid = 0.5 * (v[i] + v[i + 1]);
            for (k = t0_index; k + 1 < tn_index && !(mid < f.u[k + 1]); ++k) {
            }
        }
        if (k < 0) {
            zq_db_bs(&up);
            break;
        }
        zq_V_zero(Q, nc);
        for (int left_out = 0; left_out <= m; ++left_out) {
            for (int i = 0, a = 0; i <= m; ++i)
                if (i != left_out)
                    x[a++] = v[j + 1 + i];
            blossom(f, k, x, d, H);
            zq_V_peq(1.0, H, Q, nc);
        }
        zq_V_aA(1.0 / (m + 1), Q, Q, nc);
        from_hom(work, Q, node->Pw);
    }
    if (up) {
        // Stored knots v(1) .. v(end - 1), equal values sharing one array.
        size_t i = 1;
        double* value = NULL;
        for (zq_cnd* kn = zq_cnd_bs_left(up); kn; kn = kn->next, ++i) {
            if (!value || v[i] != v[i - 1]) {
                value = zq_al_dbl(1);
                if (!value)
                    break;
                *value = v[i];
            }
            kn->t = value;
        }
        if (!value)
            zq_db_bs(&up);
    }
    if (work != spline)
        zq_db_bs(&work);
    return up;
}
