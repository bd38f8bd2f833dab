/*
 * Builds adjacency tables on demand and remembers them per mesh. The MeshCache getters ask the
 * virtual slot getter first, and on null build the table and store it through the slot setter.
 * SimpleMeshCache forwards each slot call to Impl::lookup, which finds or makes the mesh's entry
 * and connects it to the mesh's signals. Those signals lead to forget(), which removes the entry
 * with all its tables, so the next request builds anew.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshCache.h"

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"

namespace vxGeom {

MeshCache::~MeshCache() = default;

vx::Reference<MeshAdjTris> MeshCache::getAdjTris(const CompactMesh& mesh)
{
    vx::Reference<MeshAdjTris> table = getAdjTrisImpl(mesh);
    if (!table) {
        table = new MeshAdjTris;
        meshAdjTris(mesh, *table);
        setAdjTrisImpl(mesh, table);
    }
    return table;
}

vx::Reference<MeshAdjVertices> MeshCache::getAdjVertices(const CompactMesh& mesh)
{
    vx::Reference<MeshAdjVertices> table = getAdjVerticesImpl(mesh);
    if (!table) {
        // Going through getAdjTris reuses a stored table, and the local reference keeps it alive
        // while the build reads it.
        vx::Reference<MeshAdjTris> adjTris = getAdjTris(mesh);
        table = new MeshAdjVertices;
        meshAdjVertices(mesh, *adjTris, *table);
        setAdjVerticesImpl(mesh, table);
    }
    return table;
}

namespace {

// One mesh's tables; the members are destroyed boundaries first, adjacent
// triangles last.
struct MeshCacheInfo {
    vx::Reference<MeshAdjTris> mAdjTris;
    vx::Reference<MeshAdjVertices> mAdjVertices;
    vx::Reference<Octree> mOctree;
    vx::Reference<OctreeTris> mOctreeTris;
    vx::Reference<OctreeLines> mOctreeLines;
    vx::Reference<MeshBoundaries> mBoundaries;
    // This entry's connections to the mesh's two signals.
    vxRTB::Connection* mOnModified = nullptr;
    vxRTB::Connection* mOnDestroyed = nullptr;
};

}  // namespace

class SimpleMeshCache::Impl {
public:
    // The returned reference must not be held across a modification of the mesh, because forget()
    // erases the entry it points into.
    MeshCacheInfo& lookup(const CompactMesh& mesh)
    {
        // Converted to the base pointer because the signals report an Entity; both sides must use
        // the same address to find the entry.
        const Entity* key = &mesh;
        auto found = mEntries.find(key);
        if (found != mEntries.end())
            return found->second;
        // Connections are made only on this path, so an entry has exactly one to each signal. Its
        // tables all start null.
        MeshCacheInfo& info = mEntries[key];
        info.mOnDestroyed = mesh.destroyedSignal().addCallback(
            new vxRTB::FunctionArgMember<Entity*, Impl>(this, &Impl::onMeshDestroyed), mClient);
        info.mOnModified = mesh.modifiedSignal().addCallback(
            new vxRTB::FunctionArgMember<EntityModification&, Impl>(this, &Impl::onMeshModified), mClient);
        return info;
    }

    // The kind of modification is not looked at: any change drops all tables of the mesh.
    void onMeshModified(EntityModification& modification) { forget(modification.getEntity()); }
    void onMeshDestroyed(Entity* entity) { forget(entity); }

    // Drops the entry and stops listening to the mesh, so that a mesh that is
    // modified and looked up again and again does not collect connections.
    void forget(const Entity* entity)
    {
        auto found = mEntries.find(entity);
        if (found == mEntries.end())
            return;
        // The connections are copied out first, since erasing the entry invalidates `found`.
        vxRTB::Connection* onModified = found->second.mOnModified;
        vxRTB::Connection* onDestroyed = found->second.mOnDestroyed;
        mEntries.erase(found);
        onModified->destroy();
        onDestroyed->destroy();
    }

    // Declared first so that it is destroyed last: after the entries, it cuts
    // every connection left.
    vxRTB::SignalClient mClient;
    vx::map<const Entity*, MeshCacheInfo> mEntries;
};

SimpleMeshCache::SimpleMeshCache() : mImpl(new Impl), mOwnsImpl(true) {}

SimpleMeshCache::~SimpleMeshCache()
{
    if (mOwnsImpl)
        delete mImpl;
}

int SimpleMeshCache::getNumEntries() const
{
    // Counts meshes that were merely asked about too, as a getter that finds nothing still makes
    // an entry.
    return mImpl->mEntries.size();
}

vx::Reference<MeshAdjTris> SimpleMeshCache::getAdjTrisImpl(const CompactMesh& mesh)
{
    // Even a request answered with null makes the entry and starts listening to the mesh; the
    // other getters do the same.
    return mImpl->lookup(mesh).mAdjTris;
}

vx::Reference<MeshAdjVertices> SimpleMeshCache::getAdjVerticesImpl(const CompactMesh& mesh)
{
    return mImpl->lookup(mesh).mAdjVertices;
}

vx::Reference<Octree> SimpleMeshCache::getOctreeImpl(const CompactMesh& mesh)
{
    return mImpl->lookup(mesh).mOctree;
}

vx::Reference<OctreeTris> SimpleMeshCache::getOctreeTrisImpl(const CompactMesh& mesh)
{
    return mImpl->lookup(mesh).mOctreeTris;
}

vx::Reference<OctreeLines> SimpleMeshCache::getOctreeLinesImpl(const CompactMesh& mesh)
{
    return mImpl->lookup(mesh).mOctreeLines;
}

vx::Reference<MeshBoundaries> SimpleMeshCache::getBoundariesImpl(const CompactMesh& mesh)
{
    return mImpl->lookup(mesh).mBoundaries;
}

void SimpleMeshCache::setAdjTrisImpl(const CompactMesh& mesh, vx::Reference<MeshAdjTris> table)
{
    // If the entry was dropped in the meantime, lookup makes a fresh one, so the table is stored
    // and watched either way.
    mImpl->lookup(mesh).mAdjTris = table;
}

void SimpleMeshCache::setAdjVerticesImpl(const CompactMesh& mesh, vx::Reference<MeshAdjVertices> table)
{
    mImpl->lookup(mesh).mAdjVertices = table;
}

void SimpleMeshCache::setOctreeImpl(const CompactMesh& mesh, vx::Reference<Octree> table)
{
    mImpl->lookup(mesh).mOctree = table;
}

void SimpleMeshCache::setOctreeTrisImpl(const CompactMesh& mesh, vx::Reference<OctreeTris> table)
{
    mImpl->lookup(mesh).mOctreeTris = table;
}

void SimpleMeshCache::setOctreeLinesImpl(const CompactMesh& mesh, vx::Reference<OctreeLines> table)
{
    mImpl->lookup(mesh).mOctreeLines = table;
}

void SimpleMeshCache::setBoundariesImpl(const CompactMesh& mesh, vx::Reference<MeshBoundaries> table)
{
    // Storing null, here or in the other setters, empties the slot but keeps the entry and its
    // connections.
    mImpl->lookup(mesh).mBoundaries = table;
}

}  // namespace vxGeom
