/*
 * Builds faces as loops of half-edges and walks the half-edges around a vertex. Making a face
 * allocates its records, closes the loop, gives unused vertices a leaving half-edge and then
 * searches for twins with the vertex walk, which relies on the links just written. Records are
 * logged through the implementation object before their fields are set here.
 */
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"

#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshImpl.h"

namespace vxGeom {

using TopoMeshTypedefs::Edge;
using TopoMeshTypedefs::Face;
using TopoMeshTypedefs::Vertex;

TopoMesh::TopoMesh() : mImpl(std::make_unique<TopoMeshImpl>()) {}

TopoMesh::~TopoMesh() = default;

int TopoMesh::numVertices() const
{
    return mImpl->mData.mNumVertices;
}
int TopoMesh::numEdges() const
{
    return mImpl->mData.mNumEdges;
}
int TopoMesh::numFaces() const
{
    return mImpl->mData.mNumFaces;
}
TopoMeshVertex TopoMesh::firstVertex() const
{
    return mImpl->mData.mFirstVertex;
}
TopoMeshEdge TopoMesh::firstEdge() const
{
    return mImpl->mData.mFirstEdge;
}
TopoMeshFace TopoMesh::firstFace() const
{
    return mImpl->mData.mFirstFace;
}

TopoMeshVertex TopoMesh::allocVertex(const vxLinear::Point& p)
{
    TopoMeshVertexData* vertex = mImpl->allocVertex();
    mImpl->touch(vertex, Vertex);
    vertex->mPoint[0] = p.mX;
    vertex->mPoint[1] = p.mY;
    vertex->mPoint[2] = p.mZ;
    return vertex;
}

TopoMeshFace TopoMesh::allocTriangle(TopoMeshVertex a, TopoMeshVertex b, TopoMeshVertex c)
{
    const TopoMeshVertex corners[3] = {a, b, c};
    return makeFace(corners, 3);
}

TopoMeshFace TopoMesh::allocFace(const vx::vector<TopoMeshVertex>& vertices)
{
    if (vertices.size() < 3)
        return {};
    return makeFace(&vertices[0], vertices.size());
}

TopoMeshFace TopoMesh::makeFace(const TopoMeshVertex* vertices, int n)
{
    TopoMeshImpl& impl = *mImpl;
    TopoMeshFaceData* face = impl.allocFace();
    // The half-edges all exist before linking starts, since each points both ahead and back: for n
    // = 3, edge 0 gets next 1 and previous (0 + 3 - 1) % 3 = 2.
    vx::vector<TopoMeshEdgeData*> edges(n);
    for (int i = 0; i < n; ++i)
        edges[i] = impl.allocEdge();

    impl.touch(face, Face);
    face->mEdge = edges[0];
    for (int i = 0; i < n; ++i) {
        TopoMeshEdgeData* edge = edges[i];
        impl.touch(edge, Edge);
        edge->mOrigin = vertices[i].mData;
        edge->mNext = edges[(i + 1) % n];
        edge->mPrev = edges[(i + n - 1) % n];
        edge->mFace = face;
    }
    // A vertex keeps the leaving half-edge it already has. This has to precede the twin search,
    // whose walk starts from that half-edge.
    for (int i = 0; i < n; ++i) {
        TopoMeshVertexData* vertex = vertices[i].mData;
        if (!vertex->mEdge) {
            impl.touch(vertex, Vertex);
            vertex->mEdge = edges[i];
        }
    }
    // Each new half-edge from a to b looks around b for one that runs back
    // to a.
    for (TopoMeshEdgeData* edge : edges) {
        TopoMeshVertexData* origin = edge->mOrigin;
        // After a face a, b, c, the face b, a, d finds the twin of its half-edge b to a here: the
        // walk around a meets a to b, whose destination is b.
        for (TopoMeshEdgeVertexIterator it(edge->destination(), false, impl.mData.mNumEdges); it.valid(); it.next()) {
            if (it.get()->destination() == origin) {
                setTwins(edge, it.get());
                break;
            }
        }
    }
    return face;
}

// Links both ways without sending a notice. A former twin of either half-edge keeps its own link,
// so at a non-manifold edge twins may no longer be mutual.
void TopoMesh::setTwins(TopoMeshEdge a, TopoMeshEdge b)
{
    mImpl->touch(a.mData, Edge);
    mImpl->touch(b.mData, Edge);
    a->mTwin = b.mData;
    b->mTwin = a.mData;
}

TopoMeshEdgeVertexIterator::TopoMeshEdgeVertexIterator(TopoMeshVertex vertex, bool fromBoundary, int maxSteps)
    : mVertex(vertex), mCurrent(vertex ? vertex->mEdge : nullptr), mStepsLeft(maxSteps), mMark(mCurrent.mData)
{
    if (!fromBoundary || !mCurrent)
        return;
    TopoMeshEdgeData* start = mCurrent.mData;
    TopoMeshEdgeData* h = start;
    // mPrev arrives at the vertex, so its twin leaves it. The search turns this way until it meets
    // a boundary or the start; if a step is refused, the walk yields nothing.
    for (TopoMeshEdgeData* t = h->mPrev->mTwin; t && t != start; t = h->mPrev->mTwin) {
        if (!step(t)) {
            mCurrent = nullptr;
            return;
        }
        h = t;
    }
    if (!h->mPrev->mTwin) {
        // Stopped at a boundary: sweep back across from there.
        mCurrent = h;
        mFirstDirection = false;
    }
    // The sweep that follows gets the whole budget again.
    mStepsLeft = maxSteps;
    // The cycle check restarts too. After a full turn over e0 to e3 the old mark sits on e3, and
    // keeping it would end the sweep before e3.
    mMark = mCurrent.mData;
    mMarkFirstDirection = mFirstDirection;
    mMarkPower = 1;
    mMarkDistance = 0;
}

bool TopoMeshEdgeVertexIterator::step(TopoMeshEdgeData* h)
{
    if (--mStepsLeft < 0)
        return false;
    if (h == mMark && mFirstDirection == mMarkFirstDirection)
        return false;
    // The mark moves up after moves 1, 3, 7, 15 and so on, so it lands inside a cycle the walk has
    // entered, with a gap that grows to span it.
    if (++mMarkDistance == mMarkPower) {
        mMark = h;
        mMarkFirstDirection = mFirstDirection;
        // The cap keeps the doubling within an int.
        if (mMarkPower < (1 << 30))
            mMarkPower *= 2;
        mMarkDistance = 0;
    }
    return true;
}

void TopoMeshEdgeVertexIterator::next()
{
    if (!mCurrent)
        return;
    TopoMeshEdgeData* following;
    if (!mFirstDirection) {
        TopoMeshEdgeData* twin = mCurrent->mTwin;
        following = twin ? twin->mNext : nullptr;
    } else {
        following = mCurrent->mPrev->mTwin;
        if (following == mVertex->mEdge) {
            following = nullptr;  // all the way round
        } else if (!following) {
            // A boundary: continue on the other side of the leaving half-edge.
            mFirstDirection = false;
            // The walk began at this half-edge, so the second part-sweep starts beyond its twin.
            TopoMeshEdgeData* twin = mVertex->mEdge->mTwin;
            following = twin ? twin->mNext : nullptr;
        }
    }
    mCurrent = following && step(following) ? following : nullptr;
}

void TopoMeshBoundaryIterator::getPrevNextEdges(TopoMeshVertex v, TopoMeshEdge& in, TopoMeshEdge& out, int maxSteps)
{
    // Both sides of each leaving half-edge are tested: with a single face v, b, c, out becomes v
    // to b and in becomes c to v.
    for (TopoMeshEdgeVertexIterator it(v, false, maxSteps); it.valid(); it.next()) {
        TopoMeshEdge h = it.get();
        if (!h->mTwin)
            out = h;
        if (!h->mPrev->mTwin)
            in = h->mPrev;
    }
}

}  // namespace vxGeom
