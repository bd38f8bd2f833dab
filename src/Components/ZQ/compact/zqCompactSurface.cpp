/*
 * Holds a kernel surface's knots and control points in one malloc'd array and converts both ways.
 * fromZQ has initialize size the array, then checks the node grid, copies it and pads the knots.
 * Going back, toZQ builds a node grid and then reworks its knots, because in that grid a multiple
 * knot is one pointer shared by neighbouring lines, not merely equal values. The bounding box and
 * the singular-edge flags are computed when needed and kept in the object; modified() drops them
 * and must follow a change made in place.
 */
#include "Components/ZQ/compact/zqCompactSurface.h"

#include "Components/ZQ/src/zq_init.h"
#include "Components/ZQ/src/zq_object.h"
#include "Components/ZQ/src/zq_srf.h"
#include "Components/ZQ/src/zq_srf_knot.h"
#include "Components/ZQ/src/zq_vec.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vxZQ {

namespace {

// The knot walks of the two directions, told once: along is the direction
// of the knots, across the other one; a line is a column for u and a row
// for v, and all its nodes share one knot pointer.
struct Direction {
    zq_snode* (*next)(zq_snode*);
    zq_snode* (*prev)(zq_snode*);
    zq_snode* (*acrossNext)(zq_snode*);
    zq_snode* (*acrossPrev)(zq_snode*);
    double*& (*knot)(zq_snode*);
};

const Direction kU = {
    [](zq_snode* n) { return n->unext; },         [](zq_snode* n) { return n->uprev; },
    [](zq_snode* n) { return n->vnext; },         [](zq_snode* n) { return n->vprev; },
    [](zq_snode* n) -> double*& { return n->u; },
};
const Direction kV = {
    [](zq_snode* n) { return n->vnext; },         [](zq_snode* n) { return n->vprev; },
    [](zq_snode* n) { return n->unext; },         [](zq_snode* n) { return n->uprev; },
    [](zq_snode* n) -> double*& { return n->v; },
};

// Any node of the line will do, since the walk first goes back to its start. Only pointers change:
// nothing is freed here, because the replaced value may still serve other lines.
void setLineKnot(const Direction& d, zq_snode* node, double* value)
{
    zq_snode* top = node;
    while (d.acrossPrev(top))
        top = d.acrossPrev(top);
    for (zq_snode* n = top; n; n = d.acrossNext(n))
        d.knot(n) = value;
}

double* newKnot(double value)
{
    double* k = zq_al_dbl(1);
    if (k)
        *k = value;
    return k;
}

// Gives every line from node on that still holds old a fresh value.
void separateFrom(const Direction& d, zq_snode* node, double* old)
{
    double* fresh = newKnot(*old);
    if (!fresh)
        return;
    for (zq_snode* n = node; n && d.knot(n) == old; n = d.next(n))
        setLineKnot(d, n, fresh);
}

// Runs are told by pointer, not by value: for knot pointers A, A, B the run from the first node
// ends at the second with length 2, even if B holds the same number.
zq_snode* runEnd(const Direction& d, zq_snode* start, int* length)
{
    *length = 1;
    zq_snode* n = start;
    while (d.next(n) && d.knot(d.next(n)) == d.knot(start)) {
        n = d.next(n);
        ++*length;
    }
    return n;
}

// One pass over the runs of the row; true when it changed something, so
// the caller starts again.
bool sanitisePass(const Direction& d, zq_snode* first, int degree)
{
    for (zq_snode* run = first; run && d.knot(run);) {
        int length;
        zq_snode* last = runEnd(d, run, &length);
        // Nodes beyond the allowed multiplicity move up together: degree 3 and five nodes at 0
        // leave three at 0 and two at 1e-10.
        if (length > degree) {
            zq_snode* excess = run;
            for (int k = 0; k < degree; ++k)
                excess = d.next(excess);
            double* fresh = newKnot(*d.knot(run) + 1e-10);
            // False also ends the caller's loop, which would otherwise repeat the same attempt.
            if (!fresh)
                return false;
            for (zq_snode* n = excess; n != d.next(last); n = d.next(n))
                setLineKnot(d, n, fresh);
            return true;
        }
        zq_snode* following = d.next(last);
        if (following && d.knot(following)) {
            double here = *d.knot(run), there = *d.knot(following);
            // This also catches falling knots. Writing through the shared pointer moves the whole
            // following run: 0 and 0 become 0 and 2e-10, while around 1e6 the relative term wins
            // with about 1e-9.
            if (there - here < 1e-10) {
                double g = (std::fabs(there) + std::fabs(here)) * 0.5 * 1e-15;
                *d.knot(following) = here + (g > 1e-10 ? g : 2e-10);
                return true;
            }
        }
        run = following;
    }
    return false;
}

// Rebuilds the pointer sharing in four steps: give each line its own value, merge near-equal
// neighbours, split runs at node0 and noden, then space out what is still too close or too long.
// The first step must precede the second, which frees values: one still shared by another line
// must not be released.
void joinKnotPointers(const Direction& d, zq_surface* srf, int degree)
{
    if (!srf || !srf->node0)
        return;
    zq_snode* first = ZQI_getFirstSurfaceNode(srf);
    double* remembered = nullptr;
    for (zq_snode* n = first; n && d.knot(n); n = d.next(n)) {
        if (d.knot(n) == remembered) {
            double* fresh = newKnot(*remembered);
            if (!fresh)
                return;
            setLineKnot(d, n, fresh);
        } else {
            remembered = d.knot(n);
        }
    }

    // The tolerance grows with the larger end knot, counting knots outside node0 .. noden: ends 0
    // and 500 give 5e-8, unless ZQ_tol_knot is larger.
    double t = 0;
    if (srf->noden && d.knot(srf->node0) && d.knot(srf->noden)) {
        zq_snode* last = srf->noden;
        while (d.next(last))
            last = d.next(last);
        zq_snode* head = srf->node0;
        while (d.prev(head))
            head = d.prev(head);
        if (d.knot(last) && d.knot(head)) {
            double M = std::fmax(std::fabs(*d.knot(last)), std::fabs(*d.knot(head)));
            t = M < 1e-10 ? 1e-20 : 1e-10 * M;
        }
    }
    double tol = std::fmax(t, ZQ_tol_knot);

    for (zq_snode* n = d.next(first); n; n = d.next(n)) {
        double* previous = d.knot(d.prev(n));
        double* own = d.knot(n);
        // A merged line takes the run's first pointer, so closeness is measured from the first
        // value and cannot creep: with tol 5e-8, 1 and 1 + 3e-8 merge, but a following 1 + 6e-8
        // stays apart.
        if (own && previous && own != previous && *own - *previous < tol) {
            zq_dal_dbl(&own, 1);
            setLineKnot(d, n, previous);
        }
    }

    // A run may neither continue past node0 nor reach noden from before it. The new value equals
    // the old one at first; the passes below then lift it, so a run of zeros across node0 goes on
    // at 2e-10.
    zq_snode* n0 = srf->node0;
    if (d.next(n0) && d.knot(n0) && d.knot(n0) == d.knot(d.next(n0)))
        separateFrom(d, d.next(n0), d.knot(n0));
    zq_snode* nn = srf->noden;
    if (nn && d.prev(nn) && d.knot(nn) && d.knot(nn) == d.knot(d.prev(nn)))
        separateFrom(d, nn, d.knot(nn));

    while (sanitisePass(d, first, degree)) {
    }
}

// zq_srf_rem_kn may free any column of the run, so each removal starts
// the scan again from the corner.
void removeOverMultipleKnots(const Direction& d, zq_surface* srf, int dir, int degree)
{
    if (!srf || !srf->node0)
        return;
    for (bool removed = true; removed;) {
        removed = false;
        for (zq_snode* run = ZQI_getFirstSurfaceNode(srf); run && d.knot(run);) {
            int length;
            zq_snode* last = runEnd(d, run, &length);
            if (length > degree) {
                int err = 0;
                // The current node is set to the second of the run for this call and put back to
                // node0 after the scan. An error ends the scan, since trying again could loop
                // forever.
                srf->node = d.next(run);
                zq_srf_rem_kn(srf, dir, -1, 0, &err);
                removed = err == 0;
                break;
            }
            run = d.next(last);
        }
    }
    srf->node = srf->node0;
}

// The knots the copy reads must all be there.
bool knotsPresent(const Direction& d, zq_snode* from, int count)
{
    for (int k = 0; k < count; ++k, from = d.next(from))
        if (!from || !d.knot(from))
            return false;
    return true;
}

// The line callback carries no stream, so print(FILE*) leaves it here for myPrintf.
FILE* dumpFP = nullptr;

void myPrintf(const char* line)
{
    std::fprintf(dumpFP, "%s\n", line);
}

}  // namespace

