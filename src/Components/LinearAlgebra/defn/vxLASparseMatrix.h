// vxLA::SparseMatrix, the square sparse matrix the charting and flattening
// systems are assembled in, and vxLA::SparseElement, one of its entries.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

#include <memory>

namespace vxLA {

class NVector;

/// One stored entry of a row.
struct SparseElement {
    int mColumn;
    double mValue;
};

/// An n by n matrix of doubles stored row by row. A row lists its entries in
/// the order their columns were first added, unsorted; an entry not stored is
/// zero, and a stored one may hold 0.0. Rows stay short (a vertex and its
/// neighbours), so entries are found by a linear search from the row's end,
/// where assembly has just added. Nothing is checked: indices must lie in
/// [0, n) and vectors hold at least n values.
class SparseMatrix {
public:
    using Row = vx::vector<SparseElement>;

    /// n empty rows; none when n is not positive.
    explicit SparseMatrix(int n = 0) { setToZero(n); }
    // Copying a system is rare and costly: only copy() below does it.
    SparseMatrix(const SparseMatrix&) = delete;
    SparseMatrix& operator=(const SparseMatrix&) = delete;

    /// Drops every entry and makes n empty rows (none when n is not positive).
    void setToZero(int n);
    int size() const { return mSize; }
    const Row& row(int i) const { return mRows[i]; }

    /// Adds value to entry (row, column), appending the entry when the row
    /// has none for that column.
    void addToElement(int row, int column, double value);
    /// 0.0 when the row stores no entry for the column.
    double getElement(int row, int column) const;

    /// y[i] = the sum over row i, in stored order from 0.0, of value ×
    /// x[column]. y must not be x.
    void getMatrixTimesVector(const NVector& x, NVector& y) const;
    /// r[i] = b[i] − the same sum. r must not be x.
    void getVectorMinusMatrixTimesVector(const NVector& b, const NVector& x, NVector& r) const;

    /// Replaces this matrix by source without the rows and columns listed in
    /// removed (distinct, any order). map receives, for every old index, its
    /// new one or −1. The kept entries of a row come in the reverse of their
    /// source order. Returns the new size. source must be another matrix.
    int copy(const SparseMatrix& source, const vx::vector<int>& removed, vx::vector<int>& map);

private:
    int mSize = 0;
    std::unique_ptr<Row[]> mRows;
};

/// The sum, in stored order from 0.0, of value × x[column] over one row.
inline double rowTimesVector(const SparseMatrix::Row& row, const double* x)
{
    double sum = 0.0;
    for (const SparseElement& e : row)
        sum += e.mValue * x[e.mColumn];
    return sum;
}

}  // namespace vxLA
