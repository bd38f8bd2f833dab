// akSCP::Charts and akSCP::ChartTopologyBuilder, the chart layout of a
// partitioned mesh as a half-edge mesh: one face per chart, one vertex per
// chart corner (super vertex), one half-edge per border run between corners.
//
// Corners are the vertices of three or more charts, the vertices where two
// charts meet on the open border of the mesh, and the promoted midpoints of
// borders that join the same two corners as another border. A chart with
// several boundary loops is cut in two; the second piece is appended to the
// chart list.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxUnorderedMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/alg/mesh/vxGeomTopoMeshAdjacentVertices.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshBoundaries.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshSubset.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"

namespace akSCP {

using ChartList = vx::list<vx::Reference<vxGeom::MeshSubset>>;

/// The chart list of a mesh with each vertex's and triangle's charts and each
/// chart's boundary loops. A chart's number is its position in the list.
class Charts {
public:
    /// The mesh, the tables and the list must outlive the object.
    Charts(const vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjTris& adjTris,
           const vxGeom::MeshAdjVertices& adjVertices, ChartList& charts);

    /// Cuts every chart that has other than one boundary loop in two; false
    /// when a cut does not give two pieces or a piece still is not a disc.
    bool initialize();
    /// Recomputes memberships and boundaries from the list.
    void processSubsets();
    /// Appends the number of every chart with other than one boundary loop;
    /// true when there is none.
    bool checkSubsets(vx::vector<int>& bad) const;

    int size() const { return mIndex.size(); }
    const vxGeom::MeshSubset& chart(int c) const { return *mIndex[c]; }
    vxGeom::MeshBoundaries& boundaries(int c) { return *mBoundaries[c]; }
    const vxGeom::MeshBoundaries& boundaries(int c) const { return *mBoundaries[c]; }
    const vxGeom::ArrayOfSets& vertexMemberships() const { return mVertexMemberships; }
    /// The charts that initialize cut, by the number the first piece kept.
    const vx::vector<int>& repairedCharts() const { return mRepaired; }

private:
    /// The two pieces of a chart cut along its loops, or false.
    bool cut(const vxGeom::MeshSubset& chart, vx::Reference<vxGeom::MeshSubset> pieces[2]) const;

    const vxGeom::CompactMesh& mMesh;
    const vxGeom::MeshAdjTris& mAdjTris;
    const vxGeom::MeshAdjVertices& mAdjVertices;
    ChartList& mCharts;
    vx::vector<vxGeom::MeshSubset*> mIndex;  ///< the list by chart number
    vxGeom::ArrayOfSets mVertexMemberships;
    vxGeom::Remap mTriangleMemberships;
    vx::vector<vx::Reference<vxGeom::MeshBoundaries>> mBoundaries;
    vx::vector<int> mRepaired;
};

/// Builds the chart topology once; afterwards each chart has one boundary
/// loop, rotated to start at a corner, and the maps link topology vertices
/// and faces to mesh vertices and charts.
class ChartTopologyBuilder {
public:
    /// The mesh, the tables and the list must outlive the object.
    ChartTopologyBuilder(const vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjTris& adjTris,
                         const vxGeom::MeshAdjVertices& adjVertices, ChartList& charts);

    /// Fills the empty `topology`; false when a chart cannot be made a disc
    /// or a loop has too few corners to make a face.
    bool operator()(vxGeom::TopoMesh& topology);

    bool isSuperVertex(int v) const;

    const Charts& charts() const { return mCharts; }
    int meshVertex(vxGeom::TopoMeshVertex v) const { return mMeshVertices.find(v)->second; }
    int chartOf(vxGeom::TopoMeshFace face) const { return mFaceCharts.find(face)->second; }
    /// Chart c's boundary loop, starting at a corner.
    const int* loop(int c) const { return mCharts.boundaries(c).mLoops.mPoints.data(); }
    int loopLength(int c) const { return mCharts.boundaries(c).getLength(0); }

private:
    bool rotateLoops();
    void promoteMidpoints();

    const vxGeom::CompactMesh& mMesh;
    const vxGeom::MeshAdjTris& mAdjTris;
    const vxGeom::MeshAdjVertices& mAdjVertices;
    Charts mCharts;
    vx::unordered_map<vxGeom::TopoMeshVertex, int, vxGeom::TopoMeshHandleHash> mMeshVertices;
    vx::unordered_map<int, vxGeom::TopoMeshVertex> mTopoVertices;
    vx::unordered_map<vxGeom::TopoMeshFace, int, vxGeom::TopoMeshHandleHash> mFaceCharts;
    vx::set<int> mPromoted;
};

}  // namespace akSCP
