/*
 * Builds an approximate inverse from A once and applies it to a residual at each solver step. The
 * diagonal kind multiplies by stored reciprocals; the SSOR kind stores two triangular factors and
 * solves with them in turn, passing the half-way result through mWork.
 */
#include "Components/LinearAlgebra/alg/vxLAPreconditioner.h"

#include "Components/LinearAlgebra/alg/vxLAForwardSub.h"

namespace vxLA {

Preconditioner::~Preconditioner() = default;

DiagonalPreconditioner::DiagonalPreconditioner(const SparseMatrix& A) : mInverseDiagonal(A.size())
{
    for (int i = 0; i < A.size(); ++i)
        mInverseDiagonal[i] = 1.0 / A.getElement(i, i);
}

void DiagonalPreconditioner::applyInverse(const NVector& r, NVector& z) const
{
    for (int i = 0; i < mInverseDiagonal.size(); ++i)
        z[i] = mInverseDiagonal[i] * r[i];
}

SSORPreconditioner::SSORPreconditioner(const SparseMatrix& A, double omega)
    : mOmega(omega), mL(A.size()), mU(A.size()), mD(A.size()), mWork(A.size())
{
    for (int i = 0; i < A.size(); ++i) {
        for (const SparseElement& e : A.row(i)) {
            if (e.mColumn < i) {
                mL.addToElement(i, e.mColumn, omega * e.mValue);
            } else if (e.mColumn == i) {
                mL.addToElement(i, i, e.mValue);
                mD[i] = e.mValue;
            }
        }
        // A second pass, since rows are unsorted and mD[i] must be known before the upper entries
        // are divided by it.
        for (const SparseElement& e : A.row(i)) {
            if (e.mColumn > i)
                mU.addToElement(i, e.mColumn, omega * e.mValue / mD[i]);
        }
    }
}

void SSORPreconditioner::applyInverse(const NVector& r, NVector& z) const
{
    // D⁻¹ in M cancels against the D taken out of the upper factor, leaving two solves and this
    // scale, which is 1 for ω = 1.
    forwardSub(mL, r.data(), mWork.data(), mOmega * (2.0 - mOmega));
    // Bottom row first: row i needs the final z of the higher columns. The implied unit diagonal
    // spares a division.
    for (int i = mD.size() - 1; i >= 0; --i) {
        double zi = mWork[i];
        for (const SparseElement& e : mU.row(i))
            zi -= e.mValue * z[e.mColumn];
        z[i] = zi;
    }
}

}  // namespace vxLA
