// vxGeom::TopoMeshStateManager, the change log a half-edge mesh can keep of
// its records.
//
// States and transitions
//
//   The log is a tree of states. The root is the oldest state kept; each
//   transaction of a state leads to the state that follows it. The current
//   state is the mesh as it stands apart from the open transaction, which
//   collects one bulletin per changed record (transact).
//
//   open transaction  --closeTransaction-->  a transaction of the current
//                                            state, leading to a new state
//                                            that becomes current
//   states before s   --forgetBefore(s)-->   deleted; s becomes the root
//
//   Undo is not built: nothing rolls the mesh back to an earlier state, so
//   the tree grows as a chain. Deleting a state returns the copies of its
//   transactions to the pools and its tag to the reusable tags; the
//   destructor deletes every state, in prefix order from the root.
//
// Invariants (isConsistent checks them):
//   - the root has no previous state; a state reached through a transaction
//     of s has s as its previous state; the current state is in the tree;
//   - every transaction in the tree holds at least one bulletin;
//   - the tags of the states in the tree are distinct and, together with
//     the reusable tags, are exactly the tags handed out so far;
//   - every copy taken from the pools belongs to exactly one bulletin, of the
//     open transaction or of a transaction in the tree; a bulletin whose
//     record was first logged as modified holds one, any other none.
#pragma once

#include "Components/Base/OS/vxOSFSAllocator.h"
#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshBulletin.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshStateTree.h"

#include <cstdint>

namespace vxGeom {

/// Logs record changes of the open transaction as bulletins, one per record,
/// and keeps closed transactions in a tree of states. No mesh in this system
/// attaches a manager.
class TopoMeshStateManager {
public:
    /// A root state, tag 0, which is current.
    TopoMeshStateManager();
    ~TopoMeshStateManager();

    TopoMeshStateManager(const TopoMeshStateManager&) = delete;
    TopoMeshStateManager& operator=(const TopoMeshStateManager&) = delete;

    /// Records that `record` was created, modified or deleted. A record keeps
    /// one bulletin: created then deleted drops it, modified then deleted
    /// becomes deleted, any other repeat keeps the first bulletin (and so the
    /// copy made before the first change).
    void transact(void* record, TopoMeshTypedefs::EntityType entity, TopoMeshTypedefs::BulletinType type);

    /// The open transaction's bulletins, by record.
    const vx::unordered_map<void*, TopoMeshBulletin>& getBulletins() const { return mBulletins; }

    /// Moves the open transaction's bulletins into a new transaction of the
    /// current state, leading to a new state (a reused tag if there is one)
    /// that becomes current, and returns it. With nothing logged no state is
    /// made, and the current state is returned.
    TopoMeshState* closeTransaction();

    /// Deletes every state before `state` with all its transactions, so
    /// `state` becomes the root. False, changing nothing, unless `state` is
    /// in this tree and is the current state or lies before it.
    bool forgetBefore(TopoMeshState* state);

    const TopoMeshStateTree& getTree() const { return mTree; }
    /// Copies of records taken from the pools and not yet returned.
    int numCopies() const { return mNumCopies; }
    /// Whether the invariants in this header hold; walks the whole tree.
    bool isConsistent() const;

private:
    vxOS::FSAllocator& pool(TopoMeshTypedefs::EntityType entity);
    std::int32_t allocTag();
    void freeCopy(const TopoMeshBulletin& bulletin);
    /// Returns the transaction's copies to the pools.
    void deleteTransaction(TopoMeshTransaction& transaction);
    /// Deletes the state's transactions (not the states they lead to), gives
    /// its tag back, and takes it out of the tree.
    void deleteState(TopoMeshStateImpl* state);
    /// Deletes `top` and every state after it, each before the states that
    /// follow its transactions.
    void deleteFrom(TopoMeshStateImpl* top);

    vxOS::FSAllocator mVertexCopies;
    vxOS::FSAllocator mEdgeCopies;
    vxOS::FSAllocator mFaceCopies;
    vx::unordered_map<void*, TopoMeshBulletin> mBulletins;
    TopoMeshStateTree mTree;
    vx::vector<std::int32_t> mReusableTags;
    std::int32_t mNextTag = 0;
    int mNumCopies = 0;
};

}  // namespace vxGeom
