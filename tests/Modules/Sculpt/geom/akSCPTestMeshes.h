// Hand-made charts and sculpt meshes for the sculpt mesh tests.
#pragma once

#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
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
/// sorted; boundary vertices outside any group list nothing.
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
            auto& list = lists[v.mChart][v.mLocal];
            for (akSCP::GlobalIndex other : copies)
                if (other != v)
                    list.push_back(other);
            std::sort(list.begin(), list.end());
        }
    fillSequence(*mesh->mCloneGroups, lists);
    return mesh;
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

/// A mesh made on a recording manager, dropped inside a transaction at the
/// end so that the manager may delete what it keeps for undo.
class TransactedMesh : public ::testing::Test {
protected:
    void TearDown() override
    {
        mgr.startTransaction();
        mesh.reset();
        mgr.commitTransaction();
        mgr.clear();
    }

    akTXN::Manager mgr;
    vx::Reference<akSCP::Mesh> mesh;
};

}  // namespace scptest
