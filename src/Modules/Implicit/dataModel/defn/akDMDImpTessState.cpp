/*
 * Holds a sampled field per segment so that unchanged segments can be reused, and meshes the
 * mirrored sum of the fields. updateState carries the cache over to the new segment keys, compute
 * folds older fields into a partial sum, builds the missing ones and then sums, offsets and
 * meshes, and reconcile merges a copy's outcome into the main state. A segment listed in
 * mSummedSegments has its field inside mPartialSum, so the two are cleared and handed over
 * together. The full tessellation bypasses this cache and samples the segments afresh at the
 * spacing it is given.
 */
#include "Modules/Implicit/dataModel/defn/akDMDImpTessState.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearAffineMatrixFlt.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTransform.h"
#include "Framework/Support/akSupportDebug.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpSkelConvert.h"
#include "Modules/Implicit/geom/akIMPFieldConstruct.h"
#include "Modules/Implicit/geom/akIMPFieldUnion.h"
#include "Modules/Implicit/geom/akIMPSegmentLabeling.h"
#include "Modules/Implicit/geom/marchingCubes/akIMPComputeMesh.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

#include <cmath>
#include <cstdio>

namespace akDMD {

namespace {

// An empty mesh, with the reason on standard error: callers get a mesh to
// test, never null, for a body that cannot be tessellated.
vx::Reference<vxGeom::CompactMesh> failedTessellation(const char* why)
{
    std::fprintf(stderr, "Full tessellation failed: %s\n", why);
    return new vxGeom::CompactMesh;
}

using FieldList = vx::vector<vx::Reference<akIMP::Field>>;

// The mesher works in grid units from the sum's lowest sample.
void toWorld(vxGeom::CompactMesh& mesh, const akIMP::Field& sum, double spacing)
{
    // Vertices are scaled first and then moved, which is why the translation is already multiplied
    // by the spacing. With spacing 0.5 and xRange.lo at -8, grid x 3 becomes 3 * 0.5 - 4 = -2.5.
    vxLinear::AffineMatrix matrix;
    matrix.translate(sum.xRange.lo * spacing, sum.yRange.lo * spacing, sum.zRange.lo * spacing);
    matrix.scale(spacing);
    vxGeom::meshTransform(mesh, vxLinear::AffineMatrixFlt(matrix));
}

}  // namespace

bool ImpSegmentLess::operator()(const akIMP::Segment& a, const akIMP::Segment& b) const
{
    const double ka[8] = {a.strength1,       a.strength2,          a.line.mOrigin.mX,    a.line.mOrigin.mY,
                          a.line.mOrigin.mZ, a.line.mDirection.mX, a.line.mDirection.mY, a.line.mDirection.mZ};
    const double kb[8] = {b.strength1,       b.strength2,          b.line.mOrigin.mX,    b.line.mOrigin.mY,
                          b.line.mOrigin.mZ, b.line.mDirection.mX, b.line.mDirection.mY, b.line.mDirection.mZ};
    // The first differing value decides, compared exactly and without tolerance, so even a
    // last-digit change in a position makes a new key. Segments equal in all eight values share
    // one map entry.
    for (int i = 0; i < 8; ++i)
        if (ka[i] != kb[i])
            return ka[i] < kb[i];
    return false;
}

ImpTessState::ImpTessState(float iso, float res) : mIso(iso), mRes(res) {}

ImpTessState::ImpTessState(const ImpTessState& other)
    : mSegmentFields(other.mSegmentFields), mSummedSegments(other.mSummedSegments), mPartialSum(other.mPartialSum),
      mIso(other.mIso), mRes(other.mRes)
{
}

void ImpTessState::clearPartialSum()
{
    akSupport::DebugPrint trace("ImpTessState::clearPartialSum", akSupport::kDebugSkeleton);
    trace("ImpTessState::clearPartialSum ********");
    mSummedSegments.clear();
    mPartialSum.reset();
}

void ImpTessState::dropFields()
{
    // The keys stay and their fields become null, so the next compute samples them again. The
    // partial sum was made from these fields and has to go with them.
    for (auto& entry : mSegmentFields)
        entry.second.reset();
    clearPartialSum();
}

void ImpTessState::resetState(const Skeleton* skeleton)
{
    clearPartialSum();
    mSegmentFields.clear();
    mMesh.reset();
    // Without a skeleton the map stays empty, which compute treats as no body and answers with no
    // mesh.
    if (!skeleton)
        return;
    vx::vector<akIMP::Segment> segments;
    impSkelConvertHalf(skeleton, segments);
    for (const akIMP::Segment& segment : segments)
        mSegmentFields.insert({segment, vx::Reference<akIMP::Field>()});
}

void ImpTessState::updateState(const Skeleton* skeleton)
{
    vx::vector<akIMP::Segment> segments;
    impSkelConvertHalf(skeleton, segments);
    // Matching entries move from `old` to the new map, so after the loop `old` holds just the
    // segments that were moved, restrengthened or removed. A second segment with an equal key no
    // longer finds anything in `old`, but its insert leaves the first entry and its field in
    // place.
    FieldMap old;
    old.swap(mSegmentFields);
    int cached = 0;
    for (const akIMP::Segment& segment : segments) {
        vx::Reference<akIMP::Field> field;
        auto found = old.find(segment);
        if (found != old.end()) {
            field = found->second;
            old.erase(found);
            ++cached;
        }
        mSegmentFields.insert({segment, field});
    }
    akSupport::DebugPrint trace("ImpTessState::updateState", akSupport::kDebugSkeleton);
    trace("ImpTessState::updateState %d segs (cached %d fields, cleared %d).", segments.size(), cached, old.size());
    // A single field is not taken back out of the sum, so one stale member discards all of it. If
    // A, B and C were summed and B moved, the sum goes, while A and C keep their fields and are
    // added again by the next compute.
    for (const auto& entry : old)
        if (mSummedSegments.count(entry.first)) {
            clearPartialSum();
            break;
        }
}

bool ImpTessState::onFieldParams(float iso, float res)
{
    // Equal parameters leave the cache untouched. Otherwise the fields go, but the present mesh
    // stays readable in mMesh.
    if (iso == mIso && res == mRes)
        return false;
    mIso = iso;
    mRes = res;
    dropFields();
    return true;
}

bool ImpTessState::compute()
{
    akSupport::DebugPrint trace("ImpTessState::compute", akSupport::kDebugSkeleton);
    mLastSeconds = 0.0;
    if (mSegmentFields.empty()) {
        mMesh.reset();
        return false;
    }
    vxOS::StopWatch constructTime, sumTime, offsetTime, meshTime;

    sumTime.start();
    FieldList unsummed;
    // Fields that survived from an earlier call enter the sum here. The set keeps a field from
    // being added twice, which would thicken the body around that segment.
    for (const auto& entry : mSegmentFields)
        if (entry.second && !mSummedSegments.count(entry.first)) {
            unsummed.push_back(entry.second);
            mSummedSegments.insert(entry.first);
        }
    if (!unsummed.empty()) {
        trace("ImpTessState:  Added %d fields to partial sum. <--------", unsummed.size());
        // The existing sum joins as one more operand: with ten fields summed and two new ones,
        // three fields are added instead of twelve.
        if (mPartialSum)
            unsummed.push_back(mPartialSum);
        mPartialSum = akIMP::add(unsummed);
    }
    sumTime.stop();

    // Fields built now join the partial sum on a later call, if their
    // segment is still unchanged then.
    FieldList fields;
    if (mPartialSum)
        fields.push_back(mPartialSum);
    int built = 0;
    constructTime.start();
    // A field built here goes straight into this call's list and not into the partial sum, because
    // a segment still being dragged would force the whole sum to be discarded at the next update.
    // Degenerate segments are skipped and keep their null entry.
    for (auto& entry : mSegmentFields)
        if (!entry.second && entry.first.valid()) {
            entry.second = akIMP::constructField(entry.first, mRes);
            ++built;
            if (entry.second)
                fields.push_back(entry.second);
        }
    constructTime.stop();
    if (fields.empty())
        return false;

    sumTime.start();
    // Mirroring is done last, on the combined list, because the cached fields and the partial sum
    // cover just the segments that are not reflections.
    vx::Reference<akIMP::Field> sum = akIMP::addMirrored(fields);
    sumTime.stop();
    if (!sum)
        return false;
    // Leaves the half x >= 0, so the vertex count tested below, and the triangle count the
    // tessellation attribute reads, are those of half a body.
    sum->bisect();
    offsetTime.start();
    akIMP::offsetField(*sum, -mIso);
    offsetTime.stop();
    meshTime.start();
    mMesh = akIMP::computeMesh(*sum, mIso);
    meshTime.stop();

    const int numVertices = mMesh ? mMesh->getNumVertices() : 0;
    if (numVertices >= kVertexCap) {
        trace("ImpTessState:\n* * * * * DOWNSAMPLE * * * * *\n");
        // The vertex count falls roughly with the square of the resolution, hence the root; 1.16
        // adds a margin. For 131070 vertices the factor is 1.414 * 1.16 = 1.64, and the next mesh
        // should have about 131070 / 2.69 = 48700. Exactly at the cap the root is 1, and the
        // margin alone still makes the retry coarser.
        mRes = mRes * static_cast<float>(std::sqrt(static_cast<float>(numVertices) / kVertexCap)) * 1.16f;
        mMesh.reset();
        // The cached fields were sampled at the finer resolution and cannot be summed with fields
        // at the new one.
        dropFields();
        return true;
    }
    if (mMesh)
        toWorld(*mMesh, *sum, mRes);
    mLastSeconds = constructTime.check() + sumTime.check() + offsetTime.check() + meshTime.check();
    if (mLastSeconds > 0.0)
        trace("ImpTessState::compute %.3f s, %d fields built, res %.3f: fields %.0f%%, sum %.0f%%, offset %.0f%%, "
              "mesh %.0f%%",
              mLastSeconds, built, mRes, 100.0 * constructTime.check() / mLastSeconds,
              100.0 * sumTime.check() / mLastSeconds, 100.0 * offsetTime.check() / mLastSeconds,
              100.0 * meshTime.check() / mLastSeconds);
    return false;
}

void ImpTessState::reconcile(ImpTessState& main)
{
    akSupport::DebugPrint trace("ImpTessState::reconcile", akSupport::kDebugSkeleton);
    int cached = 0, cleared = 0, dropped = 0;
    // What the task summed, as it summed it: dropping the sum on the way
    // must not cost the fields of the unchanged segments that follow.
    const SegmentSet summedByTask = mSummedSegments;
    for (const auto& entry : mSegmentFields) {
        const bool summed = summedByTask.count(entry.first) != 0;
        // The lookup is by key, so a segment the main thread has edited since the copy was made is
        // not found, even though it still exists in the skeleton.
        auto found = main.mSegmentFields.find(entry.first);
        if (found == main.mSegmentFields.end()) {
            ++dropped;
            // This clears the task's own sum, which `main` receives below, so `main` does not take
            // over a sum containing a segment that has since changed.
            if (summed && mPartialSum) {
                trace("ImpTessState::reconcile CLEAR PARTIAL SUM");
                clearPartialSum();
            }
        } else if (summed) {
            found->second = entry.second;
            ++cached;
        } else if (!entry.second) {
            // A null entry means the segment could not be built or that coarsening dropped the
            // fields. In the second case the field in `main` has the old resolution, while `main`
            // takes the new one below.
            found->second.reset();
            ++cleared;
        }
    }
    trace("ImpTessState::reconcile cached %d fields, cleared %d, dropped %d.", cached, cleared, dropped);
    // The set must travel with the sum it describes. After a coarsening, set, sum and mesh arrive
    // empty, and the resolution tells the caller what happened.
    main.mSummedSegments = mSummedSegments;
    main.mPartialSum = mPartialSum;
    main.mMesh = mMesh;
    main.mRes = mRes;
    main.mLastSeconds = mLastSeconds;
}

vx::Reference<vxGeom::CompactMesh> ImpTessState::computeFullTessellation(const Skeleton* skeleton, float iso,
                                                                         float spacing, bool bisect,
                                                                         vxUtil::Progress& progress) const
{
    vx::vector<akIMP::Segment> half;
    // With no skeleton, a cancelled progress or an unusable spacing falls through with an empty
    // list, so that the other overload gives its own answer for those cases.
    if (skeleton)
        impSkelConvertHalf(skeleton, half);
    else if (!progress.cancelled() && spacing > 0.0f && std::isfinite(spacing))
        return failedTessellation("there is no skeleton");
    return computeFullTessellation(half, iso, spacing, bisect, progress);
}

vx::Reference<vxGeom::CompactMesh> ImpTessState::computeFullTessellation(const vx::vector<akIMP::Segment>& half,
                                                                         float iso, float spacing, bool bisect,
                                                                         vxUtil::Progress& progress)
{
    akSupport::DebugPrint trace("ImpTessState::computeFullTessellation", akSupport::kDebugSkeleton);
    vxOS::StopWatch watch;
    watch.start();
    if (progress.cancelled())
        return {};
    // A spacing that is not positive would make an endless grid.
    if (!(spacing > 0.0f) || !std::isfinite(spacing))
        return failedTessellation("the grid spacing is not a positive number");

    vx::vector<akIMP::Segment> segments;
    FieldList fields;
    {
        vxUtil::Progress construction;
        progress.subPhase(0.8, construction);
        // An empty list would otherwise divide by zero. With four segments, each gets a quarter of
        // this phase, or 0.2 of the whole; the 0.8 here and the four later phases of 0.05 add up
        // to 1.
        const int k = half.empty() ? 1 : half.size();
        for (const akIMP::Segment& segment : half) {
            if (progress.cancelled())
                return {};
            vxUtil::Progress one;
            construction.subPhase(1.0 / k, one);
            if (!segment.valid())
                continue;
            segments.push_back(segment);
            fields.push_back(akIMP::constructField(segment, spacing, one));
        }
    }
    if (progress.cancelled())
        return {};

    vx::Reference<akIMP::Field> sum;
    {
        vxUtil::Progress phase;
        progress.subPhase(0.05, phase);
        sum = akIMP::addMirrored(fields);
        // Cancellation is tested before the null sum, so a cancelled run returns null and is not
        // reported as a body without surface.
        if (progress.cancelled())
            return {};
        if (!sum)
            return failedTessellation("the body has no surface");
        if (bisect)
            sum->bisect();
    }
    {
        vxUtil::Progress phase;
        progress.subPhase(0.05, phase);
        akIMP::offsetField(*sum, -iso);
        if (progress.cancelled())
            return {};
    }
    vx::Reference<vxGeom::CompactMesh> mesh;
    {
        vxUtil::Progress phase;
        progress.subPhase(0.05, phase);
        mesh = akIMP::computeMesh(*sum, iso);
        if (progress.cancelled())
            return {};
    }
    if (!mesh)
        return failedTessellation("the body has no surface");
    {
        vxUtil::Progress phase;
        progress.subPhase(0.05, phase);
        toWorld(*mesh, *sum, spacing);
        if (akSupport::Debug::getInstance().isEnabled(akSupport::kDebugDrawSkeletonAffinity)) {
            // Runs only with the debug flag on, and neither the labels nor the count is used
            // afterwards. `segments` is collected for this call alone.
            int count = 0;
            akIMP::computeSegmentLabeling(*mesh, segments, 0.0, count);
        }
    }
    trace("ImpTessState::computeFullTessellation took %.02f sec", watch.stop());
    return mesh;
}

}  // namespace akDMD
