/*
 * Copies a spline from its linked list of nodes into one flat array, and builds a list from such a
 * copy. The array holds padded knots, control points and a cached box, in that order; initialize
 * shapes it, fromZQ and assignment fill it. In a finished list, nodes of equal knots share one
 * pointer, which ZQI_joinSplineKnotPointers sets up at the end of toZQ before it spreads knots
 * that lie too close or repeat too often. Call modified after changing control points, or the
 * cached box goes stale.
 */
#include "Components/ZQ/compact/zqCompactSpline.h"

#include "Components/ZQ/src/zq_bs.h"
#include "Components/ZQ/src/zq_hooks.h"
#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_vec.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace vxZQ {

namespace {

// Knots closer than this after the join are nudged apart.
const double kKnotGap = 1e-10;

double* newKnot(double value)
{
    double* k = zq_al_dbl(1);
    if (k)
        *k = value;
    return k;
}

// Gives the nodes from node on that still hold old one fresh value.
void separateFrom(zq_cnd* node, double* old)
{
    // The nodes changed go on sharing one value among themselves. If the allocation fails, the old
    // sharing stays.
    double* fresh = newKnot(*old);
    if (!fresh)
        return;
    for (zq_cnd* c = node; c && c->t == old; c = c->next)
        c->t = fresh;
}

// A run is told by shared pointers, not by equal values, and its length is at least 1.
zq_cnd* runEnd(zq_cnd* start, int* length)
{
    *length = 1;
    zq_cnd* c = start;
    while (c->next && c->next->t == start->t) {
        c = c->next;
        ++*length;
    }
    return c;
}

// One pass over the runs; true when it changed something, so the caller
// starts again. Excess knots of an over-long run go with their nodes while
// more than one span remains; the domain's end nodes are never removed.
bool sanitisePass(zq_spline* sp, zq_cnd* first)
{
    int ncoord = zq_bs_ncoord(sp);
    for (zq_cnd* run = first; run && run->t;) {
        int length;
        zq_cnd* last = runEnd(run, &length);
        // Removal works from the run's tail and takes one span per node. It stops at m nodes, at
        // the last span or at an end of the domain.
        while (length > sp->m && sp->n >= 2 && last != sp->node0 && last != sp->noden) {
            zq_cnd* victim = last;
            last = last->prev;
            zq_db_cnd(&victim, ncoord);
            --sp->n;
            --length;
        }
        sp->node = sp->node0;
        if (length > sp->m) {
            zq_cnd* excess = run;
            for (int k = 0; k < sp->m; ++k)
                excess = excess->next;
            // What could not be removed is moved: with degree 3 and 5 nodes at 2.0, the first 3
            // stay and the other 2 share 2.0 + 1e-10.
            double* fresh = newKnot(*run->t + kKnotGap);
            if (!fresh)
                return false;
            for (zq_cnd* c = excess; c != last->next; c = c->next)
                c->t = fresh;
            return true;
        }
        zq_cnd* following = last->next;
        if (following && following->t) {
            double here = *run->t, there = *following->t;
            if (there - here < kKnotGap) {
                // g exceeds the gap only for magnitudes above 1e5. With here 1.0 and there
                // 1.00000000005, g is about 1e-15, so there becomes 1.0 + 2e-10. Writing through
                // the pointer moves every node that shares it.
                double g = (std::fabs(there) + std::fabs(here)) * 0.5 * 1e-15;
                *following->t = here + (g > kKnotGap ? g : 2 * kKnotGap);
                return true;
            }
        }
        run = following;
    }
    return false;
}

long long arraySize(int n, int m, int dim, int dimh)
{
    // Degree 3, 4 spans and dim 3, rational, give 11 knots, 7 points of 4 and 6 box values: 45
    // doubles. The 64-bit sum lets initialize test against INT_MAX before narrowing.
    return (long long)(n + 2LL * m + 1) + (long long)(n + (long long)m) * dimh + 2LL * dim;
}

}  // namespace

zqCompactSpline::zqCompactSpline(const zq_spline* spline)
{
    fromZQ(spline);
}

zqCompactSpline::zqCompactSpline(const zqCompactSpline& other) : vx::ReferenceCount()
{
    *this = other;
}

zqCompactSpline::~zqCompactSpline()
{
    delete[] array;
}

void zqCompactSpline::clear()
{
    delete[] array;
    array = knots = cvs = boxMin = boxMax = nullptr;
    n = m = form = dim = dimh = 0;
    inputRat = reallyRat = boxValid = false;
    hint = 0;
}

