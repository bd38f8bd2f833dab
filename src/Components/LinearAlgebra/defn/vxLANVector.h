// vxLA::NVector, a dense vector of doubles.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxLA {

/// The unknowns and right-hand sides of the sparse systems. The arithmetic
/// never resizes a vector and checks no lengths: the caller sizes them.
class NVector {
public:
    /// n zeros; empty when n is not positive.
    explicit NVector(int n = 0) : mValues(n > 0 ? n : 0, 0.0) {}

    NVector(const NVector& other) = default;
    /// Takes the other vector's length and values.
    NVector& operator=(const NVector& other);

    int size() const { return mValues.size(); }
    double& operator[](int i) { return mValues[i]; }
    double operator[](int i) const { return mValues[i]; }
    double* data() { return mValues.data(); }
    const double* data() const { return mValues.data(); }

    /// The sum of this[i] × other[i] over this vector's length, added from the
    /// last index down, so that every solver sums in one order.
    double dot(const NVector& other) const;
    /// this[i] = a[i] + b[i] × s for every index of this vector; this vector
    /// may be a or b.
    void setToVectorPlusScalarTimesVector(const NVector& a, double s, const NVector& b);

private:
    vx::vector<double> mValues;
};

}  // namespace vxLA
