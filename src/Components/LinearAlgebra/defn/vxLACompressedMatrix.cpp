/*
 * Flattens the rows of a sparse matrix into shared arrays and forms products by walking them.
 * assign must run again after the source changes, as nothing links the two.
 */
#include "Components/LinearAlgebra/defn/vxLACompressedMatrix.h"

#include "Components/LinearAlgebra/defn/vxLANVector.h"
#include "Components/LinearAlgebra/defn/vxLASparseMatrix.h"

namespace vxLA {

void CompressedMatrix::assign(const SparseMatrix& A)
{
    const int n = A.size() > 0 ? A.size() : 0;
    mRowStart.resize(n + 1);
    mRowStart[0] = 0;
    // Running totals: rows of 2, 0 and 3 entries give starts 0, 2, 2, 5, so an empty row is an
    // empty range.
    for (int i = 0; i < n; ++i)
        mRowStart[i + 1] = mRowStart[i] + A.row(i).size();
    mColumns.resize(mRowStart[n]);
    mValues.resize(mRowStart[n]);
    for (int i = 0; i < n; ++i) {
        int k = mRowStart[i];
        for (const SparseElement& e : A.row(i)) {
            mColumns[k] = e.mColumn;
            mValues[k++] = e.mValue;
        }
    }
}

double CompressedMatrix::multiplyAndDot(const NVector& x, NVector& y) const
{
    const double* px = x.data();
    double* py = y.data();
    double dot = 0.0;
    // Each row product is independent, so going downward changes only the order in which the dot
    // product is added.
    for (int i = size() - 1; i >= 0; --i) {
        py[i] = rowTimes(i, px);
        dot += px[i] * py[i];
    }
    return dot;
}

void CompressedMatrix::vectorMinusMatrixTimesVector(const NVector& b, const NVector& x, NVector& r) const
{
    for (int i = 0; i < size(); ++i)
        r[i] = b[i] - rowTimes(i, x.data());
}

}  // namespace vxLA