bool zqCompactSpline::initialize(int n_, int m_, int form_, int dim_, bool rational)
{
    // An equal shape keeps the allocation and its old contents, which the caller must overwrite.
    // The size test below assumes dim_ + 1 coordinates, the larger case.
    bool sameShape = array && n_ == n && m_ == m && dim_ == dim && rational == inputRat;
    if (!sameShape)
        clear();
    if (n_ < 1 || m_ < 1 || dim_ < 1 || arraySize(n_, m_, dim_, dim_ + 1) > INT_MAX)
        return false;
    n = n_;
    m = m_;
    form = form_;
    dim = dim_;
    dimh = rational ? dim + 1 : dim;
    inputRat = reallyRat = rational;
    boxValid = false;
    if (!sameShape) {
        array = new double[arraySize(n, m, dim, dimh)];
        knots = array + m;
        cvs = knots + n + m + 1;
        boxMin = cvs + (n + m) * dimh;
        boxMax = boxMin + dim;
    }
    hint = 0;
    return true;
}

bool zqCompactSpline::fromZQ(const zq_spline* spline)
{
    if (!spline || !spline->node0 || spline->n < 1 || spline->m < 1 || spline->dim < 1) {
        clear();
        return false;
    }
    int sn = spline->n, sm = spline->m;
    // Check the whole node list before touching the copy.
    zq_cnd* first = spline->node0;
    // node0 is knot 0, so m - 1 nodes must precede it, back to knot 1 - m. Those need no control
    // point; nodes from 0 on do.
    for (int k = 1; k < sm; ++k) {
        first = first->prev;
        if (!first) {
            clear();
            return false;
        }
    }
    zq_cnd* c = first;
    for (int k = 1 - sm; k <= sn + sm - 1; ++k, c = c->next) {
        if (!c || !c->t || (k >= 0 && !c->Pw)) {
            clear();
            return false;
        }
    }
    bool rational = spline->rat == 1;
    // With rat -1 the extra coordinate counts as an ordinary one: dim 3 becomes a non-rational dim
    // 4, whereas rat 1 keeps dim 3 and gets dimh 4.
    int copyDim = spline->dim + (spline->rat == -1 ? 1 : 0);
    if (!initialize(sn, sm, spline->form, copyDim, rational))
        return false;
    c = first;
    for (int k = 1 - m; k <= n + m - 1; ++k, c = c->next)
        knots[k] = *c->t;
    padKnots(knots, n, m);
    c = spline->node0;
    for (int k = 0; k < n + m; ++k, c = c->next)
        std::memcpy(point(k), c->Pw, dimh * sizeof(double));
    return true;
}

zqCompactSpline& zqCompactSpline::operator=(const zqCompactSpline& other)
{
    if (this == &other)
        return *this;
    clear();
    if (other.empty() || !initialize(other.n, other.m, other.form, other.dim, other.inputRat))
        return *this;
    reallyRat = other.reallyRat;
    boxValid = other.boxValid;
    std::memcpy(array, other.array, arraySize(n, m, dim, dimh) * sizeof(double));
    return *this;
}

void zqCompactSpline::modified()
{
    reallyRat = inputRat;
    boxValid = false;
}

void zqCompactSpline::getBoundingBox(double min[], double max[]) const
{
    if (empty())
        return;
    // Computed on the first request after a change. Only the first dim coordinates count, as
    // stored; the extra one of a rational point is left out.
    if (!boxValid) {
        for (int d = 0; d < dim; ++d) {
            boxMin[d] = 1e200;
            boxMax[d] = -1e200;
        }
        for (int k = 0; k < n + m; ++k) {
            const double* P = point(k);
            for (int d = 0; d < dim; ++d) {
                if (P[d] < boxMin[d])
                    boxMin[d] = P[d];
                if (P[d] > boxMax[d])
                    boxMax[d] = P[d];
            }
        }
        boxValid = true;
    }
    std::memcpy(min, boxMin, dim * sizeof(double));
    std::memcpy(max, boxMax, dim * sizeof(double));
}

void zqCompactSpline::getDomain(double& start, double& end) const
{
    if (empty())
        return;
    start = knots[0];
    end = knots[n];
}

