/*
 * Tests how a change to a mesh object's sub-meshes reaches its bounding box attribute, how undo
 * and redo restore both, and what a clone copies. The fixture puts one mesh object into a document
 * and logs the attribute type of every modification the document signals, in order of arrival.
 * Tests add sub-meshes through a typed modification, then read the box and the log. The undo test
 * commits a state after each addition and rolls between the two.
 */
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/DataModel/akDMDTestSupport.h"
#include "Framework/DataModel/defn/Attributes/akDMDMeshBBox.h"

#include <typeinfo>

namespace {

using namespace akDMDTest;
using vxLinear::Point;
using vxLinear::Range3d;

/// A mesh object in a document whose modifications the test logs by the
/// attribute type they are about.
class MeshTest : public DataModelTest {
protected:
    MeshTest()
    {
        document = newDocument();
        mesh = services.createMesh();
        document->addObject(mesh->owner());
        box = mesh->owner()->findAttribute<akDMD::MeshBBox>();
        document->sigAttributeModified().addCallback(
            new vxRTB::FunctionArgMember<const akDMD::Modification&, MeshTest>(this, &MeshTest::onModified), client);
    }

    // Dereferencing inside typeid gives the dynamic type, so the log tells a mesh from its box
    // although both arrive as a base attribute.
    void onModified(const akDMD::Modification& m) { sent.push_back(typeid(*m.getAttribute()).name()); }

    // The modification is sent after the edit, so listeners are called when the sub-mesh is
    // already in the mesh.
    void addSubMesh(vx::Reference<vxGeom::CompactMesh> subMesh)
    {
        akDMD::TypedMod<akDMD::Mesh> mod(mesh);
        mesh->addSubMesh(subMesh);
        mod.send();
    }

    akDMD::Document* document;
    akDMD::Mesh* mesh;
    akDMD::MeshBBox* box;
    std::vector<std::string> sent;
    vxRTB::SignalClient client;
};

// A right triangle in the plane z = 0 with legs of length one, so its box runs from (x, 0, 0) to
// (x + 1, 1, 0).
vx::Reference<vxGeom::CompactMesh> triangleAt(float x)
{
    return vxGeomTest::makeMesh({x, 0, 0, x + 1, 0, 0, x, 1, 0}, {0, 1, 2});
}

TEST_F(MeshTest, AMeshChangeReachesTheBoxAfterEveryListenerAndTheBoxTellsItsOwn)
{
    EXPECT_TRUE(box->getWorldSpace().isUnbounded());
    addSubMesh(triangleAt(0));
    EXPECT_EQ(sent, (std::vector<std::string>{typeid(akDMD::Mesh).name(), typeid(akDMD::MeshBBox).name()}));
    EXPECT_EQ(box->getWorldSpace(), Range3d(Point(0, 0, 0), Point(1, 1, 0)));
    addSubMesh(triangleAt(5));
    EXPECT_EQ(box->getWorldSpace(), Range3d(Point(0, 0, 0), Point(6, 1, 0)));
    // The index 1 picks the second sub-mesh, whose box is given alone and not joined with the
    // first.
    EXPECT_EQ(box->getWorldSpace(akDMD::SubObject(mesh->owner(), {{1, 0}})), Range3d(Point(5, 0, 0), Point(6, 1, 0)));
}

TEST_F(MeshTest, TheBoxIsComputedOncePerMeshChange)
{
    vx::Reference<vxGeom::CompactMesh> subMesh = triangleAt(0);
    addSubMesh(subMesh);
    const Range3d first = box->getWorldSpace();
    // Moved behind the attributes' back: only a recomputation would see it.
    subMesh->getVerticesRaw()[0] = -3.0f;
    EXPECT_EQ(box->getWorldSpace(), first);
    {
        // The matrix stays as it is here; the modification alone must not make the box read the
        // vertices again.
        akDMD::TypedMod<akDMD::Transform> mod(mesh->owner()->findAttribute<akDMD::Transform>());
        mod.send();
    }
    EXPECT_EQ(box->getWorldSpace(), first);
    // This triangle spans x from 1 to 2, so a minimum of -3 can only come from reading the moved
    // vertex of the first one.
    addSubMesh(triangleAt(1));
    EXPECT_EQ(box->getWorldSpace().min(), Point(-3, 0, 0));
}

TEST_F(MeshTest, UndoAndRedoSendNothingAndRestoreTheRecordedState)
{
    addSubMesh(triangleAt(0));
    const vx::Reference<akTXN::State> one = commit();
    addSubMesh(triangleAt(5));
    const vx::Reference<akTXN::State> two = commit();
    // Both counts are taken at the second state, so going back over one addition must lower each
    // by exactly one.
    const std::uint64_t meshCount = mesh->modificationCount();
    const std::uint64_t boxCount = box->modificationCount();
    sent.clear();

    rollTo(one);
    EXPECT_EQ(mesh->numSubMeshes(), 1);
    EXPECT_EQ(box->getWorldSpace(), Range3d(Point(0, 0, 0), Point(1, 1, 0)));
    EXPECT_EQ(mesh->modificationCount(), meshCount - 1);
    EXPECT_EQ(box->modificationCount(), boxCount - 1);

    rollTo(two);
    EXPECT_EQ(mesh->numSubMeshes(), 2);
    EXPECT_EQ(box->getWorldSpace(), Range3d(Point(0, 0, 0), Point(6, 1, 0)));
    EXPECT_EQ(mesh->modificationCount(), meshCount);
    EXPECT_EQ(box->modificationCount(), boxCount);
    EXPECT_TRUE(sent.empty());
}

TEST_F(MeshTest, ACloneHoldsEqualButDistinctSubMeshes)
{
    addSubMesh(triangleAt(0));
    addSubMesh(vxGeomTest::makeSquare());
    CloneClass clones(mesh);
    const akDMD::Object* clone = loose(clones.create());
    const auto* copy = dynamic_cast<const akDMD::Mesh*>(clone->getPrimaryAttribute());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->numSubMeshes(), 2);
    for (int i = 0; i < 2; ++i) {
        // The references are compared by identity here, and the geometry behind them by value in
        // the next two checks.
        EXPECT_NE(copy->getSubMesh(i), mesh->getSubMesh(i));
        EXPECT_EQ(vxGeomTest::positionsOf(*copy->getSubMesh(i)), vxGeomTest::positionsOf(*mesh->getSubMesh(i)));
        EXPECT_EQ(vxGeomTest::trianglesOf(*copy->getSubMesh(i)), vxGeomTest::trianglesOf(*mesh->getSubMesh(i)));
    }
    EXPECT_TRUE(copy->visible());
}

}  // namespace
