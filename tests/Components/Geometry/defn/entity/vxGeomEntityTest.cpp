/*
 * Checks how a geometry entity announces changes and its own destruction, and how a polyline takes
 * its vertices. Listener hooks callbacks to the two signals of an entity and copies what arrives
 * into vectors, which the tests compare with what was sent. A notice is built on the stack and
 * passed to sendMessage or resendMessage, and its callbacks have run by the time the call returns.
 * Destruction is announced once, when the last reference goes.
 */
#include "Components/Geometry/defn/entity/vxGeomEntity.h"
#include "Components/Geometry/defn/entity/vxGeomPolyline.h"

#include <gtest/gtest.h>

#include <vector>

// Named, not anonymous: test sources are compiled together in unity builds.
namespace entityTest {

// Records what an entity announces; destroying it disconnects it.
struct Listener {
    std::vector<const vxGeom::Entity*> modifiedEntities;
    std::vector<vxGeom::EntityModificationType> kinds;
    std::vector<vxGeom::EntityModification*> parents;
    std::vector<vxGeom::Entity*> destroyed;
    // Declared last and so destroyed first: the callbacks are disconnected while the vectors they
    // write to still exist.
    vxRTB::SignalClient client;

    // The callbacks keep the address of this listener, so it must not be copied or moved once
    // connected.
    void connect(const vxGeom::Entity& e)
    {
        e.modifiedSignal().addCallback(
            new vxRTB::FunctionArgMember<vxGeom::EntityModification&, Listener>(this, &Listener::onModified), client);
        e.destroyedSignal().addCallback(
            new vxRTB::FunctionArgMember<vxGeom::Entity*, Listener>(this, &Listener::onDestroyed), client);
    }
    // Copies the fields out, so that no check depends on how long the notice itself lives.
    void onModified(vxGeom::EntityModification& m)
    {
        modifiedEntities.push_back(m.getEntity());
        kinds.push_back(m.getKind());
        parents.push_back(m.getParent());
    }
    void onDestroyed(vxGeom::Entity* e) { destroyed.push_back(e); }
};

TEST(GeomEntity, WithoutListenersChangesAndDiesQuietly)
{
    // A listener of another entity stands for "somebody else": nothing sent
    // by or about the unobserved entity may reach it.
    Listener bystander;
    vx::Reference<vxGeom::Entity> other = new vxGeom::Entity;
    bystander.connect(*other);

    vx::Reference<vxGeom::Entity> e = new vxGeom::Entity;
    EXPECT_FALSE(e->modifiedSignal().isConnected());
    EXPECT_FALSE(e->destroyedSignal().isConnected());

    vxGeom::EntityModification m(e.get(), vxGeom::EntityModificationMesh);
    e->sendMessage(m);
    e->resendMessage(m);
    // The notice is left as built, and sending took no reference.
    EXPECT_EQ(m.getEntity(), e.get());
    EXPECT_EQ(m.getKind(), vxGeom::EntityModificationMesh);
    EXPECT_EQ(m.getParent(), nullptr);
    EXPECT_EQ(e->refCount(), 1);

    e.reset();  // freed here; the leak check sees a missed delete
    EXPECT_TRUE(bystander.modifiedEntities.empty());
    EXPECT_TRUE(bystander.destroyed.empty());
    EXPECT_TRUE(other->modifiedSignal().isConnected());
}

TEST(GeomEntity, ListenerSeesEveryNoticeThenOneDestruction)
{
    Listener listener;
    vx::Reference<vxGeom::Entity> e = new vxGeom::Entity;
    // Kept because e.get() is null after the reset; once the entity is gone the address is only
    // compared.
    vxGeom::Entity* address = e.get();
    listener.connect(*e);

    vxGeom::EntityModification m(address, vxGeom::EntityModificationMesh);
    e->sendMessage(m);
    e->sendMessage(m);
    EXPECT_EQ(listener.modifiedEntities, (std::vector<const vxGeom::Entity*>{address, address}));
    EXPECT_TRUE(listener.destroyed.empty());

    // With two references held, the first reset must announce nothing and the second must announce
    // the destruction.
    vx::Reference<vxGeom::Entity> second = e;
    e.reset();
    EXPECT_TRUE(listener.destroyed.empty());
    second.reset();
    EXPECT_EQ(listener.destroyed, (std::vector<vxGeom::Entity*>{address}));
}

TEST(GeomEntity, ForwardedNoticeNamesForwarderAndKeepsParent)
{
    Listener listener;
    vx::Reference<vxGeom::Entity> source = new vxGeom::Entity;
    vx::Reference<vxGeom::Entity> forwarder = new vxGeom::Entity;
    listener.connect(*forwarder);

    // The source never sends this notice. The forwarder wraps it in one of its own, whose parent
    // is the address of this local.
    vxGeom::EntityModification received(source.get(), vxGeom::EntityModificationMesh);
    forwarder->resendMessage(received);
    ASSERT_EQ(listener.kinds.size(), 1u);
    EXPECT_EQ(listener.kinds[0], vxGeom::EntityModificationForward);
    EXPECT_EQ(listener.modifiedEntities[0], forwarder.get());
    EXPECT_EQ(listener.parents[0], &received);
}

TEST(GeomEntity, DestroyedListenerIsDisconnected)
{
    vx::Reference<vxGeom::Entity> e = new vxGeom::Entity;
    {
        Listener listener;
        listener.connect(*e);
    }
    // The entity outlives its listener here; a callback still connected would write into destroyed
    // vectors.
    vxGeom::EntityModification m(e.get(), vxGeom::EntityModificationMesh);
    e->sendMessage(m);
    EXPECT_FALSE(e->modifiedSignal().isConnected());
}

TEST(GeomPolyline, CopiesVerticesAndStartsUnbounded)
{
    const vxGeom::Polyline::vertex v[2] = {{0, 1, 2, 0}, {3, 4, 5, 1}};
    vx::Reference<vxGeom::Polyline> line = new vxGeom::Polyline(2, v);
    EXPECT_EQ(line->getNumVertices(), 2);
    EXPECT_EQ(line->mVertices[1].y, 4.0);
    EXPECT_TRUE(line->mRange.isUnbounded());

    // A count of zero goes with a null vertex pointer.
    vx::Reference<vxGeom::Polyline> empty = new vxGeom::Polyline(0, nullptr);
    EXPECT_EQ(empty->getNumVertices(), 0);
}

}  // namespace entityTest
