/*
 * Merges loose segments into polylines and compares the resulting vertices exactly. A line takes
 * on segments whose ends lie within the tolerance of its own and keeps its own vertex where they
 * join. The merge helper puts a polyline in the output beforehand, so old content that survived
 * would show up in the sizes.
 */
#include "Components/Geometry/alg/line/vxGeomMergeSegments.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

namespace {

using P = std::array<double, 3>;

vxGeom::Segment seg(P a, P b)
{
    return vxGeom::Segment(a.data(), b.data());
}

std::vector<P> points(const vxGeom::Polyline& line)
{
    std::vector<P> out;
    for (int j = 0; j < line.getNumVertices(); ++j) {
        const auto& v = line.mVertices[j];
        // The parameter t must number the vertices 0, 1, 2 and so on.
        EXPECT_EQ(v.t, j);
        out.push_back({v.x, v.y, v.z});
    }
    return out;
}

vx::vector<vx::Reference<vxGeom::Polyline>> merge(const std::deque<vxGeom::Segment>& segments, float tolerance)
{
    vx::vector<vx::Reference<vxGeom::Polyline>> out;
    out.push_back(new vxGeom::Polyline(0, nullptr));  // cleared by the merge
    vxGeom::MergeSegments()(out, segments, tolerance);
    return out;
}

const P A{0, 0, 0}, B{1, 0, 0}, C{0, 1, 0}, D{2, 0, 0};

TEST(vxGeomMergeSegments, TriangleLoopGrowsAtTheFrontFirst)
{
    // The line A, B first takes C, A at its front and then B, C, which gives B, C, A, B. Growing
    // at the back first would give A, B, C, A.
    const auto out = merge({seg(A, B), seg(B, C), seg(C, A)}, 0.01f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(points(*out[0]), (std::vector<P>{B, C, A, B}));
}

TEST(vxGeomMergeSegments, NearbyEndsJoinAndDistantOnesDoNot)
{
    // An offset of 1/256 on two axes is a distance of about 0.0055, within 0.01; farB is 1/32
    // away, about 0.031.
    const P nearB{1.00390625, 0.00390625, 0};  // exact in float
    auto out = merge({seg(A, B), seg(nearB, D)}, 0.01f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(points(*out[0]), (std::vector<P>{A, B, D}));

    const P farB{1.03125, 0, 0};
    out = merge({seg(A, B), seg(farB, D)}, 0.01f);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(points(*out[0]), (std::vector<P>{A, B}));
    EXPECT_EQ(points(*out[1]), (std::vector<P>{farB, D}));
}

TEST(vxGeomMergeSegments, DuplicatesAreDropped)
{
    for (const auto& twin : {seg(B, A), seg(A, B)}) {
        const auto out = merge({seg(A, B), twin}, 0.01f);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(points(*out[0]), (std::vector<P>{A, B}));
    }
}

TEST(vxGeomMergeSegments, TJunctionLeavesTheOtherBranchOnItsOwn)
{
    // At B the branch that starts exactly there is nearer than the one along x.
    const P E{1, 1, 0}, nearB{1.0009765625, 0, 0};
    // Both branches are within tolerance of B, as nearB is only about 0.001 away. The one left
    // over keeps nearB as its start and is not moved to B.
    const auto out = merge({seg(A, B), seg(B, E), seg(nearB, D)}, 0.01f);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(points(*out[0]), (std::vector<P>{A, B, E}));
    EXPECT_EQ(points(*out[1]), (std::vector<P>{nearB, D}));
}

TEST(vxGeomMergeSegments, EmptyInputClearsTheOutput)
{
    EXPECT_TRUE(merge({}, 0.01f).empty());
}

}  // namespace
