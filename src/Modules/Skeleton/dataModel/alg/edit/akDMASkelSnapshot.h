// akDMA::SkelSnapshot, a copy of a limb that can be pasted below a joint.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace akDMA {

class SkelAnatomy;

/// One node per copied vertex; the root stands for the limb's starting
/// vertex, which is not copied. Children are the vertices one segment
/// further from the trunk. Offsets are relative to the parent node, so the
/// copy pastes anywhere.
class SkelSnapshot : public vx::ReferenceCount {
public:
    /// The limb below `vertex`; both sides of the trunk when the vertex is
    /// a spine end.
    static vx::Reference<SkelSnapshot> create(const SkelAnatomy& anatomy, const akDMD::Skeleton::Vertex* vertex);

    /// The node of `vertex` reached through `segment` (null for the root)
    /// and its subtree.
    SkelSnapshot(const SkelAnatomy& anatomy, const akDMD::Skeleton::Segment* segment,
                 const akDMD::Skeleton::Vertex* vertex, bool bothSides);

    /// Pastes the copy below `parent`, inside an open SkeletonMod; addSegment
    /// makes the mirrored copy. A child on the plane below a fixed vertex is
    /// fixed there too.
    void apply(akDMD::Skeleton* skeleton, akDMD::Skeleton::Vertex* parent) const;

    const vx::vector<vx::Reference<SkelSnapshot>>& children() const { return mChildren; }
    const vxLinear::Vector& offset() const { return mOffset; }
    float parentStrength() const { return mParentStrength; }
    float ownStrength() const { return mOwnStrength; }
    bool isRoot() const { return mRoot; }

private:
    vx::vector<vx::Reference<SkelSnapshot>> mChildren;
    vxLinear::Vector mOffset;
    float mParentStrength = 0.0f;
    float mOwnStrength = 0.0f;
    bool mRoot;
};

}  // namespace akDMA
