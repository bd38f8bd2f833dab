// Hand-made charts and sculpt meshes for the sculpt mesh tests.
#pragma once

#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <vector>

namespace scptest {

/// A chart numbered `index` whose super edges hold `superEdgeLengths` inner
/// vertices, followed by `interior` interior vertices. Vertex i of chart c sits
/// at (i, c, 0) with normal (0, 0, 1) and texture coordinate (i / 100, c / 100);
/// no faces.
inline akSCP::Chart* makeChart(akTXN::Manager& manager, int index, std::initializer_list<int> superEdgeLengths,
                               int interior, bool quads = false)
{
    auto* chart = new akSCP::Chart(manager, index, quads);
    for (int inner : superEdgeLengths)
        chart->mSuperEdgeLengths.push_back(inner);
    chart->mNumSuperVertices = chart->mSuperEdgeLengths.size();
    chart->mNumBoundary = chart->numBoundaryVertices();
    chart->mNumVertices = chart->mNumBoundary + interior;
    chart->mGlobalBoundaryBits.resizeAndReset(chart->mNumBoundary);
    chart->createVertices(manager);
    chart->createNormals(manager);
    for (int i = 0; i < chart->mNumVertices; ++i) {
        chart->mVertexData[i] = {float(i), float(index), 0};
        chart->mNormalData[i] = {0, 0, 1};
        chart->mUVs.push_back({i / 100.0f, index / 100.0f});
    }
    chart->computeBBox();
    return chart;
}

/// Sets the lists of a sequence: lists[c][i] is the list of vertex (c, i).
inline void fillSequence(akSCP::Sequence& sequence,
                         const std::vector<std::vector<std::vector<akSCP::GlobalIndex>>>& lists)
{
    std::vector<akSCP::GlobalIndex> points;
    std::vector<int> lengths;
    sequence.mChartStarts.resize(lists.size());
    for (int c = 0; c < int(lists.size()); ++c) {
        sequence.mChartStarts[c] = lengths.size();
        for (const auto& list : lists[c]) {
            lengths.push_back(list.size());
            points.insert(points.end(), list.begin(), list.end());
        }
    }
    sequence.mPoints.resize(points.size());
    std::copy(points.begin(), points.end(), sequence.mPoints.begin());
    sequence.mLengths.resize(lengths.size());
    std::copy(lengths.begin(), lengths.end(), sequence.mLengths.begin());
    sequence.clearCaches();
    sequence.prepareForAccess();
}

/// The mesh of `charts` (numbered by position) whose clone groups tie the
/// copies of each entry of `points` together: every copy lists the others,
/// sorted, and takes the position and normal of the first copy; boundary
/// vertices outside any group list nothing, and those inside super edges are
/// marked as lying on the open border. Each vertex's adjacency lists the
/// canonical copies of its point's face neighbours, in order.
inline vx::Reference<akSCP::Mesh> makeMesh(akTXN::Manager& manager, const std::vector<akSCP::Chart*>& charts,
                                           const std::vector<std::vector<akSCP::GlobalIndex>>& points)
{
    vx::Reference<akSCP::Mesh> mesh = new akSCP::Mesh(manager);
    mesh->mNumCharts = charts.size();
    std::vector<std::vector<std::vector<akSCP::GlobalIndex>>> lists;
    for (akSCP::Chart* chart : charts) {
        mesh->mCharts.push_back(chart);
        lists.emplace_back(chart->mNumBoundary);
    }
    for (const auto& copies : points)
        for (akSCP::GlobalIndex v : copies) {
            akSCP::Chart& chart = *charts[v.mChart];
            const akSCP::Chart& first = *charts[copies[0].mChart];
            chart.mVertexData[v.mLocal] = first.mVertexData[copies[0].mLocal];
            chart.mNormalData[v.mLocal] = first.mNormalData[copies[0].mLocal];
            auto& list = lists[v.mChart][v.mLocal];
            for (akSCP::GlobalIndex other : copies)
                if (other != v)
                    list.push_back(other);
            std::sort(list.begin(), list.end());
        }
    for (akSCP::Chart* chart : charts) {
        for (int i = chart->mNumSuperVertices; i < chart->mNumBoundary; ++i)
            if (lists[chart->mIndex][i].empty())
                chart->mGlobalBoundaryBits.setBit(i, true);
        chart->computeBBox();
    }
    fillSequence(*mesh->mCloneGroups, lists);

    std::vector<std::vector<std::set<akSCP::GlobalIndex>>> rings;
    for (akSCP::Chart* chart : charts)
        rings.emplace_back(chart->mNumVertices);
    auto join = [&](akSCP::GlobalIndex a, akSCP::GlobalIndex b) {
        a = mesh->getCanonical(a);
        b = mesh->getCanonical(b);
        if (a != b) {
            rings[a.mChart][a.mLocal].insert(b);
            rings[b.mChart][b.mLocal].insert(a);
        }
    };
    auto joinCorners = [&](int c, const akSCP::LocalIndex* corners, int count) {
        for (int k = 0; k < count; ++k)
            join(akSCP::GlobalIndex(c, corners[k]), akSCP::GlobalIndex(c, corners[(k + 1) % count]));
    };
    for (akSCP::Chart* chart : charts) {
        for (const akSCP::Triangle& t : chart->mTriangles)
            joinCorners(chart->mIndex, t.mV, 3);
        for (const akSCP::Quad& q : chart->mQuads)
            joinCorners(chart->mIndex, q.mV, 4);
    }
    lists.clear();
    for (akSCP::Chart* chart : charts) {
        lists.emplace_back();
        for (int i = 0; i < chart->mNumVertices; ++i) {
            const akSCP::GlobalIndex point = mesh->getCanonical(akSCP::GlobalIndex(chart->mIndex, i));
            const auto& ring = rings[point.mChart][point.mLocal];
            lists.back().emplace_back(ring.begin(), ring.end());
        }
    }
    fillSequence(*mesh->mAdjacency, lists);
    return mesh;
}

/// Success, or the first broken invariant of the mesh.
inline testing::AssertionResult holdsInvariants(const akSCP::Mesh& mesh)
{
    const vxString::CString broken = mesh.checkInvariants();
    if (broken.length() == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << broken.asChar();
}

/// Charts made and destroyed without undo recording.
class LooseCharts : public ::testing::Test {
protected:
    void SetUp() override { mgr.enable(false); }
    void TearDown() override
    {
        for (akSCP::Chart* chart : charts)
            chart->txnDestroy();
    }
    akSCP::Chart* make(std::initializer_list<int> superEdgeLengths, int interior, bool quads = false)
    {
        charts.push_back(makeChart(mgr, charts.size(), superEdgeLengths, interior, quads));
        return charts.back();
    }

    akTXN::Manager mgr;
    std::vector<akSCP::Chart*> charts;
};

/// A mesh made on a recording manager, checked at the end and then dropped
/// inside a transaction, so that the manager may delete what it keeps for
/// undo.
class TransactedMesh : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (mesh) {
            EXPECT_TRUE(holdsInvariants(*mesh));
        }
        mgr.startTransaction();
        mesh.reset();
        mgr.commitTransaction();
        mgr.clear();
    }

    akTXN::Manager mgr;
    vx::Reference<akSCP::Mesh> mesh;
};

/// Where `p` falls in the camera's view, in pixels.
inline vxLinear::Point2 pixelOf(const vxGeom::Camera& camera, const vxLinear::Point& p)
{
    vxLinear::Point out;
    EXPECT_TRUE(camera.project(p, out, true));
    return vxLinear::Point2(out.mX, out.mY);
}

}  // namespace scptest
