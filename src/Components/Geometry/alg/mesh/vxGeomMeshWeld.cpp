#include "Components/Geometry/alg/mesh/vxGeomMeshWeld.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace vxGeom {

IMeshVertexEqualityChecker::~IMeshVertexEqualityChecker() = default;

namespace {

class DefaultMeshVertexEqualityChecker : public IMeshVertexEqualityChecker {
public:
    bool isSameVertex(const float* a, const float* b) override { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }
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
// its index. The key travels with the index so that the sort and the merge
// read memory in order.
template <int N>
struct VertexKey {
    float value[N];
    int index;
};

// A least-significant-digit radix sort into the float order of the keys, 11
// bits of sortKey per pass, components from the last to the first. Passes
// whose digit is the same for every key are skipped (the high bits of nearby
// positions mostly are). On a million vertices it is several times faster
// than a comparison sort of the same records, two-way parallel or not.
// `from` and `to` hold n records each; returns the one holding the result.
template <int N>
VertexKey<N>* radixSort(VertexKey<N>* from, VertexKey<N>* to, size_t n)
{
    constexpr int kBits = 11;
    constexpr int kBuckets = 1 << kBits;
    constexpr int kPasses = 3 * N;  // three digits cover a 32-bit key
    auto digit = [](const VertexKey<N>& k, int pass) {
        return (sortKey(k.value[N - 1 - pass / 3]) >> (kBits * (pass % 3))) & (kBuckets - 1);
    };

    std::vector<std::uint32_t> counts(static_cast<size_t>(kPasses) * kBuckets, 0);
    for (size_t i = 0; i < n; ++i) {
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[pass * kBuckets + digit(from[i], pass)];
    }
    for (int pass = 0; pass < kPasses; ++pass) {
        std::uint32_t* count = &counts[pass * kBuckets];
        if (count[digit(from[0], pass)] == n)
            continue;
        std::uint32_t offset = 0;
        for (int b = 0; b < kBuckets; ++b) {
            const std::uint32_t c = count[b];
            count[b] = offset;
            offset += c;
        }
        for (size_t i = 0; i < n; ++i)
            to[count[digit(from[i], pass)]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// Sorts the vertices by their N-component key and merges runs of the same
// vertex into remap; returns the number of vertices after the weld.
template <int N>
int sortAndMerge(const CompactMesh& mesh, IMeshVertexEqualityChecker& checker, vxUtil::Progress& progress, Remap& remap,
                 vxOS::StopWatch& watch)
{
    const int n = mesh.getNumVertices();
    const MeshVertex* p = mesh.getVertices();
    const MeshNormal* nrm = mesh.getNormals();
    const MeshUV* uv = mesh.getUVs();

    vxUtil::Progress phase;
    progress.subPhase(0.8, phase);
    // Left uninitialised: every record is written before it is read.
    std::unique_ptr<VertexKey<N>[]> keys(new VertexKey<N>[n]);
    std::unique_ptr<VertexKey<N>[]> buffer(new VertexKey<N>[n]);
    for (int i = 0; i < n; ++i) {
        VertexKey<N>& k = keys[i];
        k.value[0] = p[i].mX;
        k.value[1] = p[i].mY;
        k.value[2] = p[i].mZ;
        if constexpr (N >= 6) {
            k.value[3] = nrm[i].mX;
            k.value[4] = nrm[i].mY;
            k.value[5] = nrm[i].mZ;
        }
        if constexpr (N >= 8) {
            k.value[6] = uv[i].mU;
            k.value[7] = uv[i].mV;
        }
        k.index = i;
    }
    const VertexKey<N>* sorted = radixSort(keys.get(), buffer.get(), n);
    debugChannel().print("  sorted vertices: %f s\n", watch.clear());
    watch.start();

    progress.subPhase(0.2, phase);
    remap.mMap[sorted[0].index] = 0;
    int count = 1;
    // Every vertex of a run is compared with the run's first vertex, not with
    // its sorted predecessor; this matters for a checker with a tolerance.
    const VertexKey<N>* first = &sorted[0];
    for (int k = 1; k < n; ++k) {
        const VertexKey<N>& b = sorted[k];
        bool same = checker.isSameVertex(first->value, b.value);
        for (int c = 3; same && c < N; ++c)
            same = first->value[c] == b.value[c];
        if (same) {
            remap.mMap[b.index] = count - 1;
        } else {
            remap.mMap[b.index] = count++;
            first = &b;
        }
    }
    debugChannel().print("  initialized remap: %f s\n", watch.clear());
    watch.start();
    return count;
}

// Moves element i of `data` (dimension floats each) to place remap(i); within
// a group the highest old index is written last and survives.
void scatter(float* data, int dimension, const Remap& remap)
{
    const int n = remap.mMap.size();
    const size_t size = static_cast<size_t>(n) * dimension;
    std::unique_ptr<float[]> moved(new float[size]);
    for (int i = 0; i < n; ++i)
        std::memcpy(&moved[static_cast<size_t>(remap.mMap[i]) * dimension], data + static_cast<size_t>(i) * dimension,
                    sizeof(float) * dimension);
    std::memcpy(data, moved.get(), sizeof(float) * size);
}

}  // namespace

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
    const int count = withUVs       ? sortAndMerge<8>(mesh, checker, progress, remap, watch)
                      : withNormals ? sortAndMerge<6>(mesh, checker, progress, remap, watch)
                                    : sortAndMerge<3>(mesh, checker, progress, remap, watch);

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

}  // namespace vxGeom
