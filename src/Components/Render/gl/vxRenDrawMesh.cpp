#include "Components/Render/gl/vxRenDrawMesh.h"

#include "Components/GL/vxGL.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Render/defn/vxRenMeshShortIndices.h"
#include "Components/Render/gl/vxRenMeshVBOMgr.h"

namespace vxRen {

struct DrawMesh::Impl {
    const vxGeom::CompactMesh& mesh;
    MeshVBOMgr& manager;
    const MeshShortIndices* indexOverride = nullptr;
    int* triangleOffset = nullptr;
    int* triangleCount = nullptr;
    int vectorsDrawn = 0;
    int trianglesDrawn = 0;
    bool singleCopy = false;
    float stride;
    bool thinning;

    Impl(const vxGeom::CompactMesh& m, float s, MeshVBOMgr& mgr) : mesh(m), manager(mgr), stride(s), thinning(s != 1.0f)
    {
    }

    int drawThinned(const vxGeom::CompactMesh& data);
    void drawData(VBOData& data);
};

namespace {

template <class Index>
void drawRuns(GLenum mode, const vxGeom::MeshSequenceBase<Index>& runs, GLenum type, bool sequential)
{
    if (runs.getNumRuns() == 0)
        return;
    if (runs.mStarts.empty())
        runs.computeStarts();
    int first = 0;
    for (int r = 0; r < runs.getNumRuns(); ++r) {
        const int length = runs.mLengths[r];
        if (sequential)
            vx_glDrawArrays(mode, first, length);
        else
            vx_glDrawElements(mode, length, type, runs.mStarts[r]);
        first += length;
    }
}

}  // namespace

int DrawMesh::Impl::drawThinned(const vxGeom::CompactMesh& data)
{
    // A density whose step would be 0 triangles would never advance; a tiny
    // one would overflow the step.
    const double scaled = 100.0 / stride;
    if (!(scaled >= 1.0))
        return 0;
    const int c = scaled < 1e9 ? static_cast<int>(scaled) : 1000000000;
    const int step = c / 100;
    const int remainder = c % 100;
    constexpr int kBatch = 30;
    unsigned int batch[kBatch];
    int filled = 0;
    int drawn = 0;
    const int* indices = data.getTrianglesRaw();
    int accumulator = remainder;
    for (int t = 0; t < data.getNumTriangles();) {
        for (int k = 0; k < 3; ++k)
            batch[filled++] = static_cast<unsigned int>(indices[3 * t + k]);
        ++drawn;
        if (filled == kBatch) {
            vx_glDrawElements(GL_TRIANGLES, filled, GL_UNSIGNED_INT, batch);
            filled = 0;
        }
        accumulator += remainder;
        t += step + accumulator / 100;
        accumulator %= 100;
    }
    if (filled)
        vx_glDrawElements(GL_TRIANGLES, filled, GL_UNSIGNED_INT, batch);
    return drawn;
}

void DrawMesh::Impl::drawData(VBOData& data)
{
    const vxGeom::CompactMesh& m = *data.mMesh;
    const MeshShortIndices* shortIndices = indexOverride ? indexOverride : data.mShortIndices.get();
    if (shortIndices) {
        drawRuns(GL_TRIANGLE_STRIP, shortIndices->mStrips, GL_UNSIGNED_SHORT, data.mSequential);
        drawRuns(GL_TRIANGLE_FAN, shortIndices->mFans, GL_UNSIGNED_SHORT, data.mSequential);
        if (shortIndices->mTriangles.size())
            vx_glDrawElements(GL_TRIANGLES, shortIndices->mTriangles.size(), GL_UNSIGNED_SHORT,
                              shortIndices->mTriangles.data());
    } else if (m.getNumTriStrips() || m.getNumTriFans()) {
        drawRuns(GL_TRIANGLE_STRIP, m.getTriStrips(), GL_UNSIGNED_INT, data.mSequential);
        drawRuns(GL_TRIANGLE_FAN, m.getTriFans(), GL_UNSIGNED_INT, data.mSequential);
    } else if (m.getNumTriangles()) {
        if (data.mShortTriangles)
            vx_glDrawElements(GL_TRIANGLES, 3 * m.getNumTriangles(), GL_UNSIGNED_SHORT, data.mShortTriangles.get());
        else
            vx_glDrawElements(GL_TRIANGLES, 3 * m.getNumTriangles(), GL_UNSIGNED_INT, m.getTrianglesRaw());
    }
}

DrawMesh::DrawMesh(const vxGeom::CompactMesh& mesh, float stride) : DrawMesh(mesh, stride, getMeshVBOMgr()) {}

DrawMesh::DrawMesh(const vxGeom::CompactMesh& mesh, float stride, MeshVBOMgr& manager)
    : mImpl(std::make_unique<Impl>(mesh, stride, manager))
{
}

DrawMesh::~DrawMesh() = default;

void DrawMesh::enableSingleCopy(bool singleCopy)
{
    mImpl->singleCopy = singleCopy;
}

void DrawMesh::setSequenceOverride(const MeshShortIndices* indices)
{
    mImpl->indexOverride = indices;
}

void DrawMesh::setSubIndices(int* offset, int* count)
{
    mImpl->triangleOffset = offset;
    mImpl->triangleCount = count;
}

void DrawMesh::allFilledSmooth(const vx::list<MeshAttribute>& attributes)
{
    Impl& d = *mImpl;
    const int flags =
        (d.singleCopy ? kVBOSingleCopy : 0) | kVBOUseBuffers | (d.thinning ? kVBONoIndexBuffer : 0) | kVBOTriangleLines;
    for (VBOData* data = d.manager.getData(d.mesh, attributes, flags, "Shaded   "); data; data = data->mNext) {
        data->bindArrays(attributes, data->mUseBuffers);
        int triangles = data->mMesh->getNumTriangles();
        if (d.thinning)
            triangles = d.drawThinned(*data->mMesh);
        else
            d.drawData(*data);
        data->unbindArrays(attributes);
        d.trianglesDrawn += triangles;
        d.vectorsDrawn += triangles * 3 * attributes.size();
    }
}

int DrawMesh::getVectorsDrawn() const
{
    return mImpl->vectorsDrawn;
}

int DrawMesh::getTrianglesDrawn() const
{
    return mImpl->trianglesDrawn;
}

}  // namespace vxRen
