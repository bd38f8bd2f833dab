/*
 * Holds the release rule of reference-counted states and the walk back through previous states
 * that decides ancestry.
 */
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshStateTree.h"

#include <cassert>

namespace vxGeom {

void TopoMeshState::unref()
{
    assert(mRefCount > 0);
    // At zero references a state in the tree stays alive; deleteState frees it.
    if (--mRefCount == 0 && !mInTree)
        delete this;
}

bool TopoMeshStateImpl::follows(const TopoMeshStateImpl* state) const
{
    for (const TopoMeshStateImpl* s = this; s; s = s->mPrevious)
        if (s == state)
            return true;
    return false;
}

void TopoMeshStateImpl::detach()
{
    assert(mTransactions.empty());
    mInTree = false;
    mPrevious = nullptr;
}

}  // namespace vxGeom
