/*
 * Checks two readers that hand out triangles one by one as three vertex indices, one decoding
 * strips and the other walking a flat index list. Reading moves a reader forward, seeking sets its
 * position by triangle number, and a clone moves independently.
 */
#include "Components/Geometry/alg/mesh/vxGeomTriIterators.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Starts at the iterator's current position and leaves it after the n triangles read. The caller
// must keep n within what remains.
std::vector<int> readAll(vxGeom::ShortTriStripIterator& it, int n)
{
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        int v[3];
        it.read(v);
        out.insert(out.end(), v, v + 3);
    }
    return out;
}

TEST(vxGeomTriIterators, StripsKeepTheirWindingAcrossStrips)
{
    // Strips (10, 11, 12, 13) and (20, 21, 22, 23, 24): 2 and 3 triangles.
    vxGeom::MeshSequenceShort strips(vx::vector<vx::vector<int>>{{10, 11, 12, 13}, {20, 21, 22, 23, 24}});
    vxGeom::ShortTriStripIterator it(strips);
    EXPECT_EQ(it.numTri(), 5);
    // The second triangle of each strip has its first two corners swapped, so 11, 12, 13 comes out
    // as 12, 11, 13 and faces the same way as its neighbours.
    EXPECT_EQ(readAll(it, 5), (std::vector<int>{10, 11, 12, 12, 11, 13, 20, 21, 22, 22, 21, 23, 22, 23, 24}));

    vx::Reference<vxGeom::ShortTriStripIterator> second = it.clone();
    second->seek(2);  // the second strip's first triangle
    EXPECT_EQ(readAll(*second, 1), (std::vector<int>{20, 21, 22}));
    second->seek(4);  // its third
    EXPECT_EQ(readAll(*second, 1), (std::vector<int>{22, 23, 24}));
    second->seek(1);
    // Reading two triangles from number 1 crosses from the first strip into the second.
    EXPECT_EQ(readAll(*second, 2), (std::vector<int>{12, 11, 13, 20, 21, 22}));
}

TEST(vxGeomTriIterators, RawTrianglesSeekAndClone)
{
    const int tris[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    vxGeom::RawTriIterator it(3, tris);
    EXPECT_EQ(it.numTri(), 3);
    it.seek(1);
    // The clone takes over the position, so its first read gives 3, 4, 5.
    vx::Reference<vxGeom::RawTriIterator> copy = it.clone();
    int v[3];
    copy->read(v);
    EXPECT_EQ(v[0], 3);
    copy->read(v);
    EXPECT_EQ(v[2], 8);
    it.read(v);  // the original is not moved by its clone
    EXPECT_EQ(v[0], 3);
}

}  // namespace
