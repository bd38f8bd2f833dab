/*
 * Keeps the geometry a stroke began with, copying a chart only when asked. The constructor stores
 * pointers to the live arrays, and cacheVertices and cacheNormals replace one chart's pointer with
 * that of an owned copy. A writer must therefore call them before its first write to the chart.
 */
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"

#include "Modules/Sculpt/geom/akSCPMesh.h"

#include <algorithm>

namespace akSCP {

namespace {

template <class T>
const T* copyOf(const T* live, int count, std::unique_ptr<T[]>& owner)
{
    owner = std::make_unique<T[]>(count);
    std::copy(live, live + count, owner.get());
    return owner.get();
}

}  // namespace

GeometrySnapshot::GeometrySnapshot(const Mesh& mesh)
    : mMesh(mesh), mVerticesCached(mesh.mNumCharts), mNormalsCached(mesh.mNumCharts)
{
    mBBoxes.resize(mesh.mNumCharts);
    mGeometryVersions.resize(mesh.mNumCharts);
    mVertices.resize(mesh.mNumCharts);
    mNormals.resize(mesh.mNumCharts);
    mVertexCopies.resize(mesh.mNumCharts);
    mNormalCopies.resize(mesh.mNumCharts);
    for (int c = 0; c < mesh.mNumCharts; ++c) {
        const Chart& chart = *mesh.mCharts[c];
        // Boxes and versions are copied at once, since they have no later caching step.
        std::copy(chart.mBBox, chart.mBBox + 6, mBBoxes[c].begin());
        mGeometryVersions[c] = chart.mGeometryVersion;
        mVertices[c] = chart.mVertexData;
        mNormals[c] = chart.mNormalData;
    }
}

void GeometrySnapshot::cacheVertices(const Chart* chart)
{
    const int c = chart->mIndex;
    // The first copy must stay: by a second call the live array may hold changed values.
    if (mVerticesCached.getBit(c))
        return;
    mVertices[c] = copyOf(chart->mVertexData, chart->mNumVertices, mVertexCopies[c]);
    mVerticesCached.setBit(c, true);
}

void GeometrySnapshot::cacheNormals(const Chart* chart)
{
    const int c = chart->mIndex;
    if (mNormalsCached.getBit(c))
        return;
    mNormals[c] = copyOf(chart->mNormalData, chart->mNumVertices, mNormalCopies[c]);
    mNormalsCached.setBit(c, true);
}

}  // namespace akSCP