// The pads repeat the outermost interval; degree 1 has nothing to repeat
// beyond the end knots themselves.
void padKnots(double* K, int n, int m)
{
    if (m == 1) {
        K[-1] = K[0];
        K[n + 1] = K[n];
        return;
    }
    // With m = 3, K[-2] = -2 and K[-1] = -1 give K[-3] = -3, while a clamped end of equal knots is
    // padded with the same value.
    K[-m] = K[1 - m] - (K[2 - m] - K[1 - m]);
    K[n + m] = K[n + m - 1] + (K[n + m - 1] - K[n + m - 2]);
}

void periodicWrap(double& t, double a, double b)
{
    double p = b - a;
    if (t < a) {
        t += p * std::floor((a - t) / p);
        while (t < a)
            t += p;
    } else if (t > b) {
        t -= p * std::floor((t - b) / p);
        while (t > b)
            t -= p;
    }
}

zqCompactSurface::zqCompactSurface(const zq_surface* surface)
{
    fromZQ(surface);
}

zqCompactSurface::zqCompactSurface(const zqCompactSurface& other) : vx::ReferenceCount()
{
    *this = other;
}

zqCompactSurface::~zqCompactSurface()
{
    std::free(array);
}

void zqCompactSurface::clear()
{
    std::free(array);
    array = uKnots = vKnots = cvs = nullptr;
    nu = nv = mu = mv = formu = formv = dim = dimh = 0;
    inputRat = reallyRat = false;
    poleu = polev = 0;
    singularitiesKnown = edge3Singular = edge1Singular = edge0Singular = edge2Singular = false;
    boxValid = false;
    rowStride = uOrder = vOrder = 0;
    uHint = vHint = 0;
}

