/*
 * Cuts a half-body mesh into charts, gives each chart 2D coordinates and doubles the result across
 * x = 0. The partitioner builds the adjacency tables, runs the charting and hands the charts it
 * left unfinished to ComputeUVs on the worker pool; mirroring starts only once every chart is
 * done. The stages share `charts` and `uvs`, matched by position, and `success`, which this code
 * only ever lowers to false. After a failure or a cancel the outputs hold whatever the last stage
 * left in them.
 */
#include "Modules/Implicit/dataModel/alg/akDMAImpMeshChartPartitioner.h"

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Base/Utility/vxUtilThreadPool.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshCharting.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshExtract.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshNormalizeVertices.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomRemesh.h"
#include "Components/Geometry/alg/mesh/vxGeomReparameterizeMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTriAdjTrisDynamic.h"
#include "Components/Modeling/mesh/vxModelingMirror.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpChartSeeds.h"

namespace akDMA {

// Progress is counted within the worker's own run: a run from 4 to 8 reports 0, 0.25, 0.5 and
// 0.75. The division cannot be by zero, since an empty run never enters the loop.
void ComputeUVs::threadFunc(int thread, int numThreads)
{
    const vxUtil::ThreadRange run = vxUtil::threadRange(mToFlatten.size(), thread, numThreads);
    for (int item = run.begin; item < run.end && !cancelled(thread); ++item) {
        const int chart = mToFlatten[item];
        if (mDone[chart])
            continue;
        updateProgress(thread, double(item - run.begin) / (run.end - run.begin));
        flatten(chart);
    }
}

// Works on a copy of the chart's triangles, so the shared mesh is only read. Every early return
// leaves the done flag unset, which is how operator() learns of the failure.
void ComputeUVs::flatten(int chart)
{
    const vxGeom::MeshSubset& subset = *mCharts[chart];
    vx::vector<vxLinear::Point2>& uvs = mUVs[chart];
    // An empty list is accepted and means that there is no starting guess; any other wrong length
    // would pair coordinates with the wrong vertices.
    if (!uvs.empty() && uvs.size() != subset.mNumVertices)
        return;
    vxGeom::CompactMesh patch;
    vxGeom::meshExtract(patch, mMesh, subset);
    vxGeom::reparameterizeMesh flattener(patch);
    // The result is read back by patch vertex index, so the flattener is kept from compacting or
    // cutting the patch.
    flattener.enableMeshCompact(false);
    flattener.enableMeshCutSurface(false);
    flattener.setStopTolerance(1e-5);
    flattener.setInitialGuess(uvs);
    const bool flattened = flattener.flatten() && patch.getUVs();
    mDone[chart] = flattened;
    if (!flattened)
        return;
    const vxGeom::MeshUV* result = patch.getUVs();
    uvs.resize(patch.getNumVertices());
    for (int i = 0; i < uvs.size(); ++i)
        uvs[i] = vxLinear::Point2(result[i].mU, result[i].mV);
}

void ImpMeshChartPartitioner::operator()(vxGeom::CompactMesh& mesh, vx::list<vx::Reference<vxGeom::MeshSubset>>& charts,
                                         vx::vector<vx::vector<vxLinear::Point2>>& uvs, vxUtil::Progress& progress)
{
    vxOS::AppOutputStream& out = mOutput[0];
    charts.clear();
    uvs.clear();
    vxGeom::MeshAdjTris adjTris;
    vxGeom::meshAdjTris(mesh, adjTris);
    vxGeom::MeshAdjVertices adjVertices;
    vxGeom::meshAdjVertices(mesh, adjTris, adjVertices);
    vx::Reference<vxGeom::MeshTriAdjTrisDynamic> triAdjTris(new vxGeom::MeshTriAdjTrisDynamic(mesh));
    vxGeom::meshTriAdjTris(mesh, *triAdjTris);
    if (progress.cancelled()) {
        success = false;
        return;
    }

    vxUtil::Progress sub;
    progress.subPhase(0.3, sub);
    progress.setCaption("Baking Vexling");
    vxUtil::BitField good;
    {
        vx::Reference<vxGeom::MeshCharting> charting(
            new vxGeom::MeshCharting(sub, mesh, triAdjTris.get(), &adjTris, &adjVertices));
        vx::vector<vxUtil::BitField> regions;
        if (computeFaceSegmentation(mesh, regions)) {
            // Sized before the swap, after which `regions` holds the charting's former contents.
            charting->mUsedSegments.resizeAndReset(regions.size());
            charting->mFaceSegments.swap(regions);
        } else {
            out("Compute Face Skeleton Segmenetation Failed \n");
        }
        if (!charting->chart(true, 0, 3.0, 6.0, 1.0, 1.4) || progress.cancelled()) {
            success = false;
            return;
        }
        charting->getCharts(charts, uvs, good);
    }

    vxOS::StopWatch watch;
    watch.start();
    if (progress.cancelled()) {
        success = false;
        return;
    }
    progress.setCaption("Applying Primer Paint");
    progress.subPhase(0.6, sub);

    vx::vector<vxGeom::MeshSubset*> chartList;
    for (const vx::Reference<vxGeom::MeshSubset>& chart : charts)
        chartList.push_back(chart.get());
    vx::vector<unsigned char> done(chartList.size(), 0);
    vx::vector<int> toFlatten;
    for (int c = 0; c < chartList.size(); ++c) {
        // A chart beyond the end of `good` counts as unfinished. With 5 charts and a `good` of
        // size 3 whose bits 0 and 2 are set, charts 1, 3 and 4 go to the flattener.
        done[c] = c < good.size() && good.getBit(c);
        if (!done[c])
            toFlatten.push_back(c);
    }
    ComputeUVs computeUVs(mesh, toFlatten, chartList, uvs, done);
    computeUVs.setProgress(&sub);
    vxUtil::ThreadPool::get()->execute(computeUVs);
    out("Auto UV Generation elapsed time: %s: \n", out.elapsed(watch.check()));
    // One unfinished chart fails the whole run, and the mesh then stays a half.
    for (unsigned char d : done)
        if (!d)
            success = false;

    if (progress.cancelled()) {
        success = false;
        return;
    }
    if (success) {
        progress.subPhase(0.1, sub);
        mirror(mesh, charts, uvs, sub);
    }
}

void ImpMeshChartPartitioner::mirror(vxGeom::CompactMesh& mesh, vx::list<vx::Reference<vxGeom::MeshSubset>>& charts,
                                     vx::vector<vx::vector<vxLinear::Point2>>& uvs, vxUtil::Progress& progress)
{
    vxOS::AppOutputStream& out = mOutput[0];
    vxOS::StopWatch watch;
    watch.start();
    vx::vector<int> vertexMap, triangleMap;
    vxModeling::mirrorMesh(mesh, vxLinear::Plane(vxLinear::Point::origin, vxLinear::Normal::x), vertexMap, triangleMap);

    // The copies gather in a list of their own so that the loop over `charts` does not visit them;
    // the splice then puts them behind the originals. Charts A and B become A, B, A', B', with
    // their UV lists at 0, 1, 2 and 3.
    vx::list<vx::Reference<vxGeom::MeshSubset>> mirrored;
    vx::vector<int> order;
    int k = 0;
    for (const vx::Reference<vxGeom::MeshSubset>& chart : charts) {
        if (progress.cancelled()) {
            success = false;
            return;
        }
        // `order` passes from this call to mirrorSubsetUVs, so the two must run in this sequence
        // for the same chart.
        mirrored.push_back(vxModeling::mirrorMeshSubset(*chart, vertexMap, triangleMap, order));
        // Appended before uvs[k] is referenced, since growing `uvs` can move its elements.
        uvs.push_back(vx::vector<vxLinear::Point2>());
        vxModeling::mirrorSubsetUVs(*chart, uvs[k], vertexMap, order, uvs[uvs.size() - 1]);
        ++k;
    }
    charts.splice(charts.end(), mirrored);

    vx::vector<int> seam;
    // A vertex that maps to itself is its own mirror image, so it lies on the seam.
    for (int v = 0; v < vertexMap.size(); ++v)
        if (vertexMap[v] == v)
            seam.push_back(v);
    if (progress.cancelled()) {
        success = false;
        return;
    }
    vxGeom::smoothVertices(mesh, seam, 10);
    out("Mesh Subset Mirroring time: %s: \n", out.elapsed(watch.check()));

    watch.clear();
    watch.start();
    // Comes last because mirroring needs the cut at x = 0, and centring the half mesh on its box
    // would move it away from there.
    vxGeom::meshNormalizeVertices(mesh);
    out("Mesh Normalization time: %s: \n", out.elapsed(watch.check()));
}

}  // namespace akDMA
