// A compact copy of a kernel spline: padded knots, control points and the
// control-point box in one owned array, for fast repeated evaluation, with
// the conversion back into a new zq_spline.
//
// Layout: K[-m] .. K[n + m], then n + m points of dimh doubles, then box min
// and box max (dim doubles each). The outermost knots exist only here: they
// repeat the outermost interval so that evaluation can copy the knots
// around any span without bound tests.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/ZQ/compact/zqCompactEval.h"
#include "Components/ZQ/src/zq_records.h"

#include <cstdio>

namespace vxZQ {

class zqCompactSplineEval;

// Highest derivative order a compact spline evaluation serves.
enum { kCompactSplineMaxOrder = 64 };

class zqCompactSpline : public vx::ReferenceCount {
public:
    // A spline without its node list leaves the copy empty.
    explicit zqCompactSpline(const zq_spline* spline);
    zqCompactSpline(const zqCompactSpline& other);
    ~zqCompactSpline() override;

    // Allocates the array for the shape (kept when n, m, dim and rational
    // are unchanged), contents not set; false, leaving the copy empty, for
    // a shape no spline has.
    bool initialize(int n, int m, int form, int dim, bool rational);
    // Homogeneous splines become polynomial ones of one more coordinate.
    // false, leaving the copy empty, for a spline without its node list.
    bool fromZQ(const zq_spline* spline);
    zqCompactSpline& operator=(const zqCompactSpline& other);
    // After knots or control points were changed in place.
    void modified();

    void getBoundingBox(double min[], double max[]) const;
    void getDomain(double& start, double& end) const;

    // A new spline owned by the caller, NULL for an empty copy.
    zq_spline* toZQ() const;

    void print(FILE* stream) const;

    // The point and derivatives 0 .. n at t into P[0] .. P[n] (dim doubles
    // each, NULL entries skipped; a polynomial spline's orders above the
    // degree are zero); n below 0 writes the point only. side true takes
    // the limit from above at a knot. 0, or -1 (nothing written) for an
    // empty copy or n above kCompactSplineMaxOrder.
    int eval_n(double t, bool side, double** P, int n) const;
    // The span of K[0 .. count] that evaluates t from the given side,
    // searched from hint; t is wrapped for closed forms and moved across
    // the domain ends by the side rule.
    int findInterval(double& t, bool side, int count, int form, double start, double end, const double* knots,
                     int hint) const;
    // Loads the span that holds t into the context; false when the context
    // was not set up for this spline's degree and sizes.
    bool loadWorkspace(double t, bool side, zqCompactSplineEval* context) const;

    bool empty() const { return array == nullptr; }
    double* point(int k) const { return cvs + k * dimh; }

    int n = 0;
    int m = 0;
    int form = 0;
    int dim = 0;
    int dimh = 0;
    bool inputRat = false;
    bool reallyRat = false;
    mutable bool boxValid = false;
    double* boxMin = nullptr;
    double* boxMax = nullptr;
    mutable int hint = 0;
    double* array = nullptr;
    double* knots = nullptr;  // K[0]
    double* cvs = nullptr;

private:
    void clear();
};

// One span of a compact spline loaded for evaluation: the knots around it
// and one row per control point, row k ending up as the k-th derivative.
class zqCompactSplineEval {
public:
    zqCompactSplineEval() = default;
    zqCompactSplineEval(const zqCompactSplineEval&) = delete;
    zqCompactSplineEval& operator=(const zqCompactSplineEval&) = delete;
    virtual ~zqCompactSplineEval();

    // Grows (or reshapes) to c rows of dimh doubles; contents are not kept.
    void resize(int c, int dim, int dimh);
    // Derivatives 0 .. n of the loaded span into P; a rational spline's
    // orders beyond the rows come out as zero.
    void doEvaluation(int n, double** P);
    void eval(int b);
    void createNonRationalDerivatives(int b);
    void loadResult(int n, int b, double** P);

    // KW[k] for k = -m .. m + 1.
    double& knot(int k) const { return knotWork[k]; }

    int m = 0;
    int capacity = 0;
    int dim = 0;
    int dimh = 0;
    bool rational = false;
    double t = 0;
    int hint = 0;
    double* work = nullptr;
    double* knotWork = nullptr;  // KW[0]
    double* rowStart = nullptr;
    double** rows = nullptr;
};

extern vx::vector<zqCompactSplineEval*> evalSplineCache;

// A context ready for a spline of this degree and these sizes, span hint 0;
// NULL for a degree below 1 or sizes no spline has.
zqCompactSplineEval* getSplineEvalCtx(int m, int dim, int dimh);
// NULL does nothing.
void returnSplineEvalCtx(zqCompactSplineEval* context);

// The first node of the list; NULL for a NULL spline or node0.
zq_cnd* ZQI_getFirstSplineNode(zq_spline* spline);
// Makes nodes of equal knots share one value and keeps runs within the
// degree and apart from each other; nothing for a NULL spline or node0.
void ZQI_joinSplineKnotPointers(zq_spline* spline);

}  // namespace vxZQ
