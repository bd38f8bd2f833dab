/*
 * Cuts a large mesh into sub-meshes one slice per call, so no single call does the whole job.
 * mStep picks the stage, and each stage moves it on once its own work list is used up: adjacency
 * feeds the partition, its subsets feed the extraction, and the extracted meshes are then stripped
 * and remapped. With three sub-meshes and both options on, that takes 1 + 4 + 3 + 3 + 3 + 1 = 15
 * calls. The source mesh is held by bare reference, so it must stay alive and unchanged until
 * extraction ends.
 */
#include "Components/Render/gl/vxRenMeshSplitTask.h"

#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshExtract.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPartition.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshRemapStripsAndFans.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriStrip.h"
#include "Components/Render/defn/vxRenDiagnostics.h"

namespace vxRen {

namespace {

// A third of 65,535: remapping along strips may triple the vertex count.
constexpr int kStripRemapVertexLimit = 21845;
constexpr int kVertexLimit = 65535;

}  // namespace

MeshSplitTask::MeshSplitTask(const vxGeom::CompactMesh& mesh, bool triStrips, bool remap, bool sequential)
    : mMesh(mesh), mTriStrips(triStrips), mRemap(remap), mSequential(remap && sequential)
{
    debugChannelVBO().print("VBO: initializing idle task for mesh 0x%p\n", static_cast<const void*>(&mMesh));
}

MeshSplitTask::~MeshSplitTask()
{
    debugChannelVBO().print("VBO: destroying idle task for mesh 0x%p\n", static_cast<const void*>(&mMesh));
}

void MeshSplitTask::run()
{
    vxOS::StopWatch watch;
    watch.start();
    // Saved first because the stages advance mStep; the log line must name the slice that was
    // timed.
    const int step = mStep;
    switch (mStep) {
    case 0:
        vxGeom::meshAdjTris(mMesh, mAdjacency);
        mStep = 1;
        break;
    case 1:
        partitionStep();
        break;
    case 2:
        extractStep();
        break;
    case 3:
        stripStep();
        break;
    case 4:
        remapStep();
        break;
    default:
        // A listener may drop its own reference to the task in here, yet this object is still used
        // afterwards, so something else must hold it.
        doneSignal.send();
        setFinished();
        break;
    }
    debugChannelVBO().print("VBO: split task mesh(0x%p) state(%d): %f s\n", static_cast<const void*>(&mMesh), step,
                            watch.stop());
}

void MeshSplitTask::partitionStep()
{
    // Made on the first call and kept between calls, since nextSubMesh carries on from where it
    // stopped. A null subset ends the stage, so three subsets take four calls.
    if (!mPartition)
        mPartition = std::make_unique<vxGeom::MeshPartition>(
            mMesh, mAdjacency, mTriStrips && mRemap ? kStripRemapVertexLimit : kVertexLimit);
    if (vx::Reference<vxGeom::MeshSubset> subset = mPartition->nextSubMesh()) {
        mSubsets.push_back(subset);
        return;
    }
    mPartition.reset();
    mStep = 2;
}

void MeshSplitTask::extractStep()
{
    // The count of finished sub-meshes doubles as the index of the next subset. No subsets at all
    // falls straight through to the next stage.
    if (mSubMeshes.size() < mSubsets.size()) {
        vx::Reference<vxGeom::CompactMesh> subMesh(new vxGeom::CompactMesh);
        vxGeom::meshExtract(*subMesh, mMesh, *mSubsets[mSubMeshes.size()]);
        mSubMeshes.push_back(subMesh);
    }
    if (mSubMeshes.size() == mSubsets.size()) {
        mSubsets.clear();
        mStep = 3;
        mCursor = 0;
    }
}

void MeshSplitTask::stripStep()
{
    if (mTriStrips && mCursor < mSubMeshes.size()) {
        vxGeom::CompactMesh& subMesh = *mSubMeshes[mCursor++];
        // mAdjacency describes the whole mesh, so each sub-mesh needs its own.
        vxGeom::MeshAdjTris adjacency;
        vxGeom::meshAdjTris(subMesh, adjacency);
        vxGeom::MeshTriStrip(subMesh, adjacency).computeStrips(128, false);
    }
    if (!mTriStrips || mCursor == mSubMeshes.size()) {
        mStep = 4;
        mCursor = 0;
    }
}

void MeshSplitTask::remapStep()
{
    if (mRemap && mCursor < mSubMeshes.size())
        vxGeom::meshRemapStripsAndFans(*mSubMeshes[mCursor++], mSequential ? 0 : 24);
    if (!mRemap || mCursor == mSubMeshes.size())
        mStep = 5;
}

}  // namespace vxRen
