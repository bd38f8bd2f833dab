// A charting object over a mesh with its tables, and the checks the charting
// tests make of the charts it gives.
#pragma once

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundary.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshCharting.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace vxGeomTest {

/// The mesh, its three tables and a charting of it; the tables outlive the
/// charting, as its callers' do.
struct Charting {
    explicit Charting(vx::Reference<vxGeom::CompactMesh> m) : mesh(m)
    {
        // A polygon-only mesh brings no tables: the charting makes its own.
        if (mesh->getNumTriangles()) {
            triAdjTris = new vxGeom::MeshTriAdjTrisDynamic(*mesh);
            adjTris = new vxGeom::MeshAdjTris;
            adjVertices = new vxGeom::MeshAdjVertices;
            vxGeom::meshTriAdjTris(*mesh, *triAdjTris);
            vxGeom::meshAdjTris(*mesh, *adjTris);
            vxGeom::meshAdjVertices(*mesh, *adjTris, *adjVertices);
        }
        charting = new vxGeom::MeshCharting(progress, *mesh, triAdjTris.get(), adjTris.get(), adjVertices.get());
    }

    /// The settings the body conversion charts with.
    bool chart(bool parameterize = true) { return charting->chart(parameterize, 0, 3.0, 6.0, 1.0, 1.4); }
    bool initialize(double growthStopFactor = 6.0, int numSeeds = 0, double stableSeedPercent = 1.0)
    {
        return charting->initialize(progress, true, numSeeds, 3.0, growthStopFactor, stableSeedPercent, 1.4);
    }

    /// Stores the settings `chart` would and seeds exactly these faces.
    bool seed(std::vector<int> faces, double stableSeedPercent = 1.0)
    {
        mesh->getSelectedTriangles().resize(mesh->getNumTriangles());
        mesh->getSelectedTriangles().setBits(static_cast<int>(faces.size()), faces.data());
        return charting->initializeWithSeeds(progress, true, 0, 3.0, 6.0, stableSeedPercent, 1.4);
    }

    vxGeom::FaceCluster& cluster(int i) const
    {
        auto it = charting->getClusters().begin();
        while (i--)
            ++it;
        return **it;
    }
    int numCharts() const { return charting->getClusters().size(); }

    /// Each chart's faces, in chart order.
    std::vector<std::vector<int>> chartFaces() const
    {
        std::vector<std::vector<int>> out;
        for (const vx::Reference<vxGeom::FaceCluster>& c : charting->getClusters()) {
            out.emplace_back();
            for (vxUtil::BitIterator it(c->mFaces); it.valid(); it.next())
                out.back().push_back(it.index());
        }
        return out;
    }

    vxUtil::Progress progress;
    vx::Reference<vxGeom::CompactMesh> mesh;
    vx::Reference<vxGeom::MeshTriAdjTrisDynamic> triAdjTris;
    vx::Reference<vxGeom::MeshAdjTris> adjTris;
    vx::Reference<vxGeom::MeshAdjVertices> adjVertices;
    vx::Reference<vxGeom::MeshCharting> charting;
};

/// Six flat triangles around vertex 0: triangle i is (0, i + 1, (i + 1) mod 6 + 1),
/// its neighbours i - 1 and i + 1 (mod 6) and the rim.
inline vx::Reference<vxGeom::CompactMesh> makeHexagonFan()
{
    std::vector<float> xyz{0, 0, 0};
    for (int i = 0; i < 6; ++i)
        xyz.insert(xyz.end(),
                   {static_cast<float>(std::cos(i * M_PI / 3)), static_cast<float>(std::sin(i * M_PI / 3)), 0});
    std::vector<int> tris;
    for (int i = 0; i < 6; ++i)
        tris.insert(tris.end(), {0, i + 1, (i + 1) % 6 + 1});
    return makeMesh(xyz, tris);
}

/// The faces of a subset as a sorted list.
inline std::vector<int> facesOf(const vxGeom::MeshSubset& s)
{
    return std::vector<int>(s.mTriangles, s.mTriangles + s.mNumTriangles);
}

/// The number of faces of `mesh` in none of the subsets plus the number in
/// more than one; 0 for a partition.
inline int partitionFaults(const vxGeom::CompactMesh& mesh, const vx::list<vx::Reference<vxGeom::MeshSubset>>& subsets)
{
    std::vector<int> count(mesh.getNumTriangles(), 0);
    for (const vx::Reference<vxGeom::MeshSubset>& s : subsets)
        for (int t : facesOf(*s))
            ++count[t];
    return static_cast<int>(std::count_if(count.begin(), count.end(), [](int c) { return c != 1; }));
}

/// The boundary loop count and the Euler characteristic V - E + F of a set
/// of faces of `mesh`; a topological disc gives (1, 1).
inline std::pair<int, int> loopsAndEuler(const vxGeom::CompactMesh& mesh, const std::vector<int>& faces)
{
    vxUtil::BitField bits(mesh.getNumTriangles());
    std::set<int> vertices;
    std::set<std::pair<int, int>> edges;
    for (int t : faces) {
        bits.setBit(t, true);
        for (int c = 0; c < 3; ++c) {
            const int a = mesh.getTriangles()[t][c], b = mesh.getTriangles()[t][(c + 1) % 3];
            vertices.insert(a);
            edges.insert(std::minmax(a, b));
        }
    }
    vxGeom::MeshAdjTris adjTris;
    vxGeom::MeshAdjVertices adjVertices;
    vxGeom::MeshBoundaries loops;
    vxGeom::meshAdjTris(mesh, bits, adjTris);
    vxGeom::meshAdjVertices(mesh, adjTris, adjVertices);
    vxGeom::meshComputeBoundary(mesh, adjTris, adjVertices, loops);
    const int euler =
        static_cast<int>(vertices.size()) - static_cast<int>(edges.size()) + static_cast<int>(faces.size());
    return {loops.size(), euler};
}

/// The vertices where the faces form more than one fan: more distinct
/// neighbours than one more than the faces around them.
inline std::vector<int> bowtieVertices(const vxGeom::CompactMesh& mesh, const std::vector<int>& faces)
{
    std::vector<std::vector<int>> facesAt(mesh.getNumVertices()), neighboursAt(mesh.getNumVertices());
    for (int t : faces)
        for (int c = 0; c < 3; ++c) {
            const int v = mesh.getTriangles()[t][c];
            facesAt[v].push_back(t);
            neighboursAt[v].push_back(mesh.getTriangles()[t][(c + 1) % 3]);
            neighboursAt[v].push_back(mesh.getTriangles()[t][(c + 2) % 3]);
        }
    std::vector<int> out;
    for (int v = 0; v < mesh.getNumVertices(); ++v) {
        const std::set<int> distinct(neighboursAt[v].begin(), neighboursAt[v].end());
        if (!facesAt[v].empty() && static_cast<int>(distinct.size()) > static_cast<int>(facesAt[v].size()) + 1)
            out.push_back(v);
    }
    return out;
}

/// The edge vectors from corner 0 of triangle t, on the surface and in the
/// texture.
inline void edgesOf(const vxGeom::CompactMesh& mesh, int t, double surface[2][3], double texture[2][2])
{
    const vxGeom::MeshVertex* p = mesh.getVertices();
    const vxGeom::MeshUV* uv = mesh.getUVs();
    const vxGeom::MeshTriangle& tri = mesh.getTriangles()[t];
    for (int k = 0; k < 2; ++k) {
        for (int a = 0; a < 3; ++a)
            surface[k][a] = double((&p[tri[k + 1]].mX)[a]) - (&p[tri[0]].mX)[a];
        texture[k][0] = double(uv[tri[k + 1]].mU) - uv[tri[0]].mU;
        texture[k][1] = double(uv[tri[k + 1]].mV) - uv[tri[0]].mV;
    }
}

/// Texture length per surface length on average: the square root of the
/// ratio of the areas.
inline double textureScale(const vxGeom::CompactMesh& mesh)
{
    double area3 = 0.0, areaUV = 0.0;
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        double e[2][3], d[2][2];
        edgesOf(mesh, t, e, d);
        area3 += std::hypot(e[0][1] * e[1][2] - e[0][2] * e[1][1], e[0][2] * e[1][0] - e[0][0] * e[1][2],
                            e[0][0] * e[1][1] - e[0][1] * e[1][0]);
        areaUV += d[0][0] * d[1][1] - d[0][1] * d[1][0];
    }
    return std::sqrt(areaUV / area3);
}

