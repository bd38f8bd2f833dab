/*
 * Turns the charts of a partitioned mesh into a half-edge mesh of corners and faces.
 * Charts::initialize first makes the chart list usable: it cuts charts with the wrong number of
 * boundary loops, then recomputes memberships and loops. ChartTopologyBuilder rotates each loop to
 * start at a corner, promotes border midpoints, and allocates the vertices before the faces that
 * are made from them. What counts as a corner is decided by isSuperVertex alone, and its answer
 * changes once mPromoted is filled, so these steps cannot be reordered.
 */
#include "Modules/Sculpt/geom/alg/akSCPChartTopologyBuilder.h"

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxPair.h"
#include "Components/Geometry/alg/mesh/vxGeomCutRegion.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundary.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshConvertRep.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshSubsetMembership.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTwin.h"
#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"

#include <algorithm>

namespace akSCP {

namespace {

/// Ordered by first, then second.
using tuple = vx::pair<int, int>;

tuple ordered(int a, int b)
{
    return a < b ? tuple(a, b) : tuple(b, a);
}

vx::Reference<vxGeom::MeshSubset> sortedSubset(vxGeom::Array<int>& vertices, vxGeom::Array<int>& triangles)
{
    std::sort(vertices.begin(), vertices.end());
    std::sort(triangles.begin(), triangles.end());
    return new vxGeom::MeshSubset(vertices.size(), vertices.data(), triangles.size(), triangles.data());
}

}  // namespace

Charts::Charts(const vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjTris& adjTris,
               const vxGeom::MeshAdjVertices& adjVertices, ChartList& charts)
    : mMesh(mesh), mAdjTris(adjTris), mAdjVertices(adjVertices), mCharts(charts)
{
}

bool Charts::initialize()
{
    processSubsets();
    vx::vector<int> bad;
    if (checkSubsets(bad))
        return true;

    vx::vector<vx::Reference<vxGeom::MeshSubset>> setAside;
    int number = 0;
    // The numbers in bad rise, so one pass of the iterator reaches them all. With six charts and
    // bad = {1, 4}, the first pieces keep the numbers 1 and 4, and the second pieces become charts
    // 6 and 7.
    auto it = mCharts.begin();
    for (int c : bad) {
        for (; number < c; ++number)
            ++it;
        vx::Reference<vxGeom::MeshSubset> pieces[2];
        if (!cut(**it, pieces))
            return false;
        *it = pieces[0];
        setAside.push_back(pieces[1]);
        mRepaired.push_back(c);
    }
    for (const vx::Reference<vxGeom::MeshSubset>& piece : setAside)
        mCharts.push_back(piece);

    // The list has changed, so memberships, loops and the pointers in mIndex are stale until
    // rebuilt. There is one round of cutting: a piece that still lacks a single loop makes the
    // result false.
    processSubsets();
    bad.clear();
    return checkSubsets(bad);
}

bool Charts::cut(const vxGeom::MeshSubset& chart, vx::Reference<vxGeom::MeshSubset> pieces[2]) const
{
    vxGeom::BitVector triangles(mMesh.getNumTriangles());
    vxGeom::BitVector vertices(mMesh.getNumVertices());
    triangles.setBits(chart.mNumTriangles, chart.mTriangles);
    vertices.setBits(chart.mNumVertices, chart.mVertices);
    vxGeom::MeshConvertRep convert(mMesh, triangles, vertices, mAdjTris);
    vxGeom::CutRegion region(convert.extract());
    vx::vector<vxGeom::TopoMeshFaceSet> faces;
    region.cutIt(faces);
    if (faces.size() != 2)
        return false;
    for (int i = 0; i < 2; ++i) {
        vxGeom::Array<int> triangleIndices, vertexIndices;
        convert.getCompactMeshIndices(faces[i], triangleIndices);
        vx::vector<vxGeom::TopoMeshVertex> corners;
        vxGeom::getAdjacentVertices(faces[i], corners);
        convert.getCompactMeshIndices(corners, vertexIndices);
        pieces[i] = sortedSubset(vertexIndices, triangleIndices);
    }
    return true;
}

// Starts from nothing each time and replaces the loops, so a call after rotateLoops would lose the
// rotation. The memberships come first because the boundary computation reads both of them.
void Charts::processSubsets()
{
    mIndex.clear();
    for (const vx::Reference<vxGeom::MeshSubset>& chart : mCharts)
        mIndex.push_back(chart.get());
    vxGeom::meshTriSubsetMembership(mMesh, mCharts, mTriangleMemberships);
    vxGeom::meshVertSubsetMembership(mMesh, mCharts, mVertexMemberships);
    mBoundaries.clear();
    for (int c = 0; c < size(); ++c) {
        mBoundaries.push_back(new vxGeom::MeshBoundaries);
        vxGeom::meshComputeSubsetBoundary(mMesh, *mIndex[c], c, mAdjTris, mAdjVertices, mVertexMemberships,
                                          mTriangleMemberships, *mBoundaries[c]);
    }
}

bool Charts::checkSubsets(vx::vector<int>& bad) const
{
    const int before = bad.size();
    for (int c = 0; c < size(); ++c)
        if (mBoundaries[c]->size() != 1)
            bad.push_back(c);
    return int(bad.size()) == before;
}

ChartTopologyBuilder::ChartTopologyBuilder(const vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjTris& adjTris,
                                           const vxGeom::MeshAdjVertices& adjVertices, ChartList& charts)
    : mMesh(mesh), mAdjTris(adjTris), mAdjVertices(adjVertices), mCharts(mesh, adjTris, adjVertices, charts)
{
}

// The open-border test compares the neighbour count in entry 0 with the triangle count: a border
// vertex with 3 triangles has 4 neighbours, while inside the surface the two counts are equal.
bool ChartTopologyBuilder::isSuperVertex(int v) const
{
    const int m = mCharts.vertexMemberships().setSize(v);
    if (m >= 3)
        return true;
    // Two charts meeting on the open border of the mesh: a vertex there has
    // one neighbour more than it has triangles.
    if (m == 2 && mAdjVertices.neighbours(v)[0] != mAdjTris.mSets.setSize(v))
        return true;
    // Promoted midpoints lie inside a border between two charts.
    return mPromoted.count(v) != 0;
}

bool ChartTopologyBuilder::operator()(vxGeom::TopoMesh& topology)
{
    if (!mCharts.initialize() || !rotateLoops())
        return false;
    promoteMidpoints();

    const vxGeom::MeshVertex* positions = mMesh.getVertices();
    for (int v = 0; v < mMesh.getNumVertices(); ++v) {
        if (!isSuperVertex(v))
            continue;
        const vxGeom::MeshVertex& p = positions[v];
        vxGeom::TopoMeshVertex vertex = topology.allocVertex(vxLinear::Point(p.mX, p.mY, p.mZ));
        mMeshVertices.insert({vertex, v});
        mTopoVertices.insert({v, vertex});
    }

    vx::vector<vxGeom::TopoMeshVertex> corners;
    for (int c = 0; c < mCharts.size(); ++c) {
        corners.clear();
        for (const int *v = loop(c), *end = v + loopLength(c); v != end; ++v)
            if (isSuperVertex(*v))
                corners.push_back(mTopoVertices.find(*v)->second);
        // A chart with fewer than three corners would be a face of fewer
        // than three sides, which the topology cannot hold.
        vxGeom::TopoMeshFace face = topology.allocFace(corners);
        if (!face)
            return false;
        mFaceCharts.insert({face, c});
    }
    vxGeom::meshTwin(topology);
    return true;
}

// Turns each loop in place and keeps its cyclic order: (5, 8, 2, 9) with 2 as its first corner
// becomes (2, 9, 5, 8). It fails for a loop without corners, and since it runs before
// promoteMidpoints, no midpoint can serve as the start.
bool ChartTopologyBuilder::rotateLoops()
{
    for (int c = 0; c < mCharts.size(); ++c) {
        int* first = mCharts.boundaries(c).mLoops.mPoints.data();
        int* last = first + loopLength(c);
        int* corner = std::find_if(first, last, [this](int v) { return isSuperVertex(v); });
        if (corner == last)
            return false;
        std::rotate(first, corner, last);
    }
    return true;
}

void ChartTopologyBuilder::promoteMidpoints()
{
    // Each chart walks a border between two charts once, so both walks of
    // one border give one record each, and a key with three or more records
    // has more than one border joining its two corners.
    vx::map<tuple, vx::vector<tuple>> runs;
    for (int c = 0; c < mCharts.size(); ++c) {
        const int* v = loop(c);
        const int n = loopLength(c);
        // Index 0 is a corner thanks to rotateLoops; k = n closes the last run back at it.
        int start = 0;
        for (int k = 1; k <= n; ++k) {
            if (k < n && !isSuperVertex(v[k]))
                continue;
            // The count includes both end corners, so 3 is the least with a vertex between them.
            // Four vertices give a = int(3.5 * 0.5) = 1 and b = 2, five give 2 for both. The chart
            // on the other side walks the run backwards, and ordering the pair makes its record
            // the same.
            const int count = k - start + 1;
            if (count >= 3) {
                const int a = int((count - 0.5) * 0.5), b = count / 2;
                runs[ordered(v[start], v[k % n])].push_back(ordered(v[(start + a) % n], v[(start + b) % n]));
            }
            start = k;
        }
    }
    // Promotion waits until all walks are done, because a vertex promoted earlier would split runs
    // not yet recorded. Taking the lower index of the middle pair makes both charts promote the
    // same vertex.
    for (const auto& [ends, records] : runs)
        if (records.size() >= 3)
            for (const tuple& record : records)
                mPromoted.insert(record.first);
}

}  // namespace akSCP
