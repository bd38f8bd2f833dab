// Small meshes, readers of their arrays and a notice recorder shared by the
// geometry tests.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomArrayOfSets.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace vxGeomTest {

/// Records the type of every notice a mesh sends.
struct NoticeLog {
    explicit NoticeLog(const vxGeom::PointMesh& mesh)
    {
        mesh.modifiedSignal().addCallback(
            new vxRTB::FunctionArgMember<vxGeom::EntityModification&, NoticeLog>(this, &NoticeLog::onModified), client);
    }
    void onModified(vxGeom::EntityModification& m)
    {
        auto& notice = static_cast<vxGeom::MeshModification&>(m);
        types.push_back(notice.getType());
        modifiedMasks.push_back(notice.getModifiedMask());
    }
    vxRTB::SignalClient client;
    std::vector<int> types;
    std::vector<unsigned> modifiedMasks;
};

/// A mesh of the given positions (x, y, z per vertex) and triangles.
inline vx::Reference<vxGeom::CompactMesh> makeMesh(const std::vector<float>& xyz, const std::vector<int>& tris)
{
    const int n = static_cast<int>(xyz.size() / 3);
    vx::Reference<vxGeom::CompactMesh> mesh(
        new vxGeom::CompactMesh(n, reinterpret_cast<const vxGeom::MeshVertex*>(xyz.data()), nullptr, nullptr, nullptr));
    if (!tris.empty())
        mesh->copyTriangles(static_cast<int>(tris.size() / 3), tris.data());
    return mesh;
}

/// A mesh of `numVertices` vertices with positions unset, for tests of its triangles' topology.
inline vx::Reference<vxGeom::CompactMesh> meshOf(int numVertices, const std::vector<int>& tris)
{
    vx::Reference<vxGeom::CompactMesh> mesh = new vxGeom::CompactMesh(numVertices, nullptr, nullptr, nullptr, nullptr);
    mesh->copyTriangles(static_cast<int>(tris.size() / 3), tris.data());
    return mesh;
}

/// The unit right triangle (0, 0, 0), (1, 0, 0), (0, 1, 0), facing +z.
inline vx::Reference<vxGeom::CompactMesh> makeTriangle()
{
    return makeMesh({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2});
}

/// The unit square in the xy plane, two triangles facing +z split along 0-2.
inline vx::Reference<vxGeom::CompactMesh> makeSquare()
{
    return makeMesh({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 0, 2, 3});
}

/// A regular octahedron: 6 vertices, 8 outward-facing triangles.
inline vx::Reference<vxGeom::CompactMesh> makeOctahedron()
{
    return makeMesh({1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1},
                    {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5});
}

/// The triangle array, three indices per triangle.
inline std::vector<int> trianglesOf(const vxGeom::CompactMesh& m)
{
    const int* t = m.getTrianglesRaw();
    return t ? std::vector<int>(t, t + 3 * m.getNumTriangles()) : std::vector<int>();
}

/// The position array, x, y, z per vertex.
inline std::vector<float> positionsOf(const vxGeom::CompactMesh& m)
{
    const float* p = m.getVerticesRaw();
    return p ? std::vector<float>(p, p + 3 * m.getNumVertices()) : std::vector<float>();
}

/// The triangles of the strips, each in the winding its place in the strip gives.
inline std::vector<std::vector<int>> stripTriangles(const vxGeom::CompactMesh& m)
{
    std::vector<std::vector<int>> out;
    const int* p = m.getTriStripPoints();
    for (int s = 0, start = 0; s < m.getNumTriStrips(); start += m.getTriStripLengths()[s], ++s)
        for (int j = 0; j + 2 < m.getTriStripLengths()[s]; ++j) {
            const int* q = p + start + j;
            out.push_back(j % 2 == 0 ? std::vector<int>{q[0], q[1], q[2]} : std::vector<int>{q[1], q[0], q[2]});
        }
    return out;
}

/// The items of set i.
inline std::vector<int> setOf(const vxGeom::ArrayOfSets& sets, int i)
{
    return std::vector<int>(sets.mItems.data() + sets.setBegin(i), sets.mItems.data() + sets.setEnd(i));
}

/// A surface of nu × nv quads over the parameters (i / nu, j / nv), each quad
/// two counter-clockwise triangles (seen where the parameter axes make a
/// right-handed frame with the normal). A closed direction wraps its last row
/// of quads onto its first vertices, so the surface is welded there.
inline vx::Reference<vxGeom::CompactMesh>
makeParametricGrid(int nu, int nv, bool closedU, bool closedV,
                   const std::function<std::array<float, 3>(double, double)>& at)
{
    const int cu = closedU ? nu : nu + 1;
    const int cv = closedV ? nv : nv + 1;
    std::vector<float> xyz;
    for (int j = 0; j < cv; ++j)
        for (int i = 0; i < cu; ++i) {
            const std::array<float, 3> p = at(static_cast<double>(i) / nu, static_cast<double>(j) / nv);
            xyz.insert(xyz.end(), p.begin(), p.end());
        }
    auto index = [&](int i, int j) { return (j % cv) * cu + i % cu; };
    std::vector<int> tris;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const int a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            tris.insert(tris.end(), {a, b, c, a, c, d});
        }
    return makeMesh(xyz, tris);
}

/// A flat nx × ny grid of unit quads in the xy plane, facing +z.
inline vx::Reference<vxGeom::CompactMesh> makeGrid(int nx, int ny)
{
    return makeParametricGrid(nx, ny, false, false, [&](double u, double v) {
        return std::array<float, 3>{static_cast<float>(u * nx), static_cast<float>(v * ny), 0.0f};
    });
}

/// A tube of radius 1 around the z axis from z = 0 to `height`, without caps
/// (two boundary loops), facing outward.
inline vx::Reference<vxGeom::CompactMesh> makeOpenCylinder(int segments, int rings, double height)
{
    return makeParametricGrid(segments, rings, true, false, [&](double u, double v) {
        const double a = 2.0 * M_PI * u;
        return std::array<float, 3>{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)),
                                    static_cast<float>(height * v)};
    });
}

/// A torus around the z axis with radii `major` and `minor`, facing outward.
inline vx::Reference<vxGeom::CompactMesh> makeTorus(int segments, int sides, double major, double minor)
{
    return makeParametricGrid(segments, sides, true, true, [&](double u, double v) {
        const double a = 2.0 * M_PI * u, b = 2.0 * M_PI * v;
        const double r = major + minor * std::cos(b);
        return std::array<float, 3>{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)),
                                    static_cast<float>(minor * std::sin(b))};
    });
}

}  // namespace vxGeomTest
