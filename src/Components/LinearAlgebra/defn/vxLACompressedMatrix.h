// vxLA::CompressedMatrix, a read-only copy of a sparse matrix packed for the
// solver's products.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxLA {

class NVector;
class SparseMatrix;

/// The rows of a SparseMatrix side by side in two arrays (columns and
/// values), each row's entries in stored order. A SparseMatrix keeps every
/// row in a block of its own, so that assembly can grow any row; a product
/// over those blocks waits on memory for most of its time, a product over
/// this copy streams.
class CompressedMatrix {
public:
    /// Becomes a copy of A, reusing its storage.
    void assign(const SparseMatrix& A);
    int size() const { return mRowStart.size() - 1; }

    /// y = A x, each row summed in stored order from 0.0 as SparseMatrix
    /// does; returns x·y summed from the last index down, as NVector::dot.
    /// y must not be x.
    double multiplyAndDot(const NVector& x, NVector& y) const;
    /// r = b − A x; r must not be x.
    void vectorMinusMatrixTimesVector(const NVector& b, const NVector& x, NVector& r) const;

private:
    double rowTimes(int i, const double* x) const
    {
        double sum = 0.0;
        for (int k = mRowStart[i]; k < mRowStart[i + 1]; ++k)
            sum += mValues[k] * x[mColumns[k]];
        return sum;
    }

    vx::vector<int> mRowStart = {0};  // row i is [mRowStart[i], mRowStart[i + 1])
    vx::vector<int> mColumns;
    vx::vector<double> mValues;
};

}  // namespace vxLA
