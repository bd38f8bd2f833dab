/*
 * Assembles a sparse matrix entry by entry, multiplies it by vectors and extracts a smaller system
 * from it. Every write of an entry goes through addToElement, which keeps at most one entry per
 * column in a row; the lookups and copy rely on that.
 */
#include "Components/LinearAlgebra/defn/vxLASparseMatrix.h"

#include "Components/LinearAlgebra/defn/vxLANVector.h"

#include <algorithm>

namespace vxLA {

void SparseMatrix::setToZero(int n)
{
    mSize = n;
    mRows.reset(n > 0 ? new Row[n] : nullptr);
}

void SparseMatrix::addToElement(int row, int column, double value)
{
    Row& r = mRows[row];
    // Repeated contributions to one entry add up in place, so the row grows only for a new column.
    for (int k = r.size() - 1; k >= 0; --k) {
        if (r[k].mColumn == column) {
            r[k].mValue += value;
            return;
        }
    }
    r.push_back(SparseElement{column, value});
}

double SparseMatrix::getElement(int row, int column) const
{
    const Row& r = mRows[row];
    for (int k = r.size() - 1; k >= 0; --k) {
        if (r[k].mColumn == column)
            return r[k].mValue;
    }
    return 0.0;
}

void SparseMatrix::getMatrixTimesVector(const NVector& x, NVector& y) const
{
    for (int i = 0; i < mSize; ++i)
        y[i] = rowTimesVector(mRows[i], x.data());
}

void SparseMatrix::getVectorMinusMatrixTimesVector(const NVector& b, const NVector& x, NVector& r) const
{
    for (int i = 0; i < mSize; ++i)
        r[i] = b[i] - rowTimesVector(mRows[i], x.data());
}

int SparseMatrix::copy(const SparseMatrix& source, const vx::vector<int>& removed, vx::vector<int>& map)
{
    // Sorted so that one cursor can follow the ascending index. A duplicate would stall it: with
    // {1, 1, 2}, index 2 would be kept although the new size counts three removals.
    vx::vector<int> sorted = removed;
    std::sort(sorted.begin(), sorted.end());
    const int oldSize = source.size();
    setToZero(oldSize - sorted.size());

    map.clear();
    // For size 4 and removed {2, 0} the map becomes −1, 0, −1, 1 and the new size is 2.
    map.resize(oldSize, -1);
    int cursor = 0;
    int next = 0;
    for (int i = 0; i < oldSize; ++i) {
        if (cursor < sorted.size() && sorted[cursor] == i)
            ++cursor;
        else
            map[i] = next++;
    }

    for (int j = 0; j < oldSize; ++j) {
        if (map[j] == -1)
            continue;
        const Row& r = source.mRows[j];
        // Kept columns map to distinct new ones, so each call appends, and walking from the end
        // reverses the row.
        for (int k = r.size() - 1; k >= 0; --k) {
            const int c = map[r[k].mColumn];
            if (c != -1)
                addToElement(map[j], c, r[k].mValue);
        }
    }
    return mSize;
}

}  // namespace vxLA
