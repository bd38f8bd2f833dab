// Systems the linear-algebra tests solve.
#pragma once

#include "Components/LinearAlgebra/defn/vxLASparseMatrix.h"

#include <cmath>

namespace vxLA::test {

/// The weighted graph Laplacian of a side × side grid cut into triangles,
/// plus shift on the diagonal: symmetric positive definite for a positive
/// shift, like the cotangent systems of the flattening. Assembled edge by
/// edge, so that rows list their columns out of order.
inline void gridLaplacian(SparseMatrix& A, int side, double shift)
{
    A.setToZero(side * side);
    auto edge = [&](int a, int b) {
        const double w = 1.0 + 0.5 * std::sin(0.7 * a + 1.3 * b);
        A.addToElement(a, a, w);
        A.addToElement(b, b, w);
        A.addToElement(a, b, -w);
        A.addToElement(b, a, -w);
    };
    for (int j = side - 1; j >= 0; --j) {
        for (int i = 0; i < side; ++i) {
            const int v = j * side + i;
            if (i + 1 < side)
                edge(v, v + 1);
            if (j + 1 < side)
                edge(v, v + side);
            if (i + 1 < side && j + 1 < side)
                edge(v, v + side + 1);
        }
    }
    for (int v = 0; v < side * side; ++v)
        A.addToElement(v, v, shift);
}

}  // namespace vxLA::test
