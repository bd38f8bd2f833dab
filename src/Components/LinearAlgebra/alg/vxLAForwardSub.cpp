/*
 * Solves from the top row down, because row i subtracts the products of the x values already found
 * above it.
 */
#include "Components/LinearAlgebra/alg/vxLAForwardSub.h"

#include "Components/LinearAlgebra/defn/vxLASparseMatrix.h"

namespace vxLA {

void forwardSub(const SparseMatrix& L, const double* b, double* x, double scale)
{
    for (int i = 0; i < L.size(); ++i) {
        double xi = scale * b[i];
        double diagonal = 0.0;
        for (const SparseElement& e : L.row(i)) {
            if (e.mColumn < i)
                xi -= e.mValue * x[e.mColumn];
            else if (e.mColumn == i)
                diagonal = e.mValue;
        }
        // With rows (2, 0) and (1, 4), b = (4, 10) and scale 1, x becomes (2, (10 − 2) / 4) = (2,
        // 2).
        x[i] = xi / diagonal;
    }
}

}  // namespace vxLA
