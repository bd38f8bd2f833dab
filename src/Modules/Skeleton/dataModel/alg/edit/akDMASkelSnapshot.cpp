/*
 * Copies the limb below a joint into a tree of nodes and rebuilds it below another joint. The
 * constructor recurses into neighbours of strictly greater depth, so it cannot turn back and ends
 * at the tips. Pasting walks the tree from the root down, so a parent vertex has its position
 * before a child's offset is added to it.
 */
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelSnapshot.h"

#include "Modules/Skeleton/dataModel/alg/akDMASkelAnatomy.h"

namespace akDMA {

using Skeleton = akDMD::Skeleton;
using Vertex = akDMD::Skeleton::Vertex;
using Segment = akDMD::Skeleton::Segment;

vx::Reference<SkelSnapshot> SkelSnapshot::create(const SkelAnatomy& anatomy, const Vertex* vertex)
{
    return new SkelSnapshot(anatomy, nullptr, vertex, anatomy.classify(vertex) == SkelAnatomy::kSpineEnd);
}

SkelSnapshot::SkelSnapshot(const SkelAnatomy& anatomy, const Segment* segment, const Vertex* vertex, bool bothSides)
    : mRoot(segment == nullptr)
{
    const Skeleton* skeleton = anatomy.skeleton();
    if (segment) {
        const Vertex* parent = skeleton->vertexOther(segment, vertex);
        mOffset = skeleton->position(vertex) - skeleton->position(parent);
        mParentStrength = skeleton->strength(segment, parent);
        mOwnStrength = skeleton->strength(segment, vertex);
    }
    const int depth = anatomy.depth(vertex);
    const bool spineJoint = anatomy.classify(vertex) == SkelAnatomy::kSpineJoint;
    vx::vector<Segment*> segments;
    skeleton->adjacentSegments(vertex, segments);
    for (const Segment* g : segments) {
        const Vertex* o = skeleton->vertexOther(g, vertex);
        if (anatomy.depth(o) <= depth)
            continue;
        // A spine joint's limbs are copied on one side; addSegment mirrors them.
        if (spineJoint && skeleton->isReflection(o))
            continue;
        // Unless the copy starts at a spine end, vertices on the plane are left out, so a limb
        // does not drag the trunk along.
        if (!bothSides && skeleton->isFixedOnPlane(o))
            continue;
        mChildren.push_back(new SkelSnapshot(anatomy, g, o, bothSides));
    }
}

void SkelSnapshot::apply(Skeleton* skeleton, Vertex* parent) const
{
    Vertex* vertex = parent;
    // The root adds no vertex; its children hang directly from parent.
    if (!mRoot) {
        vertex = skeleton->addVertex();
        skeleton->setPosition(vertex, skeleton->position(parent) + mOffset);
        // Must precede addSegment, which would give an unfixed vertex a twin. The exact comparison
        // works because fixed vertices hold x = 0, so their difference is 0 too.
        if (skeleton->isFixedOnPlane(parent) && mOffset.mX == 0.0)
            skeleton->fixOnPlane(vertex);
        skeleton->addSegment(parent, vertex, mParentStrength, mOwnStrength);
    }
    for (const vx::Reference<SkelSnapshot>& child : mChildren)
        child->apply(skeleton, vertex);
}

}  // namespace akDMA
