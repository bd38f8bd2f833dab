/*
 * Builds two lookup tables for a mesh: the triangles around each vertex and, from those, the
 * vertices next to each vertex. The three triangle forms differ only in the visitor they hand to
 * one shared counting sort. Both builders make the same traversal twice, once to size the storage
 * and once to fill it, so the two passes must yield the same sequence. The result is assembled
 * locally and swapped into the caller's table at the end.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

namespace vxGeom {

namespace {

// The counting sort behind every form: `forEachUsed(visit)` calls visit(t)
// for the used triangles, in order, and is run twice.
template <class ForEachUsed>
void buildAdjTris(const CompactMesh& mesh, int numUsed, ForEachUsed forEachUsed, MeshAdjTris& out)
{
    vxOS::StopWatch watch;
    watch.start();
    const int numVertices = mesh.getNumVertices();
    const MeshTriangle* tris = mesh.getTriangles();

    ArrayOfSets sets(numVertices, 3 * numUsed);
    int* offsets = sets.mOffsets.data();
    int* items = sets.mItems.data();
    for (int v = 0; v < numVertices; ++v)
        offsets[v] = 0;
    // Until the running sum below, offsets holds the number of triangle corners at each vertex.
    forEachUsed([&](int t) {
        for (int c = 0; c < 3; ++c)
            ++offsets[tris[t][c]];
    });
    // Turns counts into start positions: counts 2, 0, 3 become 0, 2, 2 with a sum of 5. A vertex
    // that no used triangle touches gets an empty run.
    int sum = 0;
    for (int v = 0; v < numVertices; ++v) {
        const int count = offsets[v];
        offsets[v] = sum;
        sum += count;
    }
    std::vector<int> fill(numVertices, 0);
    // Triangles land in each vertex's run in visiting order, so the full and bit field forms list
    // them in ascending index and the subset form in the subset's order.
    forEachUsed([&](int t) {
        for (int c = 0; c < 3; ++c) {
            const int v = tris[t][c];
            items[offsets[v] + fill[v]++] = t;
        }
    });

    MeshAdjTris table(sets);
    out.swap(table);
    debugChannel().print("MeshAdjTris: %d vertices %d triangles %f\n", numVertices, mesh.getNumTriangles(),
                         watch.stop());
}

}  // namespace

void meshAdjTris(const CompactMesh& mesh, MeshAdjTris& out)
{
    const int numTriangles = mesh.getNumTriangles();
    buildAdjTris(
        mesh, numTriangles,
        [numTriangles](auto visit) {
            for (int t = 0; t < numTriangles; ++t)
                visit(t);
        },
        out);
}

void meshAdjTris(const CompactMesh& mesh, const vxUtil::BitField& triangles, MeshAdjTris& out)
{
    // Triangles beyond the end of a shorter bit field count as unused, and surplus bits of a
    // longer one are ignored. The count and the visitor must share this bound, because the item
    // array is sized from numUsed.
    const int end = std::min(mesh.getNumTriangles(), triangles.size());
    int numUsed = 0;
    for (int t = 0; t < end; ++t)
        numUsed += triangles.getBit(t);
    buildAdjTris(
        mesh, numUsed,
        [&triangles, end](auto visit) {
            for (int t = 0; t < end; ++t) {
                if (triangles.getBit(t))
                    visit(t);
            }
        },
        out);
}

void meshAdjTris(const CompactMesh& mesh, const MeshSubset& subset, MeshAdjTris& out)
{
    buildAdjTris(
        mesh, subset.mNumTriangles,
        [&subset, &mesh](auto visit) {
            for (int i = 0; i < subset.mNumTriangles; ++i) {
                assert(subset.mTriangles[i] >= 0 && subset.mTriangles[i] < mesh.getNumTriangles());
                visit(subset.mTriangles[i]);
            }
        },
        out);
}

void meshAdjVertices(const CompactMesh& mesh, const MeshAdjTris& adjTris, MeshAdjVertices& out)
{
    vxOS::StopWatch watch;
    watch.start();
    const int numVertices = mesh.getNumVertices();
    const MeshTriangle* tris = mesh.getTriangles();
    const ArrayOfSets& sets = adjTris.mSets;
    assert(sets.getNumSets() == numVertices);

    // A vertex is marked when its marker holds the current stamp, so the
    // markers need clearing only when the stamp would wrap.
    std::vector<std::uint32_t> marker(numVertices, 0);
    std::uint32_t stamp = 1;
    auto nextStamp = [&] {
        // The stamp advances before each walk, so the first walk already uses 2 and never matches
        // the initial zeros.
        if (++stamp == 0xFFFFFFFFu) {
            std::fill(marker.begin(), marker.end(), 0);
            stamp = 1;
        }
    };
    // Calls emit(w) for each new neighbour of v.
    auto walk = [&](int v, auto emit) {
        nextStamp();
        // Marking v itself first keeps it out of its own neighbour list, although every triangle
        // around it contains it.
        marker[v] = stamp;
        for (int i = sets.setBegin(v); i < sets.setEnd(v); ++i) {
            const MeshTriangle& tri = tris[sets.mItems[i]];
            for (int c = 0; c < 3; ++c) {
                const int w = tri[c];
                if (marker[w] != stamp) {
                    marker[w] = stamp;
                    emit(w);
                }
            }
        }
    };

    int* offsets = new int[numVertices > 0 ? numVertices : 1];
    int total = 0;
    int maxCount = 0;
    for (int v = 0; v < numVertices; ++v) {
        int count = 0;
        walk(v, [&count](int) { ++count; });
        offsets[v] = total;
        // Each vertex owns a block made of its count followed by its neighbours, hence the extra
        // slot. Counts 3 and 2 give offsets 0 and 4 and a total of 7.
        total += count + 1;
        maxCount = std::max(maxCount, count);
    }

    int* data = new int[total > 0 ? total : 1];
    for (int v = 0; v < numVertices; ++v) {
        int* block = data + offsets[v];
        int count = 0;
        // The increment comes before the store, so neighbours start at block[1] and block[0] stays
        // free for the count.
        walk(v, [block, &count](int w) { block[++count] = w; });
        block[0] = count;
    }

    MeshAdjVertices table(numVertices, maxCount, offsets, data);
    out.swap(table);
    debugChannel().print("MeshAdjVertices: %d vertices, %d triangles: %f s\n", numVertices, mesh.getNumTriangles(),
                         watch.stop());
}

}  // namespace vxGeom
