// akDMA::SkelAnatomy, a skeleton read as a body: depths from the trunk,
// joint classes and the freedom lines the pose tools rotate about.
#pragma once

#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace akDMD {
class Modification;
class Object;
}  // namespace akDMD

namespace akDMA {

/// Recomputed whole after every modification sent through the skeleton's
/// object and after every undo and redo, so it never answers with a vertex
/// that is gone once the change was sent. Joint classes and freedom lines
/// come from the symmetry depths; depth(), parent(), family(), knuckle() and
/// the descendant queries answer with the depths revised to root at one
/// trunk segment.
class SkelAnatomy : public vxRTB::SignalClient {
public:
    using Vertex = akDMD::Skeleton::Vertex;
    using Segment = akDMD::Skeleton::Segment;

    /// Joint classes.
    enum Joint : int {
        kLimbTip = 0,
        kLastJoint = 1,
        kChainRoot = 2,
        kBranchingJoint = 3,
        kLinkJoint = 4,
        kSpineJoint = 5,
        kSpineEnd = 6,
    };

    /// Listens to the skeleton's owner object, which must exist.
    explicit SkelAnatomy(const akDMD::Skeleton* skeleton);

    const akDMD::Skeleton* skeleton() const { return mSkeleton; }
    /// 0 for a vertex the anatomy does not know; 2147483647 for one that no
    /// path joins to the plane.
    int depth(const Vertex* v) const;
    Joint classify(const Vertex* v) const;
    void freedom(const Vertex* v, vx::vector<vxLinear::Line>& out) const;
    /// The first adjacent vertex of smaller depth; null when none.
    Vertex* parent(const Vertex* v) const;
    /// The adjacent vertices by depth against v's: deeper into children,
    /// equal into siblings, the last shallower one into parent.
    void family(const Vertex* v, Vertex*& parent, vx::vector<Vertex*>& children, vx::vector<Vertex*>& siblings) const;
    /// True when the limb below v never branches; n then has grown by the
    /// number of segments down to its tip.
    bool knuckle(const Vertex* v, int& n) const;
    /// Everything below v, depth first in adjacency order. Below a spine end
    /// the walk crosses the plane; elsewhere it stays off it.
    void descendants(const Vertex* v, vx::vector<Vertex*>& out) const;
    void descendants(const Vertex* v, vx::vector<Segment*>& out) const;
    /// Each descendant's position minus its own parent's.
    void descendantOffsets(const Vertex* v, vx::map<Vertex*, vxLinear::Vector>& out) const;
    /// Each descendant's position minus v's.
    void descendantPositions(const Vertex* v, vx::map<Vertex*, vxLinear::Point>& out) const;
    /// The descendant positions of the segment's shallower end (vertex1 on a
    /// tie), which it returns; null for a null segment.
    Vertex* descendantPositions(Segment* s, vx::map<Vertex*, vxLinear::Point>& out) const;

    void update();

private:
    void onObjectModifed(const akDMD::Modification&) { update(); }
    void onObjectTxnModifed(const akDMD::Object*) { update(); }

    void update(Vertex* root, vxLinear::Plane rootPlane, vx::set<const Vertex*>& done);
    void computeFreedom(const Vertex* v, Joint joint, const vxLinear::Plane& plane,
                        vx::vector<vxLinear::Line>& lines) const;
    void reviseDepths();
    template <class Visit>
    void walkDescendants(const Vertex* v, Visit&& visit) const;

    const akDMD::Skeleton* mSkeleton;
    vx::map<Vertex*, int> mDepths;
    vx::map<Vertex*, int> mJoints;
    vx::map<Vertex*, vx::vector<vxLinear::Line>> mFreedoms;
};

/// Depth 0 for every vertex fixed on the plane, else the number of segments
/// on a shortest path to one; 2147483647 when there is none. Replaces the
/// map's contents.
void skelSymmetryDepth(const akDMD::Skeleton* skeleton, vx::map<akDMD::Skeleton::Vertex*, int>& depths);

/// Kept for the anatomy's debug hooks; prints nothing.
inline void debugPrint(SkelAnatomy::Joint) {}

}  // namespace akDMA
