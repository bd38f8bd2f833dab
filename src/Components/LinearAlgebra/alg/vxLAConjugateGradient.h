// vxLA::ConjugateGradient, the preconditioned conjugate-gradient solver of
// symmetric positive-definite sparse systems, one step per call.
#pragma once

#include "Components/LinearAlgebra/alg/vxLAPreconditioner.h"
#include "Components/LinearAlgebra/defn/vxLACompressedMatrix.h"
#include "Components/LinearAlgebra/defn/vxLANVector.h"
#include "Components/LinearAlgebra/defn/vxLASparseMatrix.h"

#include "Components/Base/String/vxStringCString.h"

#include <memory>

namespace vxLA {

/// Solves A x = b for n unknowns. The caller steps the iteration, so that it
/// can report progress and stop on cancellation:
///
///     ConjugateGradient cg(n);
///     fill cg.A();
///     cg.initSSORPreconditioner(1.0);  // or the diagonal one, or none
///     cg.initialize(b, x0);
///     while (!cg.iterate(tolerance, vxLinear::epsilonTol).isDone()) {}
///     read cg.x();
///
/// Every run ends: the (n + 1)-th call after initialize returns
/// kExceedVectorLength at the latest. A NaN or infinity in A, b or x0 (or a
/// missing diagonal under the diagonal preconditioner) ends it with
/// kNotFinite, x holding the last iterate before it. A must stay n by n; it
/// is read when the preconditioner is chosen and at initialize, which packs
/// it for the steps. One thread at a time.
class ConjugateGradient {
public:
    class Status {
    public:
        enum Code {
            kNeedMoreIterations = 0,
            kConvergence = 1,         // rho ≤ tolerance² × rho at initialize
            kExceedVectorLength = 2,  // n steps were taken
            kDivisionBySmallAlphaDenom = 3,
            kDivisionBySmallBetaDenom = 4,
            kNegativeCurvature = -1,  // A is not positive definite
            kNotFinite = -2,          // a NaN or infinity reached the iteration
        };

        explicit Status(int code) : mCode(code) {}
        int code() const { return mCode; }
        /// The code's name; "~Unknown~" for any other value.
        vxString::CString codeMsg() const;
        bool isDone() const { return mCode != kNeedMoreIterations; }
        /// Negative codes: x is no solution of the system.
        bool failed() const { return mCode < 0; }

    private:
        int mCode;
    };

    /// An n by n system with empty rows, zero vectors and no preconditioner.
    explicit ConjugateGradient(int n);

    SparseMatrix& A() { return mA; }
    /// The current solution, valid after initialize.
    NVector& x() { return mX; }

    /// Each replaces the current preconditioner, built from A as it is now.
    void initDiagonalPreconditioner();
    void initSSORPreconditioner(double omega);

    /// Starts from x0 towards b; may be called again for a new system.
    void initialize(const NVector& b, const NVector& x0);
    /// One step. Convergence is measured on the preconditioned residual
    /// relative to its value at initialize, not relative to b; smallLimit
    /// bounds the denominators of the step lengths.
    Status iterate(double tolerance, double smallLimit);

private:
    /// x = x + αp, r = r + (−α)q and z = M⁻¹r for a diagonal M, or no M, in
    /// one pass that also returns r·z, summed as NVector::dot sums: the
    /// additions of the sum, one after another, then overlap the memory
    /// traffic of the updates instead of following it.
    double updateElementwise(double alpha, const NVector* inverse);

    int mCalls = 0;
    SparseMatrix mA;
    CompressedMatrix mPacked;  // A as initialize found it
    NVector mB, mX, mP, mR, mQ, mZ;
    double mRho = 0.0;   // r·z
    double mRho0 = 0.0;  // r·z at initialize
    std::unique_ptr<Preconditioner> mPreconditioner;
};

}  // namespace vxLA
