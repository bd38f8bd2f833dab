// Boxes cut into one chart per face, and an orthographic camera looking down
// −z, for the sculpt mesh query tests.
#pragma once

#include "Components/Base/Linear/vxLinearTuple2.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Geometry/vxGeomTestSupport.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/alg/akSCPComputePartition.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <vector>

namespace scpquery {

using G = akSCP::GlobalIndex;

/// Axis-aligned boxes, every face an n × n grid of squares of two outward
/// triangles; the triangles of each face are consecutive, 2n² of them.
class GridBoxes {
public:
    explicit GridBoxes(int n) : mN(n) {}

    void add(std::array<float, 3> lo, std::array<float, 3> hi)
    {
        std::map<std::array<int, 3>, int> index;
        auto vertex = [&](std::array<int, 3> k) {
            auto [it, added] = index.insert({k, int(mXYZ.size() / 3)});
            if (added)
                for (int a = 0; a < 3; ++a)
                    mXYZ.push_back(lo[a] + (hi[a] - lo[a]) * float(k[a]) / float(mN));
            return it->second;
        };
        for (int axis = 0; axis < 3; ++axis)
            for (int side : {0, mN})
                for (int i = 0; i < mN; ++i)
                    for (int j = 0; j < mN; ++j) {
                        const int b = (axis + 1) % 3, c = (axis + 2) % 3;
                        auto at = [&](int u, int v) {
                            std::array<int, 3> k{};
                            k[axis] = side;
                            k[b] = u;
                            k[c] = v;
                            return vertex(k);
                        };
                        int q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                        if (side == 0)
                            std::swap(q[1], q[3]);
                        mTris.insert(mTris.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                    }
    }

    vx::Reference<vxGeom::CompactMesh> mesh() const { return vxGeomTest::makeMesh(mXYZ, mTris); }
    int trianglesPerFace() const { return 2 * mN * mN; }

private:
    int mN;
    std::vector<float> mXYZ;
    std::vector<int> mTris;
};

/// One chart per box face, flattened by the builder.
class FacePartitioner : public akSCP::Partitioner {
public:
    explicit FacePartitioner(int trianglesPerFace) : mPerFace(trianglesPerFace) {}

    void operator()(vxGeom::CompactMesh& mesh, vx::list<vx::Reference<vxGeom::MeshSubset>>& charts,
                    vx::vector<vx::vector<vxLinear::Point2>>& uvs, vxUtil::Progress&) override
    {
        for (int first = 0; first < mesh.getNumTriangles(); first += mPerFace) {
            std::vector<int> triangles;
            std::set<int> vertices;
            for (int t = first; t < first + mPerFace; ++t) {
                triangles.push_back(t);
                for (int v : mesh.getTriangles()[t].mV)
                    vertices.insert(v);
            }
            std::vector<int> list(vertices.begin(), vertices.end());
            charts.push_back(new vxGeom::MeshSubset(list.size(), list.data(), triangles.size(), triangles.data()));
            uvs.push_back({});
        }
    }

private:
    int mPerFace;
};

/// Looks down −z from z = 20 at [−4, 4]² on a 256 × 256 viewport.
inline vxGeom::Camera topCamera()
{
    vxGeom::Camera camera;
    vxGeom::EyeSpaceFrustum frustum;
    frustum.setFrame(vxLinear::Tuple2(-4, -4), vxLinear::Tuple2(4, 4));
    frustum.setDepthRange(1, 100, false);
    frustum.setOrthographic(true);
    camera.setFrustum(frustum);
    camera.setWorldToEye(vxLinear::Point(0, 0, 0), vxLinear::Point(0, 0, 20), vxLinear::Normal(0, 1, 0));
    vxGeom::Viewport viewport;
    viewport.setSize(256, 256);
    camera.setViewport(viewport);
    camera.update();
    return camera;
}

inline vxLinear::Point2 pixelOf(const vxGeom::Camera& camera, const vxLinear::Point& p)
{
    vxLinear::Point out;
    EXPECT_TRUE(camera.project(p, out, true));
    return vxLinear::Point2(out.mX, out.mY);
}

class QueryTest : public testing::Test {
protected:
    void SetUp() override { mManager.startTransaction(); }
    void TearDown() override
    {
        mMesh.reset();
        mManager.commitTransaction();
    }

    void build(const GridBoxes& boxes)
    {
        FacePartitioner partitioner(boxes.trianglesPerFace());
        vxUtil::Progress progress;
        testing::internal::CaptureStdout();
        mMesh = akSCP::computePartition(mManager, boxes.mesh(), partitioner, progress);
        const std::string output = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(mMesh) << output;
    }

    const akSCP::Vertex& position(G v) const { return mMesh->mCharts[v.mChart]->mVertexData[v.mLocal]; }
    const akSCP::Normal& normal(G v) const { return mMesh->mCharts[v.mChart]->mNormalData[v.mLocal]; }

    akTXN::Manager mManager;
    vx::Reference<akSCP::Mesh> mMesh;
    vxGeom::Camera mCamera = topCamera();
};

}  // namespace scpquery
