/*
 * Cuts a triangle mesh open along the edges that a breadth-first flood over its triangles leaves
 * uncrossed, and gives the sides of the cut vertices of their own. findUnresolvedBoundary collects
 * those edges as directed items, sequenceEdges orders them into one walk, and processCut splits
 * the triangles around each vertex of the walk into wedges and renumbers their corners. One
 * adjacency table, built from the uncut triangles, serves all the steps, so no corner may be
 * rewritten until the last wedge is known.
 */
#include "Components/Geometry/alg/mesh/vxGeomCutSurface.h"

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/defn/entity/vxGeomDebugChannel.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace vxGeom {

namespace {

int cutCornerOf(const MeshTriangle& t, int v)
{
    for (int c = 0; c < 3; ++c)
        if (t[c] == v)
            return c;
    return -1;
}

// The corners after and before v in t's winding; v must be a corner of t.
int nextOf(const MeshTriangle& t, int v)
{
    return t[(cutCornerOf(t, v) + 1) % 3];
}

int prevOf(const MeshTriangle& t, int v)
{
    // Adding 2 steps back one corner without a negative remainder: in (7, 4, 9) the corner before
    // 7 is the one at (0 + 2) % 3, the 9, and the one after it is 4.
    return t[(cutCornerOf(t, v) + 2) % 3];
}

// The edge is directed: two consistently wound neighbours hold their common edge in opposite
// directions, so at most one of them answers true.
bool holdsEdge(const MeshTriangle& t, int a, int b)
{
    const int c = cutCornerOf(t, a);
    return c >= 0 && t[(c + 1) % 3] == b;
}

long long edgeKey(int a, int b, int numVertices)
{
    // Each direction has its own key: with 1000 vertices, 3 to 7 is 3007 and 7 to 3 is 7003. The
    // cast comes before the product so that it is formed in the wider type.
    return static_cast<long long>(a) * numVertices + b;
}

}  // namespace

void cutSurface::makeDisk(CompactMesh& mesh)
{
    MeshAdjTris table;
    meshAdjTris(mesh, table);
    vx::list<itineraryItem> itinerary, sequence;
    findUnresolvedBoundary(itinerary, mesh.getTriangles(), mesh.getNumTriangles(), table);
    // If the walk stops early, the sequence holds the part found so far, and that part is still
    // cut below.
    if (!sequenceEdges(itinerary, sequence, mesh.getTriangles(), table))
        debugChannel().print("makeDisk: the cut walk stopped with %d edges left\n", itinerary.size());
    processCut(sequence, mesh.getTriangles(), table, mesh);
    // Sent after the corners are rewritten, and also when no vertex had to be split.
    MeshModification notice(&mesh, MeshModification::TopologyModified);
    mesh.modified(notice);
}

void cutSurface::findUnresolvedBoundary(vx::list<itineraryItem>& itinerary, const MeshTriangle* triangles,
                                        int numTriangles, const MeshAdjTris& table) const
{
    vx::vector<unsigned char> visited(numTriangles, 0);
    const ArrayOfSets& around = table.mSets;
    if (around.getNumSets() == 0)
        return;
    // All root triangles are marked before any of them is examined; otherwise the edges between
    // them would enter the queue.
    for (int k = around.setBegin(0); k < around.setEnd(0); ++k)
        visited[around.mItems[k]] = 1;

    // The triangles around vertex 0 are the root: the edges between them are
    // neither crossed by the tree nor cut.
    vx::list<itineraryItem> queue;
    for (int k = around.setBegin(0); k < around.setEnd(0); ++k)
        checkNeighborhood(around.mItems[k], triangles, table, visited, queue, itinerary);
    while (!queue.empty()) {
        const itineraryItem item = queue.front();
        queue.pop_front();
        // The triangle was reached over another edge while this item waited, so this edge is not
        // crossed and belongs to the cut. It was queued only from the side examined first, which
        // is why both directions are added here.
        if (visited[item.mTriangle]) {
            itinerary.push_back(item);
            itinerary.push_back(item.twin());
        } else {
            visited[item.mTriangle] = 1;
            checkNeighborhood(item.mTriangle, triangles, table, visited, queue, itinerary);
        }
    }
}

// Finds the neighbours of t over its three edges by their opposite winding. For t = (1, 2, 3), the
// triangle (1, 3, 5) has 3 after 1 and so lies across the edge 3-1, while (2, 1, 6) has 2 before 1
// and lies across 1-2.
void cutSurface::checkNeighborhood(int t, const MeshTriangle* triangles, const MeshAdjTris& table,
                                   const vx::vector<unsigned char>& visited, vx::list<itineraryItem>& queue,
                                   vx::list<itineraryItem>& borders) const
{
    const ArrayOfSets& around = table.mSets;
    const int P = triangles[t][0], Q = triangles[t][1], R = triangles[t][2];
    bool seenRP = false, seenPQ = false, seenQR = false;
    for (int k = around.setBegin(P); k < around.setEnd(P) && !(seenRP && seenPQ); ++k) {
        const int n = around.mItems[k];
        if (n == t)
            continue;
        // The flag is set even if the neighbour was visited before; without that, the edge would
        // be taken for a border below.
        if (nextOf(triangles[n], P) == R && !seenRP) {
            seenRP = true;
            if (!visited[n])
                queue.push_back({n, t, R, P, R, P});
        }
        if (prevOf(triangles[n], P) == Q && !seenPQ) {
            seenPQ = true;
            if (!visited[n])
                queue.push_back({n, t, P, Q, P, Q});
        }
    }
    // The triangles around P cannot settle the edge opposite P, so this one needs a pass around Q.
    for (int k = around.setBegin(Q); k < around.setEnd(Q); ++k) {
        const int n = around.mItems[k];
        if (n != t && prevOf(triangles[n], Q) == R) {
            seenQR = true;
            if (!visited[n])
                queue.push_back({n, t, Q, R, Q, R});
            break;
        }
    }
    // An edge without a neighbour is a border of the mesh. It joins the cut directly, in t's
    // direction only, as there is no triangle on the other side.
    if (!seenPQ)
        borders.push_back({-1, t, P, Q, P, Q});
    if (!seenQR)
        borders.push_back({-1, t, Q, R, Q, R});
    if (!seenRP)
        borders.push_back({-1, t, R, P, R, P});
}

// Reorders the triangles around v in place so that each one begins at the edge where the one
// before it ended. For v = 0, the fan (0,1,2), (0,3,4), (0,2,3) becomes (0,1,2), (0,2,3), (0,3,4).
void cutSurface::sortFanTriangles(int v, vx::vector<int>& fan, const MeshTriangle* triangles) const
{
    const int n = fan.size();
    int stop = -1;
    for (int j = 0; j + 1 < n && stop < 0; ++j) {
        const int w = prevOf(triangles[fan[j]], v);
        int found = -1;
        for (int i = j + 1; i < n && found < 0; ++i)
            if (holdsEdge(triangles[fan[i]], v, w))
                found = i;
        if (found < 0)
            stop = j;
        else
            std::swap(fan[j + 1], fan[found]);
    }
    if (stop < 0)
        return;

    // An open fan: rebuild it backwards from the triangle where the forward
    // walk met the border.
    std::swap(fan[stop], fan[n - 1]);
    // From (0,2,3), (0,3,4), (0,1,2) the forward walk stops at (0,3,4), which moves to the end;
    // going backwards then puts (0,2,3) and (0,1,2) before it.
    for (int i = n - 1; i >= 1; --i) {
        const int w = nextOf(triangles[fan[i]], v);
        int found = -1;
        for (int k = i - 1; k >= 0 && found < 0; --k)
            if (holdsEdge(triangles[fan[k]], w, v))
                found = k;
        // The triangles still in front do not connect to this run and keep whatever order the
        // swaps left.
        if (found < 0)
            return;
        std::swap(fan[i - 1], fan[found]);
    }
}

// Moves items from itinerary to sequence so that each starts at the vertex where the previous one
// ended. On false, itinerary keeps the items that were not reached.
bool cutSurface::sequenceEdges(vx::list<itineraryItem>& itinerary, vx::list<itineraryItem>& sequence,
                               const MeshTriangle* triangles, const MeshAdjTris& table) const
{
    if (itinerary.empty())
        return true;
    // The items leaving each vertex, in itinerary order: the walk's searches.
    using Position = vx::list<itineraryItem>::iterator;
    // List iterators stay valid while other items are erased, so they can be stored here for the
    // whole walk.
    std::vector<std::vector<Position>> leaving(table.mSets.getNumSets());
    for (Position it = itinerary.begin(); it != itinerary.end(); ++it)
        leaving[it->mA].push_back(it);
    // The item is copied before it is erased, and its iterator leaves the index first, so that no
    // search meets an erased item.
    auto take = [&](Position it) {
        std::vector<Position>& from = leaving[it->mA];
        from.erase(std::find(from.begin(), from.end(), it));
        sequence.push_back(*it);
        itinerary.erase(it);
    };

    take(itinerary.begin());
    const ArrayOfSets& around = table.mSets;
    while (!itinerary.empty()) {
        const itineraryItem current = sequence.back();
        const std::vector<Position>& matches = leaving[current.mB];
        Position chosen = itinerary.end();
        // A single way out is taken even if it is the twin of the current item: at the tip of a
        // branch the walk has to turn back along the other side.
        if (matches.size() == 1) {
            chosen = matches[0];
        } else if (matches.size() == 2 && matches[0]->isTwinOf(current)) {
            chosen = matches[1];
        } else if (matches.size() == 2 && matches[1]->isTwinOf(current)) {
            chosen = matches[0];
        } else if (!matches.empty()) {
            // Turn as sharply as the winding allows around b: start in the
            // triangle that holds a to b and step backwards through the fan.
            const int a = current.mA, b = current.mB;
            vx::vector<int> fan(around.mItems.data() + around.setBegin(b), around.mItems.data() + around.setEnd(b));
            sortFanTriangles(b, fan, triangles);
            int start = -1;
            for (int i = fan.size() - 1; i >= 0 && start < 0; --i)
                if (holdsEdge(triangles[fan[i]], a, b))
                    start = i;
            // With five triangles and start = 1 the order is 1, 0, 4, 3, 2. In a closed fan the
            // way back to a comes up last, so the twin is chosen only if nothing else leaves b.
            for (int step = 0; start >= 0 && step < fan.size() && chosen == itinerary.end(); ++step) {
                const int x = nextOf(triangles[fan[(start - step + fan.size()) % fan.size()]], b);
                for (Position m : matches)
                    if (m->mB == x) {
                        chosen = m;
                        break;
                    }
            }
        }
        if (chosen == itinerary.end())
            return false;
        take(chosen);
    }
    return true;
}

// Divides the triangles around v into wedges separated by cut edges. cutEdges must be sorted, as
// it is searched by bisection; a closed fan without a cut edge gives no wedge at all.
void cutSurface::sortEdgePartitions(int v, const vx::vector<long long>& cutEdges, int numVertices,
                                    const MeshTriangle* triangles, const MeshAdjTris& table,
                                    vx::vector<vx::vector<int>>& partitions) const
{
    partitions.clear();
    const ArrayOfSets& around = table.mSets;
    vx::vector<int> fan(around.mItems.data() + around.setBegin(v), around.mItems.data() + around.setEnd(v));
    const int n = fan.size();
    if (n == 0)
        return;
    sortFanTriangles(v, fan, triangles);
    // Looking up v to w is enough, since an interior edge enters the itinerary in both directions
    // and a completed walk holds them both.
    auto isCut = [&](int w) {
        return std::binary_search(cutEdges.begin(), cutEdges.end(), edgeKey(v, w, numVertices));
    };

    // The fan is closed when its last triangle ends at the edge where its first one begins.
    if (prevOf(triangles[fan[n - 1]], v) != nextOf(triangles[fan[0]], v)) {
        // An open fan runs from border to border: every cut interior edge
        // starts a new wedge.
        partitions.push_back(vx::vector<int>());
        for (int j = 0; j < n; ++j) {
            if (j > 0 && isCut(nextOf(triangles[fan[j]], v)))
                partitions.push_back(vx::vector<int>());
            partitions.back().push_back(fan[j]);
        }
        return;
    }

    // A closed fan: wedges between consecutive cut edges, the one that holds
    // T_0 also taking the triangles before the first cut edge.
    auto edgeInto = [&](int j) {
        // Picks the end of the edge shared with the preceding triangle, wrapping from the first to
        // the last.
        const int w = nextOf(triangles[fan[j]], v);
        return cutCornerOf(triangles[fan[(j + n - 1) % n]], w) >= 0 ? w : prevOf(triangles[fan[j]], v);
    };
    int start = -1;
    vx::vector<int> current;
    // Two rounds are enough: the first finds a cut edge at the latest by its end, the rest
    // collects until that edge comes round again. With six triangles and cuts before 2 and 5, the
    // triangles 0 and 1 are skipped at first and the wedges are {2, 3, 4} and {5, 0, 1}.
    for (int step = 0, j = 0; step < 2 * n; ++step, j = (j + 1) % n) {
        const int e = edgeInto(j);
        if (isCut(e)) {
            if (start < 0)
                start = e;
            if (!current.empty())
                partitions.push_back(current);
            current.clear();
        }
        if (start < 0)
            continue;
        current.push_back(fan[j]);
        if (edgeInto((j + 1) % n) == start)
            break;
    }
    // With a single cut edge this is the whole fan, so a vertex at the tip of a cut is not split.
    if (!current.empty())
        partitions.push_back(current);
}

void cutSurface::processCut(const vx::list<itineraryItem>& sequence, const MeshTriangle* triangles,
                            const MeshAdjTris& table, CompactMesh& mesh) const
{
    const int numVertices = mesh.getNumVertices();
    vx::vector<long long> cutEdges;
    std::vector<int> onCut;
    for (const itineraryItem& item : sequence) {
        cutEdges.push_back(edgeKey(item.mA, item.mB, numVertices));
        onCut.push_back(item.mA);
        onCut.push_back(item.mB);
    }
    std::sort(cutEdges.begin(), cutEdges.end());
    // Each vertex is listed once, in ascending order, so it is split once and the numbers of the
    // copies do not depend on the course of the walk.
    std::sort(onCut.begin(), onCut.end());
    onCut.erase(std::unique(onCut.begin(), onCut.end()), onCut.end());

    struct Replacement {
        int triangle, from, to;
    };
    std::vector<Replacement> replacements;
    std::vector<std::pair<int, int>> copies;  // (split vertex, copy)
    int next = numVertices;
    vx::vector<vx::vector<int>> partitions;
    for (int v : onCut) {
        sortEdgePartitions(v, cutEdges, numVertices, triangles, table, partitions);
        // Wedge 0 keeps v and the others get new numbers: with next = 100 and three wedges, the
        // second gets 100, the third 101, and next becomes 102.
        for (int i = 1; i < partitions.size(); ++i) {
            const int copy = next + i - 1;
            copies.push_back({v, copy});
            for (int t : partitions[i])
                replacements.push_back({t, v, copy});
        }
        if (partitions.size() >= 2)
            next += partitions.size() - 1;
    }
    if (next == numVertices)
        return;

    // The pointers are fetched after the resize, which may move the storage. Each copy gets the
    // position of its original, so the shape does not change.
    mesh.resizeVertexArray(next);
    MeshVertex* positions = mesh.getVertices();
    for (const std::pair<int, int>& c : copies)
        positions[c.second] = positions[c.first];
    MeshTriangle* writable = mesh.getTriangles();
    // A triangle may have several corners replaced. Each is found by its old number, and the new
    // numbers start at numVertices, so an earlier replacement cannot be mistaken for a later one.
    for (const Replacement& r : replacements)
        writable[r.triangle][cutCornerOf(writable[r.triangle], r.from)] = r.to;
}

}  // namespace vxGeom
