/*
 * Grows an undirected graph and keeps its connected components in step with it. Each vertex id
 * maps to the heap-allocated set it currently belongs to, so comparing two pointers tells whether
 * a new edge joins two components or closes a cycle inside one.
 */
#include "Components/Geometry/alg/mesh/vxGeomDualGraph.h"

#include <cassert>

namespace vxGeom {

DualGraph::DualGraph(int numBoundaryLoops) : mNumBoundaryLoops(numBoundaryLoops)
{
    for (int i = 0; i < numBoundaryLoops; ++i)
        addVertex();
}

DualGraph::~DualGraph()
{
    for (Component* component : mComponents)
        delete component;
}

int DualGraph::addVertex()
{
    const int id = mNextId++;
    Component* component = new Component;
    component->insert(id);
    mComponents.push_back(component);
    mComponentOf[id] = component;
    mSlotOf.push_back(mAdjacency.size());
    mAdjacency.push_back(vx::unordered_set<int>());
    return id;
}

const DualGraph::Component& DualGraph::componentOf(int v) const
{
    auto it = mComponentOf.find(v);
    assert(it != mComponentOf.end());
    return *(*it).second;
}

void DualGraph::addEdge(int a, int b)
{
    if (a < 0 || b < 0 || a == b)
        return;
    Component* into = mComponentOf[a];
    Component* from = mComponentOf[b];
    if (into != from) {
        mAdjacency[mSlotOf[a]].insert(b);
        mAdjacency[mSlotOf[b]].insert(a);
        // Every id of the absorbed set is repointed before that set is deleted; otherwise
        // mComponentOf would hold dangling pointers.
        for (int id : *from) {
            mComponentOf[id] = into;
            into->insert(id);
        }
        mComponents.remove(from);
        delete from;
        return;
    }
    // A repeated edge fails the insert, so it is not counted as another cycle.
    if (mAdjacency[mSlotOf[a]].insert(b).second) {
        mAdjacency[mSlotOf[b]].insert(a);
        ++mCycleCount;
    }
}

void DualGraph::clearNeighbours(int v)
{
    vx::unordered_set<int>& own = mAdjacency[mSlotOf[v]];
    for (int w : own)
        mAdjacency[mSlotOf[w]].erase(v);
    own.clear();
}

}  // namespace vxGeom