bool zqCompactSurface::initialize(int nu_, int nv_, int mu_, int mv_, int formu_, int formv_, int dim_, bool rational)
{
    // Clearing first means that each false return leaves an empty object.
    clear();
    int dimh_ = dim_ + (rational ? 1 : 0);
    // The box and the evaluation slots hold 4 doubles; the kernel's grids
    // are far below these sizes, so the products cannot overflow.
    if (nu_ < 1 || nv_ < 1 || mu_ < 1 || mv_ < 1 || dim_ < 1 || dimh_ > kCompactSlotWidth || nu_ > 1000000 ||
        nv_ > 1000000 || mu_ > 1000 || mv_ > 1000 || double(nu_ + mu_) * double(nv_ + mv_) * dimh_ > 1e9)
        return false;
    nu = nu_, nv = nv_, mu = mu_, mv = mv_, formu = formu_, formv = formv_, dim = dim_;
    dimh = dimh_;
    inputRat = reallyRat = rational;
    rowStride = (nu + mu) * dimh;
    uOrder = mu + 1;
    vOrder = mv + 1;
    // Room for K[-m] .. K[n + m] in each direction: nu = 4 and mu = 3 need 11 knots, -3 .. 7, with
    // uKnots at array + 3 so that negative indices work.
    size_t nuk = nu + 2 * mu + 1, nvk = nv + 2 * mv + 1;
    size_t total = nuk + nvk + size_t(nu + mu) * (nv + mv) * dimh;
    array = static_cast<double*>(std::malloc(total * sizeof(double)));
    if (!array) {
        clear();
        return false;
    }
    uKnots = array + mu;
    vKnots = array + nuk + mv;
    cvs = array + nuk + nvk;
    uHint = vHint = 0;
    return true;
}

