/*
 * Builds a chart's boundary loop once per call and returns it as vertex indices or as lines in
 * texture space; both follow the same order, so line i joins loop entries i and i + 1.
 */
#include "Modules/Sculpt/geom/alg/akSCPChartBoundary.h"

#include "Modules/Sculpt/geom/akSCPChart.h"

namespace akSCP {

vx::vector<LocalIndex> chartBoundaryLoop(const Chart& chart)
{
    vx::vector<LocalIndex> loop;
    loop.reserve(chart.numBoundaryVertices());
    const int superVertices = chart.mSuperEdgeLengths.size();
    // Vertices inside the super edges are numbered on after the super vertices, edge by edge:
    // lengths 2, 0, 1 give the loop 0, 3, 4, 1, 2, 5.
    int inner = superVertices;
    for (int k = 0; k < superVertices; ++k) {
        loop.push_back(static_cast<LocalIndex>(k));
        for (int j = 0; j < chart.mSuperEdgeLengths[k]; ++j)
            loop.push_back(static_cast<LocalIndex>(inner++));
    }
    return loop;
}

void extractChartBoundary(const Mesh&, const Chart& chart, vx::vector<LocalIndex>& loop, bool closed)
{
    loop = chartBoundaryLoop(chart);
    if (closed && !loop.empty())
        loop.push_back(loop[0]);
}

void extractChartBoundary(const Mesh&, const Chart& chart, vx::Reference<vxGeom::CompactMesh>& lines, bool closed)
{
    const vx::vector<LocalIndex> loop = chartBoundaryLoop(chart);
    const int b = loop.size();
    lines = new vxGeom::CompactMesh;
    lines->resizeVertexArray(b);
    for (int i = 0; i < b; ++i) {
        const UV& uv = chart.mUVs[loop[i]];
        lines->getVertices()[i].set(uv.mU, uv.mV, 0.0f);
    }
    const int count = b == 0 ? 0 : (closed ? b : b - 1);
    lines->resizeLineArray(count);
    for (int i = 0; i < count; ++i) {
        lines->getLines()[i].mV[0] = i;
        lines->getLines()[i].mV[1] = (i + 1) % b;
    }
}

}  // namespace akSCP
