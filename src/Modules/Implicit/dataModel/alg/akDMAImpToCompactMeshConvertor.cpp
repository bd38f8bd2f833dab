/*
 * Turns a copied skeleton into the mesh that charting starts from. The public class only forwards
 * to an implementation object, whose convert() tessellates, drops loose pieces, optionally
 * remeshes and optionally marks seeds, all on one mesh changed in place. Each step relies on the
 * one before, and adjacency tables hold only until the next step that alters the mesh. A cancel is
 * noticed between steps and gives a null result, as does a body without triangles.
 */
#include "Modules/Implicit/dataModel/alg/akDMAImpToCompactMeshConvertor.h"

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Root/vxSTL/vxUnorderedSet.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshComponents.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshDeleteVerticesFast.h"
#include "Components/Geometry/alg/mesh/vxGeomRemesh.h"
#include "Components/Geometry/defn/mesh/vxGeomArray.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjVertices.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpBakeSkeleton.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpChartSeeds.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessState.h"

namespace akDMA {

class ImpToCompactMeshConvertorImpl {
public:
    ImpToCompactMeshConvertorImpl(vxOS::AppOutput& output, ImpBakeSkeleton skeleton, bool remesh, bool bisect,
                                  bool seeds)
        : mOutput(output), mSkeleton(std::move(skeleton)), mRemesh(remesh), mBisect(bisect), mSeeds(seeds)
    {
    }

    vx::Reference<vxGeom::CompactMesh> convert(vxUtil::Progress& progress) const;

private:
    /// Deletes every component but the one with the most vertices.
    void keepLargestComponent(vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjTris& adjTris,
                              const vxGeom::Array<int>& labels, int numComponents) const;

