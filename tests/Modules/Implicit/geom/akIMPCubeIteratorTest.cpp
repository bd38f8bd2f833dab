/*
 * Walks a small hand-made field column by column and compares what the iterator reports with
 * samples looked up directly in that field. The lookup through sampleAt is the reference: slice
 * values, slice bits and the cell mask are recomputed from it at each stop of the walk. The stops
 * are checked against a fixed list in x, then y order, and the walk is then restarted with reset.
 */
#include "Modules/Implicit/geom/akIMPCubeIterator.h"

#include "akIMPTestFields.h"

#include <gtest/gtest.h>

#include <utility>

using akIMP::CubeIterator;
using akIMP::Field;
using akIMPTest::makeField;
using akIMPTest::sampleAt;

namespace {

// Columns at the box's edges, a column with two rails, a step of one x and a
// jump of two.
vx::Reference<Field> edgeField()
{
    return makeField({-1, 5}, {0, 3}, {0, 6},
                     {{-1, 0, 0, {1, 2}},
                      {0, 2, 4, {3, 4}},
                      {1, 0, 3, {5}},
                      {1, 0, 5, {6}},
                      {1, 1, 0, {7}},
                      {3, 1, 2, {8, 9, 10}},
                      {4, 2, 5, {11}}});
}

bool stored(const Field& f, int x, int y, int z)
{
    // The callers ask one step past the box, here y 3 or z 6, so y and z are bounded before the
    // lookup. Such points count as not stored.
    return z >= f.zRange.lo && z < f.zRange.hi && y >= f.yRange.lo && y < f.yRange.hi &&
           sampleAt(f, x, y, z).has_value();
}

}  // namespace

TEST(akIMPCubeIterator, SlicesAndMaskMatchTheField)
{
    vx::Reference<Field> f = edgeField();
    const float iso = 0.5f;
    CubeIterator it(*f, iso);
    EXPECT_EQ(it.sizeX(), 6);
    EXPECT_EQ(it.sizeY(), 3);
    EXPECT_EQ(it.sizeZ(), 6);

    const vx::vector<std::pair<int, int>> columns{{-1, 0}, {0, 2}, {1, 0}, {1, 1}, {3, 1}, {4, 2}};
    int visited = 0;
    for (; !it.atEnd(); it.xyAdvance(), ++visited) {
        // A walk that yields too many columns ends here, before the list is indexed past its end.
        ASSERT_LT(visited, columns.size());
        const int x = columns[visited].first, y = columns[visited].second;
        ASSERT_EQ(it.i(), x - f->xRange.lo);
        ASSERT_EQ(it.j(), y - f->yRange.lo);
        for (int dx = -1; dx <= 2; ++dx)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 6; ++k) {
                    const int sx = x + dx;
                    // A grid point without a sample must read as -iso, here -0.5, and not as zero.
                    EXPECT_EQ(it.value(dx, j, k), sampleAt(*f, sx, j, k).value_or(-iso))
                        << "column " << x << "," << y << " slice " << dx << " at " << j << "," << k;
                    // Bit k covers the cell from k to k + 1, so the lone sample at z 3 of column
                    // (1, 0) sets bits 2 and 3.
                    const bool cellHasEnd = stored(*f, sx, j, k) || stored(*f, sx, j, k + 1);
                    EXPECT_EQ(it.sliceBits(dx, j).getBit(k), cellHasEnd);
                }
        for (int k = 0; k < 6; ++k) {
            // The mask bit is set when at least one of the cell's eight corners has a sample,
            // which takes in the neighbouring columns at x + 1 and y + 1.
            bool corner = false;
            for (int cx : {x, x + 1})
                for (int cy : {y, y + 1})
                    for (int cz : {k, k + 1})
                        corner = corner || stored(*f, cx, cy, cz);
            EXPECT_EQ(it.cellMask().getBit(k), corner) << "column " << x << "," << y << " cell " << k;
        }
    }
    EXPECT_EQ(visited, columns.size());

    it.reset();
    ASSERT_FALSE(it.atEnd());
    // Indices count from the range's start, so x -1 is index 0; z 1 there holds the second sample,
    // 2.
    EXPECT_EQ(it.i(), 0);
    EXPECT_EQ(it.value(0, 0, 1), 2.0f);
}

TEST(akIMPCubeIterator, FieldWithoutRailsEndsAtOnce)
{
    vx::Reference<Field> f = makeField({0, 3}, {0, 3}, {0, 3}, {});
    EXPECT_TRUE(CubeIterator(*f, 0.8f).atEnd());
}
