// akDMD::ImpTessState, the per-segment field cache behind a skeleton's body
// mesh.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Modules/Implicit/geom/akIMPField.h"
#include "Modules/Implicit/geom/akIMPSegment.h"

namespace vxUtil {
class Progress;
}

namespace akDMD {

class Skeleton;

/// Orders primitives by (strength1, strength2, origin, direction): a moved
/// end or a changed strength makes a new key.
struct ImpSegmentLess {
    bool operator()(const akIMP::Segment& a, const akIMP::Segment& b) const;
};

/// One sampled field per non-reflected segment, the sum of the fields that
/// stayed unchanged for a while, and the interactive mesh of the half
/// x >= 0 of the body in world coordinates. A drag re-samples only the
/// segments whose key changed and adds them to the partial sum.
///
/// A task of the tessellation attribute computes on a copy, which shares
/// the (immutable) fields, and hands its work back with reconcile(): the
/// main thread may have refreshed the main state's keys meanwhile.
class ImpTessState {
public:
    using FieldMap = vx::map<akIMP::Segment, vx::Reference<akIMP::Field>, ImpSegmentLess>;
    using SegmentSet = vx::set<akIMP::Segment, ImpSegmentLess>;

    /// An interactive mesh never has this many vertices: the resolution is
    /// coarsened and the body computed again instead.
    static constexpr int kVertexCap = 65535;

    ImpTessState(float iso, float res);
    /// Shares the fields and the partial sum; no mesh, no timing.
    ImpTessState(const ImpTessState& other);
    ImpTessState& operator=(const ImpTessState&) = delete;

    float fieldIso() const { return mIso; }
    float fieldRes() const { return mRes; }
    /// Null while there is none.
    const vx::Reference<vxGeom::CompactMesh>& mesh() const { return mMesh; }
    /// Seconds of the last computation that produced a mesh.
    double lastSeconds() const { return mLastSeconds; }
    /// A null field is still to be built.
    const FieldMap& segmentFields() const { return mSegmentFields; }
    const SegmentSet& summedSegments() const { return mSummedSegments; }
    const vx::Reference<akIMP::Field>& partialSum() const { return mPartialSum; }

    /// Drops fields, sum and mesh; with a skeleton, enters its segments
    /// with fields still to build.
    void resetState(const Skeleton* skeleton);
    /// Keeps the fields of the segments whose key is unchanged; the partial
    /// sum goes when a segment in it changed.
    void updateState(const Skeleton* skeleton);
    /// True, with every field dropped, when iso or res differ from the state's.
    bool onFieldParams(float iso, float res);
    /// Builds the missing fields and meshes the body. True when the mesh hit
    /// the vertex cap: res was coarsened, everything dropped, and the caller
    /// must compute again.
    bool compute();
    /// Called on a task's state once the task computed: hands the task's
    /// fields, sum, mesh and resolution to `main`, dropping what was built
    /// for segments that changed since the copy was made.
    void reconcile(ImpTessState& main);
    /// The whole body (or the half x >= 0 with `bisect`) at `spacing`, in
    /// world coordinates, with no vertex cap. A spacing that is not finite
    /// and positive, or a body without surface (no segment, or only
    /// degenerate ones), fails with an empty mesh (no triangles) and a line
    /// on the application output; a cancelled progress gives null.
    vx::Reference<vxGeom::CompactMesh> computeFullTessellation(const Skeleton* skeleton, float iso, float spacing,
                                                               bool bisect, vxUtil::Progress& progress) const;
    /// The same from the primitives of the segments that are not reflections
    /// (impSkelConvertHalf): it reads no skeleton, so a bake's thread may
    /// run it on a copy while the document goes on.
    static vx::Reference<vxGeom::CompactMesh> computeFullTessellation(const vx::vector<akIMP::Segment>& half,
                                                                      float iso, float spacing, bool bisect,
                                                                      vxUtil::Progress& progress);

private:
    void clearPartialSum();
    void dropFields();

    FieldMap mSegmentFields;
    SegmentSet mSummedSegments;
    vx::Reference<akIMP::Field> mPartialSum;
    vx::Reference<vxGeom::CompactMesh> mMesh;
    float mIso;
    float mRes;
    double mLastSeconds = 0.0;
};

}  // namespace akDMD
