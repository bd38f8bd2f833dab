/*
 * Checks that the packed copy of a sparse matrix multiplies exactly as the row matrix it was taken
 * from. Each case fills a SparseMatrix, assigns it to the one CompressedMatrix shared by the loop,
 * and compares both products bit for bit.
 */
#include "Components/LinearAlgebra/defn/vxLACompressedMatrix.h"

#include "Components/LinearAlgebra/defn/vxLANVector.h"
#include "Components/LinearAlgebra/defn/vxLASparseMatrix.h"
#include "vxLATestSystems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vxLA {
namespace {

// The packed products give the row matrix's results to the last bit.
TEST(vxLACompressedMatrix, ProductsEqualTheRowMatrixs)
{
    struct Case {
        const char* name;
        std::function<void(SparseMatrix&)> fill;
    };
    const Case cases[] = {
        {"no rows", [](SparseMatrix& A) { A.setToZero(0); }},
        {"empty rows", [](SparseMatrix& A) { A.setToZero(3); }},
        {"cancelling row",
         [](SparseMatrix& A) {
             // With the x used below, row 1 adds about 9.09e15, then sin(3) ≈ 0.14, then -8.41e15.
             // Doubles near 9.09e15 lie 2 apart, so the 0.14 is lost; a packing that reordered the
             // entries would keep part of it and differ.
             A.setToZero(3);
             A.addToElement(1, 1, 1e16);
             A.addToElement(1, 2, 1.0);
             A.addToElement(1, 0, -1e16);
         }},
        {"grid", [](SparseMatrix& A) { test::gridLaplacian(A, 5, 0.1); }},
    };
    CompressedMatrix packed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SparseMatrix A;
        c.fill(A);
        packed.assign(A);
        const int n = A.size();
        ASSERT_EQ(packed.size(), n);
        NVector x(n), b(n), expected(n), y(n);
        for (int i = 0; i < n; ++i) {
            x[i] = std::sin(1.0 + i);
            b[i] = std::cos(2.0 * i);
        }
        A.getMatrixTimesVector(x, expected);
        EXPECT_EQ(packed.multiplyAndDot(x, y), x.dot(expected));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(y[i], expected[i]) << i;
        A.getVectorMinusMatrixTimesVector(b, x, expected);
        packed.vectorMinusMatrixTimesVector(b, x, y);
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(y[i], expected[i]) << i;
    }
}

}  // namespace
}  // namespace vxLA
