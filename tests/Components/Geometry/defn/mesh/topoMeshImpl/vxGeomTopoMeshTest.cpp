#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMesh.h"
#include "Components/Geometry/defn/mesh/topoMeshImpl/vxGeomTopoMeshImpl.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

// Named, not anonymous, and holding the using-directive: test sources are
// compiled together in unity builds.
namespace topoMeshTest {

using namespace vxGeom;

std::vector<TopoMeshVertex> makeVertices(TopoMesh& mesh, int n)
{
    std::vector<TopoMeshVertex> vertices;
    for (int i = 0; i < n; ++i)
        vertices.push_back(mesh.allocVertex(vxLinear::Point(i, 0, 0)));
    return vertices;
}

/// The half-edge of `face` that starts at `origin`.
TopoMeshEdge edgeFrom(TopoMeshFace face, TopoMeshVertex origin)
{
    TopoMeshEdge h = face->mEdge;
    while (h->mOrigin != origin.mData)
        h = h->mNext;
    return h;
}

std::vector<TopoMeshEdge> visit(TopoMeshVertex v, bool fromBoundary)
{
    std::vector<TopoMeshEdge> edges;
    for (TopoMeshEdgeVertexIterator it(v, fromBoundary); it.valid(); it.next())
        edges.push_back(it.get());
    return edges;
}

/// A fan of `n` triangles around a centre vertex 0 over rim vertices 1..n,
/// closed when `closed`.
std::vector<TopoMeshFace> makeFan(TopoMesh& mesh, std::vector<TopoMeshVertex>& v, int n, bool closed)
{
    v = makeVertices(mesh, n + 1);
    std::vector<TopoMeshFace> faces;
    const int count = closed ? n : n - 1;
    for (int i = 0; i < count; ++i)
        faces.push_back(mesh.allocTriangle(v[0], v[1 + i], v[1 + (i + 1) % n]));
    return faces;
}

TEST(GeomTopoMesh, TwoTrianglesShareOneTwinPair)
{
    TopoMesh mesh;
    std::vector<TopoMeshVertex> v = makeVertices(mesh, 4);  // a b c d
    TopoMeshFace first = mesh.allocTriangle(v[0], v[1], v[2]);
    TopoMeshFace second = mesh.allocTriangle(v[2], v[1], v[3]);
    EXPECT_EQ(mesh.numVertices(), 4);
    EXPECT_EQ(mesh.numEdges(), 6);
    EXPECT_EQ(mesh.numFaces(), 2);

    TopoMeshEdge bc = edgeFrom(first, v[1]);
    TopoMeshEdge cb = edgeFrom(second, v[2]);
    EXPECT_EQ(bc->mTwin, cb.mData);
    EXPECT_EQ(cb->mTwin, bc.mData);
    int boundary = 0;
    for (TopoMeshEdgeData* h = mesh.firstEdge().mData; h; h = h->mMeshNext)
        boundary += h->mTwin == nullptr;
    EXPECT_EQ(boundary, 4);

    // Lists in creation order, faces and half-edges linked round.
    EXPECT_EQ(mesh.firstFace(), first);
    EXPECT_EQ(first->mNext, second.mData);
    EXPECT_EQ(mesh.firstVertex(), v[0]);
    EXPECT_EQ(first->mEdge->mOrigin, v[0].mData);
    EXPECT_EQ(first->mEdge->mNext->mNext->mNext, first->mEdge);
    EXPECT_EQ(first->mEdge->mPrev->mOrigin, v[2].mData);
    EXPECT_EQ(v[3]->mEdge->mFace, second.mData);
}

TEST(GeomTopoMesh, PolygonFacesLinkTheirEdgesInOrder)
{
    TopoMesh mesh;
    std::vector<TopoMeshVertex> v = makeVertices(mesh, 5);
    TopoMeshFace quad = mesh.allocFace({v[0], v[1], v[2], v[3]});
    TopoMeshFace tri = mesh.allocFace({v[2], v[1], v[4]});
    EXPECT_FALSE(mesh.allocFace({v[0], v[1]}));
    EXPECT_EQ(mesh.numEdges(), 7);
    EXPECT_EQ(quad->mEdge->mPrev->mOrigin, v[3].mData);
    EXPECT_EQ(edgeFrom(quad, v[1])->mTwin, edgeFrom(tri, v[2]).mData);
}

TEST(GeomTopoMesh, IteratorVisitsEveryLeavingEdgeOnce)
{
    for (bool closed : {true, false}) {
        for (bool fromBoundary : {false, true}) {
            SCOPED_TRACE(closed ? "closed fan" : "open fan");
            SCOPED_TRACE(fromBoundary ? "from the boundary" : "from the leaving edge");
            TopoMesh mesh;
            std::vector<TopoMeshVertex> v;
            std::vector<TopoMeshFace> faces = makeFan(mesh, v, 5, closed);
            // Start the centre's leaving edge mid-fan, so an open walk has to
            // come back to the other side.
            v[0]->mEdge = edgeFrom(faces[2], v[0]).mData;

            const std::vector<TopoMeshEdge> edges = visit(v[0], fromBoundary);
            std::set<TopoMeshEdge> expected;
            for (TopoMeshFace f : faces)
                expected.insert(edgeFrom(f, v[0]));
            EXPECT_EQ(std::set<TopoMeshEdge>(edges.begin(), edges.end()), expected);
            EXPECT_EQ(edges.size(), expected.size());
            if (!closed && fromBoundary) {
                // One sweep from the boundary edge of the last face back to
                // the first face.
                std::vector<TopoMeshEdge> sweep;
                for (int i = static_cast<int>(faces.size()) - 1; i >= 0; --i)
                    sweep.push_back(edgeFrom(faces[i], v[0]));
                EXPECT_EQ(edges, sweep);
            }
        }
    }
}

TEST(GeomTopoMesh, UnusedVertexHasNoEdges)
{
    TopoMesh mesh;
    TopoMeshVertex lone = mesh.allocVertex(vxLinear::Point(1, 2, 3));
    EXPECT_FALSE(lone->mEdge);
    EXPECT_EQ(lone->mPoint[2], 3.0);
    EXPECT_TRUE(visit(lone, false).empty());
    EXPECT_TRUE(visit(lone, true).empty());
}

TEST(GeomTopoMesh, PrevNextEdgesFindTheBoundaryAtAVertex)
{
    TopoMesh mesh;
    std::vector<TopoMeshVertex> v = makeVertices(mesh, 3);
    TopoMeshFace face = mesh.allocTriangle(v[0], v[1], v[2]);
    TopoMeshEdge in, out;
    TopoMeshBoundaryIterator::getPrevNextEdges(v[1], in, out);
    EXPECT_EQ(out, edgeFrom(face, v[1]));
    EXPECT_EQ(in, edgeFrom(face, v[0]));

    TopoMesh fan;
    std::vector<TopoMeshVertex> w;
    makeFan(fan, w, 4, true);
    TopoMeshEdge inside, outside;
    TopoMeshBoundaryIterator::getPrevNextEdges(w[0], inside, outside);
    EXPECT_FALSE(inside);
    EXPECT_FALSE(outside);
}

/// Walks around v, giving up (and failing) far beyond any sane count.
int countVisits(TopoMeshVertex v, bool fromBoundary, int maxSteps)
{
    int visits = 0;
    for (TopoMeshEdgeVertexIterator it(v, fromBoundary, maxSteps); it.valid() && visits < 100000; it.next())
        ++visits;
    EXPECT_LT(visits, 100000);
    return visits;
}

TEST(GeomTopoMesh, IteratorEndsOnLinksThatNeverComeBack)
{
    struct Case {
        const char* name;
        bool closed;
        bool fromBoundary;
    };
    const Case cases[] = {
        {"turn that misses its start, from the leaving half-edge", true, false},
        {"turn that misses its start, from the boundary", true, true},
        {"sweep back that cycles", false, true},
    };
    for (const Case& c : cases) {
        for (bool knowsCount : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (knowsCount ? ", bounded by the count" : ", unbounded"));
            TopoMesh mesh;
            std::vector<TopoMeshVertex> v;
            makeFan(mesh, v, 5, c.closed);
            std::vector<TopoMeshEdge> seen = visit(v[0], c.fromBoundary);
            ASSERT_GE(seen.size(), 3u);
            if (c.closed) {
                // The last half-edge turns back to the second one, not to
                // the first, through a twin that is no longer mutual.
                seen.back()->mPrev->mTwin = seen[1].mData;
            } else {
                // The last half-edge of the sweep gets a one-sided twin whose
                // next is that half-edge itself.
                seen.back()->mTwin = seen[seen.size() - 2]->mTwin;
            }
            const int limit = knowsCount ? mesh.numEdges() : INT_MAX;
            EXPECT_LE(countVisits(v[0], c.fromBoundary, limit), mesh.numEdges() * 4);
            TopoMeshEdge in, out;
            TopoMeshBoundaryIterator::getPrevNextEdges(v[0], in, out, limit);
        }
    }
}

