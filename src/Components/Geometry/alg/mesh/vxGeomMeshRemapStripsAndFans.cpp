/*
 * Renumbers a mesh's vertices by walking its strip points and then its fan points, sharing a
 * vertex only while its original is among the recently added ones. The order of steps matters: the
 * runs are renumbered in place, the triangle list is rebuilt from them, and the vertex data is
 * copied out before the vertex array is resized and refilled through the new-to-old table. A
 * topology notice then announces the result.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshRemapStripsAndFans.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <algorithm>
#include <vector>

namespace vxGeom {

namespace {

// Gives each point a new vertex number, sharing those whose old vertex is
// still in the window of the most recently added ones.
class Renumbering {
public:
    // -1 marks an empty slot and matches no vertex index. Each point adds at most one vertex, so
    // numPoints bounds the table.
    explicit Renumbering(int window, int numPoints) : mSlots(window, -1) { mNewToOld.reserve(numPoints); }

    void apply(int* points, int n)
    {
        for (int i = 0; i < n; ++i) {
            const int old = points[i];
            // A hit does not renew its slot; slots are overwritten in the order of adding. Window
            // 2 turns points 5 6 7 5 6 into 0 1 2 3 4, since 7 pushes out 5 and the second 5
            // pushes out 6; window 3 gives 0 1 2 0 1.
            if (std::find(mSlots.begin(), mSlots.end(), old) != mSlots.end()) {
                // In the window, so among the last few entries: the newest copy.
                int k = static_cast<int>(mNewToOld.size()) - 1;
                while (mNewToOld[k] != old)
                    --k;
                points[i] = k;
                continue;
            }
            points[i] = static_cast<int>(mNewToOld.size());
            mNewToOld.push_back(old);
            if (!mSlots.empty()) {
                mSlots[mWritePosition] = old;
                mWritePosition = (mWritePosition + 1) % static_cast<int>(mSlots.size());
            }
        }
    }

    const std::vector<int>& newToOld() const { return mNewToOld; }

private:
    std::vector<int> mSlots;
    int mWritePosition = 0;
    std::vector<int> mNewToOld;
};

int countTriangles(const CompactMesh& mesh)
{
    int count = 0;
    for (const MeshSequence* runs : {&mesh.getTriStrips(), &mesh.getTriFans()})
        for (int r = 0; r < runs->getNumRuns(); ++r)
            count += std::max(runs->mLengths[r] - 2, 0);
    return count;
}

void rebuildTriangles(CompactMesh& mesh)
{
    mesh.resizeTriangleArray(countTriangles(mesh));
    MeshTriangle* out = mesh.getTriangles();
    const int* p = mesh.getTriStripPoints();
    // The loop step adds the length of run r before r moves on, so p stays at the start of the
    // current run. Points 0 1 2 3 give (0, 1, 2) and (2, 1, 3), both wound the same way.
    for (int r = 0; r < mesh.getNumTriStrips(); p += mesh.getTriStripLengths()[r], ++r)
        for (int j = 0; j + 2 < mesh.getTriStripLengths()[r]; ++j)
            *out++ = j % 2 == 0 ? MeshTriangle{{p[j], p[j + 1], p[j + 2]}} : MeshTriangle{{p[j + 1], p[j], p[j + 2]}};
    p = mesh.getTriFanPoints();
    for (int r = 0; r < mesh.getNumTriFans(); p += mesh.getTriFanLengths()[r], ++r)
        for (int j = 0; j + 2 < mesh.getTriFanLengths()[r]; ++j)
            *out++ = MeshTriangle{{p[0], p[j + 1], p[j + 2]}};
}

// Element k of `to` becomes element newToOld[k] of `from`, a copy taken
// before the arrays were resized.
template <class T>
void gather(const std::vector<T>& from, const std::vector<int>& newToOld, T* to)
{
    for (std::size_t k = 0; k < newToOld.size(); ++k)
        to[k] = from[newToOld[k]];
}

template <class T>
std::vector<T> copyOf(const T* data, int n)
{
    return data ? std::vector<T>(data, data + n) : std::vector<T>();
}

}  // namespace

void meshRemapStripsAndFans(CompactMesh& mesh, int window)
{
    vxOS::StopWatch watch;
    watch.start();
    const int oldCount = mesh.getNumVertices();
    const int numStripPoints = mesh.getNumTriStripPoints();
    const int numFanPoints = mesh.getNumTriFanPoints();

    Renumbering renumbering(std::max(window, 0), numStripPoints + numFanPoints);
    renumbering.apply(mesh.getTriStripPoints(), numStripPoints);
    // The window carries over from the strips, so the first fan points can share vertices with the
    // last strip points.
    renumbering.apply(mesh.getTriFanPoints(), numFanPoints);
    const std::vector<int>& newToOld = renumbering.newToOld();
    const int newCount = static_cast<int>(newToOld.size());

    rebuildTriangles(mesh);
    // Lines and polygons would keep the old numbers, which no longer exist.
    mesh.resizeLineArray(0);
    mesh.resizePolyArrays(0, 0);

    // The new count may be smaller or larger than the old one, so the old values must be saved
    // before the resize. An absent array gives an empty copy, which below means nothing to gather
    // or announce.
    const std::vector<MeshVertex> positions = copyOf(mesh.getVertices(), oldCount);
    const std::vector<MeshNormal> normals = copyOf(mesh.getNormals(), oldCount);
    const std::vector<MeshUV> uvs = copyOf(mesh.getUVs(), oldCount);
    mesh.resizeVertexArray(newCount);
    MeshModification notice(&mesh, MeshModification::TopologyModified);
    notice.stripsAndFansModified();
    if (newCount) {
        gather(positions, newToOld, mesh.getVertices());
        if (!normals.empty()) {
            gather(normals, newToOld, mesh.getNormals());
            notice.normalsModified();
        }
        if (!uvs.empty()) {
            gather(uvs, newToOld, mesh.getUVs());
            notice.uvsModified();
        }
    }
    mesh.modified(notice);

    debugChannel().print("meshRemapStripsAndFans: vertex increased %f, %f s\n",
                         oldCount ? double(newCount) / oldCount : 1.0, watch.stop());
}

}  // namespace vxGeom
