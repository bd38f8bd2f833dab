/*
 * Labels mesh vertices with the index of the segment whose field is strongest there, and reads the
 * labels back as a float attribute of the mesh. The meshes are bare points, since only vertex
 * positions matter to these tests.
 */
#include "Modules/Implicit/geom/akIMPSegmentLabeling.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"

#include <gtest/gtest.h>

using akIMP::Segment;
using vxLinear::ParamLine;
using vxLinear::Point;

namespace {

vxGeom::CompactMesh pointsMesh(std::initializer_list<vxGeom::MeshVertex> points)
{
    return vxGeom::CompactMesh(int(points.size()), points.begin(), nullptr, nullptr, nullptr);
}

// Gives null when the mesh has no label attribute. The pointer refers to the mesh's own data, so
// the mesh must outlive it.
const float* labels(const vxGeom::CompactMesh& mesh)
{
    const vxGeom::MeshAttributes* a = mesh.getAttributes(akIMP::segmentLabelingAttribName());
    return a ? a->getData() : nullptr;
}

}  // namespace

TEST(akIMPSegmentLabeling, NoSegmentsLabelsEveryVertexMinusOne)
{
    vxGeom::CompactMesh mesh = pointsMesh({{0, 0, 0}, {1, 2, 3}});
    // Starts at a wrong value to prove that the call overwrites it even when there are no
    // segments.
    int count = 7;
    EXPECT_EQ(akIMP::computeSegmentLabeling(mesh, {}, 0.8, count), vxString::CString("SkelSegment"));
    EXPECT_EQ(count, 0);
    ASSERT_TRUE(labels(mesh));
    EXPECT_EQ(labels(mesh)[0], -1.0f);
    EXPECT_EQ(labels(mesh)[1], -1.0f);
}

TEST(akIMPSegmentLabeling, StrongestSegmentWinsAndTiesKeepTheEarlier)
{
    const Segment weak(ParamLine(Point(0, 0, 0), Point(2, 0, 0)), 0.5f, 0.5f);
    const Segment strong(ParamLine(Point(0, 0, 0), Point(2, 0, 0)), 1.0f, 1.0f);
    const Segment elsewhere(ParamLine(Point(0, 5, 0), Point(2, 5, 0)), 1.0f, 1.0f);
    // The first point lies 0.2 from the x axis, where segments 2 and 5 tie as strongest, so 2
    // wins. The second lies 0.2 from segments 0 and 4, so 0 wins. The third is 2.5 from both
    // lines, beyond the reach of strength 1, and gets -1.
    const vx::vector<Segment> segments{elsewhere, weak, strong, weak, elsewhere, strong};
    vxGeom::CompactMesh mesh = pointsMesh({{1, 0.2f, 0}, {1, 4.8f, 0}, {1, 2.5f, 0}});
    int count = 0;
    akIMP::computeSegmentLabeling(mesh, segments, 0.8, count);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(labels(mesh)[0], 2.0f);
    EXPECT_EQ(labels(mesh)[1], 0.0f);
    EXPECT_EQ(labels(mesh)[2], -1.0f);
}