/// The largest and smallest singular value, over the mesh's triangles, of
/// the map from its texture coordinates, divided by `scale` (texture length
/// per surface length), to its surface.
inline std::pair<double, double> stretchRange(const vxGeom::CompactMesh& mesh, double scale)
{
    double largest = 0.0, smallest = 1e300;
    for (int t = 0; t < mesh.getNumTriangles(); ++t) {
        double e[2][3], d[2][2];
        edgesOf(mesh, t, e, d);
        const double det = (d[0][0] * d[1][1] - d[1][0] * d[0][1]) / (scale * scale);
        // The surface's edge vectors times the inverse of the texture's.
        double ju[3], jv[3];
        for (int a = 0; a < 3; ++a) {
            ju[a] = (e[0][a] * d[1][1] - e[1][a] * d[0][1]) / scale / det;
            jv[a] = (e[1][a] * d[0][0] - e[0][a] * d[1][0]) / scale / det;
        }
        const double E = ju[0] * ju[0] + ju[1] * ju[1] + ju[2] * ju[2];
        const double G = jv[0] * jv[0] + jv[1] * jv[1] + jv[2] * jv[2];
        const double F = ju[0] * jv[0] + ju[1] * jv[1] + ju[2] * jv[2];
        const double root = std::sqrt((E - G) * (E - G) + 4 * F * F);
        largest = std::max(largest, std::sqrt((E + G + root) / 2));
        smallest = std::min(smallest, std::sqrt(std::max(0.0, (E + G - root) / 2)));
    }
    return {largest, smallest};
}

}  // namespace vxGeomTest
