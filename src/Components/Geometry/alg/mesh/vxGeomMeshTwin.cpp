/*
 * Pairs up half-edges that have no twin yet. It walks the edge loop of every face, records each
 * such half-edge under its two end vertices, sorts the records so that matching ends become
 * neighbours, and links adjacent matches through the mesh. The mesh is notified only if a pair was
 * found.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshTwin.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace vxGeom {

namespace {

/// The two end vertices in ascending handle order, and the half-edge.
struct EdgeKey {
    std::uintptr_t mLow;
    std::uintptr_t mHigh;
    TopoMeshEdgeData* mEdge;

    bool sameEnds(const EdgeKey& o) const { return mLow == o.mLow && mHigh == o.mHigh; }
    bool operator<(const EdgeKey& o) const { return mLow < o.mLow || (mLow == o.mLow && mHigh < o.mHigh); }
};

}  // namespace

void meshTwin(TopoMesh& mesh)
{
    vxOS::StopWatch watch;
    watch.start();

    std::vector<EdgeKey> keys;
    keys.reserve(mesh.numEdges());
    for (TopoMeshFace face = mesh.firstFace(); face; face = face->mNext) {
        TopoMeshEdgeData* first = face->mEdge;
        TopoMeshEdgeData* e = first;
        do {
            if (!e->mTwin) {
                auto a = reinterpret_cast<std::uintptr_t>(e->mOrigin);
                auto b = reinterpret_cast<std::uintptr_t>(e->destination());
                // Ordering the ends makes the half-edges a to b and b to a share one key.
                if (b < a)
                    std::swap(a, b);
                keys.push_back({a, b, e});
            }
            // A null mNext also ends the walk, so an open chain is accepted.
            e = e->mNext;
        } while (e && e != first);
    }
    std::sort(keys.begin(), keys.end());

    bool linked = false;
    for (size_t i = 0; i < keys.size();) {
        if (!keys[i].mEdge->mTwin && i + 1 < keys.size() && keys[i].sameEnds(keys[i + 1])) {
            mesh.setTwins(TopoMeshEdge(keys[i].mEdge), TopoMeshEdge(keys[i + 1].mEdge));
            linked = true;
            // Both records are used up: of three half-edges on the same ends, the first two go to
            // setTwins and the third is left single.
            i += 2;
        } else {
            ++i;
        }
    }
    if (linked) {
        TopoMeshModification notice(&mesh, TopoMeshModification::TwinsLinked);
        mesh.modified(notice);
    }
    debugChannel().print("meshTwin: %d vertices: %f s\n", mesh.numVertices(), watch.stop());
}

}  // namespace vxGeom
