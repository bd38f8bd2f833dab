// vxLA::forwardSub, forward substitution on a lower-triangular sparse matrix.
#pragma once

namespace vxLA {

class SparseMatrix;

/// Solves L x = scale × b, reading only L's entries on and below the
/// diagonal, each row in stored order. b and x hold at least L.size() values
/// and must not overlap. A row without its diagonal divides by zero: callers
/// store every diagonal.
void forwardSub(const SparseMatrix& L, const double* b, double* x, double scale);

}  // namespace vxLA
