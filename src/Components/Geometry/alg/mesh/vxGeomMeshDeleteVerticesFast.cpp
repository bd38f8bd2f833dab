/*
 * Deletes vertices in place, together with the triangles that use them and the vertices left
 * without a surviving triangle. The caller's list is cleaned up, marks the dead triangles and then
 * grows by those orphans, so on return it holds the old numbers of all removed vertices in
 * ascending order. Triangles are compacted first, then positions, and only then are indices
 * renumbered, with one notice at the end. The adjacency table is read under the old numbering and
 * not updated, so it no longer fits the mesh afterwards.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshDeleteVerticesFast.h"

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <algorithm>
#include <vector>

namespace vxGeom {

namespace {

// std::unique drops only neighbouring repeats, so the sort has to come first: 7 2 7 becomes 2 7.
// The walks with `next` in meshDeleteVerticesFast depend on this order and uniqueness.
void sortUnique(vx::vector<int>& list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// Resizing in place, unlike exchanging with a new mesh, works whatever
// allocator the mesh has, and the notice tells every cache to let go.
void emptyMesh(CompactMesh& mesh)
{
    mesh.resizeVertexArray(0);
    mesh.deleteTriangles();
    mesh.resizeLineArray(0);
    mesh.deleteTriStrips();
    mesh.deleteTriFans();
    mesh.deleteLineStrips();
    mesh.resizePolyArrays(0, 0);
    mesh.getSelectedTriangles().resize(0);
    MeshModification notice(&mesh, MeshModification::TopologyModified);
    mesh.modified(notice);
}

/// Keeps the lines whose two ends survive, renumbered.
void renumberLines(CompactMesh& mesh, const std::vector<int>& newNumber)
{
    MeshLine* lines = mesh.getLines();
    int kept = 0;
    // `kept` never passes `i`, so writing in place cannot overwrite a line that is still to be
    // read.
    for (int i = 0; i < mesh.getNumLines(); ++i) {
        const int a = newNumber[lines[i][0]];
        const int b = newNumber[lines[i][1]];
        if (a >= 0 && b >= 0)
            lines[kept++] = MeshLine{{a, b}};
    }
    mesh.resizeLineArray(kept);
}

/// Keeps the polygons whose every point survives, renumbered.
void renumberPolygons(CompactMesh& mesh, const std::vector<int>& newNumber)
{
    const int numPolys = mesh.getNumPolys();
    if (numPolys == 0)
        return;
    std::vector<int> points, lengths;
    const int* from = mesh.getPolyPoints();
    const int* fromLengths = mesh.getPolyLengths();
    for (int p = 0, start = 0; p < numPolys; start += fromLengths[p], ++p) {
        bool alive = true;
        for (int k = 0; k < fromLengths[p] && alive; ++k)
            alive = newNumber[from[start + k]] >= 0;
        // A polygon is dropped whole, not shrunk: if vertex 3 goes, the polygon 1 3 5 6 goes too,
        // although three of its points survive.
        if (!alive)
            continue;
        for (int k = 0; k < fromLengths[p]; ++k)
            points.push_back(newNumber[from[start + k]]);
        lengths.push_back(fromLengths[p]);
    }
    mesh.resizePolyArrays(static_cast<int>(points.size()), static_cast<int>(lengths.size()));
    std::copy(points.begin(), points.end(), mesh.getPolyPoints());
    std::copy(lengths.begin(), lengths.end(), mesh.getPolyLengths());
    mesh.getPolys().clearCaches();
}

}  // namespace

void meshDeleteVerticesFast(CompactMesh& mesh, const MeshAdjTris& adjTris, vx::vector<int>& vertices)
{
    const int numVertices = mesh.getNumVertices();
    const int numTriangles = mesh.getNumTriangles();
    vertices.erase(std::remove_if(vertices.begin(), vertices.end(), [&](int v) { return v < 0 || v >= numVertices; }),
                   vertices.end());
    sortUnique(vertices);
    // Equal counts mean that every vertex goes only because the list is now in range and free of
    // repeats; a stray or doubled number would otherwise distort the comparison.
    if (vertices.size() == numVertices) {
        emptyMesh(mesh);
        return;
    }

    const ArrayOfSets& sets = adjTris.mSets;
    auto trianglesOf = [&](int v, auto&& visit) {
        // Vertices beyond the end of the table count as having no triangles, and so become orphans
        // below unless already listed.
        if (v >= sets.getNumSets())
            return;
        for (int k = sets.setBegin(v); k < sets.setEnd(v); ++k)
            visit(sets.mItems[k]);
    };

    std::vector<bool> dead(numTriangles, false);
    for (int v : vertices)
        trianglesOf(v, [&](int t) { dead[t] = true; });

    std::vector<int> orphans;
    // `next` moves through the sorted list in step with `v`, which tells listed vertices apart
    // without a search.
    for (int v = 0, next = 0; v < numVertices; ++v) {
        if (next < vertices.size() && vertices[next] == v) {
            ++next;
            continue;
        }
        // Only a surviving triangle keeps a vertex. One that had no triangle from the start, or
        // that only lines or polygons use, is deleted as well.
        bool alive = false;
        trianglesOf(v, [&](int t) { alive = alive || !dead[t]; });
        if (!alive)
            orphans.push_back(v);
    }
    if (!orphans.empty()) {
        // Orphans are added after the scan because the scan itself reads `vertices`. They were not
        // in the list before, so sorting alone keeps it free of repeats.
        vertices.insert(vertices.end(), orphans.data(), orphans.data() + orphans.size());
        std::sort(vertices.begin(), vertices.end());
    }
    if (vertices.size() == numVertices) {
        emptyMesh(mesh);
        return;
    }

    MeshTriangle* triangles = mesh.getTriangles();
    int keptTriangles = 0;
    for (int t = 0; t < numTriangles; ++t)
        if (!dead[t])
            triangles[keptTriangles++] = triangles[t];
    if (keptTriangles == 0)
        mesh.deleteTriangles();
    else
        mesh.resizeTriangleArray(keptTriangles);

    // Maps old numbers to new ones, with -1 for a deleted vertex. With five vertices of which 1
    // and 3 go, it holds 0, -1, 1, -1, 2.
    std::vector<int> newNumber(numVertices, -1);
    int keptVertices = 0;
    for (int v = 0, next = 0; v < numVertices; ++v) {
        if (next < vertices.size() && vertices[next] == v)
            ++next;
        else
            newNumber[v] = keptVertices++;
    }

    // Ascending order: a position moves down, never onto one not yet read.
    MeshVertex* positions = mesh.getVertices();
    for (int v = 0; v < numVertices; ++v)
        if (newNumber[v] >= 0)
            positions[newNumber[v]] = positions[v];
    mesh.resizeVertexArray(keptVertices);

    // Fetched again because the resize may have moved the array. No corner maps to -1 here:
    // triangles at listed vertices are already gone, and orphans have no surviving triangle.
    triangles = mesh.getTriangles();
    for (int t = 0; t < keptTriangles; ++t)
        for (int k = 0; k < 3; ++k)
            triangles[t][k] = newNumber[triangles[t][k]];
    renumberLines(mesh, newNumber);
    renumberPolygons(mesh, newNumber);

    MeshModification notice(&mesh, MeshModification::TopologyModified);
    mesh.modified(notice);
}

}  // namespace vxGeom
