// vxLA::Preconditioner and its two kinds: the inverse diagonal and symmetric
// successive over-relaxation (SSOR).
#pragma once

#include "Components/LinearAlgebra/defn/vxLANVector.h"
#include "Components/LinearAlgebra/defn/vxLASparseMatrix.h"

namespace vxLA {

/// A preconditioning matrix M of a system A, built from A once A is filled.
class Preconditioner {
public:
    virtual ~Preconditioner();
    /// z = M⁻¹ r; z must not be r.
    virtual void applyInverse(const NVector& r, NVector& z) const = 0;
    /// M⁻¹'s diagonal when M is diagonal, else null: the solver then folds
    /// the preconditioning into its own pass over the vectors.
    virtual const NVector* inverseDiagonal() const { return nullptr; }
};

/// M = the diagonal of A. A missing diagonal entry gives an infinite inverse.
class DiagonalPreconditioner : public Preconditioner {
public:
    explicit DiagonalPreconditioner(const SparseMatrix& A);
    void applyInverse(const NVector& r, NVector& z) const override;
    const NVector* inverseDiagonal() const override { return &mInverseDiagonal; }

private:
    NVector mInverseDiagonal;
};

/// M = (D + ωL_A) D⁻¹ (D + ωU_A) / (ω(2 − ω)), with D, L_A and U_A the
/// diagonal, strict lower and strict upper parts of A; ω = 1 gives symmetric
/// Gauss–Seidel. Applying it is one forward and one backward substitution.
/// One thread at a time: it has a work vector.
class SSORPreconditioner : public Preconditioner {
public:
    SSORPreconditioner(const SparseMatrix& A, double omega);
    void applyInverse(const NVector& r, NVector& z) const override;

private:
    double mOmega;
    SparseMatrix mL;  // D + ω L_A
    SparseMatrix mU;  // ω D⁻¹ U_A; the unit diagonal is implied
    NVector mD;
    mutable NVector mWork;
};

}  // namespace vxLA
