#include "Modules/Implicit/geom/marchingCubes/akIMPMarchingCubesTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using namespace akIMP::mc;

// The corners of each edge, in the mesher's numbering.
const int edgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

bool inside(int pattern, int corner)
{
    return (pattern >> corner) & 1;
}

TEST(akIMPMarchingCubesTables, CasesNameTheConfigurationsOfTheCaseAnalysis)
{
    EXPECT_EQ(cases[0][0], 0);
    EXPECT_EQ(cases[255][0], 0);
    // A single corner c0 inside is case 1, configuration 0, cut by a triangle
    // on the three edges leaving c0.
    EXPECT_EQ(cases[1][0], 1);
    EXPECT_EQ(cases[1][1], 0);
    std::vector<int> corner(tiling1[0], tiling1[0] + 3);
    std::sort(corner.begin(), corner.end());
    EXPECT_EQ(corner, (std::vector<int>{0, 3, 8}));
    // Two corners across a face (c0 and c2, on the bottom face 5) are case 3,
    // whose face test names that face.
    ASSERT_EQ(cases[5][0], 3);
    EXPECT_EQ(std::abs(test3[cases[5][1]]), 5);
    // c0 and c6 are opposite corners of the cell: case 4.
    EXPECT_EQ(cases[1 | 64][0], 4);
    // A pattern and its complement share the case.
    for (int p = 0; p < 256; ++p)
        EXPECT_EQ(cases[p][0], cases[255 - p][0]) << p;
}

TEST(akIMPMarchingCubesTables, UnambiguousTilingsUseOnlyCrossedEdges)
{
    struct Tiling {
        int c;
        const signed char* rows;
        int width;
        int triangles;
    };
    const Tiling tilings[] = {{1, &tiling1[0][0], 3, 1},   {2, &tiling2[0][0], 6, 2},  {5, &tiling5[0][0], 9, 3},
                              {8, &tiling8[0][0], 6, 2},   {9, &tiling9[0][0], 12, 4}, {11, &tiling11[0][0], 12, 4},
                              {14, &tiling14[0][0], 12, 4}};
    int checked = 0;
    for (int p = 0; p < 256; ++p) {
        for (const Tiling& t : tilings) {
            if (cases[p][0] != t.c)
                continue;
            const signed char* row = t.rows + cases[p][1] * t.width;
            for (int e = 0; e < 3 * t.triangles; ++e) {
                ASSERT_GE(row[e], 0);
                ASSERT_LT(row[e], 12);
                const int* ends = edgeCorners[row[e]];
                EXPECT_NE(inside(p, ends[0]), inside(p, ends[1])) << "pattern " << p << " edge " << int(row[e]);
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
