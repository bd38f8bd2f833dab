// vxGeom::TopoMesh, the half-edge form of a mesh, for algorithms that walk
// around vertices and across edges while they cut, split or group faces.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/entity/vxGeomEntity.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshData.h"

#include <climits>
#include <cstdint>
#include <memory>

class ioPacketRegistry;

namespace vxGeom {

class TopoMeshImpl;

/// The notice a half-edge mesh sends; type 1 follows twin linking.
class TopoMeshModification : public EntityModification {
public:
    enum Type : std::int32_t { Other = 0, TwinsLinked = 1 };

    TopoMeshModification(const Entity* mesh, Type type) : EntityModification(mesh, EntityModificationMesh), mType(type)
    {
    }
    Type getType() const { return mType; }

private:
    Type mType;
};

/// Vertex, half-edge and face records, each kind in a list in creation order.
/// The mesh only grows: records are added and linked, and released with the
/// mesh. Making a face links each of its half-edges to the opposite
/// half-edge already present, if any; with two candidates (a non-manifold
/// edge) the first one found wins.
class TopoMesh : public Entity {
public:
    TopoMesh();
    ~TopoMesh() override;

    int numVertices() const;
    int numEdges() const;  ///< half-edges
    int numFaces() const;
    /// List heads; walk on through the records' next links.
    TopoMeshVertex firstVertex() const;
    TopoMeshEdge firstEdge() const;
    TopoMeshFace firstFace() const;

    /// A vertex at p without a leaving half-edge.
    TopoMeshVertex allocVertex(const vxLinear::Point& p);
    TopoMeshFace allocTriangle(TopoMeshVertex a, TopoMeshVertex b, TopoMeshVertex c);
    /// A face over n >= 3 vertices in order; null for fewer.
    TopoMeshFace allocFace(const vx::vector<TopoMeshVertex>& vertices);
    void setTwins(TopoMeshEdge a, TopoMeshEdge b);

    /// Sends the notice to the listeners.
    void modified(TopoMeshModification& notice) { sendMessage(notice); }

    /// Adds the four half-edge packet types, "vx.geom.topomesh" and its
    /// ".vertex", ".edge" and ".face" records, which read meshes from files.
    static void registerTypes(ioPacketRegistry& registry);

    /// The pools, lists and change log.
    TopoMeshImpl& getImpl() const { return *mImpl; }

private:
    TopoMeshFace makeFace(TopoMeshVertex const* vertices, int n);

    std::unique_ptr<TopoMeshImpl> mImpl;
};

/// Visits the half-edges leaving one vertex. Around an interior vertex it
/// makes one full turn; at a boundary vertex it sweeps from one boundary side
/// to the other when started from the boundary, else in two part-sweeps from
/// the vertex's leaving half-edge. A vertex without faces yields nothing.
///
/// Links that are not those of a manifold mesh (a non-manifold edge whose
/// twins no longer pair up, damaged records) can send the walk round a cycle
/// that misses its starting half-edge. The walk therefore ends after
/// `maxSteps` moves (pass the mesh's half-edge count), and also as soon as it
/// comes back to a half-edge it already stood on in the same direction, so
/// callers that do not know the count are safe as well.
class TopoMeshEdgeVertexIterator {
public:
    TopoMeshEdgeVertexIterator(TopoMeshVertex vertex, bool fromBoundary, int maxSteps = INT_MAX);

    bool valid() const { return static_cast<bool>(mCurrent); }
    TopoMeshEdge get() const { return mCurrent; }
    void next();

private:
    /// Counts a move onto `h`; false when the walk has to end there.
    bool step(TopoMeshEdgeData* h);

    TopoMeshVertex mVertex;
    TopoMeshEdge mCurrent;
    bool mFirstDirection = true;
    int mStepsLeft;
    // Cycle detection by doubling the distance between checkpoints: a cycle
    // of length L is seen within a few times L moves of entering it.
    TopoMeshEdgeData* mMark = nullptr;
    bool mMarkFirstDirection = true;
    int mMarkPower = 1;
    int mMarkDistance = 0;
};

struct TopoMeshBoundaryIterator {
    /// out: a boundary half-edge leaving v; in: a boundary half-edge arriving
    /// at v. Both stay as given (null) at an interior vertex; the last found
    /// wins. The walk around v is bounded as the iterator's is.
    static void getPrevNextEdges(TopoMeshVertex v, TopoMeshEdge& in, TopoMeshEdge& out, int maxSteps = INT_MAX);
};

}  // namespace vxGeom
