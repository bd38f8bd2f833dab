// A compact copy of a kernel surface: padded knot vectors and the control
// point grid in one owned array, for fast repeated evaluation, with the
// conversion back into a new zq_surface.
//
// Layout: U[-mu] .. U[nu + mu], V[-mv] .. V[nv + mv], then the grid of
// (nu + mu) x (nv + mv) points of dimh doubles, u varying fastest. The
// outermost knots exist only here: they repeat the outermost interval so
// that evaluation can copy the knots around any span without bound tests.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/ZQ/compact/zqCompactEval.h"
#include "Components/ZQ/src/zq_records.h"

#include <cstdio>

namespace vxZQ {

class zqCompactSurface : public vx::ReferenceCount {
public:
    // A surface this copy cannot hold (more than 4 coordinates evaluated or
    // stored, or a grid the kernel could not have built) leaves it empty.
    explicit zqCompactSurface(const zq_surface* surface);
    zqCompactSurface(const zqCompactSurface& other);
    ~zqCompactSurface() override;

    // Allocates the array for the shape, contents not set; false (and the
    // copy empty) for a shape it cannot hold.
    bool initialize(int nu, int nv, int mu, int mv, int formu, int formv, int dim, bool rational);
    // false, leaving the copy empty, for a surface it cannot hold.
    bool fromZQ(const zq_surface* surface);
    zqCompactSurface& operator=(const zqCompactSurface& other);
    // After knots or control points were changed in place.
    void modified();

    void getBoundingBox(double min[], double max[]) const;
    void getUDomain(double& start, double& end) const;
    void getVDomain(double& start, double& end) const;
    // Edge numbers 0 v-min, 1 u-max, 2 v-max, 3 u-min; false for others.
    bool edgeIsSingular(int edge) const;
    void determineSingularities() const;

    // A new surface owned by the caller, NULL for an empty copy.
    zq_surface* toZQ() const;

    void print(void (*line)(const char*)) const;
    void print(FILE* stream) const;

    // The point and partials up to total order n at (u, v) into P, entry
    // d(d + 1)/2 + j receiving d/du^(d - j) dv^j (NULL entries skipped), 3
    // doubles each for dim 3, else 4. sideU true takes the limit from above
    // in u at a knot. 0, or -1 (nothing written) for an empty copy, n above
    // kCompactMaxOrder or a context not set up for this surface; n below 0
    // writes nothing.
    int eval_n(zqCompactSurfaceEval* context, double u, double v, bool sideU, bool sideV, double** P, int n) const;
    // The same with a pooled context and the copy's own span hints.
    int eval_n(double u, double v, bool sideU, bool sideV, double** P, int n) const;
    void loadWorkspace(double u, double v, bool sideU, bool sideV, zqCompactSurfaceEval* context) const;

    bool empty() const { return array == nullptr; }
    double* point(int i, int j) const { return cvs + i * dimh + j * rowStride; }

    int nu = 0, nv = 0;
    int mu = 0, mv = 0;
    int formu = 0, formv = 0;
    int dim = 0;
    int dimh = 0;
    bool inputRat = false;
    bool reallyRat = false;
    mutable int poleu = 0, polev = 0;
    mutable bool singularitiesKnown = false;
    mutable bool edge3Singular = false, edge1Singular = false, edge0Singular = false, edge2Singular = false;
    mutable bool boxValid = false;
    mutable double boxMin[4] = {};
    mutable double boxMax[4] = {};
    int rowStride = 0;
    int uOrder = 0, vOrder = 0;
    mutable int uHint = 0, vHint = 0;
    double* array = nullptr;
    double* uKnots = nullptr;  // U[0]
    double* vKnots = nullptr;  // V[0]
    double* cvs = nullptr;

private:
    void clear();
};

// The corner node of the grid; NULL for a NULL surface or node0.
zq_snode* ZQI_getFirstSurfaceNode(zq_surface* surface);
// Make nodes of equal knots share one value and keep runs within the
// degree and apart from each other; nothing for a NULL surface or node0.
void ZQI_joinKnotPointersInU(zq_surface* surface);
void ZQI_joinKnotPointersInV(zq_surface* surface);
// Remove knots of runs longer than the degree.
void ZQI_removeOverMultipleKnotsInU(zq_surface* surface);
void ZQI_removeOverMultipleKnotsInV(zq_surface* surface);

}  // namespace vxZQ
