// Conversion of a compact mesh region to the half-edge mesh, twin pairing and
// face vertices.
#include "Components/Geometry/alg/mesh/vxGeomMeshConvertRep.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTwin.h"
#include "Components/Geometry/alg/mesh/vxGeomTopoMeshAdjacentVertices.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Counts half-edges, not pairs: one matched pair adds 2. The walk follows the mesh-wide edge chain
// through mMeshNext until it ends in null.
int countTwinned(const vxGeom::TopoMesh& topo)
{
    int n = 0;
    for (vxGeom::TopoMeshEdge e = topo.firstEdge(); e; e = e->mMeshNext)
        n += e->mTwin != nullptr;
    return n;
}

// Makes a selection of n bits with the listed indices set. Each index must be below n; an empty
// list passes a count of 0.
vxGeom::BitVector bits(int n, const std::vector<int>& set)
{
    vxGeom::BitVector b(n);
    b.setBits(static_cast<int>(set.size()), set.data());
    return b;
}

// Builds the converter for a chosen part of a mesh. Triangles and vertices are selected
// separately, so a vertex can be taken along without any triangle that uses it.
struct Region {
    Region(const vxGeom::CompactMesh& mesh, const std::vector<int>& tris, const std::vector<int>& verts)
        : convert(mesh, bits(mesh.getNumTriangles(), tris), bits(mesh.getNumVertices(), verts), adj(mesh))
    {
    }
    // The table is static, so the reference stays valid after the constructor has finished. Each
    // call refills it, which means it describes the mesh passed last.
    static const vxGeom::MeshAdjTris& adj(const vxGeom::CompactMesh& mesh)
    {
        static vxGeom::MeshAdjTris table;
        vxGeom::meshAdjTris(mesh, table);
        return table;
    }
    vxGeom::MeshConvertRep convert;
};

TEST(vxGeomMeshConvertRep, TwoTrianglesShareOneTwinPairWhateverTheirWinding)
{
    const std::vector<float> square = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 9, 9, 9};
    // The diagonal 0-2 is shared. The first triangle runs it from 2 to 0; in the first list the
    // second triangle runs it from 0 to 2, in the second list again from 2 to 0. Pairing must
    // succeed in both cases.
    for (const std::vector<int>& tris : {std::vector<int>{0, 1, 2, 0, 2, 3}, std::vector<int>{0, 1, 2, 2, 0, 3}}) {
        vx::Reference<vxGeom::CompactMesh> m = vxGeomTest::makeMesh(square, tris);
        Region r(*m, {0, 1}, {0, 1, 2, 3});
        vxGeom::TopoMesh& topo = r.convert.extract();
        // The fifth point, (9, 9, 9), is not selected and does not come across.
        EXPECT_EQ(topo.numVertices(), 4);
        EXPECT_EQ(topo.numFaces(), 2);
        // Edges are half-edges, three per face, so the shared diagonal is counted twice.
        EXPECT_EQ(topo.numEdges(), 6);
        EXPECT_EQ(countTwinned(topo), 2);
    }
}

TEST(vxGeomMeshConvertRep, MapsBackToCompactIndices)
{
    vx::Reference<vxGeom::CompactMesh> octa = vxGeomTest::makeOctahedron();
    // Triangles 1 (2, 1, 4) and 5 (1, 2, 5), and the isolated vertex 0.
    Region r(*octa, {1, 5}, {0, 1, 2, 4, 5});
    vxGeom::TopoMesh& topo = r.convert.extract();
    EXPECT_EQ(topo.numVertices(), 5);
    EXPECT_EQ(topo.numFaces(), 2);
    // Triangle 1 runs from 2 to 1 and triangle 5 from 1 to 2, which makes one pair. The other four
    // half-edges lie on the border of the region and have no twin.
    EXPECT_EQ(countTwinned(topo), 2);

    vxGeom::TopoMeshFaceSet faces;
    for (vxGeom::TopoMeshFace f = topo.firstFace(); f; f = f->mNext)
        faces.insert(f);
    vxGeom::Array<int> faceIndices;
    r.convert.getCompactMeshIndices(faces, faceIndices);
    // Sorted before comparing, so the test does not depend on the order in which the face set is
    // walked.
    std::vector<int> sortedFaces(faceIndices.begin(), faceIndices.end());
    std::sort(sortedFaces.begin(), sortedFaces.end());
    EXPECT_EQ(sortedFaces, (std::vector<int>{1, 5}));

    vx::vector<vxGeom::TopoMeshVertex> vertices;
    vxGeom::getAdjacentVertices(faces, vertices);
    // Two faces have six corners, of which compact vertices 1 and 2 occur twice, leaving four.
    // Vertex 0 is in the mesh but on neither face, so it is not among them.
    EXPECT_EQ(vertices.size(), 4);  // shared corners once
    vxGeom::Array<int> vertexIndices;
    r.convert.getCompactMeshIndices(vertices, vertexIndices);
    std::vector<int> sortedVertices(vertexIndices.begin(), vertexIndices.end());
    std::sort(sortedVertices.begin(), sortedVertices.end());
    EXPECT_EQ(sortedVertices, (std::vector<int>{1, 2, 4, 5}));

    // Positions come across; the first vertex is compact vertex 0.
    EXPECT_EQ(topo.firstVertex()->mPoint[0], 1.0);
    // No selected triangle uses this vertex, so it has no edge to point to. Code that walks from a
    // vertex has to expect null here.
    EXPECT_EQ(topo.firstVertex()->mEdge, nullptr);
}

TEST(vxGeomMeshConvertRep, EmptySelectionGivesEmptyMesh)
{
    vx::Reference<vxGeom::CompactMesh> octa = vxGeomTest::makeOctahedron();
    Region r(*octa, {}, {});
    vxGeom::TopoMesh& topo = r.convert.extract();
    EXPECT_EQ(topo.numVertices(), 0);
    EXPECT_EQ(topo.numFaces(), 0);
}

TEST(vxGeomMeshTwin, ThreeAndFourFacesOnOneEdge)
{
    for (int numFaces : {3, 4}) {
        vxGeom::TopoMesh topo;
        const vxGeom::TopoMeshVertex a = topo.allocVertex({0, 0, 0});
        const vxGeom::TopoMeshVertex b = topo.allocVertex({1, 0, 0});
        for (int f = 0; f < numFaces; ++f) {
            // Each face gets its own third corner, so a-b is the one edge the faces have in
            // common.
            const vxGeom::TopoMeshVertex c = topo.allocVertex({0, 1.0 + f, static_cast<double>(f)});
            // Same direction every time: the mesh links none of them itself.
            topo.allocTriangle(a, b, c);
        }
        // Starting from zero ensures that the counts below come from meshTwin alone.
        ASSERT_EQ(countTwinned(topo), 0);
        vxGeom::meshTwin(topo);
        // Half-edges on a-b are matched two at a time. Three of them give one pair and one left
        // over, a count of 2; four give two pairs, a count of 4. The odd one remains unpaired on
        // the second call too.
        EXPECT_EQ(countTwinned(topo), numFaces == 3 ? 2 : 4);
        const int before = countTwinned(topo);
        vxGeom::meshTwin(topo);  // nothing left to pair
        EXPECT_EQ(countTwinned(topo), before);
    }
}

}  // namespace
