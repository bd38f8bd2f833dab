/*
 * Chains the two halves of a bake and passes the finished mesh between threads. body() leaves a
 * half mesh in mBody, charts() consumes it and leaves a sculpt mesh on a private manager, and
 * takeMesh() moves that mesh to the caller's manager.
 */
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"

#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/Transaction/akTXNManager.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpBakeSkeleton.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpMeshChartPartitioner.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToCompactMeshConvertor.h"
#include "Modules/Sculpt/geom/alg/akSCPComputePartition.h"

namespace akDMA {

ImpToSculptMesh::ImpToSculptMesh() = default;

ImpToSculptMesh::~ImpToSculptMesh()
{
    // The mesh goes through its manager, which must outlive it.
    mMesh.reset();
}

bool ImpToSculptMesh::run(vxOS::AppOutput& output, const akDMD::Skeleton& skeleton, vxUtil::Progress& progress)
{
    // The result can be ignored, since charts() checks mBody and the cancel state itself.
    body(output, skeleton, progress);
    return charts(output, progress);
}

bool ImpToSculptMesh::body(vxOS::AppOutput& output, const akDMD::Skeleton& skeleton, vxUtil::Progress& progress)
{
    return body(output, ImpBakeSkeleton(skeleton), progress);
}

bool ImpToSculptMesh::body(vxOS::AppOutput& output, const ImpBakeSkeleton& skeleton, vxUtil::Progress& progress)
{
    vxUtil::Progress body;
    progress.subPhase(0.35, body);
    // Remesh, bisect and seeds are all on: the partitioner expects a half mesh with its seeds
    // marked.
    mBody = ImpToCompactMeshConvertor(output, skeleton, true, true, true)(body);
    return mBody && !progress.cancelled();
}

bool ImpToSculptMesh::charts(vxOS::AppOutput& output, vxUtil::Progress& progress)
{
    mManager = std::make_unique<akTXN::Manager>();
    // Disabled before the mesh is created, so that its creation is not recorded.
    mManager->enable(false);
    if (mBody && !progress.cancelled()) {
        vxUtil::Progress charts;
        progress.subPhase(0.65, charts);
        ImpMeshChartPartitioner partitioner(output);
        mMesh = akSCP::computePartition(*mManager, std::move(mBody), partitioner, charts);
    }
    mBody.reset();
    // The main thread takes the manager over with the mesh.
    mManager->handOverThread();
    return static_cast<bool>(mMesh);
}

vx::Reference<akSCP::Mesh> ImpToSculptMesh::takeMesh(akTXN::Manager& manager)
{
    // Adopted while mMesh still holds it; the move then empties the member, and a second call
    // returns null.
    if (mMesh)
        akSCP::adoptMesh(manager, *mMesh);
    return std::move(mMesh);
}

}  // namespace akDMA