    // Held by reference, so the output must outlive the convertor.
    vxOS::AppOutput& mOutput;
    // A copy of its own, so convert() does not depend on the live skeleton or on the caller's
    // copy.
    const ImpBakeSkeleton mSkeleton;
    bool mRemesh;
    bool mBisect;
    bool mSeeds;
};

vx::Reference<vxGeom::CompactMesh> ImpToCompactMeshConvertorImpl::convert(vxUtil::Progress& progress) const
{
    if (!mSkeleton.hasBody)
        return {};
    vxOS::AppOutputStream& out = mOutput[0];
    vxOS::StopWatch watch;
    watch.start();
    progress.setCaption("Preheating Oven");
    vxUtil::Progress sub;
    progress.subPhase(0.5, sub);

    vx::Reference<vxGeom::CompactMesh> mesh = akDMD::ImpTessState::computeFullTessellation(
        mSkeleton.half(), mSkeleton.iso, static_cast<float>(mSkeleton.spacing), mBisect, sub);
    // The mesh may be null here, so the log line below takes its counts through this flag and
    // prints zeros for an empty body.
    const bool hasMesh = mesh && mesh->getNumTriangles() > 0;
    out("Implicit Mesh Tesselation (%d Triangles, %d vertices) elapsed time: %s: \n",
        hasMesh ? mesh->getNumTriangles() : 0, hasMesh ? mesh->getNumVertices() : 0, out.elapsed(watch.check()));
    if (progress.cancelled() || !hasMesh)
        return {};

    watch.clear();
    watch.start();
    progress.setCaption("Spraying Bio-gel");
    vxGeom::MeshAdjTris adjTris;
    vxGeom::meshAdjTris(*mesh, adjTris);
    vxGeom::Array<int> labels;
    const int numComponents = vxGeom::meshComponents(*mesh, adjTris, &labels);
    out("Found %d components elapsed time: %s: \n", numComponents, out.elapsed(watch.check()));
    if (progress.cancelled())
        return {};
    // With a single component there is nothing to choose between, and the deletion pass is
    // skipped.
    if (numComponents > 1) {
        keepLargestComponent(*mesh, adjTris, labels, numComponents);
        out("%d components removed elapsed time: %s: \n", numComponents - 1, out.elapsed(watch.check()));
    }

    if (progress.cancelled())
        return {};
    // This share is taken even when remeshing is off, so the later share keeps its place in the
    // total.
    progress.subPhase(0.4, sub);
    if (mRemesh) {
        watch.clear();
        watch.start();
        vxGeom::remesh(*mesh, 10, 30, false, sub);
        out("Remesh (%d Triangles) elapsed time: %s: \n", mesh->getNumTriangles(), out.elapsed(watch.check()));
    }

    if (progress.cancelled())
        return {};
    progress.subPhase(0.1, sub);
    if (mSeeds) {
        watch.clear();
        // Built afresh, because `adjTris` describes the mesh as it was before the deletion and the
        // remesh.
        vxGeom::MeshAdjTris seedAdjTris;
        vxGeom::meshAdjTris(*mesh, seedAdjTris);
        vxGeom::MeshAdjVertices adjVertices;
        vxGeom::meshAdjVertices(*mesh, seedAdjTris, adjVertices);
        watch.start();
        vx::unordered_set<int> seeds;
        const int numSeeds = computeSeedsForCharts(*mesh, adjVertices, mSkeleton, seeds);
        // The region labels and the selected seed triangles both travel on the mesh itself, which
        // is how the partitioner receives them without another parameter.
        setChartSeeds(*mesh, seeds);
        out("Compute Seeds (%d seeds) elapsed time: %s: \n", numSeeds, out.elapsed(watch.check()));
    }
    return mesh;
}

// Size is measured in vertices, not in area or triangles. `adjTris` and `labels` must belong to
// the mesh as passed in; the deletion makes both out of date.
void ImpToCompactMeshConvertorImpl::keepLargestComponent(vxGeom::CompactMesh& mesh, const vxGeom::MeshAdjTris& adjTris,
                                                         const vxGeom::Array<int>& labels, int numComponents) const
{
    vx::vector<int> counts(numComponents, 0);
    // A vertex with a negative label counts for no component, yet it is deleted below because its
    // label differs from the winner's.
    for (int v = 0; v < labels.size(); ++v)
        if (labels[v] >= 0)
            ++counts[labels[v]];
    int biggest = 0;
    // The strict comparison lets the lowest id win a tie: counts of 40, 900 and 900 keep component
    // 1.
    for (int c = 1; c < numComponents; ++c)
        if (counts[c] > counts[biggest])
            biggest = c;
    mOutput[0]("biggest component id %d with %d verts\n", biggest, counts[biggest]);

    vx::vector<int> doomed;
    for (int v = 0; v < labels.size(); ++v)
        if (labels[v] != biggest)
            doomed.push_back(v);
    vxGeom::meshDeleteVerticesFast(mesh, adjTris, doomed);
}

// The temporary copy is taken here, on the constructing thread, and is the only read of the
// skeleton.
ImpToCompactMeshConvertor::ImpToCompactMeshConvertor(vxOS::AppOutput& output, const akDMD::Skeleton& skeleton,
                                                     bool remesh, bool bisect, bool seeds)
    : ImpToCompactMeshConvertor(output, ImpBakeSkeleton(skeleton), remesh, bisect, seeds)
{
}

ImpToCompactMeshConvertor::ImpToCompactMeshConvertor(vxOS::AppOutput& output, const ImpBakeSkeleton& skeleton,
                                                     bool remesh, bool bisect, bool seeds)
    : mImpl(std::make_unique<ImpToCompactMeshConvertorImpl>(output, skeleton, remesh, bisect, seeds))
{
}

// Defined here, where the implementation class is complete, as std::unique_ptr needs that to
// delete it.
ImpToCompactMeshConvertor::~ImpToCompactMeshConvertor() = default;

vx::Reference<vxGeom::CompactMesh> ImpToCompactMeshConvertor::operator()(vxUtil::Progress& progress) const
{
    return mImpl->convert(progress);
}

}  // namespace akDMA
