// Small meshes and a notice recorder shared by the mesh-algorithm tests.
#pragma once

#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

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

inline std::vector<int> trianglesOf(const vxGeom::CompactMesh& m)
{
    const int* t = m.getTrianglesRaw();
    return t ? std::vector<int>(t, t + 3 * m.getNumTriangles()) : std::vector<int>();
}

inline std::vector<float> positionsOf(const vxGeom::CompactMesh& m)
{
    const float* p = m.getVerticesRaw();
    return p ? std::vector<float>(p, p + 3 * m.getNumVertices()) : std::vector<float>();
}

/// A regular octahedron: 6 vertices, 8 outward-facing triangles.
inline vx::Reference<vxGeom::CompactMesh> makeOctahedron()
{
    return makeMesh({1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1},
                    {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5});
}

}  // namespace vxGeomTest
