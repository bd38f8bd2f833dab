// The tree of states of a half-edge mesh's change log: states, the
// transactions between them, and the tree's root and current state.
#pragma once

#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshBulletin.h"

#include <cstdint>

namespace vxGeom {

class TopoMeshStateImpl;

/// A state of the log, as callers see it; hold one through
/// vx::Reference<TopoMeshState>. The tree owns the states in it: a state that
/// is deleted while somebody holds it leaves the tree (no transactions, no
/// previous state) and is freed by the last release. Its tag may by then have
/// been given to a new state.
class TopoMeshState {
public:
    explicit TopoMeshState(std::int32_t tag) : mTag(tag) {}
    virtual ~TopoMeshState() = default;

    TopoMeshState(const TopoMeshState&) = delete;
    TopoMeshState& operator=(const TopoMeshState&) = delete;

    void ref() { ++mRefCount; }
    void unref();

    std::int32_t getTag() const { return mTag; }
    std::int32_t refs() const { return mRefCount; }
    bool inTree() const { return mInTree; }

protected:
    bool mInTree = true;

private:
    std::int32_t mRefCount = 0;
    std::int32_t mTag;
};

/// The changes that lead from one state to the next: one bulletin per record.
class TopoMeshTransaction {
public:
    explicit TopoMeshTransaction(TopoMeshStateImpl* next = nullptr) : mNext(next) {}

    vx::vector<TopoMeshBulletin>& bulletins() { return mBulletins; }
    const vx::vector<TopoMeshBulletin>& bulletins() const { return mBulletins; }
    /// The state the transaction leads to.
    TopoMeshStateImpl* next() const { return mNext; }

private:
    vx::vector<TopoMeshBulletin> mBulletins;
    TopoMeshStateImpl* mNext;
};

/// A state as the tree holds it: the transactions leading out of it, in the
/// order they were closed, and the state whose transaction leads to it.
class TopoMeshStateImpl : public TopoMeshState {
public:
    TopoMeshStateImpl(std::int32_t tag, TopoMeshStateImpl* previous) : TopoMeshState(tag), mPrevious(previous) {}

    /// Null at the root.
    TopoMeshStateImpl* previous() const { return mPrevious; }
    void setPrevious(TopoMeshStateImpl* previous) { mPrevious = previous; }

    vx::vector<TopoMeshTransaction>& transactions() { return mTransactions; }
    const vx::vector<TopoMeshTransaction>& transactions() const { return mTransactions; }

    /// True when `state` is this state or lies before it.
    bool follows(const TopoMeshStateImpl* state) const;

    /// Takes the state out of its tree; its transactions must be gone.
    void detach();

private:
    TopoMeshStateImpl* mPrevious;
    vx::vector<TopoMeshTransaction> mTransactions;
};

/// The first state kept and the state the mesh stands in, apart from the
/// changes not yet closed into a transaction.
struct TopoMeshStateTree {
    TopoMeshStateImpl* mRoot = nullptr;
    TopoMeshStateImpl* mCurrent = nullptr;
};

}  // namespace vxGeom
