#include "Components/Geometry/alg/mesh/vxGeomMeshWeld.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace vxGeom {

IMeshVertexEqualityChecker::~IMeshVertexEqualityChecker() = default;

namespace {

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

// One vertex in the sort: its key (position, then normal, then u and v) as
// sort keys, and its index. The key travels with the index so that the sort
// and the merge read memory in order; it is converted once, not on every
// pass.
template <int N>
struct VertexKey {
    std::uint32_t value[N];
    int index;
};

constexpr int kBits = 11;
constexpr int kBuckets = 1 << kBits;
constexpr int kPasses(int n)
{
    return 3 * n;  // three digits cover a 32-bit key
}

template <int N>
std::uint32_t digit(const VertexKey<N>& k, int pass)
{
    return (k.value[N - 1 - pass / 3] >> (kBits * (pass % 3))) & (kBuckets - 1);
}

// A least-significant-digit radix sort into the float order of the keys, 11
// bits per pass, components from the last to the first, given the digit
// counts of every pass. Passes whose digit is the same for every key are
// skipped (the high bits of nearby positions mostly are). On a million
// vertices it is several times faster than a comparison sort of the same
// records, two-way parallel or not. `from` and `to` hold n records each;
// returns the one holding the result.
template <int N>
VertexKey<N>* radixSort(VertexKey<N>* from, VertexKey<N>* to, size_t n, std::uint32_t* counts)
{
    for (int pass = 0; pass < kPasses(N); ++pass) {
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

// Whether the components [from, N) of two keys hold equal floats: the same
// key and no NaN, which equals nothing.
template <int N>
bool sameFloats(const VertexKey<N>& a, const VertexKey<N>& b, int from)
{
    static const std::uint32_t nanKey = sortKey(std::nanf(""));
    for (int c = from; c < N; ++c) {
        if (a.value[c] != b.value[c] || a.value[c] == nanKey)
            return false;
    }
    return true;
}

// Moves element i of `data` (dimension floats each) to place remap(i) by way
// of `scratch`; within a group the highest old index is written last and
// survives.
void scatter(float* data, int dimension, const Remap& remap, float* scratch)
{
    const int n = remap.mMap.size();
    for (int i = 0; i < n; ++i)
        std::memcpy(&scratch[static_cast<size_t>(remap.mMap[i]) * dimension], data + static_cast<size_t>(i) * dimension,
                    sizeof(float) * dimension);
    std::memcpy(data, scratch, sizeof(float) * static_cast<size_t>(remap.mNewCount) * dimension);
}

// Scratch blocks up to this size stay with their thread after a weld.
constexpr size_t kKeptScratchBytes = size_t(256) << 20;

// A scratch block of at least `bytes` bytes. The calling thread keeps its
// block between welds: the C library hands blocks of a large mesh's size
// back to the system when they are freed, and the fresh pages of the next
// block can cost more than the weld itself. A block beyond the bound is
// lent through `owner` and goes with it, so that one huge mesh does not
// pin its memory. A weld holds the block while it calls the checker, so a
// checker must not weld; the mesh's listeners hear of the weld only after.
std::byte* scratchBlock(size_t bytes, std::unique_ptr<std::byte[]>& owner)
{
    thread_local std::unique_ptr<std::byte[]> kept;
    thread_local size_t keptBytes = 0;
    if (bytes <= keptBytes)
        return kept.get();
    if (bytes > kKeptScratchBytes) {
        owner.reset(new std::byte[bytes]);
        return owner.get();
    }
    kept.reset();
    kept.reset(new std::byte[bytes]);
    keptBytes = bytes;
    return kept.get();
}

// Welds with the N-component key; a null checker compares positions exactly.
template <int N>
void weld(CompactMesh& mesh, IMeshVertexEqualityChecker* checker, vxUtil::Progress& progress, Remap& remap,
          vxOS::StopWatch& watch)
{
    const int n = mesh.getNumVertices();
    const MeshVertex* p = mesh.getVertices();
    const MeshNormal* nrm = mesh.getNormals();
    const MeshUV* uv = mesh.getUVs();

    vxUtil::Progress phase;
    progress.subPhase(0.8, phase);
    // One scratch block holds the digit counts and the sort's two record
    // arrays, which serve afterwards for moving the per-vertex arrays. The
    // records are left uninitialised: each is written before it is read.
    static_assert(sizeof(VertexKey<N>) >= 3 * sizeof(float));
    const size_t countsSize = static_cast<size_t>(kPasses(N)) * kBuckets;
    std::unique_ptr<std::byte[]> owner;
    std::byte* scratch =
        scratchBlock(countsSize * sizeof(std::uint32_t) + 2 * sizeof(VertexKey<N>) * static_cast<size_t>(n), owner);
    std::uint32_t* counts = reinterpret_cast<std::uint32_t*>(scratch);
    std::fill(counts, counts + countsSize, 0);
    VertexKey<N>* keys = reinterpret_cast<VertexKey<N>*>(counts + countsSize);
    for (int i = 0; i < n; ++i) {
        VertexKey<N>& k = keys[i];
        k.value[0] = sortKey(p[i].mX);
        k.value[1] = sortKey(p[i].mY);
        k.value[2] = sortKey(p[i].mZ);
        if constexpr (N >= 6) {
            k.value[3] = sortKey(nrm[i].mX);
            k.value[4] = sortKey(nrm[i].mY);
            k.value[5] = sortKey(nrm[i].mZ);
        }
        if constexpr (N >= 8) {
            k.value[6] = sortKey(uv[i].mU);
            k.value[7] = sortKey(uv[i].mV);
        }
        k.index = i;
        for (int pass = 0; pass < kPasses(N); ++pass)
            ++counts[pass * kBuckets + digit(k, pass)];
    }
    const VertexKey<N>* sorted = radixSort(keys, keys + n, n, counts);
    debugChannel().print("  sorted vertices: %f s\n", watch.clear());
    watch.start();

    progress.subPhase(0.2, phase);
    remap.mMap[sorted[0].index] = 0;
    int count = 1;
    // Every vertex of a run is compared with the run's first vertex, not with
    // its sorted predecessor; this matters for a checker with a tolerance.
    // The checker gets the positions as stored.
    const VertexKey<N>* first = &sorted[0];
    for (int k = 1; k < n; ++k) {
        const VertexKey<N>& b = sorted[k];
        const bool same = checker
                              ? checker->isSameVertex(&p[first->index].mX, &p[b.index].mX) && sameFloats(*first, b, 3)
                              : sameFloats(*first, b, 0);
        if (same) {
            remap.mMap[b.index] = count - 1;
        } else {
            remap.mMap[b.index] = count++;
            first = &b;
        }
    }
    debugChannel().print("  initialized remap: %f s\n", watch.clear());
    watch.start();

    if (count == n) {
        remap.setSequential();
        return;
    }

    remap.mNewCount = count;
    MeshRemap meshRemap(&remap, nullptr);
    MeshModification notice(&mesh, MeshModification::TopologyModified, &meshRemap);
    float* moved = reinterpret_cast<float*>(keys);

    scatter(mesh.getVerticesRaw(), 3, remap, moved);
    debugChannel().print("  remapped vertices: %f s\n", watch.clear());
    watch.start();

    if constexpr (N >= 6) {
        scatter(mesh.getNormalsRaw(), 3, remap, moved);
        notice.normalsModified();
        debugChannel().print("  remapped normals: %f s\n", watch.clear());
        watch.start();
    }
    if (mesh.getUVs()) {
        scatter(mesh.getUVsRaw(), 2, remap, moved);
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

void compact(CompactMesh& mesh, vxUtil::Progress& progress, Remap& remap, IMeshVertexEqualityChecker* checker)
{
    const int n = mesh.getNumVertices();
    debugChannel().print("meshCompact: %d vertices, %d triangles\n", n, mesh.getNumTriangles());
    vxOS::StopWatch watch;
    watch.start();

    remap.resize(n, n);
    if (n == 0)
        return;

    const bool withNormals = mesh.getNormals() && !mesh.getNormalsComputed();
    if (withNormals && mesh.getUVs())
        weld<8>(mesh, checker, progress, remap, watch);
    else if (withNormals)
        weld<6>(mesh, checker, progress, remap, watch);
    else
        weld<3>(mesh, checker, progress, remap, watch);
}

}  // namespace

void meshCompact(CompactMesh& mesh, vxUtil::Progress& progress, Remap& remap)
{
    compact(mesh, progress, remap, nullptr);
}

void meshCompact(CompactMesh& mesh, vxUtil::Progress& progress, Remap& remap, IMeshVertexEqualityChecker& checker)
{
    compact(mesh, progress, remap, &checker);
}

}  // namespace vxGeom
