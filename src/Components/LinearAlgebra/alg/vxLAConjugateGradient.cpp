/*
 * Runs a preconditioned conjugate-gradient solve one step per call. initialize packs A, then sets
 * the residual mR, the first direction mP and their product mRho; iterate multiplies the packed
 * matrix by mP, moves mX and mR along it, and turns the new rho into the next direction. These
 * members carry the whole state between calls, so the preconditioner has to be chosen before
 * initialize, which already uses it for mP and mRho.
 */
#include "Components/LinearAlgebra/alg/vxLAConjugateGradient.h"

#include <cmath>

namespace vxLA {

vxString::CString ConjugateGradient::Status::codeMsg() const
{
    switch (mCode) {
    case kNeedMoreIterations:
        return "kNeedMoreIterations";
    case kConvergence:
        return "kConvergence";
    case kExceedVectorLength:
        return "kExceedVectorLength";
    case kDivisionBySmallAlphaDenom:
        return "kDivisionBySmallAlphaDenom";
    case kDivisionBySmallBetaDenom:
        return "kDivisionBySmallBetaDenom";
    case kNegativeCurvature:
        return "kNegativeCurvature";
    case kNotFinite:
        return "kNotFinite";
    default:
        return "~Unknown~";
    }
}

ConjugateGradient::ConjugateGradient(int n) : mA(n), mB(n), mX(n), mP(n), mR(n), mQ(n), mZ(n) {}

void ConjugateGradient::initDiagonalPreconditioner()
{
    mPreconditioner = std::make_unique<DiagonalPreconditioner>(mA);
}

void ConjugateGradient::initSSORPreconditioner(double omega)
{
    mPreconditioner = std::make_unique<SSORPreconditioner>(mA, omega);
}

void ConjugateGradient::initialize(const NVector& b, const NVector& x0)
{
    // The steps read this copy, so later edits of A stay without effect until the next initialize;
    // the preconditioner keeps the values it was built from.
    mPacked.assign(mA);
    mB = b;
    mX = x0;
    mPacked.vectorMinusMatrixTimesVector(mB, mX, mR);
    if (mPreconditioner)
        mPreconditioner->applyInverse(mR, mP);
    else
        mP = mR;
    mRho = mRho0 = mR.dot(mP);
    mCalls = 0;
}

ConjugateGradient::Status ConjugateGradient::iterate(double tolerance, double smallLimit)
{
    const int n = mX.size();
    // Tested before convergence: for n = 1, A = 2, b = 4, x0 = 0 and no preconditioner, the first
    // call reaches x = 2 exactly, yet the second reports kExceedVectorLength.
    if (mCalls++ >= n)
        return Status(Status::kExceedVectorLength);
    // Every comparison with a NaN is false, so without this test a NaN would
    // run to the step limit, and an infinite rho would pass as convergence.
    if (!std::isfinite(mRho))
        return Status(Status::kNotFinite);
    // rho is quadratic in the residual, hence the squares: tolerance 0.001 asks rho to fall to a
    // millionth. An exact x0 gives 0 <= 0 and ends here, before any division.
    if (mRho <= tolerance * tolerance * mRho0)
        return Status(Status::kConvergence);

    // d is p·Ap, positive for a positive-definite A and a nonzero p. The exits that test it leave
    // x untouched.
    const double d = mPacked.multiplyAndDot(mP, mQ);
    if (!std::isfinite(d))
        return Status(Status::kNotFinite);
    if (d < 0.0 && mCalls >= 2)
        return Status(Status::kNegativeCurvature);
    if (std::fabs(d) < smallLimit)
        return Status(Status::kDivisionBySmallAlphaDenom);

    const double alpha = mRho / d;
    const bool refresh = mCalls % 50 == 0;
    const NVector* inverse = mPreconditioner ? mPreconditioner->inverseDiagonal() : nullptr;
    double rhoNew;
    // The single pass needs a diagonal M or none; SSOR, refresh steps and a tiny rho take the
    // separate updates below.
    if (!refresh && std::fabs(mRho) >= smallLimit && (inverse || !mPreconditioner)) {
        rhoNew = updateElementwise(alpha, inverse);
    } else {
        mX.setToVectorPlusScalarTimesVector(mX, alpha, mP);
        // The incremental residual drifts from b − Ax; refresh it now and then.
        if (refresh)
            mPacked.vectorMinusMatrixTimesVector(mB, mX, mR);
        else
            mR.setToVectorPlusScalarTimesVector(mR, -alpha, mQ);
        // x and r have already taken this step; only the division by mRho for beta is avoided.
        if (std::fabs(mRho) < smallLimit)
            return Status(Status::kDivisionBySmallBetaDenom);
        if (mPreconditioner)
            mPreconditioner->applyInverse(mR, mZ);
        rhoNew = mR.dot(mPreconditioner ? mZ : mR);
    }
    const NVector& z = mPreconditioner ? mZ : mR;
    const double beta = rhoNew / mRho;
    mRho = rhoNew;
    mP.setToVectorPlusScalarTimesVector(z, beta, mP);
    return Status(Status::kNeedMoreIterations);
}

double ConjugateGradient::updateElementwise(double alpha, const NVector* inverse)
{
    double* x = mX.data();
    double* r = mR.data();
    const double* p = mP.data();
    const double* q = mQ.data();
    double rho = 0.0;
    if (inverse) {
        const double* m = inverse->data();
        double* z = mZ.data();
        // Runs downward to add in the order of NVector::dot, so both paths of iterate sum rho
        // alike.
        for (int i = mX.size() - 1; i >= 0; --i) {
            x[i] = x[i] + p[i] * alpha;
            r[i] = r[i] + q[i] * -alpha;
            z[i] = m[i] * r[i];
            rho += r[i] * z[i];
        }
    } else {
        for (int i = mX.size() - 1; i >= 0; --i) {
            x[i] = x[i] + p[i] * alpha;
            r[i] = r[i] + q[i] * -alpha;
            rho += r[i] * r[i];
        }
    }
    return rho;
}

}  // namespace vxLA