zq_spline* zqCompactSpline::toZQ() const
{
    if (empty())
        return nullptr;
    zq_spline* sp = zq_bld_bs(dim, NULL, NULL, 0, m, n, inputRat ? 1 : 0, form);
    if (!sp)
        return nullptr;
    zq_cnd* c = ZQI_getFirstSplineNode(sp);
    for (int k = 1 - m; k <= n + m - 1; ++k, c = c->next) {
        // Every node gets a value of its own here; the join at the end merges the equal ones.
        c->t = newKnot(knots[k]);
        if (!c->t) {
            zq_db_bs(&sp);
            return nullptr;
        }
    }
    c = sp->node0;
    for (int k = 0; k < n + m; ++k, c = c->next)
        zq_V_copy(point(k), c->Pw, dimh);
    ZQI_joinSplineKnotPointers(sp);
    return sp;
}

void zqCompactSpline::print(FILE* stream) const
{
    fprintf(stream, "%s\n", "--------------------");
    fprintf(stream, "zqCompactSpline: degree: %d\n", m);
    fprintf(stream, "                 span: %d\n", n);
    fprintf(stream, "                 form: %d\n", form);
    fprintf(stream, "                 dim dimh: %d %d\n", dim, dimh);
    fprintf(stream, "                  input rat: %d really rat: %d\n", inputRat, reallyRat);
    fprintf(stream, "%s\n", "knots: ");
    for (int k = -m; !empty() && k <= n + m; ++k)
        fprintf(stream, "       : %f\n", knots[k]);
    fprintf(stream, "%s\n", "CVs:");
    for (int k = 0; !empty() && k < n + m; ++k) {
        fprintf(stream, "  cv: ");
        for (int d = 0; d < dimh; ++d)
            fprintf(stream, "%f ", point(k)[d]);
        fprintf(stream, "\n");
    }
}

zq_cnd* ZQI_getFirstSplineNode(zq_spline* spline)
{
    if (!spline || !spline->node0)
        return nullptr;
    zq_cnd* c = spline->node0;
    while (c->prev)
        c = c->prev;
    return c;
}

void ZQI_joinSplineKnotPointers(zq_spline* spline)
{
    zq_cnd* first = ZQI_getFirstSplineNode(spline);
    if (!first)
        return;
    double* remembered = nullptr;
    for (zq_cnd* c = first; c && c->t; c = c->next) {
        // Neighbours are given separate values first, since the merge below frees values one by
        // one and must not free one that another node still holds.
        if (c->t == remembered) {
            c->t = newKnot(*remembered);
            if (!c->t) {
                c->t = remembered;
                return;
            }
        } else {
            remembered = c->t;
        }
    }

    // Knots closer than a relative 1e-10 of the range's magnitude are one
    // knot, and never closer than the kernel's own tolerance.
    double scaled = 0;
    if (spline->noden && spline->node0->t && spline->noden->t) {
        zq_cnd* last = spline->noden;
        while (last->next)
            last = last->next;
        if (last->t && first->t) {
            double M = std::fmax(std::fabs(*last->t), std::fabs(*first->t));
            // M = 50 gives 5e-9. The floor of 1e-20 is what the formula yields at M = 1e-10.
            scaled = M < 1e-10 ? 1e-20 : 1e-10 * M;
        }
    }
    const double tol = std::fmax(scaled, ZQ_tol_knot);
    for (zq_cnd* c = first->next; c; c = c->next) {
        // After a merge, previous is the run's first value, so closeness does not chain: with tol
        // 1e-10, knots 0, 0.6e-10 and 1.2e-10 become 0, 0 and 1.2e-10.
        double* previous = c->prev->t;
        if (c->t && previous && c->t != previous && *c->t - *previous < tol) {
            zq_dal_dbl(&c->t, 1);
            c->t = previous;
        }
    }

    // The first and last spans of the domain must not be empty. Where a knot is shared across one,
    // the later node gets its own value here; sanitisePass then sees a difference of 0 and moves
    // it up.
    zq_cnd* n0 = spline->node0;
    if (n0->next && n0->t && n0->t == n0->next->t)
        separateFrom(n0->next, n0->t);
    zq_cnd* nn = spline->noden;
    if (nn && nn->prev && nn->t && nn->t == nn->prev->t)
        separateFrom(nn, nn->t);

    // A nudged knot may now crowd the next one, so each pass starts over from first. That node
    // stays valid, since removal leaves at least m nodes at the head of a run. A failed allocation
    // ends the loop too.
    while (sanitisePass(spline, first)) {
    }
}

}  // namespace vxZQ
