/*
 * Gathers changes to mesh records and files them in a tree of states, then hands their memory
 * back. A change enters through transact and waits in mBulletins, with a byte copy if it is a
 * modification; closeTransaction moves it, copy included, into the tree. From then on the copy
 * returns to its pool through deleteState, which both forgetBefore and the destructor reach. These
 * paths share mNumCopies and the reusable tags, which must stay in step with the tree; closing and
 * forgetting assert that through isConsistent.
 */
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshStateManager.h"

#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshData.h"

#include <cassert>
#include <cstring>
#include <unordered_set>

namespace vxGeom {

namespace {

constexpr unsigned long kChunkBytes = 1 << 20;

// Must match the element size its pool was constructed with, since transact copies this many bytes
// into a pool element. Anything but Vertex and Edge counts as a face, here and in pool().
unsigned long recordSize(TopoMeshTypedefs::EntityType entity)
{
    switch (entity) {
    case TopoMeshTypedefs::Vertex:
        return sizeof(TopoMeshVertexData);
    case TopoMeshTypedefs::Edge:
        return sizeof(TopoMeshEdgeData);
    default:
        return sizeof(TopoMeshFaceData);
    }
}

}  // namespace

TopoMeshStateManager::TopoMeshStateManager()
    : mVertexCopies(sizeof(TopoMeshVertexData), kChunkBytes), mEdgeCopies(sizeof(TopoMeshEdgeData), kChunkBytes),
      mFaceCopies(sizeof(TopoMeshFaceData), kChunkBytes)
{
    mTree.mRoot = mTree.mCurrent = new TopoMeshStateImpl(allocTag(), nullptr);
}

TopoMeshStateManager::~TopoMeshStateManager()
{
    // Copies of the open transaction belong to no state yet, so deleteFrom would miss them and the
    // count below would not reach 0.
    for (auto& [record, bulletin] : mBulletins)
        freeCopy(bulletin);
    deleteFrom(mTree.mRoot);
    assert(mNumCopies == 0);
}

vxOS::FSAllocator& TopoMeshStateManager::pool(TopoMeshTypedefs::EntityType entity)
{
    switch (entity) {
    case TopoMeshTypedefs::Vertex:
        return mVertexCopies;
    case TopoMeshTypedefs::Edge:
        return mEdgeCopies;
    default:
        return mFaceCopies;
    }
}

std::int32_t TopoMeshStateManager::allocTag()
{
    // Takes the tag given back last: after states 0 and 1 are deleted in that order, the next
    // states get 1, then 0, and only then mNextTag.
    if (mReusableTags.empty())
        return mNextTag++;
    const std::int32_t tag = mReusableTags.back();
    mReusableTags.pop_back();
    return tag;
}

void TopoMeshStateManager::freeCopy(const TopoMeshBulletin& bulletin)
{
    if (bulletin.mCopy) {
        pool(bulletin.mEntity).free(bulletin.mCopy);
        --mNumCopies;
    }
}

void TopoMeshStateManager::transact(void* record, TopoMeshTypedefs::EntityType entity,
                                    TopoMeshTypedefs::BulletinType type)
{
    using namespace TopoMeshTypedefs;
    auto found = mBulletins.find(record);
    if (found != mBulletins.end()) {
        TopoMeshBulletin& bulletin = found->second;
        if (bulletin.mType == Created && type == Deleted) {
            mBulletins.erase(record);  // the record never existed for the transaction
        } else if (bulletin.mType == Modified && type == Deleted) {
            // The copy stays with the bulletin, so a Deleted bulletin may hold one; a record
            // logged as Deleted straight away has none.
            bulletin.mType = Deleted;
        }
        return;
    }
    TopoMeshBulletin bulletin;
    bulletin.mType = type;
    bulletin.mEntity = entity;
    bulletin.mRecord = record;
    // The copy holds the bytes at the time of this call, so a modification must be logged before
    // it is made. For the other types only the record's address is used.
    if (type == Modified) {
        bulletin.mCopy = pool(entity).alloc();
        ++mNumCopies;
        std::memcpy(bulletin.mCopy, record, recordSize(entity));
    }
    mBulletins.insert({record, bulletin});
}

TopoMeshState* TopoMeshStateManager::closeTransaction()
{
    if (mBulletins.empty())
        return mTree.mCurrent;
    TopoMeshStateImpl* from = mTree.mCurrent;
    TopoMeshStateImpl* next = new TopoMeshStateImpl(allocTag(), from);
    from->transactions().push_back(TopoMeshTransaction(next));
    vx::vector<TopoMeshBulletin>& bulletins = from->transactions().back().bulletins();
    bulletins.reserve(mBulletins.size());
    for (auto& [record, bulletin] : mBulletins)
        bulletins.push_back(bulletin);
    // The copies now belong to the new transaction, so the map is cleared without freeCopy.
    mBulletins.clear();
    mTree.mCurrent = next;
    assert(isConsistent());
    return next;
}

bool TopoMeshStateManager::forgetBefore(TopoMeshState* state)
{
    auto* keep = static_cast<TopoMeshStateImpl*>(state);
    if (!keep || !keep->inTree() || !keep->follows(mTree.mRoot) || !mTree.mCurrent->follows(keep))
        return false;
    vx::vector<TopoMeshStateImpl*> path;  // from keep's previous state up to the root
    for (TopoMeshStateImpl* s = keep->previous(); s; s = s->previous())
        path.push_back(s);
    // Goes from the root down. In a chain 0, 1, 2, 3 with state 2 kept, path is {1, 0}: i = 1
    // deletes state 0 and spares state 1, then i = 0 deletes state 1 and spares keep.
    for (int i = path.size() - 1; i >= 0; --i) {
        TopoMeshStateImpl* onPath = i > 0 ? path[i - 1] : keep;
        for (TopoMeshTransaction& t : path[i]->transactions())
            if (t.next() != onPath)
                deleteFrom(t.next());
        deleteState(path[i]);
    }
    // The previous state has just been deleted, and follows would otherwise walk into it.
    keep->setPrevious(nullptr);
    mTree.mRoot = keep;
    assert(isConsistent());
    return true;
}

void TopoMeshStateManager::deleteTransaction(TopoMeshTransaction& transaction)
{
    for (const TopoMeshBulletin& bulletin : transaction.bulletins())
        freeCopy(bulletin);
    transaction.bulletins().clear();
}

void TopoMeshStateManager::deleteState(TopoMeshStateImpl* state)
{
    for (TopoMeshTransaction& t : state->transactions())
        deleteTransaction(t);
    state->transactions().clear();
    mReusableTags.push_back(state->getTag());
    state->detach();
    // A state still referenced outlives this call, and the last unref deletes it.
    if (state->refs() == 0)
        delete state;
}

void TopoMeshStateManager::deleteFrom(TopoMeshStateImpl* top)
{
    vx::vector<TopoMeshStateImpl*> stack{top};
    while (!stack.empty()) {
        TopoMeshStateImpl* state = stack.back();
        stack.pop_back();
        // Pushed last first, so the first transaction's states come next.
        const vx::vector<TopoMeshTransaction>& out = state->transactions();
        for (int i = out.size() - 1; i >= 0; --i)
            stack.push_back(out[i].next());
        // Comes after the pushes because it clears the transactions that name the following
        // states.
        deleteState(state);
    }
}

bool TopoMeshStateManager::isConsistent() const
{
    const TopoMeshStateTree& tree = mTree;
    if (!tree.mRoot || tree.mRoot->previous() || !tree.mCurrent || !tree.mCurrent->follows(tree.mRoot))
        return false;
    std::unordered_set<std::int32_t> tags(mReusableTags.begin(), mReusableTags.end());
    if (int(tags.size()) != mReusableTags.size())
        return false;
    int copies = 0;
    // Counts copies while checking the type rule: Modified needs a copy, Created must have none,
    // Deleted may have either.
    auto countCopy = [&copies](const TopoMeshBulletin& b) {
        copies += b.mCopy != nullptr;
        return b.mType == TopoMeshTypedefs::Modified ? b.mCopy != nullptr
                                                     : b.mType == TopoMeshTypedefs::Deleted || !b.mCopy;
    };
    for (const auto& [record, bulletin] : mBulletins)
        if (!countCopy(bulletin))
            return false;
    vx::vector<const TopoMeshStateImpl*> stack{tree.mRoot};
    while (!stack.empty()) {
        const TopoMeshStateImpl* state = stack.back();
        stack.pop_back();
        // The insert fails on a tag that is reusable or already seen, so a state reached twice
        // also ends the walk.
        if (!state->inTree() || state->getTag() < 0 || state->getTag() >= mNextTag ||
            !tags.insert(state->getTag()).second)
            return false;
        for (const TopoMeshTransaction& t : state->transactions()) {
            if (t.bulletins().empty() || !t.next() || t.next()->previous() != state)
                return false;
            for (const TopoMeshBulletin& bulletin : t.bulletins())
                if (!countCopy(bulletin))
                    return false;
            stack.push_back(t.next());
        }
    }
    // With mNextTag at 5, reusable tags {2, 3} and states tagged 0, 1 and 4 make 5 and pass; a
    // lost tag would leave 4.
    return int(tags.size()) == mNextTag && copies == mNumCopies;
}

}  // namespace vxGeom
