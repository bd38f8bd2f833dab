// A closed, mirror-symmetric sculpt mesh, cameras looking at it and a brush
// with a plain rule, for the stroke tests.
#pragma once

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Sculpt/geom/akSCPGeometrySnapshot.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPTestGridBoxes.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/alg/akSCPComputePartition.h"
#include "Modules/Sculpt/geom/brush/akSCPBrush.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace scpstroke {

using G = akSCP::GlobalIndex;

constexpr int kCubeFaces = scptest::GridBoxes::kFacesPerBox;

inline vx::Reference<akSCP::Mesh> makeCubeMesh(akTXN::Manager& manager, int n)
{
    // One chart per face, flattened onto the face's own plane.
    scptest::FacePartitioner partitioner(2 * n * n, true);
    vxUtil::Progress progress;
    testing::internal::CaptureStdout();
    vx::Reference<akSCP::Mesh> mesh = akSCP::computePartition(manager, scptest::gridCube(n), partitioner, progress);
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

using scptest::pixelOf;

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
