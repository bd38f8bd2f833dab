/*
 * Supplies the copy, dot product and scaled sum from which the solver's steps are made. The loops
 * take their length from this vector, so the operands must be at least as long.
 */
#include "Components/LinearAlgebra/defn/vxLANVector.h"

#include <algorithm>

namespace vxLA {

NVector& NVector::operator=(const NVector& other)
{
    // Equal lengths, the solver's case, keep the storage.
    if (other.size() == size())
        std::copy(other.mValues.begin(), other.mValues.end(), mValues.begin());
    else
        mValues = other.mValues;
    return *this;
}

double NVector::dot(const NVector& other) const
{
    const double* a = data();
    const double* b = other.data();
    double sum = 0.0;
    for (int i = size() - 1; i >= 0; --i)
        sum += a[i] * b[i];
    return sum;
}

void NVector::setToVectorPlusScalarTimesVector(const NVector& a, double s, const NVector& b)
{
    double* out = data();
    const double* pa = a.data();
    const double* pb = b.data();
    // Index i reads and writes only its own elements, which lets the solver update mX and mP in
    // place.
    for (int i = size() - 1; i >= 0; --i)
        out[i] = pa[i] + pb[i] * s;
}

}  // namespace vxLA
