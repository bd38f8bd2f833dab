/*
 * Checks how a mesh change notice answers for each vertex array by name: whether its old contents
 * still hold, and whether they were rewritten. A preset passed at construction sets the starting
 * answers, and later calls such as uvsModified() add to them. The last two tests cover the index
 * map that such a notice can carry along.
 */
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Geometry/defn/mesh/vxGeomPointMesh.h"

#include <gtest/gtest.h>

#include <vector>

using vxGeom::MeshModification;

namespace {

// Not one of the five standard array names, so it shows what a preset decides for arrays that it
// has no special rule for.
const vxString::CString custom("weights");

}  // namespace

TEST(GeomMeshModification, TransformPreset)
{
    MeshModification m(nullptr, MeshModification::Transformed);
    EXPECT_TRUE(m.transformed());
    EXPECT_EQ(m.getKind(), vxGeom::EntityModificationMesh);
    EXPECT_FALSE(m.areVertexAttribsValid("normals"));
    EXPECT_TRUE(m.areVertexAttribsValid("uvs"));
    // Valid and modified are separate answers: here the vertices count as rewritten, while uvs are
    // valid precisely because a transform leaves them alone.
    EXPECT_TRUE(m.areVertexAttribsModified("vertices"));
    EXPECT_FALSE(m.areVertexAttribsModified("uvs"));
    EXPECT_FALSE(m.areTriangleNormalsValid());
    EXPECT_TRUE(m.areLineStripsValid());
    EXPECT_TRUE(m.areStripsAndFansValid());
    EXPECT_TRUE(m.areVertexAttribsValid(custom));
    EXPECT_FALSE(m.areVertexAttribsModified(custom));
}

TEST(GeomMeshModification, TopologyPresetKeepsOnlyVertices)
{
    MeshModification m(nullptr, MeshModification::TopologyModified);
    EXPECT_TRUE(m.topologyModified());
    EXPECT_TRUE(m.areVertexAttribsValid("vertices"));
    for (const char* name : {"normals", "uvs", "sts", "colours", "weights"})
        EXPECT_FALSE(m.areVertexAttribsValid(name)) << name;
    EXPECT_FALSE(m.areStripsAndFansValid());
    EXPECT_FALSE(m.areLineStripsValid());
    EXPECT_FALSE(m.areTriangleNormalsValid());

    // The preset had made this array invalid; declaring it modified also makes it valid again,
    // since rewritten contents fit the new topology.
    m.vertexAttribsModified(custom);
    EXPECT_TRUE(m.areVertexAttribsValid(custom));
    EXPECT_TRUE(m.areVertexAttribsModified(custom));
    m.vertexAttribsModified("colours");
    EXPECT_TRUE(m.areVertexAttribsModified("colours"));
    EXPECT_TRUE(m.areVertexAttribsValid("colours"));
}

TEST(GeomMeshModification, OtherPresetAndDeclarations)
{
    MeshModification m(nullptr, MeshModification::Other);
    for (const char* name : {"vertices", "normals", "uvs", "sts", "colours", "weights"}) {
        EXPECT_TRUE(m.areVertexAttribsValid(name)) << name;
        EXPECT_FALSE(m.areVertexAttribsModified(name)) << name;
    }
    EXPECT_TRUE(m.areTriangleNormalsValid());
    EXPECT_EQ(m.getModifiedMask(), 0u);

    MeshModification t(nullptr, MeshModification::TopologyModified);
    t.normalsValid();
    EXPECT_TRUE(t.areVertexAttribsValid("normals"));
    // normalsValid() vouches for the old contents only, so the modified answer stays false until
    // normalsModified() is called.
    EXPECT_FALSE(t.areVertexAttribsModified("normals"));
    t.normalsModified();
    EXPECT_TRUE(t.areVertexAttribsModified("normals"));
    t.uvsModified();
    t.stripsAndFansModified();
    t.triangleNormalsValid();
    EXPECT_TRUE(t.areVertexAttribsModified("uvs"));
    EXPECT_TRUE(t.areStripsAndFansValid());
    EXPECT_TRUE(t.areTriangleNormalsValid());
    EXPECT_FALSE(t.areVertexAttribsValid("sts"));
    t.stsValid();
    t.coloursValid();
    EXPECT_TRUE(t.areVertexAttribsValid("sts"));
    EXPECT_TRUE(t.areVertexAttribsValid("colours"));
}

TEST(GeomRemap, MapsNonNegativeIndicesInPlace)
{
    vx::Reference<vxGeom::Remap> r = new vxGeom::Remap;
    r->resize(3, 3);
    r->set(0, 2);
    r->set(1, 0);
    r->set(2, 1);
    // With the map {2, 0, 1}, index 0 becomes 2, 2 becomes 1 and 1 becomes 0; the -1 is left as it
    // is.
    int indices[] = {0, -1, 2, 1};
    (*r)(indices, 4);
    EXPECT_EQ(std::vector<int>(indices, indices + 4), (std::vector<int>{2, -1, 1, 0}));

    vxGeom::MeshRemap meshRemap(r.get(), nullptr);
    MeshModification m(nullptr, MeshModification::TopologyModified, &meshRemap);
    EXPECT_EQ(m.getRemap()->mVertices->mNewCount, 3);
}

TEST(GeomRemap, SequentialAndFill)
{
    vxGeom::Remap r;
    // The first count sizes the map and the second is stored as mNewCount, which neither way of
    // filling the map changes.
    r.resize(5, 2);
    r.setSequential();
    EXPECT_EQ(std::vector<int>(r.mMap.begin(), r.mMap.end()), (std::vector<int>{0, 1, 2, 3, 4}));
    r.set(-1);
    EXPECT_EQ(std::vector<int>(r.mMap.begin(), r.mMap.end()), (std::vector<int>(5, -1)));
    EXPECT_EQ(r.mNewCount, 2);
}
