/*
 * Draws one mesh by asking the buffer manager for a chain of VBOData and treating each link in
 * turn: bind its arrays, issue its triangles, unbind. A thinned draw builds its own small index
 * batches from the raw triangle list, while a full draw takes the first index form available,
 * 16-bit before 32-bit. Every draw goes through drawArrays or drawElements of DrawSlices, so a
 * sliced pass can hold it back.
 */
#include "Components/Render/gl/vxRenDrawMesh.h"

#include "Components/GL/vxGL.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Render/defn/vxRenDiagnostics.h"
#include "Components/Render/defn/vxRenMeshShortIndices.h"
#include "Components/Render/gl/vxRenDrawSlices.h"
#include "Components/Render/gl/vxRenMeshVBOMgr.h"

namespace vxRen {

// The mesh and the manager are held by reference, and the override by plain pointer, so all of
// them must outlive the draw.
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

// Issues one draw per run. mStarts[r] points at the run's first index, so a sequential run reads
// that index as its first vertex and needs no index array at all.
template <class Index>
void drawRuns(GLenum mode, const vxGeom::MeshSequenceBase<Index>& runs, GLenum type, bool sequential)
{
    if (runs.getNumRuns() == 0)
        return;
    // The start pointers are worked out on the first draw that finds them empty, and later draws
    // reuse them.
    if (runs.mStarts.empty())
        runs.computeStarts();
    for (int r = 0; r < runs.getNumRuns(); ++r) {
        const int length = runs.mLengths[r];
        // A sequential run's vertices are consecutive from its first index;
        // runs moved elsewhere (three-index ones) leave no gap to count.
        if (sequential)
            drawArrays(mode, *runs.mStarts[r], length);
        else
            drawElements(mode, length, type, runs.mStarts[r]);
    }
}

// Draws every step-th triangle, a remainder of 100ths adding one more now and
// then, in small batches of indices of the given type.
template <class Index>
int drawEvery(const vxGeom::CompactMesh& data, int step, int remainder, GLenum type)
{
    // Must stay a multiple of 3: the batch is flushed only when it is exactly full, which has to
    // fall on the end of a triangle. 30 indices hold 10 triangles.
    constexpr int kBatch = 30;
    Index batch[kBatch];
    int filled = 0;
    int drawn = 0;
    const int* indices = data.getTrianglesRaw();
    int accumulator = remainder;
    for (int t = 0; t < data.getNumTriangles();) {
        for (int k = 0; k < 3; ++k)
            batch[filled++] = static_cast<Index>(indices[3 * t + k]);
        ++drawn;
        if (filled == kBatch) {
            drawElements(GL_TRIANGLES, filled, type, batch);
            filled = 0;
        }
        // With step 1 and remainder 60 the accumulator starts at 60, and the triangles drawn are
        // 0, 2, 3, 5, 7, 8, 10 and so on: 5 of every 8.
        accumulator += remainder;
        t += step + accumulator / 100;
        accumulator %= 100;
    }
    if (filled)
        drawElements(GL_TRIANGLES, filled, type, batch);
    return drawn;
}

}  // namespace

int DrawMesh::Impl::drawThinned(const vxGeom::CompactMesh& data)
{
    // A density whose step would be 0 triangles would never advance; a tiny
    // one would overflow the step.
    const double scaled = 100.0 / stride;
    // Written as a negation so that a NaN stride also ends here, since every comparison with NaN
    // is false.
    if (!(scaled >= 1.0))
        return 0;
    // c is the distance between drawn triangles in hundredths. A stride of 0.625 gives 160, so
    // step 1 and remainder 60; 0.25 gives 400, so every fourth triangle.
    const int c = scaled < 1e9 ? static_cast<int>(scaled) : 1000000000;
    // With 65536 vertices the highest index is 65535, the last that fits an unsigned short.
    if (data.getNumVertices() <= 65536)
        return drawEvery<unsigned short>(data, c / 100, c % 100, GL_UNSIGNED_SHORT);
    if (!manager.switches().uintIndices) {
        debugChannelDraw().print("32-bit indices are not offered: thinned mesh of %d vertices skipped\n",
                                 data.getNumVertices());
        return 0;
    }
    return drawEvery<unsigned int>(data, c / 100, c % 100, GL_UNSIGNED_INT);
}

void DrawMesh::Impl::drawData(VBOData& data)
{
    const vxGeom::CompactMesh& m = *data.mMesh;
    // An override replaces only the indices; the vertex arrays bound are still those of this link,
    // so its indices must refer to the same vertices.
    const MeshShortIndices* shortIndices = indexOverride ? indexOverride : data.mShortIndices.get();
    if (shortIndices) {
        drawRuns(GL_TRIANGLE_STRIP, shortIndices->mStrips, GL_UNSIGNED_SHORT, data.mSequential);
        drawRuns(GL_TRIANGLE_FAN, shortIndices->mFans, GL_UNSIGNED_SHORT, data.mSequential);
        // mTriangles holds indices, three to a triangle, so its size is already the count to draw;
        // the branches below multiply a triangle count by 3.
        if (shortIndices->mTriangles.size())
            drawElements(GL_TRIANGLES, shortIndices->mTriangles.size(), GL_UNSIGNED_SHORT,
                         shortIndices->mTriangles.data());
    } else if (data.mShortTriangles) {
        drawElements(GL_TRIANGLES, 3 * m.getNumTriangles(), GL_UNSIGNED_SHORT, data.mShortTriangles.get());
    } else if (!manager.switches().uintIndices) {
        // Only until the mesh's split into 16-bit sub-meshes is done.
        debugChannelDraw().print("32-bit indices are not offered: mesh of %d vertices waits for its split\n",
                                 m.getNumVertices());
    } else if (m.getNumTriStrips() || m.getNumTriFans()) {
        drawRuns(GL_TRIANGLE_STRIP, m.getTriStrips(), GL_UNSIGNED_INT, data.mSequential);
        drawRuns(GL_TRIANGLE_FAN, m.getTriFans(), GL_UNSIGNED_INT, data.mSequential);
    } else if (m.getNumTriangles()) {
        drawElements(GL_TRIANGLES, 3 * m.getNumTriangles(), GL_UNSIGNED_INT, m.getTrianglesRaw());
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
    // Thinning asks for no index buffer because drawEvery passes the address of its own array,
    // which GL would read as an offset if an index buffer were bound.
    const int flags =
        (d.singleCopy ? kVBOSingleCopy : 0) | kVBOUseBuffers | (d.thinning ? kVBONoIndexBuffer : 0) | kVBOTriangleLines;
    for (VBOData* data = d.manager.getData(d.mesh, attributes, flags, "Shaded   "); data; data = data->mNext) {
        data->bindArrays(attributes, data->mUseBuffers);
        // The full count stands for an unthinned draw; drawThinned replaces it with the number it
        // picked, starting afresh at triangle 0 of each link.
        int triangles = data->mMesh->getNumTriangles();
        if (d.thinning)
            triangles = d.drawThinned(*data->mMesh);
        else
            d.drawData(*data);
        data->unbindArrays(attributes);
        d.trianglesDrawn += triangles;
        // One vector per corner and attribute: 10 triangles with 2 attributes add 60. Both totals
        // keep growing over repeated calls.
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