bool zqCompactSurface::fromZQ(const zq_surface* srf)
{
    if (!srf || !srf->node0) {
        clear();
        return false;
    }
    bool rational = srf->ratu == 1 || srf->ratv == 1;
    // A homogeneous surface keeps its weight as an ordinary coordinate: dim 3 with a negative flag
    // becomes polynomial of dim 4, while flag 1 keeps dim 3 with dimh 4. Either way a point is
    // four doubles.
    bool homogeneous = !rational && (srf->ratu < 0 || srf->ratv < 0);
    if (!initialize(srf->nu, srf->nv, srf->mu, srf->mv, srf->formu, srf->formv, srf->dim + (homogeneous ? 1 : 0),
                    rational))
        return false;
    poleu = srf->poleu;
    polev = srf->polev;

    zq_snode* uFirst = srf->node0;
    while (uFirst->uprev)
        uFirst = uFirst->uprev;
    zq_snode* vFirst = srf->node0;
    while (vFirst->vprev)
        vFirst = vFirst->vprev;
    // Nodes supply knots 1 - mu .. nu + mu - 1, two fewer than are stored; the pads add the outer
    // pair. Testing them here lets the knot loops below read without tests.
    bool ok = knotsPresent(kU, uFirst, nu + 2 * mu - 1) && knotsPresent(kV, vFirst, nv + 2 * mv - 1);
    // Every control point's node and its Pw.
    zq_snode* col = srf->node0;
    for (int i = 0; ok && i < nu + mu; ++i, col = col->unext) {
        zq_snode* n = col;
        for (int j = 0; j < nv + mv; ++j, n = n->vnext) {
            if (!n || !n->Pw) {
                ok = false;
                break;
            }
            std::memcpy(point(i, j), n->Pw, dimh * sizeof(double));
        }
        if (ok && i + 1 < nu + mu && !col->unext)
            ok = false;
    }
    if (!ok) {
        clear();
        return false;
    }
    zq_snode* n = uFirst;
    for (int k = 1 - mu; k <= nu + mu - 1; ++k, n = n->unext)
        uKnots[k] = *n->u;
    n = vFirst;
    for (int k = 1 - mv; k <= nv + mv - 1; ++k, n = n->vnext)
        vKnots[k] = *n->v;
    padKnots(uKnots, nu, mu);
    padKnots(vKnots, nv, mv);
    return true;
}

zqCompactSurface& zqCompactSurface::operator=(const zqCompactSurface& other)
{
    // Self-assignment must stop here, as clear() would free the very array to be copied.
    if (&other == this)
        return *this;
    clear();
    if (other.empty() ||
        !initialize(other.nu, other.nv, other.mu, other.mv, other.formu, other.formv, other.dim, other.inputRat))
        return *this;
    reallyRat = other.reallyRat;
    poleu = other.poleu;
    polev = other.polev;
    singularitiesKnown = other.singularitiesKnown;
    edge3Singular = other.edge3Singular;
    edge1Singular = other.edge1Singular;
    edge0Singular = other.edge0Singular;
    edge2Singular = other.edge2Singular;
    boxValid = other.boxValid;
    std::memcpy(boxMin, other.boxMin, sizeof boxMin);
    std::memcpy(boxMax, other.boxMax, sizeof boxMax);
    size_t total = size_t(nu + 2 * mu + 1) + (nv + 2 * mv + 1) + size_t(nu + mu) * (nv + mv) * dimh;
    std::memcpy(array, other.array, total * sizeof(double));
    return *this;
}

// Forgets what was derived from the knots and points; poleu and polev read 0 until
// determineSingularities() runs again.
void zqCompactSurface::modified()
{
    reallyRat = inputRat;
    poleu = polev = 0;
    singularitiesKnown = false;
    boxValid = false;
}

// The box of the control points as stored, with a rational copy's weight left out, scanned once
// and then served from the cache. An empty copy has dim 0, so min and max are not written.
void zqCompactSurface::getBoundingBox(double min[], double max[]) const
{
    if (!boxValid) {
        for (int k = 0; k < dim; ++k) {
            boxMin[k] = 1e200;
            boxMax[k] = -1e200;
        }
        for (int j = 0; j < nv + mv; ++j)
            for (int i = 0; i < nu + mu; ++i) {
                const double* p = point(i, j);
                for (int k = 0; k < dim; ++k) {
                    if (p[k] < boxMin[k])
                        boxMin[k] = p[k];
                    if (p[k] > boxMax[k])
                        boxMax[k] = p[k];
                }
            }
        boxValid = true;
    }
    for (int k = 0; k < dim; ++k) {
        min[k] = boxMin[k];
        max[k] = boxMax[k];
    }
}

