// Boxes cut into one chart per face, and an orthographic camera looking down
// −z, for the sculpt mesh query tests.
#pragma once

#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPTestGridBoxes.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/alg/akSCPComputePartition.h"

#include <gtest/gtest.h>

#include <vector>

namespace scpquery {

using G = akSCP::GlobalIndex;

using scptest::FacePartitioner;
using scptest::GridBoxes;

/// Looks down −z from z = 20 at [−4, 4]² on a 256 × 256 viewport.
inline vxGeom::Camera topCamera()
{
    vxGeom::Camera camera;
    vxGeom::EyeSpaceFrustum frustum;
    // Eight units over 256 pixels make 32 pixels per world unit.
    frustum.setFrame(vxLinear::Tuple2(-4, -4), vxLinear::Tuple2(4, 4));
    // Measured from the eye at z = 20, this covers z = 19 down to z = -80, which holds every box
    // of these tests.
    frustum.setDepthRange(1, 100, false);
    frustum.setOrthographic(true);
    camera.setFrustum(frustum);
    camera.setWorldToEye(vxLinear::Point(0, 0, 0), vxLinear::Point(0, 0, 20), vxLinear::Normal(0, 1, 0));
    vxGeom::Viewport viewport;
    viewport.setSize(256, 256);
    camera.setViewport(viewport);
    // Comes after the frustum, view and viewport are all set, so that it takes in each of them.
    camera.update();
    return camera;
}

using scptest::pixelOf;

// Keeps one transaction open from SetUp to TearDown, so tests can build a mesh and write to its
// charts without starting their own.
class QueryTest : public testing::Test {
protected:
    void SetUp() override { mManager.startTransaction(); }
    void TearDown() override
    {
        // A test that built no mesh has nothing to check. The mesh is released before the commit,
        // while the transaction is still open.
        if (mMesh) {
            EXPECT_TRUE(scptest::holdsInvariants(*mMesh));
        }
        mMesh.reset();
        mManager.commitTransaction();
    }

    void build(const GridBoxes& boxes)
    {
        // Told how many triangles a box face has, the partitioner can make each face a chart of
        // its own.
        FacePartitioner partitioner(boxes.trianglesPerFace());
        vxUtil::Progress progress;
        // Holds back what the partition prints and shows it only if no mesh results.
        testing::internal::CaptureStdout();
        mMesh = akSCP::computePartition(mManager, boxes.mesh(), partitioner, progress);
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(mMesh) << output;
    }

    // Takes any copy of a vertex, not just the canonical one; on an open border the copies'
    // normals may differ.
    const akSCP::Vertex& position(G v) const { return mMesh->mCharts[v.mChart]->mVertexData[v.mLocal]; }
    const akSCP::Normal& normal(G v) const { return mMesh->mCharts[v.mChart]->mNormalData[v.mLocal]; }

    akTXN::Manager mManager;
    vx::Reference<akSCP::Mesh> mMesh;
    vxGeom::Camera mCamera = topCamera();
};

}  // namespace scpquery
