/*
 * Numbers the vertices of all charts consecutively and fills the tables for both directions.
 */
#include "Modules/Sculpt/geom/akSCPCompactIndex.h"

#include "Modules/Sculpt/geom/akSCPMesh.h"

namespace akSCP {

CompactIndex::CompactIndex(const Mesh& mesh)
{
    mChartStarts.reserve(mesh.mNumCharts);
    for (const Chart* chart : mesh.mCharts) {
        // Pushed before adding: charts of 4 and 3 vertices start at 0 and 4, total 7.
        mChartStarts.push_back(mTotal);
        mTotal += chart->mNumVertices;
    }
    mToGlobal.reserve(mTotal);
    for (const Chart* chart : mesh.mCharts)
        for (int i = 0; i < chart->mNumVertices; ++i)
            mToGlobal.push_back(GlobalIndex(chart->mIndex, i));
}

}  // namespace akSCP