TEST(GeomTopoMesh, NonManifoldEdgeLeavesEveryWalkFinite)
{
    // Three triangles on the edge a-b: the third one's twin search takes the
    // half-edge already paired with the second, so the twins stop pairing up.
    TopoMesh mesh;
    std::vector<TopoMeshVertex> v = makeVertices(mesh, 5);
    mesh.allocTriangle(v[0], v[1], v[2]);
    mesh.allocTriangle(v[1], v[0], v[3]);
    mesh.allocTriangle(v[1], v[0], v[4]);
    mesh.allocTriangle(v[0], v[1], v[4]);
    for (TopoMeshVertex vertex : v) {
        for (bool fromBoundary : {false, true}) {
            EXPECT_LE(countVisits(vertex, fromBoundary, INT_MAX), mesh.numEdges() * 4);
            EXPECT_LE(countVisits(vertex, fromBoundary, mesh.numEdges()), mesh.numEdges() + 1);
        }
    }
}

TEST(GeomTopoMesh, StepLimitDoesNotCutAConsistentWalk)
{
    // A closed fan of n triangles has 3n half-edges; its centre has n leaving
    // ones, and the walk makes n - 1 moves, well inside the limit.
    TopoMesh mesh;
    std::vector<TopoMeshVertex> v;
    makeFan(mesh, v, 3, true);
    EXPECT_EQ(countVisits(v[0], false, mesh.numEdges()), 3);
    EXPECT_EQ(countVisits(v[0], false, 2), 3);
    EXPECT_EQ(countVisits(v[0], false, 1), 2);
}

}  // namespace topoMeshTest
