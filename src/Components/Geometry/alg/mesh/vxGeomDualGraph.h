// vxGeom::DualGraph, the graph of which charts touch which while a mesh is
// being charted.
//
// Vertices 0 to numBoundaryLoops - 1 stand for the mesh's boundary loops and
// are made with the graph; every chart adds one more. An edge joins two charts
// that share a mesh edge, or a chart and a loop it reaches. Edges are only
// added, never repeated, and no vertex is its own neighbour. The graph keeps
// its connected components as it grows, and counts the cycles the edges
// close: getCycleCount() - 1 = edges - vertices + components, as long as no
// edge is dropped. Dropping the edges of a vertex (when its chart is cut up)
// leaves the components and the count as they were; nothing reads them once
// charts stop growing.
//
// The neighbour and component sets are hash sets; no answer depends on the
// order in which they are visited.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxUnorderedSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

namespace vxGeom {

class DualGraph {
public:
    /// The vertex ids of one connected part of the graph.
    using Component = vx::unordered_set<int>;

    /// One vertex per boundary loop, each a component of its own.
    explicit DualGraph(int numBoundaryLoops);
    ~DualGraph();

    DualGraph(const DualGraph&) = delete;
    DualGraph& operator=(const DualGraph&) = delete;

    /// A new vertex in a component of its own; returns its id (ids count up
    /// from 0).
    int addVertex();
    /// Joins a and b. An end of -1 (no vertex) or an edge the graph has
    /// changes nothing; an edge between two components merges b's into a's;
    /// an edge inside one component adds one to the cycle count.
    void addEdge(int a, int b);
    /// Drops every edge of v, at both ends.
    void clearNeighbours(int v);

    const vx::unordered_set<int>& neighbours(int v) const { return mAdjacency[mSlotOf[v]]; }
    const Component& componentOf(int v) const;
    /// 1 for a graph without cycles.
    int getCycleCount() const { return mCycleCount; }
    int getNumVertices() const { return mNextId; }
    int getNumComponents() const { return mComponents.size(); }
    int getNumBoundaryLoops() const { return mNumBoundaryLoops; }
    /// True for a chart's vertex, false for a boundary loop's.
    bool isChart(int v) const { return v >= mNumBoundaryLoops; }

private:
    vx::vector<vx::unordered_set<int>> mAdjacency;
    vx::list<Component*> mComponents;  // owned
    vx::vector<int> mSlotOf;
    vx::map<int, Component*> mComponentOf;
    int mCycleCount = 1;
    int mNextId = 0;
    int mNumBoundaryLoops;
};

}  // namespace vxGeom
