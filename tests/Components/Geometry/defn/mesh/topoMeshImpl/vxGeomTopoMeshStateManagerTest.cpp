#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshStateManager.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshImpl.h"

#include <gtest/gtest.h>

#include <set>

// Named, not anonymous, and holding the using-directives: test sources are
// compiled together in unity builds.
namespace topoMeshStateTest {

using namespace vxGeom;
using namespace vxGeom::TopoMeshTypedefs;

/// A mesh with a state manager attached.
struct LoggedMesh {
    TopoMesh mesh;
    TopoMeshStateManager* log = new TopoMeshStateManager;

    LoggedMesh() { mesh.getImpl().setStateManager(log); }

    /// A transaction that appends `n` vertices: besides their created
    /// bulletins it modifies the old last vertex, which takes a copy.
    TopoMeshState* addVertices(int n)
    {
        for (int i = 0; i < n; ++i)
            mesh.allocVertex(vxLinear::Point(i, 0, 0));
        return log->closeTransaction();
    }
};

const TopoMeshStateImpl* impl(const TopoMeshState* state)
{
    return static_cast<const TopoMeshStateImpl*>(state);
}

std::set<void*> copiesOf(const TopoMeshState* state)
{
    std::set<void*> copies;
    for (const TopoMeshTransaction& t : impl(state)->transactions())
        for (const TopoMeshBulletin& b : t.bulletins())
            if (b.mCopy)
                copies.insert(b.mCopy);
    return copies;
}

TEST(GeomTopoMeshStateManager, SecondBulletinOfARecordFollowsTheRules)
{
    struct Case {
        BulletinType first, second;
        bool kept;
        BulletinType result;
        bool copy;
    };
    const Case cases[] = {
        {Created, Created, true, Created, false},   {Created, Modified, true, Created, false},
        {Created, Deleted, false, Created, false},  {Modified, Created, true, Modified, true},
        {Modified, Modified, true, Modified, true}, {Modified, Deleted, true, Deleted, true},
        {Deleted, Created, true, Deleted, false},   {Deleted, Modified, true, Deleted, false},
        {Deleted, Deleted, true, Deleted, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first " << c.first << ", then " << c.second);
        TopoMeshStateManager log;
        TopoMeshFaceData record{nullptr, nullptr, nullptr};
        log.transact(&record, Face, c.first);
        record.mNext = &record;
        log.transact(&record, Face, c.second);

        ASSERT_EQ(log.getBulletins().count(&record), c.kept ? 1 : 0);
        EXPECT_EQ(log.numCopies(), c.copy ? 1 : 0);
        EXPECT_TRUE(log.isConsistent());
        if (!c.kept)
            continue;
        const TopoMeshBulletin& b = log.getBulletins().find(&record)->second;
        EXPECT_EQ(b.mType, c.result);
        EXPECT_EQ(b.mEntity, Face);
        EXPECT_EQ(b.mRecord, &record);
        ASSERT_EQ(b.mCopy != nullptr, c.copy);
        if (c.copy) {  // the record before its first change
            EXPECT_EQ(static_cast<TopoMeshFaceData*>(b.mCopy)->mNext, nullptr);
        }
    }
}

TEST(GeomTopoMeshStateManager, MeshChangesAreLoggedBeforeTheyAreMade)
{
    TopoMesh mesh;
    TopoMeshStateManager* log = new TopoMeshStateManager;
    mesh.getImpl().setStateManager(log);

    TopoMeshVertex a = mesh.allocVertex(vxLinear::Point(0, 0, 0));
    EXPECT_EQ(log->getBulletins().find(a.mData)->second.mType, Created);
    log->transact(a.mData, Vertex, Deleted);
    EXPECT_EQ(log->getBulletins().count(a.mData), 0);

    // Making a face logs the vertices it gives a leaving half-edge.
    TopoMeshVertex b = mesh.allocVertex(vxLinear::Point(1, 0, 0));
    TopoMeshVertex c = mesh.allocVertex(vxLinear::Point(0, 1, 0));
    TopoMeshVertex d = mesh.allocVertex(vxLinear::Point(1, 1, 0));
    log->transact(d.mData, Vertex, Deleted);  // drop d's created bulletin
    mesh.allocTriangle(b, c, d);
    const TopoMeshBulletin& changed = log->getBulletins().find(d.mData)->second;
    EXPECT_EQ(changed.mType, Modified);
    EXPECT_EQ(static_cast<TopoMeshVertexData*>(changed.mCopy)->mEdge, nullptr);
}

TEST(GeomTopoMeshStateManager, ClosingATransactionMakesTheNextState)
{
    LoggedMesh m;
    const TopoMeshStateTree& tree = m.log->getTree();
    TopoMeshState* root = tree.mRoot;
    EXPECT_EQ(root->getTag(), 0);
    EXPECT_EQ(tree.mCurrent, root);
    EXPECT_EQ(m.log->closeTransaction(), root) << "nothing logged, no state";
    EXPECT_TRUE(impl(root)->transactions().empty());

    TopoMeshState* first = m.addVertices(3);
    EXPECT_EQ(first->getTag(), 1);
    EXPECT_EQ(tree.mCurrent, first);
    EXPECT_TRUE(m.log->getBulletins().empty());
    ASSERT_EQ(impl(root)->transactions().size(), 1);
    const TopoMeshTransaction& t = impl(root)->transactions()[0];
    EXPECT_EQ(t.next(), first);
    EXPECT_EQ(impl(first)->previous(), root);
    // Three created vertices; the two that got a successor were created in
    // this transaction too, so no copy was taken.
    EXPECT_EQ(t.bulletins().size(), 3);
    for (const TopoMeshBulletin& b : t.bulletins())
        EXPECT_EQ(b.mType, Created);
    EXPECT_EQ(m.log->numCopies(), 0);

    // The next transaction modifies the last vertex of the first one.
    TopoMeshVertexData* last = m.mesh.getImpl().mData.mLastVertex;
    TopoMeshState* second = m.addVertices(1);
    EXPECT_EQ(second->getTag(), 2);
    EXPECT_EQ(impl(second)->previous(), first);
    ASSERT_EQ(impl(first)->transactions().size(), 1);
    const vx::vector<TopoMeshBulletin>& bulletins = impl(first)->transactions()[0].bulletins();
    ASSERT_EQ(bulletins.size(), 2);
    const TopoMeshBulletin& modified = bulletins[0].mType == Modified ? bulletins[0] : bulletins[1];
    EXPECT_EQ(modified.mRecord, last);
    EXPECT_EQ(static_cast<TopoMeshVertexData*>(modified.mCopy)->mNext, nullptr);
    EXPECT_EQ(m.log->numCopies(), 1);
    EXPECT_TRUE(m.log->isConsistent());
}

TEST(GeomTopoMeshStateManager, ForgettingStatesReturnsCopiesAndTags)
{
    LoggedMesh m;
    TopoMeshState* one = m.addVertices(2);  // the root's transaction has no copy
    TopoMeshState* two = m.addVertices(2);  // each later one copies the old last vertex
    TopoMeshState* three = m.addVertices(2);
    EXPECT_EQ(m.log->numCopies(), 2);
    const std::set<void*> freed = copiesOf(one);
    ASSERT_EQ(freed.size(), 1u);

    ASSERT_TRUE(m.log->forgetBefore(two));
    EXPECT_EQ(m.log->getTree().mRoot, two);
    EXPECT_EQ(impl(two)->previous(), nullptr);
    EXPECT_EQ(m.log->getTree().mCurrent, three);
    EXPECT_EQ(m.log->numCopies(), 1);
    EXPECT_TRUE(m.log->isConsistent());

    // Tags 0 and 1 come back, the last given back first; then new ones.
    TopoMeshState* four = m.addVertices(1);
    TopoMeshState* five = m.addVertices(1);
    TopoMeshState* six = m.addVertices(1);
    EXPECT_EQ(four->getTag(), 1);
    EXPECT_EQ(five->getTag(), 0);
    EXPECT_EQ(six->getTag(), 4);
    // The pool hands the returned block out again.
    EXPECT_EQ(copiesOf(three), freed);
    EXPECT_TRUE(m.log->isConsistent());

    // Forgetting everything before the current state keeps it as the root.
    ASSERT_TRUE(m.log->forgetBefore(six));
    EXPECT_EQ(m.log->numCopies(), 0);
    EXPECT_TRUE(impl(six)->transactions().empty());
    EXPECT_TRUE(m.log->isConsistent());
}

TEST(GeomTopoMeshStateManager, ForgetRefusesStatesItDoesNotHoldBeforeTheCurrentOne)
{
    LoggedMesh m;
    LoggedMesh other;
    vx::Reference<TopoMeshState> held = m.addVertices(1);
    m.addVertices(1);
    ASSERT_TRUE(m.log->forgetBefore(m.log->getTree().mCurrent));
    ASSERT_FALSE(held->inTree());

    EXPECT_FALSE(m.log->forgetBefore(nullptr));
    EXPECT_FALSE(m.log->forgetBefore(held.get())) << "left the tree";
    EXPECT_FALSE(m.log->forgetBefore(other.log->getTree().mRoot)) << "another tree";
    EXPECT_EQ(m.log->getTree().mRoot, m.log->getTree().mCurrent);
    EXPECT_TRUE(m.log->isConsistent());
}

TEST(GeomTopoMeshStateManager, HeldStatesOutliveTheirDeletion)
{
    vx::Reference<TopoMeshState> root;
    vx::Reference<TopoMeshState> middle;
    {
        LoggedMesh m;
        root = m.log->getTree().mRoot;
        m.addVertices(2);
        middle = m.addVertices(2);
        m.addVertices(2);
        m.mesh.allocVertex(vxLinear::Point(0, 0, 0));  // left open, with a copy
        EXPECT_EQ(root->refs(), 1);

        ASSERT_TRUE(m.log->forgetBefore(middle.get()));
        EXPECT_FALSE(root->inTree());
        EXPECT_EQ(root->getTag(), 0);
        EXPECT_TRUE(impl(root.get())->transactions().empty());
        EXPECT_TRUE(middle->inTree());
        // The mesh deletes its manager: every state goes, in prefix order
        // from the root, the held one kept for its holder.
    }
    EXPECT_FALSE(middle->inTree());
    EXPECT_TRUE(impl(middle.get())->transactions().empty());
    EXPECT_EQ(impl(middle.get())->previous(), nullptr);
    // Released here; the leak checker reports a state nobody frees.
    root.reset();
    middle.reset();
}

TEST(GeomTopoMeshStateManager, DestroyingALongLogFreesEverything)
{
    LoggedMesh m;
    vx::Reference<TopoMeshState> held;
    for (int i = 0; i < 50; ++i) {
        TopoMeshState* state = m.addVertices(1 + i % 3);
        if (i == 25)
            held = state;
    }
    EXPECT_EQ(m.log->getTree().mCurrent->getTag(), 50);
    EXPECT_EQ(m.log->numCopies(), 49);
    EXPECT_TRUE(m.log->isConsistent());
    m.mesh.getImpl().setStateManager(nullptr);
    EXPECT_FALSE(held->inTree());
}

}  // namespace topoMeshStateTest
