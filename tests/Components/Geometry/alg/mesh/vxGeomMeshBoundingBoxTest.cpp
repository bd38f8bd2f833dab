/*
 * Checks the box around a mesh's points for no point, one point and several, the last with thread
 * pools of different sizes, since splitting the points among workers must not change the result.
 */
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundingBox.h"

#include "Components/Base/Thread/vxThreadPool.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using vxGeom::BoundingBox;
using vxGeom::PointMesh;

void expectMeshBox(const BoundingBox& box, const float (&min)[3], const float (&max)[3])
{
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(box.mMin[k], min[k]) << k;
        EXPECT_EQ(box.mMax[k], max[k]) << k;
    }
}

TEST(vxGeomMeshBoundingBox, EmptyAndSinglePointMeshes)
{
    BoundingBox box;
    vx::Reference<PointMesh> empty = new PointMesh;
    vxGeom::meshBoundingBox(*empty, box);
    // With no points the box stays inverted, its minimum above its maximum.
    expectMeshBox(box, {FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX});

    const vxGeom::MeshVertex one = {1, -2, 3};
    vx::Reference<PointMesh> single = new PointMesh(1, &one, nullptr, nullptr, nullptr);
    vxGeom::meshBoundingBox(*single, box);
    expectMeshBox(box, {1, -2, 3}, {1, -2, 3});
}

TEST(vxGeomMeshBoundingBox, DoesNotDependOnTheNumberOfWorkers)
{
    vxGeom::MeshVertex v[7];
    // x runs through -3, 0, 3, -1, 2, -2, 1, so its extremes fall at points 0 and 2, in the middle
    // of the array as well as at its start.
    for (int i = 0; i < 7; ++i)
        v[i] = {float(i * 3 % 7) - 3, float(i % 4), -float(i)};
    vx::Reference<PointMesh> mesh = new PointMesh(7, v, nullptr, nullptr, nullptr);
    // Nine workers are more than the seven points.
    for (int workers : {1, 2, 5, 9}) {
        vxThread::Pool pool(workers);
        vxUtil::ThreadPool::install(&pool);
        BoundingBox box;
        vxGeom::meshBoundingBox(*mesh, box);
        // Uninstalled before the pool is destroyed at the end of the round.
        vxUtil::ThreadPool::install(nullptr);
        expectMeshBox(box, {-3, 0, -6}, {3, 3, 0});
    }
}

}  // namespace
