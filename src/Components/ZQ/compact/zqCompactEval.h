// What the compact copies' evaluators share: the periodic wrap, the pools of
// reusable evaluation contexts, and the surface evaluation context.
//
// Contexts wait in a pool, last in first out, touched only between zq_lock
// and zq_unlock. With zq_lock NULL pooling is off: a given-back context is
// deleted.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/ZQ/src/zq_hooks.h"

namespace vxZQ {

// Moves t into [a, b] by whole periods; b itself stays b.
void periodicWrap(double& t, double a, double b);

// Fills the pads K[-m] and K[n + m] of a knot array K[1 - m] .. K[n + m - 1]
// (the stored knots of n spans of degree m): each repeats its outermost
// interval.
void padKnots(double* K, int n, int m);

// The pool's last context, removed from it, or a new empty one.
template <class Context>
Context* takePooledContext(vx::vector<Context*>& pool)
{
    Context* context = nullptr;
    if (zq_lock)
        zq_lock();
    if (pool.size() > 0) {
        context = pool.back();
        pool.pop_back();
    }
    if (zq_unlock)
        zq_unlock();
    return context ? context : new Context();
}

// NULL does nothing.
template <class Context>
void givePooledContext(vx::vector<Context*>& pool, Context* context)
{
    if (!context)
        return;
    if (!zq_lock) {
        delete context;
        return;
    }
    zq_lock();
    pool.push_back(context);
    if (zq_unlock)
        zq_unlock();
}

// Deletes the contexts still pooled, for a pool's release at exit: a leak
// checker running after the static destructors then finds none.
template <class Context>
void deletePooledContexts(vx::vector<Context*>& pool)
{
    while (pool.size() > 0) {
        delete pool.back();
        pool.pop_back();
    }
}

// Highest total order of partials a surface evaluation serves (the size of
// the caller's table offsets), and the doubles a slot holds.
enum { kCompactMaxOrder = 6, kCompactSlotWidth = 4 };

// One patch of a compact surface loaded for evaluation: padded knots around
// the span and a grid of slots, row l the u index, column m the v index.
// Partial (l, m) of the patch ends up in slot (l, m).
class zqCompactSurfaceEval {
public:
    zqCompactSurfaceEval() = default;
    zqCompactSurfaceEval(const zqCompactSurfaceEval&) = delete;
    zqCompactSurfaceEval& operator=(const zqCompactSurfaceEval&) = delete;
    virtual ~zqCompactSurfaceEval();

    // Grows to serve degrees and orders up to c - 1; contents are not kept.
    void resize(int c);
    // Runs the patch algorithm on the loaded slots and copies the partials
    // of total order up to n into P (see zqCompactSurface::eval_n).
    void doEvaluation(int n, double** P);

    double* slot(int l, int m) const { return rows[l] + m * kCompactSlotWidth; }

    int mu = 0, mv = 0;
    int capacity = 0;
    int dim = 0;
    int dimh = 0;
    bool rational = false;
    double u = 0, v = 0;
    int uHint = 0, vHint = 0;
    double* work = nullptr;
    double* uKnots = nullptr;  // KU[k] = uKnots[k], k = -mu .. mu + 1
    double* vKnots = nullptr;
    double* grid = nullptr;
    double** rows = nullptr;
    int rowStride = 0;

private:
    void doEvaluation_3(int n);
    void doEvaluation_3_3x3(int n);
    void doEvaluation_3_5x5(int n);
    void doEvaluation_4(int n);
    template <int W, int MU, int MV>
    void patch(int n);
    void createNonRationalDerivatives(int n);
    void loadResult3(int n, double** P);
    void loadResult4(int n, double** P);
};

extern vx::vector<zqCompactSurfaceEval*> evalCache;

// A context ready for a surface of these degrees and sizes, span hints 0;
// NULL for sizes a context cannot hold (dimh beyond a slot, dim not 3 or 4,
// dim above dimh, a degree below 1).
zqCompactSurfaceEval* getSurfaceEvalCtx(int mu, int mv, int dim, int dimh);
// NULL does nothing.
void returnSurfaceEvalCtx(zqCompactSurfaceEval* context);

}  // namespace vxZQ
