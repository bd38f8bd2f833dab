// Closed and open meshes for the cutting and flattening tests, and the
// checks those tests make of a cut mesh and of its texture coordinates.
#pragma once

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshWeld.h"
#include "Components/Geometry/vxGeomTestSupport.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace vxGeomTest {

inline vx::Reference<vxGeom::CompactMesh> makeSphere(int n)
{
    vx::Reference<vxGeom::CompactMesh> mesh = new vxGeom::CompactMesh;
    vxGeom::constructSphere(vxLinear::Point(0, 0, 0), 1.0f, n, *mesh);
    return mesh;
}

/// A closed surface of 9,800 triangles: the points of a sphere placed anew,
/// built as loose triangles and welded, as meshes arrive from outside.
inline vx::Reference<vxGeom::CompactMesh>
makeWeldedBlob(const std::function<std::array<float, 3>(const vxGeom::MeshVertex&)>& place)
{
    vx::Reference<vxGeom::CompactMesh> sphere = makeSphere(25);
    std::vector<float> xyz;
    std::vector<int> tris;
    const vxGeom::MeshVertex* v = sphere->getVertices();
    for (int t = 0; t < sphere->getNumTriangles(); ++t)
        for (int c = 0; c < 3; ++c) {
            const std::array<float, 3> p = place(v[sphere->getTriangles()[t][c]]);
            xyz.insert(xyz.end(), p.begin(), p.end());
            tris.push_back(static_cast<int>(tris.size()));
        }
    vx::Reference<vxGeom::CompactMesh> blob = makeMesh(xyz, tris);
    vxUtil::Progress progress;
    vxGeom::Remap remap;
    vxGeom::meshCompact(*blob, progress, remap);
    return blob;
}

/// A lumpy blob stretched along x.
inline vx::Reference<vxGeom::CompactMesh> makeLumpyBlob()
{
    return makeWeldedBlob([](const vxGeom::MeshVertex& p) {
        const double r = 1.0 + 0.25 * std::sin(2 * p.mX) * std::cos(3 * p.mZ) + 0.15 * p.mY * p.mY;
        return std::array<float, 3>{static_cast<float>(r * p.mX * 1.3), static_cast<float>(r * p.mY),
                                    static_cast<float>(r * p.mZ)};
    });
}

/// A mesh of the table that charting and flattening are held to.
struct NamedMesh {
    const char* name;
    std::function<vx::Reference<vxGeom::CompactMesh>()> make;
};

/// Closed and open surfaces of genus 0 and 1 and a welded blob, each of which
/// the charting cuts into discs.
inline std::vector<NamedMesh> chartingMeshes()
{
    return {
        {"sphere", [] { return makeSphere(12); }},
        {"cylinder", [] { return makeOpenCylinder(32, 12, 3.0); }},
        {"torus", [] { return makeTorus(48, 16, 2.0, 0.6); }},
        {"welded blob", makeLumpyBlob},
    };
}

/// Twice the signed area of triangle t in the mesh's texture coordinates.
inline double uvArea2(const vxGeom::CompactMesh& mesh, int t)
{
    const vxGeom::MeshUV* uv = mesh.getUVs();
    const vxGeom::MeshTriangle& tri = mesh.getTriangles()[t];
    const vxGeom::MeshUV &a = uv[tri[0]], &b = uv[tri[1]], &c = uv[tri[2]];
    return (static_cast<double>(b.mU) - a.mU) * (static_cast<double>(c.mV) - a.mV) -
           (static_cast<double>(b.mV) - a.mV) * (static_cast<double>(c.mU) - a.mU);
}

}  // namespace vxGeomTest
