/*
 * Runs connected-component labelling over a table of small meshes. Each case builds a mesh from
 * triangle indices, derives the triangle adjacency that the labelling takes as input, then
 * compares the component count and the label of every vertex.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshComponents.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGeom::CompactMesh;

struct ComponentsCase {
    const char* name;
    int numVertices;
    std::vector<int> triangles;
    int count;
    // One entry per vertex: the number of its component, counted from 0, or -1 for a vertex that
    // no triangle uses.
    std::vector<int> labels;
};

TEST(vxGeomMeshComponents, LabelsVerticesByComponent)
{
    const ComponentsCase cases[] = {
        {"no triangles", 2, {}, 0, {-1, -1}},
        // Two triangles touching at vertex 2; vertex 5 loose.
        {"joined at a vertex", 6, {0, 1, 2, 2, 3, 4}, 1, {0, 0, 0, 0, 0, -1}},
        // Numbered by lowest triangle: triangle 0 holds vertices 3-5.
        {"two pieces", 6, {3, 4, 5, 0, 1, 2, 5, 3, 4}, 2, {1, 1, 1, 0, 0, 0}},
    };
    for (const ComponentsCase& c : cases) {
        // No positions are given, so the expected labels follow from the indices alone.
        vx::Reference<CompactMesh> mesh = new CompactMesh(c.numVertices, nullptr, nullptr, nullptr, nullptr);
        mesh->copyTriangles(c.triangles.size() / 3, c.triangles.data());
        vxGeom::MeshAdjTris tris;
        vxGeom::meshAdjTris(*mesh, tris);
        vxGeom::Array<int> labels;
        EXPECT_EQ(vxGeom::meshComponents(*mesh, tris, &labels), c.count) << c.name;
        EXPECT_EQ(std::vector<int>(labels.begin(), labels.end()), c.labels) << c.name;
        // The label array is optional: passing null must still give the same count.
        EXPECT_EQ(vxGeom::meshComponents(*mesh, tris, nullptr), c.count) << c.name;
    }
}

}  // namespace
