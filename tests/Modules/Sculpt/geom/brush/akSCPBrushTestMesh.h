// A five-vertex star for the brush tests: vertex 3 at the origin joined to a
// ring of four at distance 1, each ring vertex also joined to its two ring
// neighbours. All normals (0, 0, 1); vertex 0 may be marked as lying on an
// open border.
#pragma once

#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/brush/akSCPBrush.h"

#include <gtest/gtest.h>

namespace scptest {

class BrushStar : public ::testing::Test {
protected:
    static constexpr akSCP::GlobalIndex v(int i) { return akSCP::GlobalIndex(0, i); }

    void SetUp() override
    {
        mgr.startTransaction();
        // Three super vertices (0, 1, 2) and two interior vertices (3, 4).
        chart = makeChart(mgr, 0, {0, 0, 0}, 2);
        mesh = makeMesh(mgr, {chart}, {});
        const akSCP::Vertex positions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, -1, 0}};
        std::copy(std::begin(positions), std::end(positions), chart->mVertexData);
        // Ring order 0, 2, 1, 4.
        fillSequence(*mesh->mAdjacency, {{{v(2), v(3), v(4)},
                                          {v(2), v(3), v(4)},
                                          {v(0), v(1), v(3)},
                                          {v(0), v(1), v(2), v(4)},
                                          {v(0), v(1), v(3)}}});
    }
    void TearDown() override
    {
        EXPECT_TRUE(holdsInvariants(*mesh));
        mesh.reset();
        mgr.commitTransaction();
        mgr.clear();
    }

    void markBorder(int i) { chart->mGlobalBoundaryBits.setBit(i, true); }
    akSCP::Vertex& position(int i) { return chart->mVertexData[i]; }

    /// Freezes the current shape as the stroke-start shape, so that later
    /// changes of the mesh are the stroke's.
    akSCP::GeometrySnapshot& startStroke()
    {
        snapshot = std::make_unique<akSCP::GeometrySnapshot>(*mesh);
        snapshot->cacheVertices(chart);
        snapshot->cacheNormals(chart);
        return *snapshot;
    }

    /// One stamp over all five vertices; the stroke starts here unless it
    /// already has.
    std::vector<akSCP::Vertex> stamp(akSCP::Brush& brush, vxLinear::PointFlt centre,
                                     vxLinear::PointFlt anchor = vxLinear::PointFlt::origin)
    {
        if (!snapshot)
            startStroke();
        const akSCP::BrushContext context(*mesh, anchor, centre, vxLinear::VectorFlt(0, 0, -1), *snapshot);
        std::vector<akSCP::Vertex> out(all.size(), akSCP::Vertex{-99, -99, -99});
        brush.apply(context, all, out.data());
        return out;
    }

    akTXN::Manager mgr;
    akSCP::Chart* chart = nullptr;
    vx::Reference<akSCP::Mesh> mesh;
    std::unique_ptr<akSCP::GeometrySnapshot> snapshot;
    const vx::vector<akSCP::GlobalIndex> all{v(0), v(1), v(2), v(3), v(4)};
};

}  // namespace scptest
