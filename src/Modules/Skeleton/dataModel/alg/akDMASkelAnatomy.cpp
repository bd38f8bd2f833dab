/*
 * Derives from a skeleton's graph how deep each vertex lies below the symmetry plane, what kind of
 * joint it is and about which lines it may turn. update rebuilds the three maps in a fixed order:
 * depths from the plane, then joints and freedoms in a walk from the roots, and last the depths
 * again from a pair of trunk vertices. Parent, child and sibling are not stored but read off by
 * comparing neighbours' depths, so family, knuckle and the descendant walks depend on mDepths
 * being current. The queries read these maps and never refresh them.
 */
#include "Modules/Skeleton/dataModel/alg/akDMASkelAnatomy.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Geometry/alg/spatial/vxGeomPlaneFit.h"
#include "Framework/DataModel/defn/akDMDObject.h"

#include <climits>
#include <cmath>

namespace akDMA {

namespace {

using Vertex = akDMD::Skeleton::Vertex;
using Segment = akDMD::Skeleton::Segment;
using DepthMap = vx::map<Vertex*, int>;

// The largest int, so that a first real depth is always smaller. One is added only to the depths
// of queued vertices, which have been reached, so the sum cannot overflow from this value.
constexpr int kUnreached = INT_MAX;

/// Directions within 18 degrees of each other count as parallel.
const double kParallelTol = std::cos(vxLinear::toRadians(18.0));

// A vertex that is not in the map reads as 0, which for depths is the same as a root. The
// const_cast only matches the map's key type; the vertex is not changed.
int lookup(const DepthMap& map, const Vertex* v)
{
    auto it = map.find(const_cast<Vertex*>(v));
    return it == map.end() ? 0 : it->second;
}

/// Lowers the depths reached from `sources` (each at depth 0) to the number of
/// segments on a shortest path. Breadth first: a long limb cannot exhaust the
/// stack, and the depths are the same as a depth-first labelling's.
void labelDepths(const akDMD::Skeleton& skeleton, const vx::vector<Vertex*>& sources, DepthMap& depths)
{
    vx::vector<Vertex*> queue;
    for (Vertex* source : sources) {
        depths[source] = 0;
        queue.push_back(source);
    }
    vx::vector<Vertex*> adjacent;
    // The queue grows while it is being walked, and vertices are never taken off it, so the index
    // is the only marker of progress.
    for (int next = 0; next < queue.size(); ++next) {
        Vertex* v = queue[next];
        const int d = depths[v] + 1;
        skeleton.adjacentVertices(v, adjacent);
        for (Vertex* u : adjacent) {
            // Callers must have entered the vertices as kUnreached beforehand: a missing one would
            // be created here as 0 and could never be lowered.
            int& du = depths[u];
            // The strict comparison ends the search on cycles. It also lets a second labelling on
            // the same map improve only those vertices that lie closer to the new source.
            if (d < du) {
                du = d;
                queue.push_back(u);
            }
        }
    }
}

/// Valid only when both inputs are and the product does not vanish.
vxLinear::Normal crossOf(const vxLinear::Normal& a, const vxLinear::Normal& b)
{
    if (!a.isValid() || !b.isValid())
        return vxLinear::Normal();
    return vxLinear::Normal(vxLinear::cross(a, b));
}

vxLinear::Normal towards(const Vertex* from, const Vertex* to)
{
    return to ? vxLinear::Normal(to->position() - from->position()) : vxLinear::Normal();
}

// Reduces a list of up to three lines to ones that are not parallel, preferring the earlier line.
// Directions x, y, x become x, y; x, x, y become x, y by dropping the middle one; x, x, x shrink
// to a single x in two steps.
void filterParallel(vx::vector<vxLinear::Line>& lines)
{
    auto parallel = [&lines](int a, int b) {
        return vxLinear::isParallel(lines[a].mDirection, lines[b].mDirection, kParallelTol);
    };
    while (lines.size() >= 3 && (parallel(2, 0) || parallel(2, 1)))
        lines.pop_back();
    if (lines.size() == 2) {
        if (parallel(1, 0))
            lines.pop_back();
    } else if (lines.size() >= 3 && parallel(0, 1)) {
        vxLinear::Line first = lines[0], third = lines[2];
        lines.clear();
        lines.push_back(first);
        lines.push_back(third);
    }
}

}  // namespace

// Vertices on the symmetry plane get 0 and the others their segment count to the nearest of them.
// A part with no connection to the plane keeps kUnreached.
void skelSymmetryDepth(const akDMD::Skeleton* skeleton, DepthMap& depths)
{
    depths.clear();
    vx::vector<Vertex*> all, fixed;
    skeleton->vertices(all);
    for (Vertex* v : all) {
        depths[v] = kUnreached;
        if (skeleton->isFixedOnPlane(v))
            fixed.push_back(v);
    }
    labelDepths(*skeleton, fixed, depths);
}

// Subscribes to both modification signals of the owning object, with itself as the signal client,
// and then fills the maps so that queries work at once. The skeleton must have an owner.
SkelAnatomy::SkelAnatomy(const akDMD::Skeleton* skeleton) : mSkeleton(skeleton)
{
    const akDMD::Object* object = skeleton->owner();
    object->sigModified().addCallback(
        new vxRTB::FunctionArgMember<const akDMD::Modification&, SkelAnatomy>(this, &SkelAnatomy::onObjectModifed),
        *this);
    object->sigTxnModified().addCallback(
        new vxRTB::FunctionArgMember<const akDMD::Object*, SkelAnatomy>(this, &SkelAnatomy::onObjectTxnModifed), *this);
    update();
}

int SkelAnatomy::depth(const Vertex* v) const
{
    return lookup(mDepths, v);
}

SkelAnatomy::Joint SkelAnatomy::classify(const Vertex* v) const
{
    return static_cast<Joint>(lookup(mJoints, v));
}

void SkelAnatomy::freedom(const Vertex* v, vx::vector<vxLinear::Line>& out) const
{
    auto it = mFreedoms.find(const_cast<Vertex*>(v));
    if (it == mFreedoms.end())
        out.clear();
    else
        out = it->second;
}

// Returns the first shallower neighbour, or null for a root. Where a loop gives a vertex several
// shallower neighbours, family reports the last of them instead.
SkelAnatomy::Vertex* SkelAnatomy::parent(const Vertex* v) const
{
    const int d = depth(v);
    vx::vector<Vertex*> adjacent;
    mSkeleton->adjacentVertices(v, adjacent);
    for (Vertex* u : adjacent)
        if (depth(u) < d)
            return u;
    return nullptr;
}

void SkelAnatomy::family(const Vertex* v, Vertex*& parent, vx::vector<Vertex*>& children,
                         vx::vector<Vertex*>& siblings) const
{
    parent = nullptr;
    children.clear();
    siblings.clear();
    // At depth 2, a neighbour at depth 3 is a child, one at 2 a sibling and one at 1 the parent.
    const int d = depth(v);
    vx::vector<Vertex*> adjacent;
    mSkeleton->adjacentVertices(v, adjacent);
    for (Vertex* u : adjacent) {
        const int du = depth(u);
        if (du > d)
            children.push_back(u);
        else if (du == d)
            siblings.push_back(u);
        else
            parent = u;
    }
}

// Follows the limb outwards while there is exactly one deeper neighbour, and returns false at the
// first fork. n is added to, not reset, so the caller starts it at 0; on true it holds the number
// of segments to the tip. The depth rises with each step, so the loop ends even on a figure with
// cycles.
bool SkelAnatomy::knuckle(const Vertex* v, int& n) const
{
    vx::vector<Vertex*> adjacent;
    for (;;) {
        mSkeleton->adjacentVertices(v, adjacent);
        const Vertex* deeper = nullptr;
        int numDeeper = 0;
        for (Vertex* u : adjacent)
            if (depth(u) > depth(v)) {
                deeper = u;
                ++numDeeper;
            }
        if (numDeeper >= 2)
            return false;
        if (numDeeper == 0)
            return true;
        ++n;
        v = deeper;
    }
}

// Visits deeper vertices in depth-first order with an explicit stack, handing over each vertex
// with the segment that first led to it. Vertices on the symmetry plane are entered only when the
// start is a spine end; from elsewhere the walk stays off the trunk.
template <class Visit>
void SkelAnatomy::walkDescendants(const Vertex* v, Visit&& visit) const
{
    // Vertices once each, so that a figure with cycles cannot multiply the walk.
    const bool crossPlane = classify(v) == kSpineEnd;
    vx::set<const Vertex*> seen{v};
    struct Step {
        const Vertex* vertex;
        vx::vector<Segment*> segments;
        int next;
    };
    vx::vector<Step> stack;
    stack.push_back(Step{v, {}, 0});
    mSkeleton->adjacentSegments(v, stack.back().segments);
    while (!stack.empty()) {
        Step& top = stack.back();
        if (top.next == top.segments.size()) {
            stack.pop_back();
            continue;
        }
        Segment* s = top.segments[top.next++];
        // Copied out, with next already advanced, because push_back below may move the stack's
        // storage and leave top dangling.
        const Vertex* from = top.vertex;
        Vertex* u = mSkeleton->vertexOther(s, from);
        // The insertion comes last, so a vertex is marked seen only when it is really entered. One
        // refused here for its depth can still be reached from a shallower neighbour.
        if (depth(u) <= depth(from) || (!crossPlane && mSkeleton->isFixedOnPlane(u)) || !seen.insert(u).second)
            continue;
        visit(s, u);
        stack.push_back(Step{u, {}, 0});
        mSkeleton->adjacentSegments(u, stack.back().segments);
    }
}

void SkelAnatomy::descendants(const Vertex* v, vx::vector<Vertex*>& out) const
{
    out.clear();
    walkDescendants(v, [&out](Segment*, Vertex* u) { out.push_back(u); });
}

// Uses the same walk as the vertex overload, so entry i here is the segment that led to vertex i
// there. A segment that only closes a loop is left out.
void SkelAnatomy::descendants(const Vertex* v, vx::vector<Segment*>& out) const
{
    out.clear();
    walkDescendants(v, [&out](Segment* s, Vertex*) { out.push_back(s); });
}

void SkelAnatomy::descendantOffsets(const Vertex* v, vx::map<Vertex*, vxLinear::Vector>& out) const
{
    out.clear();
    walkDescendants(v, [&](Segment*, Vertex* u) {
        // Measured from the vertex that parent gives, which in a loop need not be the one the walk
        // came from.
        if (const Vertex* p = parent(u))
            out[u] = u->position() - p->position();
    });
}

void SkelAnatomy::descendantPositions(const Vertex* v, vx::map<Vertex*, vxLinear::Point>& out) const
{
    out.clear();
    walkDescendants(v, [&](Segment*, Vertex* u) {
        // The result is relative to v although it is stored as a point: with v at (1, 2, 0), a
        // vertex at (1, 5, 0) is given as (0, 3, 0).
        const vxLinear::Vector offset = u->position() - v->position();
        out[u] = vxLinear::Point(offset.mX, offset.mY, offset.mZ);
    });
}

SkelAnatomy::Vertex* SkelAnatomy::descendantPositions(Segment* s, vx::map<Vertex*, vxLinear::Point>& out) const
{
    out.clear();
    if (!s)
        return nullptr;
    // The shallower end becomes the origin, so the deeper one is among the descendants; at equal
    // depths vertex1 is taken.
    Vertex* end = depth(s->vertex2()) < depth(s->vertex1()) ? s->vertex2() : s->vertex1();
    descendantPositions(end, out);
    return end;
}

void SkelAnatomy::update()
{
    mDepths.clear();
    mJoints.clear();
    mFreedoms.clear();
    skelSymmetryDepth(mSkeleton, mDepths);
    vx::vector<Vertex*> all;
    mSkeleton->vertices(all);
    // A vertex that a loop joins to the trunk by several paths keeps what
    // its last visit in a depth-first walk from the roots gives it, as if the
    // walk classified it afresh on every path; the plane that reaches it is
    // all that differs. The walk runs backwards, the last root and the last
    // child first, classifying each vertex once: the first path to reach a
    // vertex backwards is the one the forward walk takes last, which keeps
    // the walk linear however many loops the figure has.
    vx::set<const Vertex*> done;
    // Only vertices at depth 0 start a walk. A part that cannot be reached from them gets neither
    // a joint nor a freedom entry.
    for (int i = all.size() - 1; i >= 0; --i)
        if (depth(all[i]) == 0)
            update(all[i], vxLinear::Plane(), done);
    // Must stay last: joints and freedoms are worked out on the depths from the symmetry plane,
    // while later queries see the revised ones.
    reviseDepths();
}

void SkelAnatomy::update(Vertex* root, vxLinear::Plane rootPlane, vx::set<const Vertex*>& done)
{
    // Depth first, parents before children, the last child first.
    struct Pending {
        Vertex* vertex;
        vxLinear::Plane plane;
    };
    vx::vector<Pending> stack;
    stack.push_back(Pending{root, rootPlane});
    while (!stack.empty()) {
        Pending pending = stack.back();
        stack.pop_back();
        Vertex* v = pending.vertex;
        if (!done.insert(v).second)
            continue;
        // Each pending vertex has its own copy of the plane. A branching joint refits it below and
        // its children inherit the result, without affecting other limbs still on the stack.
        vxLinear::Plane& plane = pending.plane;

        Vertex* parentVertex;
        vx::vector<Vertex*> children, siblings;
        family(v, parentVertex, children, siblings);
        Joint joint;
        if (mSkeleton->isFixedOnPlane(v)) {
            // Neighbours on the plane are also at depth 0 and so count as siblings. A spine joint
            // needs both such a neighbour and a limb; a trunk vertex without a limb is a spine end
            // even in the middle of the trunk.
            joint = !siblings.empty() && !children.empty() ? kSpineJoint : kSpineEnd;
        } else if (children.empty()) {
            joint = kLimbTip;
        } else {
            int n = 0;
            // With two segments left to the tip n is 2 and the vertex is a chain root; with one it
            // is the last joint. A fork further out makes knuckle false, and the number of
            // children then decides.
            if (knuckle(v, n))
                joint = n > 1 ? kChainRoot : kLastJoint;
            else
                joint = children.size() == 1 ? kLinkJoint : kBranchingJoint;
        }
        if (joint == kBranchingJoint) {
            const vxLinear::Point& p = v->position();
            vx::vector<vxLinear::Point> points;
            points.push_back(p);
            for (const Vertex* c : children)
                points.push_back(p + 10 * (c->position() - p));
            vxGeom::fit(points.size(), points.data(), plane);
        } else if ((joint == kLastJoint || joint == kChainRoot) && !plane.isValid()) {
            // The last joint and the chain root take axes from the plane's normal, so without a
            // valid plane they are treated as plain links.
            joint = kLinkJoint;
        }
        // Stored before the children are taken from the stack, because computeFreedom looks up the
        // joints of vertices further up the limb.
        mJoints[v] = joint;
        computeFreedom(v, joint, plane, mFreedoms[v]);
        for (Vertex* child : children)
            stack.push_back(Pending{child, plane});
    }
}

void SkelAnatomy::computeFreedom(const Vertex* v, Joint joint, const vxLinear::Plane& plane,
                                 vx::vector<vxLinear::Line>& lines) const
{
    lines.clear();
    // The loop below may replace joint with that of a vertex further up, but the fallback to the
    // coordinate axes has to go by the vertex's own kind.
    const Joint ownJoint = joint;
    // A link joint without a bend of its own moves as its parent does, and so
    // on up the limb.
    const Vertex* source = v;
    Vertex* parentVertex;
    vx::vector<Vertex*> children, siblings;
    family(source, parentVertex, children, siblings);
    vxLinear::Normal dP = towards(source, parentVertex);
    vxLinear::Normal dC = children.size() == 1 ? towards(source, children[0]) : vxLinear::Normal();
    // Climbs past straight links until it finds a bend, another kind of joint or a vertex without
    // a parent. The directions to parent and child are renewed at each step and belong to source
    // from here on.
    while (joint == kLinkJoint && !crossOf(dP, dC).isValid() && parentVertex) {
        source = parentVertex;
        joint = classify(source);
        family(source, parentVertex, children, siblings);
        dP = towards(source, parentVertex);
        dC = children.size() == 1 ? towards(source, children[0]) : vxLinear::Normal();
    }

    // The lines pass through v itself even when their directions were borrowed from a vertex
    // further up.
    const vxLinear::Point& p = v->position();
    auto along = [&](const vxLinear::Normal& d) {
        // Invalid directions are dropped silently, so a case below can yield fewer lines than it
        // lists, or none.
        if (d.isValid())
            lines.push_back(vxLinear::Line(p, d));
    };
    auto crossLine = [&] {
        // Adds a third axis perpendicular to the first two, and only if both of those were valid.
        if (lines.size() == 2)
            along(crossOf(lines[0].mDirection, lines[1].mDirection));
    };
    // The hinge axis, perpendicular to both bones. It is invalid when they run in one line or one
    // of them is missing.
    const vxLinear::Normal dX = crossOf(dP, dC);
    const vxLinear::Normal dS = siblings.size() == 1 ? towards(source, siblings[0]) : vxLinear::Normal();
    const vxLinear::Normal n = plane.isValid() ? plane.mNormal : vxLinear::Normal();
    const vxLinear::Normal& x = vxLinear::Normal::x;
    switch (joint) {
    case kLimbTip:
        break;
    case kLastJoint:
        along(dX);
        if (!vxLinear::isParallel(dP, dC, kParallelTol))
            along(dP);
        along(crossOf(n, dC));
        break;
    case kChainRoot:
        along(crossOf(n, dC));
        along(dC);
        crossLine();
        break;
    case kBranchingJoint:
        along(dP);
        along(n);
        crossLine();
        break;
    case kLinkJoint:
        along(dX);
        along(dP);
        crossLine();
        break;
    case kSpineJoint:
        // dS is valid only with exactly one sibling, so a spine joint between two others adds
        // nothing here and gets the coordinate axes below.
        if (dS.isValid()) {
            along(x);
            along(dS);
            along(crossOf(x, dS));
        }
        break;
    case kSpineEnd:
        along(x);
        break;
    }
    // A joint left without a line may turn about x, y and z. A limb tip is meant to have none and
    // keeps its empty list.
    if (lines.empty() && ownJoint != kLimbTip)
        for (const vxLinear::Normal* axis : {&vxLinear::Normal::x, &vxLinear::Normal::y, &vxLinear::Normal::z})
            along(*axis);
    filterParallel(lines);
}

// Measures depths anew from two neighbouring trunk vertices instead of the whole plane, so that
// trunk vertices gain parents too. In a trunk a-b-c-d with b as root and c as its last sibling, b
// and c get 0 and a and d get 1.
void SkelAnatomy::reviseDepths()
{
    vx::vector<Vertex*> all;
    mSkeleton->vertices(all);
    if (all.empty())
        return;
    Vertex* root = all[0];
    // Climbs from the first vertex to the trunk. If the climb ends without meeting a fixed vertex,
    // the depths stay as they were.
    while (!mSkeleton->isFixedOnPlane(root)) {
        root = parent(root);
        if (!root)
            return;
    }
    Vertex* rootParent;
    vx::vector<Vertex*> children, siblings;
    family(root, rootParent, children, siblings);
    // A trunk vertex without a neighbour on the plane offers no pair to measure from, so the
    // earlier depths are kept.
    if (siblings.empty())
        return;
    for (Vertex* v : all)
        mDepths[v] = kUnreached;
    // One source after the other, as two separate labellings would.
    labelDepths(*mSkeleton, vx::vector<Vertex*>{root}, mDepths);
    // The sibling had depth 1 from the first pass and is set to 0 outright; the other vertices
    // change only where the path from it is shorter.
    labelDepths(*mSkeleton, vx::vector<Vertex*>{siblings.back()}, mDepths);
}

}  // namespace akDMA
