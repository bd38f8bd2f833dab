#include "Components/Geometry/alg/mesh/vxGeomMeshWeld.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/Utility/vxUtilSMPSort.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vxGeom {

IMeshVertexEqualityChecker::~IMeshVertexEqualityChecker() = default;

namespace {

class DefaultMeshVertexEqualityChecker : public IMeshVertexEqualityChecker {
public:
    bool isSameVertex(const float* a, const float* b) override
    {
        return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
    }
};

// A float as an unsigned integer that sorts as the float does. 0 and -0 give
// one key, every NaN the key above +infinity: float less-than is no strict
// weak ordering once NaNs are present, and sorting by it could run past the
// array.
std::uint32_t sortKey(float f)
{
    if (f == 0.0f)
        f = 0.0f;
    else if (std::isnan(f))
        f = std::nanf("");
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// One vertex in the sort: its key (position, then normal, then u and v) and
// its index. Sorting the keys beside the indices keeps the comparisons in
// cache; the order is the float order of the key components.
template <int N>
struct VertexKey {
    std::uint32_t key[N];
    int index;

    bool operator<(const VertexKey& other) const
    {
        for (int i = 0; i < N; ++i) {
            if (key[i] != other.key[i])
                return key[i] < other.key[i];
        }
        return false;
    }
};

template <int N>
void sortVertices(const CompactMesh& mesh, bool withNormals, bool withUVs, std::vector<int>& sorted)
{
    const int n = mesh.getNumVertices();
    const MeshVertex* p = mesh.getVertices();
    const MeshNormal* nrm = withNormals ? mesh.getNormals() : nullptr;
    const MeshUV* uv = withUVs ? mesh.getUVs() : nullptr;
    std::vector<VertexKey<N>> keys(n);
    for (int i = 0; i < n; ++i) {
        VertexKey<N>& k = keys[i];
        k.key[0] = sortKey(p[i].mX);
        k.key[1] = sortKey(p[i].mY);
        k.key[2] = sortKey(p[i].mZ);
        if constexpr (N >= 6) {
            k.key[3] = sortKey(nrm[i].mX);
            k.key[4] = sortKey(nrm[i].mY);
            k.key[5] = sortKey(nrm[i].mZ);
        }
        if constexpr (N >= 8) {
            k.key[6] = sortKey(uv[i].mU);
            k.key[7] = sortKey(uv[i].mV);
        }
        k.index = i;
    }
    vxUtil::SMPSort(keys.data(), keys.data() + n, [](const VertexKey<N>& a, const VertexKey<N>& b) { return a < b; });
    sorted.resize(n);
    for (int i = 0; i < n; ++i)
        sorted[i] = keys[i].index;
}

// Moves element i of `data` (dimension floats each) to place remap(i); within
// a group the highest old index is written last and survives.
void scatter(float* data, int dimension, const Remap& remap)
{
    const int n = remap.mMap.size();
    std::vector<float> moved(static_cast<size_t>(n) * dimension);
    for (int i = 0; i < n; ++i)
        std::memcpy(&moved[static_cast<size_t>(remap.mMap[i]) * dimension], data + static_cast<size_t>(i) * dimension,
                    sizeof(float) * dimension);
    std::memcpy(data, moved.data(), sizeof(float) * moved.size());
}

} // namespace

void meshCompact(CompactMesh& mesh, vxUtil::Progress& progress, Remap& remap)
{
    DefaultMeshVertexEqualityChecker checker;
    meshCompact(mesh, progress, remap, checker);
}

void meshCompact(CompactMesh& mesh, vxUtil::Progress& progress, Remap& remap, IMeshVertexEqualityChecker& checker)
{
    const int n = mesh.getNumVertices();
    debugChannel().print("meshCompact: %d vertices, %d triangles\n", n, mesh.getNumTriangles());
    vxOS::StopWatch watch;
    watch.start();

    remap.resize(n, n);
    if (n == 0)
        return;

    const bool withNormals = mesh.getNormals() && !mesh.getNormalsComputed();
    const bool withUVs = withNormals && mesh.getUVs();

    vxUtil::Progress phase;
    progress.subPhase(0.8, phase);
    std::vector<int> sorted;
    if (withUVs)
        sortVertices<8>(mesh, true, true, sorted);
    else if (withNormals)
        sortVertices<6>(mesh, true, false, sorted);
    else
        sortVertices<3>(mesh, false, false, sorted);
    debugChannel().print("  sorted vertices: %f s\n", watch.clear());
    watch.start();

    progress.subPhase(0.2, phase);
    const float* positions = mesh.getVerticesRaw();
    const MeshNormal* normals = mesh.getNormals();
    const MeshUV* uvs = mesh.getUVs();
    remap.mMap[sorted[0]] = 0;
    int count = 1;
    for (int k = 0; k + 1 < n; ++k) {
        const int a = sorted[k];
        const int b = sorted[k + 1];
        bool same = checker.isSameVertex(positions + 3 * a, positions + 3 * b);
        if (same && withNormals)
            same = normals[a].mX == normals[b].mX && normals[a].mY == normals[b].mY && normals[a].mZ == normals[b].mZ;
        if (same && withUVs)
            same = uvs[a].mU == uvs[b].mU && uvs[a].mV == uvs[b].mV;
        if (same) {
            remap.mMap[b] = count - 1;
            // Later members of the run are compared with its first vertex.
            sorted[k + 1] = a;
        } else {
            remap.mMap[b] = count++;
        }
    }
    debugChannel().print("  initialized remap: %f s\n", watch.clear());
    watch.start();
    std::vector<int>().swap(sorted);

    if (count == n) {
        remap.setSequential();
        return;
    }

    remap.mNewCount = count;
    MeshRemap meshRemap(&remap, nullptr);
    MeshModification notice(&mesh, MeshModification::TopologyModified, &meshRemap);

    scatter(mesh.getVerticesRaw(), 3, remap);
    debugChannel().print("  remapped vertices: %f s\n", watch.clear());
    watch.start();

    if (withNormals) {
        scatter(mesh.getNormalsRaw(), 3, remap);
        notice.normalsModified();
        debugChannel().print("  remapped normals: %f s\n", watch.clear());
        watch.start();
    }
    if (mesh.getUVs()) {
        scatter(mesh.getUVsRaw(), 2, remap);
        notice.uvsModified();
    }
    if (mesh.getNumTriStrips() != 0 || mesh.getNumTriFans() != 0) {
        remap(mesh.getTriStripPoints(), mesh.getNumTriStripPoints());
        remap(mesh.getTriFanPoints(), mesh.getNumTriFanPoints());
        notice.stripsAndFansModified();
    }
    // Lines and polygons survive a topology notice, so they are renumbered
    // too: left alone they would point past the new vertex count.
    if (mesh.getNumLines() != 0)
        remap(mesh.getLines()->mV, 2 * mesh.getNumLines());
    if (mesh.getNumPolys() != 0)
        remap(mesh.getPolyPoints(), mesh.getNumPolyPoints());

    mesh.resizeVertexArray(count);
    if (mesh.getNumTriangles() != 0)
        remap(mesh.getTrianglesRaw(), 3 * mesh.getNumTriangles());

    notice.triangleNormalsValid();
    mesh.modified(notice);
    debugChannel().print("  remapped triangles: %f s\n", watch.clear());
}

} // namespace vxGeom
