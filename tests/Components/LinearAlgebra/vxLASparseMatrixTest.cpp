/*
 * Checks how the row matrix stores, multiplies and copies its entries. Rows keep entries in the
 * order they were first added, which decides how a product rounds, so the tests compare stored
 * order as well as values. The copy tests remove rows and columns together and check the index map
 * that comes back.
 */
#include "Components/LinearAlgebra/defn/vxLASparseMatrix.h"

#include "Components/LinearAlgebra/defn/vxLANVector.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vxLA {
namespace {

using Entries = std::vector<std::pair<int, double>>;

// Keeps the stored order, so comparing the result also checks where each entry sits in its row.
Entries entries(const SparseMatrix& A, int row)
{
    Entries out;
    for (const SparseElement& e : A.row(row))
        out.emplace_back(e.mColumn, e.mValue);
    return out;
}

TEST(vxLASparseMatrix, AddingSumsIntoOneEntryWhereItWasFirstAdded)
{
    SparseMatrix A(3);
    EXPECT_EQ(A.getElement(1, 2), 0.0);
    A.addToElement(1, 2, 1.5);
    A.addToElement(1, 0, 4.0);
    A.addToElement(1, 2, 2.0);
    A.addToElement(1, 1, 2.5);
    A.addToElement(1, 1, -2.5);
    // The second 2.0 joins the 1.5 in first place, and the pair that cancels stays stored as an
    // explicit zero rather than being dropped.
    EXPECT_EQ(entries(A, 1), (Entries{{2, 3.5}, {0, 4.0}, {1, 0.0}}));
    EXPECT_EQ(A.getElement(1, 2), 3.5);
    EXPECT_EQ(A.getElement(1, 1), 0.0);
    EXPECT_EQ(A.getElement(0, 2), 0.0);
    EXPECT_TRUE(entries(A, 0).empty());
}

TEST(vxLASparseMatrix, SetToZeroDropsEveryEntry)
{
    SparseMatrix A(2);
    A.addToElement(0, 1, 1.0);
    A.setToZero(3);
    EXPECT_EQ(A.size(), 3);
    EXPECT_EQ(A.getElement(0, 1), 0.0);
    EXPECT_TRUE(entries(A, 0).empty());
    // A negative size is reported back as given, not raised to zero, and such a matrix still
    // multiplies as one without rows.
    for (int n : {0, -1}) {
        A.setToZero(n);
        EXPECT_EQ(A.size(), n);
        NVector y(2);
        y[0] = 7.0;
        A.getMatrixTimesVector(NVector(2), y);
        EXPECT_EQ(y[0], 7.0) << "a matrix without rows writes nothing";
    }
}

TEST(vxLASparseMatrix, Products)
{
    // [2 0 -1; 0 0 0; 1 3 0], rows filled out of column order.
    SparseMatrix A(3);
    A.addToElement(0, 2, -1.0);
    A.addToElement(0, 0, 2.0);
    A.addToElement(2, 1, 3.0);
    A.addToElement(2, 0, 1.0);
    NVector x(3), b(3), y(3), r(3);
    x[0] = 1.0, x[1] = 2.0, x[2] = 4.0;
    b[0] = 10.0, b[1] = 20.0, b[2] = 30.0;
    A.getMatrixTimesVector(x, y);
    EXPECT_EQ(y[0], -2.0);
    EXPECT_EQ(y[1], 0.0);
    EXPECT_EQ(y[2], 7.0);
    A.getVectorMinusMatrixTimesVector(b, x, r);
    // Row 0 gives 2 · 1 - 1 · 4 = -2 and 10 - (-2) = 12. The empty row must still be written, as 0
    // in y and as b's own 20 in r.
    EXPECT_EQ(r[0], 12.0);
    EXPECT_EQ(r[1], 20.0);
    EXPECT_EQ(r[2], 23.0);
}

TEST(vxLASparseMatrix, ProductSumsARowInStoredOrder)
{
    SparseMatrix A(3);
    A.addToElement(0, 1, 1e16);
    A.addToElement(0, 2, 1.0);
    A.addToElement(0, 0, -1e16);
    NVector x(3), y(3);
    x[0] = x[1] = x[2] = 1.0;
    A.getMatrixTimesVector(x, y);
    EXPECT_EQ(y[0], 0.0) << "1e16 + 1 rounds to 1e16 before the last entry cancels it";
}

// A 4 by 4 matrix with entry (i, j) = 10 i + j + 1, each row filled in
// ascending column order.
void fillNumbered(SparseMatrix& A)
{
    A.setToZero(4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            A.addToElement(i, j, 10 * i + j + 1);
}

TEST(vxLASparseMatrix, CopyRemovesRowsAndColumns)
{
    // removed lists the indices to drop, map holds each old index's new one or -1, and rows holds
    // the expected entries in stored order.
    struct Case {
        const char* name;
        vx::vector<int> removed;
        vx::vector<int> map;
        std::vector<Entries> rows;
    };
    // A copied row comes out in reverse. With 2 and 0 removed, row 1 keeps columns 1 and 3 as 0
    // and 1, so 12 and 14 are stored as (1, 14), (0, 12).
    const Case cases[] = {
        {"nothing removed: rows reversed",
         {},
         {0, 1, 2, 3},
         {{{3, 4}, {2, 3}, {1, 2}, {0, 1}},
          {{3, 14}, {2, 13}, {1, 12}, {0, 11}},
          {{3, 24}, {2, 23}, {1, 22}, {0, 21}},
          {{3, 34}, {2, 33}, {1, 32}, {0, 31}}}},
        {"unsorted removals", {2, 0}, {-1, 0, -1, 1}, {{{1, 14}, {0, 12}}, {{1, 34}, {0, 32}}}},
        {"the last index",
         {3},
         {0, 1, 2, -1},
         {{{2, 3}, {1, 2}, {0, 1}}, {{2, 13}, {1, 12}, {0, 11}}, {{2, 23}, {1, 22}, {0, 21}}}},
        {"everything", {1, 3, 0, 2}, {-1, -1, -1, -1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SparseMatrix source;
        fillNumbered(source);
        // The target starts with another size and an entry, and the map with stale values, to show
        // that copy replaces both.
        SparseMatrix A(7);
        A.addToElement(0, 0, 99.0);
        vx::vector<int> map = {5, 5};
        EXPECT_EQ(A.copy(source, c.removed, map), int(c.rows.size()));
        EXPECT_EQ(A.size(), int(c.rows.size()));
        EXPECT_EQ(map, c.map);
        for (int i = 0; i < A.size(); ++i)
            EXPECT_EQ(entries(A, i), c.rows[i]) << "row " << i;
    }
}

// Entries of a removed column are dropped even where a kept row stores them
// first, and a kept row without entries stays empty.
TEST(vxLASparseMatrix, CopyKeepsOnlyTheEntriesOfKeptColumns)
{
    SparseMatrix source(3);
    source.addToElement(0, 1, 5.0);
    source.addToElement(0, 0, 1.0);
    source.addToElement(2, 2, 3.0);
    source.addToElement(2, 1, 4.0);
    SparseMatrix A;
    vx::vector<int> map;
    // Index 2 becomes 1, so source row 2 turns into row 1 and its 3.0 moves to column 1.
    EXPECT_EQ(A.copy(source, {1}, map), 2);
    EXPECT_EQ(entries(A, 0), (Entries{{0, 1.0}}));
    EXPECT_EQ(entries(A, 1), (Entries{{1, 3.0}}));

    SparseMatrix B;
    // Only index 1 is kept, and its source row never had an entry.
    EXPECT_EQ(B.copy(source, {0, 2}, map), 1);
    EXPECT_TRUE(entries(B, 0).empty());
}

}  // namespace
}  // namespace vxLA
