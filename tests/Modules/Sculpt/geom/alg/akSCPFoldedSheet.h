// A 2 x 2 sheet of two charts for the normal and cross-section tests.
#pragma once

#include "Modules/Sculpt/geom/akSCPTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace scptest {

// Surface points (x, y) for x, y in 0..2. Chart 0 covers x in [0, 1], chart 1
// x in [1, 2]; both have the same local layout (super vertices at the
// corners, one inner vertex on super edges 1 and 3, no interior vertex):
//   chart 0: 0 (0,0)  1 (1,0)  2 (1,2)  3 (0,2)  4 (1,1)  5 (0,1)
//   chart 1: 0 (1,0)  1 (2,0)  2 (2,2)  3 (1,2)  4 (2,1)  5 (1,1)
// Seams: (0,1)=(1,0), (0,2)=(1,3), (0,4)=(1,5); only (1,1) is off the open
// border. Each unit square is split along its diagonal from its lower-left
// corner, or kept as one quad.
// Heights come from height(x, y), by default a fold: flat in chart 0, rising
// as z = x - 1 in chart 1. All normals start at (9, 9, 9).
class FoldedSheet : public scptest::TransactedMesh {
protected:
    using G = akSCP::GlobalIndex;

    void build(bool quads, const std::function<float(float, float)>& height = fold)
    {
        static const float xy[2][6][2] = {{{0, 0}, {1, 0}, {1, 2}, {0, 2}, {1, 1}, {0, 1}},
                                          {{1, 0}, {2, 0}, {2, 2}, {1, 2}, {2, 1}, {1, 1}}};
        mgr.startTransaction();
        std::vector<akSCP::Chart*> charts;
        for (int c = 0; c < 2; ++c) {
            akSCP::Chart* chart = makeChart(mgr, c, {0, 1, 0, 1}, 0, quads);
            for (int i = 0; i < 6; ++i) {
                chart->mVertexData[i] = {xy[c][i][0], xy[c][i][1], height(xy[c][i][0], xy[c][i][1])};
                chart->mNormalData[i] = {9, 9, 9};
                chart->mGlobalBoundaryBits.setBit(i, i != (c == 0 ? 4 : 5));
            }
            if (quads) {
                chart->mQuads = {{{0, 1, 4, 5}}, {{5, 4, 2, 3}}};
                chart->mNumElements = 2;
            } else {
                chart->mTriangles = {{{0, 1, 4}}, {{0, 4, 5}}, {{5, 4, 2}}, {{5, 2, 3}}};
                chart->mNumElements = 4;
            }
            chart->computeBBox();
            charts.push_back(chart);
        }
        mesh = makeMesh(mgr, charts, {{G(0, 1), G(1, 0)}, {G(0, 2), G(1, 3)}, {G(0, 4), G(1, 5)}});
        // Rings of the canonical copies, counter-clockwise from above; an
        // open-border ring starts after its gap. The other copies list the
        // same neighbours in order.
        const std::vector<G> ring00{G(0, 1), G(0, 4), G(0, 5)};
        const std::vector<G> ring10{G(1, 1), G(1, 4), G(0, 4), G(0, 0)};
        const std::vector<G> ring12{G(0, 3), G(0, 5), G(0, 4), G(1, 2)};
        const std::vector<G> ring02{G(0, 5), G(0, 2)};
        const std::vector<G> ring11{G(0, 1), G(1, 4), G(1, 2), G(0, 2), G(0, 5), G(0, 0)};
        const std::vector<G> ring01{G(0, 0), G(0, 4), G(0, 2), G(0, 3)};
        const std::vector<G> ring20{G(1, 4), G(0, 1)};
        const std::vector<G> ring22{G(0, 2), G(0, 4), G(1, 4)};
        const std::vector<G> ring21{G(1, 2), G(0, 4), G(0, 1), G(1, 1)};
        const auto sorted = [](std::vector<G> ring) {
            std::sort(ring.begin(), ring.end());
            return ring;
        };
        fillSequence(*mesh->mAdjacency, {{ring00, ring10, ring12, ring02, ring11, ring01},
                                         {sorted(ring10), ring20, ring22, sorted(ring12), ring21, sorted(ring11)}});
        mgr.commitTransaction();
    }

    static float fold(float x, float) { return x > 1 ? x - 1 : 0; }

    const akSCP::Normal& normal(G v) const { return mesh->mCharts[v.mChart]->mNormalData[v.mLocal]; }
};

}  // namespace scptest