void zqCompactSurface::getUDomain(double& start, double& end) const
{
    start = uKnots[0];
    end = uKnots[nu];
}

void zqCompactSurface::getVDomain(double& start, double& end) const
{
    start = vKnots[0];
    end = vKnots[nv];
}

// Edges 0 and 2 are the start and end in v, 3 and 1 those in u. An edge counts as singular when
// the knots are clamped there, so that the outermost control points alone define it, and those
// points coincide within a tolerance.
bool zqCompactSurface::edgeIsSingular(int edge) const
{
    if (edge < 0 || edge > 3 || empty())
        return false;
    if (singularitiesKnown) {
        const bool flags[4] = {edge0Singular, edge1Singular, edge2Singular, edge3Singular};
        return flags[edge];
    }
    bool inU = edge == 1 || edge == 3;
    int degree = inU ? mu : mv;
    const double* K = inU ? uKnots : vKnots;
    int end = edge == 3 || edge == 0 ? 0 : (inU ? nu : nv);
    int step = end == 0 ? -1 : 1;
    // Counts the end knot and its exact repeats outwards: degree 3 at the start needs K[0], K[-1]
    // and K[-2] equal. The pad K[-3] is not looked at.
    int clamp = 1;
    for (int k = 1; k < degree; ++k)
        if (K[end + step * k] == K[end])
            ++clamp;
    if (clamp < degree)
        return false;

    int count = inU ? nv + mv : nu + mu;
    auto edgePoint = [&](int k, double* out) {
        const double* p = edge == 0   ? point(k, 0)
                          : edge == 2 ? point(k, nv + mv - 1)
                          : edge == 3 ? point(0, k)
                                      : point(nu + mu - 1, k);
        // Four coordinates without the rational flag are taken as homogeneous: (2, 4, 6, 2) is
        // compared as (1, 2, 3, 1).
        bool divide = !inputRat && dim == 4 && p[3] != 0;
        for (int c = 0; c < dim; ++c)
            out[c] = divide ? p[c] / p[3] : p[c];
    };
    double lo[4], hi[4];
    getBoundingBox(lo, hi);
    double diagonal = 0;
    for (int c = 0; c < dim; ++c)
        diagonal += (hi[c] - lo[c]) * (hi[c] - lo[c]);
    // Both this limit and d2 are squared lengths, so the distance allowed is the box diagonal
    // times the square root of ZQ_tol_mach.
    double limit = diagonal * ZQ_tol_mach;
    if (count < 2)
        return true;
    double p0[4], p[4];
    edgePoint(0, p0);
    for (int k = 1; k < count; ++k) {
        edgePoint(k, p);
        double d2 = 0;
        for (int c = 0; c < dim; ++c)
            d2 += (p[c] - p0[c]) * (p[c] - p0[c]);
        if (d2 > limit)
            return false;
    }
    return true;
}

void zqCompactSurface::determineSingularities() const
{
    // Reset first, or edgeIsSingular would hand back the old flags.
    singularitiesKnown = false;
    edge0Singular = edgeIsSingular(0);
    edge2Singular = edgeIsSingular(2);
    edge3Singular = edgeIsSingular(3);
    edge1Singular = edgeIsSingular(1);
    // 1 marks the start and 2 the end, so two singular ends give 3.
    poleu = (edge3Singular ? 1 : 0) + (edge1Singular ? 2 : 0);
    polev = (edge0Singular ? 1 : 0) + (edge2Singular ? 2 : 0);
    singularitiesKnown = true;
}

