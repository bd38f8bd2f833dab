// A closed, mirror-symmetric sculpt mesh, cameras looking at it and a brush
// with a plain rule, for the stroke tests.
#pragma once

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/alg/akSCPComputePartition.h"
#include "Modules/Sculpt/geom/brush/akSCPBrush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace scpstroke {

using G = akSCP::GlobalIndex;

constexpr int kCubeFaces = 6;

// The cube [-1, 1]^3 with every face an n x n grid of squares, two outward
// triangles each, triangles of face f numbered from 2n²f (faces -x, +x, -y,
// +y, -z, +z). Coordinates are (2k - n) / n, so the mesh is exactly
// symmetric about x = 0.
inline vx::Reference<vxGeom::CompactMesh> makeGridCube(int n)
{
    std::map<std::array<int, 3>, int> index;
    std::vector<float> xyz;
    std::vector<int> tris;
    auto vertex = [&](std::array<int, 3> p) {
        auto [it, added] = index.insert({p, int(index.size())});
        if (added)
            for (int k : p)
                xyz.push_back(float(2 * k - n) / float(n));
        return it->second;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int side : {0, n})
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    const int b = (axis + 1) % 3, c = (axis + 2) % 3;
                    auto at = [&](int u, int v) {
                        std::array<int, 3> p{};
                        p[axis] = side;
                        p[b] = u;
                        p[c] = v;
                        return vertex(p);
                    };
                    int q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                    if (side == 0)
                        std::swap(q[1], q[3]);
                    tris.insert(tris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                }
    return vxGeomTest::makeMesh(xyz, tris);
}

/// One chart per cube face, flattened onto the face's own plane.
class FacePartitioner : public akSCP::Partitioner {
public:
    void operator()(vxGeom::CompactMesh& mesh, vx::list<vx::Reference<vxGeom::MeshSubset>>& charts,
                    vx::vector<vx::vector<vxLinear::Point2>>& uvs, vxUtil::Progress&) override
    {
        const int perFace = mesh.getNumTriangles() / kCubeFaces;
        for (int f = 0; f < kCubeFaces; ++f) {
            std::vector<int> triangles;
            std::vector<int> vertices;
            for (int t = f * perFace; t < (f + 1) * perFace; ++t) {
                triangles.push_back(t);
                for (int v : mesh.getTriangles()[t].mV)
                    vertices.push_back(v);
            }
            std::sort(vertices.begin(), vertices.end());
            vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
            charts.push_back(
                new vxGeom::MeshSubset(vertices.size(), vertices.data(), triangles.size(), triangles.data()));
            const int axis = f / 2, b = (axis + 1) % 3, c = (axis + 2) % 3;
            uvs.push_back({});
            for (int v : vertices) {
                const float* p = &mesh.getVertices()[v].mX;
                uvs.back().push_back(vxLinear::Point2(p[b], p[c]));
            }
        }
    }
};

inline vx::Reference<akSCP::Mesh> makeCubeMesh(akTXN::Manager& manager, int n)
{
    FacePartitioner partitioner;
    vxUtil::Progress progress;
    testing::internal::CaptureStdout();
    vx::Reference<akSCP::Mesh> mesh = akSCP::computePartition(manager, makeGridCube(n), partitioner, progress);
    testing::internal::GetCapturedStdout();
    return mesh;
}

/// A 400 x 400 pixel perspective view from `eye` towards `target`, z up.
inline vxGeom::Camera makeCamera(const vxLinear::Point& eye, const vxLinear::Point& target)
{
    vxGeom::Camera camera;
    camera.setWorldToEye(target, eye, vxLinear::Normal(0, 0, 1));
    vxGeom::Viewport viewport;
    viewport.setSize(400.0, 400.0);
    camera.setViewport(viewport);
    const vxGeom::AngleAspect angles(0.8, 1.0, 0.5, 100.0);
    vxGeom::EyeSpaceFrustum frustum;
    angles.getEyeSpaceFrustum(frustum);
    camera.setFrustum(frustum);
    return camera;
}

inline vxLinear::Point2 pixelOf(const vxGeom::Camera& camera, const vxLinear::Point& p)
{
    vxLinear::Point out;
    EXPECT_TRUE(camera.project(p, out, true));
    return vxLinear::Point2(out.mX, out.mY);
}

inline const akSCP::Vertex& position(const akSCP::Mesh& mesh, G v)
{
    return mesh.mCharts[v.mChart]->mVertexData[v.mLocal];
}

/// Every position of every chart, in chart order.
inline std::vector<std::array<float, 3>> allPositions(const akSCP::Mesh& mesh)
{
    std::vector<std::array<float, 3>> out;
    for (const akSCP::Chart* chart : mesh.mCharts)
        for (int i = 0; i < chart->mNumVertices; ++i)
            out.push_back({chart->mVertexData[i].mX, chart->mVertexData[i].mY, chart->mVertexData[i].mZ});
    return out;
}

/// Raises each vertex along its stroke-start normal by strength × (1 − d²/size²),
/// d its stroke-start distance from the centre: symmetric, and it moves every
/// vertex inside the stamp.
class RaiseBrush : public akSCP::Brush {
protected:
    void onApply(const akSCP::BrushContext& context, const vx::vector<G>& vertices, akSCP::Vertex* out) override
    {
        const float size = params().mSize;
        for (int i = 0; i < vertices.size(); ++i) {
            const G v = vertices[i];
            const akSCP::Vertex& start = context.mSnapshot.mVertices[v.mChart][v.mLocal];
            const akSCP::Normal& normal = context.mSnapshot.mNormals[v.mChart][v.mLocal];
            const akSCP::Vertex& cur = position(context.mMesh, v);
            const float dx = start.mX - context.mCentre.mX, dy = start.mY - context.mCentre.mY,
                        dz = start.mZ - context.mCentre.mZ;
            const float amount = params().mStrength * std::max(0.0f, 1 - (dx * dx + dy * dy + dz * dz) / (size * size));
            out[i] = {cur.mX + normal.mX * amount, cur.mY + normal.mY * amount, cur.mZ + normal.mZ * amount};
        }
    }
};

}  // namespace scpstroke