zq_surface* zqCompactSurface::toZQ() const
{
    if (empty())
        return nullptr;
    int r = inputRat ? 1 : 0;
    zq_surface* srf = zq_bld_srf(dim, 0, mu, mv, nu, nv, r, r, formu, formv);
    if (!srf)
        return nullptr;
    determineSingularities();
    srf->poleu = poleu;
    srf->polev = polev;

    zq_snode* corner = ZQI_getFirstSurfaceNode(srf);
    zq_snode* n = corner;
    // Each line first gets a value of its own, and the pads are left out; the join below turns
    // equal neighbours into shared pointers.
    for (int k = 1 - mu; k <= nu + mu - 1 && n; ++k, n = n->unext) {
        double* value = newKnot(uKnots[k]);
        if (!value) {
            zq_delete_var(&srf);
            return nullptr;
        }
        setLineKnot(kU, n, value);
    }
    n = corner;
    for (int k = 1 - mv; k <= nv + mv - 1 && n; ++k, n = n->vnext) {
        double* value = newKnot(vKnots[k]);
        if (!value) {
            zq_delete_var(&srf);
            return nullptr;
        }
        setLineKnot(kV, n, value);
    }
    // The points begin at node0, not at the corner where the knots began.
    zq_snode* rowStart = srf->node0;
    for (int j = 0; j < nv + mv; ++j, rowStart = rowStart->vnext) {
        zq_snode* node = rowStart;
        for (int i = 0; i < nu + mu; ++i, node = node->unext)
            zq_V_copy(point(i, j), node->Pw, dimh);
    }
    // Joining comes before removal, which counts multiplicity by shared pointers.
    ZQI_joinKnotPointersInU(srf);
    ZQI_joinKnotPointersInV(srf);
    ZQI_removeOverMultipleKnotsInU(srf);
    ZQI_removeOverMultipleKnotsInV(srf);
    return srf;
}

void zqCompactSurface::print(void (*line)(const char*)) const
{
    char buf[160];
    line("--------------------");
    std::snprintf(buf, sizeof buf, "zqCompactSurface: mu mv: %d %d", mu, mv);
    line(buf);
    std::snprintf(buf, sizeof buf, "                  nu nv: %d %d", nu, nv);
    line(buf);
    std::snprintf(buf, sizeof buf, "                  formu, formv: %d %d", formu, formv);
    line(buf);
    std::snprintf(buf, sizeof buf, "                  poleu, polev: %d %d", poleu, polev);
    line(buf);
    std::snprintf(buf, sizeof buf, "                  dim dimh: %d %d", dim, dimh);
    line(buf);
    std::snprintf(buf, sizeof buf, "                  input rat: %d really rat: %d", inputRat ? 1 : 0,
                  reallyRat ? 1 : 0);
    line(buf);
    if (empty())
        return;
    line("U-knots: ");
    for (int k = -mu; k <= nu + mu; ++k) {
        std::snprintf(buf, sizeof buf, "       : %f", uKnots[k]);
        line(buf);
    }
    line("V-knots: ");
    for (int k = -mv; k <= nv + mv; ++k) {
        std::snprintf(buf, sizeof buf, "       : %f", vKnots[k]);
        line(buf);
    }
    line("CVs:");
    for (int i = 0; i < nu + mu; ++i)
        for (int j = 0; j < nv + mv; ++j) {
            const double* p = point(i, j);
            if (dimh == 4)
                std::snprintf(buf, sizeof buf, "  cv %3d %3d: %f %f %f %f", i, j, p[0], p[1], p[2], p[3]);
            else
                std::snprintf(buf, sizeof buf, "  cv %3d %3d: %f %f %f", i, j, p[0], dimh > 1 ? p[1] : 0.0,
                              dimh > 2 ? p[2] : 0.0);
            line(buf);
        }
}

void zqCompactSurface::print(FILE* stream) const
{
    dumpFP = stream;
    print(myPrintf);
}

// node0 need not be the corner: nodes that carry the knots before the domain can precede it in
// both directions.
zq_snode* ZQI_getFirstSurfaceNode(zq_surface* srf)
{
    if (!srf || !srf->node0)
        return nullptr;
    zq_snode* n = srf->node0;
    while (n->uprev)
        n = n->uprev;
    while (n->vprev)
        n = n->vprev;
    return n;
}

void ZQI_joinKnotPointersInU(zq_surface* srf)
{
    if (srf)
        joinKnotPointers(kU, srf, srf->mu);
}

void ZQI_joinKnotPointersInV(zq_surface* srf)
{
    if (srf)
        joinKnotPointers(kV, srf, srf->mv);
}

// The third argument of the helper tells zq_srf_rem_kn the direction: 0 here for u, 1 below for v.
void ZQI_removeOverMultipleKnotsInU(zq_surface* srf)
{
    if (srf)
        removeOverMultipleKnots(kU, srf, 0, srf->mu);
}

void ZQI_removeOverMultipleKnotsInV(zq_surface* srf)
{
    if (srf)
        removeOverMultipleKnots(kV, srf, 1, srf->mv);
}

}  // namespace vxZQ
