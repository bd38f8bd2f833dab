/*
 * Draws four icons beside a nominated joint and carries out the chosen edit: joint removal, cut,
 * copy or paste. onDraw labels the icons by isEnabled; on release the label is read back,
 * isEnabled is tested again, and edits that change the skeleton run inside a SkeletonMod. Each
 * action finishes by sending sigVertexNominated, after which no member is touched. The clipboard
 * is a pointer to a reference held by the creator, so a limb cut here can be pasted by a later
 * manipulator.
 */
#include "Framework/Manipulators/skeleton/akMNPSkelSnipManip.h"

#include <algorithm>

#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace akMNP {

using akEV::EventType;
using akEV::InteractionType;

namespace {

/// Each icon's image, its ghosted image and its item's debug name, by label.
struct SnipIcon {
    const char* image;
    const char* ghosted;
    const char* debugName;
};
// Entry i belongs to label kRemoveJoint + i, so the rows must keep the order of the Icon values.
const SnipIcon kSnipIcons[4] = {
    {"MNP//Create_Icon_RemoveJoint", "MNP//Create_Icon_RemoveJoint_Ghosted", "SkelSnipManip - Merge"},
    {"MNP//Create_Icon_Cut", "MNP//Create_Icon_Cut_Ghosted", "SkelSnipManip - Cut"},
    {"MNP//Create_Icon_Copy", "MNP//Create_Icon_Copy_Ghosted", "SkelSnipManip - Copy"},
    {"MNP//Create_Icon_Paste", "MNP//Create_Icon_Paste_Ghosted", "SkelSnipManip - Paste"},
};

}  // namespace

SkelSnipManip::SkelSnipManip(Vertex* joint, vx::Reference<akDMA::SkelSnapshot>& clipboard)
    : SkelManip("MNP//Point_Create_Selected"), mJoint(mSkeleton ? joint : nullptr), mClipboard(&clipboard)
{
    // The vertex to nominate after a removal is found now, while the joint still exists: the
    // parent first, else the sibling if there is exactly one, else null.
    if (mJoint) {
        Vertex* parent = nullptr;
        vx::vector<Vertex*> children, siblings;
        mAnatomy->family(mJoint, parent, children, siblings);
        mNeighbour = parent ? parent : siblings.size() == 1 ? siblings[0] : nullptr;
    }
    for (int i = 0; i < 4; ++i) {
        // Even slots hold the normal image and odd slots the ghosted one; onDraw relies on this
        // pairing.
        mIconImages[2 * i] = imageKey(kSnipIcons[i].image);
        mIconImages[2 * i + 1] = imageKey(kSnipIcons[i].ghosted);
    }
}

// Removal needs more than three vertices, and a joint fixed on the plane must not be the last such
// one: the count includes the joint itself, so 2 means one remains. Cut needs what removal needs
// plus a nonzero classify; copy needs just the latter.
bool SkelSnipManip::isEnabled(Icon icon) const
{
    if (!mJoint)
        return false;
    switch (icon) {
    case kRemoveJoint: {
        if (mSkeleton->numVertices() <= 3)
            return false;
        if (!mSkeleton->isFixedOnPlane(mJoint))
            return true;
        vx::vector<Vertex*> vertices;
        mSkeleton->vertices(vertices);
        return std::count_if(vertices.begin(), vertices.end(),
                             [this](const Vertex* v) { return mSkeleton->isFixedOnPlane(v); }) >= 2;
    }
    case kCut:
        return isEnabled(kRemoveJoint) && mAnatomy->classify(mJoint) != 0;
    case kCopy:
        return mAnatomy->classify(mJoint) != 0;
    case kPaste:
        return bool(*mClipboard);
    }
    return false;
}

bool SkelSnipManip::wantsMouseInteraction(InteractionType type, const akEV::MouseEvent&)
{
    return type == InteractionType::ClicKMouse && mJoint;
}

void SkelSnipManip::onMouseEvent(InteractionType, const akEV::MouseEvent& event)
{
    if (event.getType() != EventType::MouseButtonRelease || !usable("SkelSnipManip::onMouseEvent"))
        return;
    const int label = activeLabel();
    // The label dates from an earlier draw and the state may have changed since, for example the
    // shared clipboard, so the test is repeated.
    if (label >= kRemoveJoint && label <= kPaste && !isEnabled(Icon(label))) {
        akSupport::DebugPrint trace("SkelSnipManip::onMouseEvent", akSupport::kDebugManips);
        trace("icon %d is disabled now: nothing done", label);
        return;
    }
    switch (label) {
    case kRemoveJoint: {
        akDMD::SkeletonMod mod(mSkeleton, true);
        akDMA::skelCollapseVertex(mSkeleton, mJoint);
        mJoint = nullptr;
        mod.send();
        sigVertexNominated.send(mNeighbour);
        break;
    }
    // The snapshot is taken before the modification because deleteLimb removes what it has to
    // record.
    case kCut: {
        *mClipboard = akDMA::SkelSnapshot::create(*mAnatomy, mJoint);
        akDMD::SkeletonMod mod(mSkeleton, true);
        deleteLimb();
        mJoint = nullptr;
        mod.send();
        sigVertexNominated.send(nullptr);
        break;
    }
    case kCopy:
        *mClipboard = akDMA::SkelSnapshot::create(*mAnatomy, mJoint);
        sigVertexNominated.send(nullptr);
        break;
    case kPaste: {
        akDMD::SkeletonMod mod(mSkeleton, true);
        (*mClipboard)->apply(mSkeleton, mJoint);
        mod.send();
        sigVertexNominated.send(nullptr);
        break;
    }
    case 0:
        break;
    default: {
        Vertex* picked = nullptr;
        intersectSkeleton(event, &picked, nullptr);
        sigVertexNominated.send(picked);
        break;
    }
    }
}

void SkelSnipManip::deleteLimb()
{
    if (!mJoint)
        return;
    // Both lists are gathered before anything is deleted, since the deletions change the skeleton
    // these queries describe. Segments go first so that none is left with a deleted end.
    vx::vector<Segment*> segments;
    vx::vector<Vertex*> vertices;
    mAnatomy->descendants(mJoint, segments);
    mAnatomy->descendants(mJoint, vertices);
    for (Segment* segment : segments)
        mSkeleton->deleteSegment(segment);
    for (Vertex* vertex : vertices)
        mSkeleton->deleteVertex(vertex);
}

void SkelSnipManip::objectTxnModified(const akDMD::Object* object)
{
    vx::Reference<SkelSnipManip> hold(this);  // the listener may drop it
    mJoint = nullptr;
    SkelManip::objectTxnModified(object);
}

void SkelSnipManip::onDraw(akGR::DrawContext& context)
{
    akGR::Draw draw(context, static_cast<Manipulator*>(this), true);
    const vxGeom::Camera* view = camera();
    if (!mJoint || !view)
        return;
    drawVerts(draw);
    vxLinear::Point s;
    if (!view->project(mSkeleton->position(mJoint), s, true))
        return;
    const double w = iconWidth(mIconImages[0]);
    draw.setSpace(akGR::kSpaceScreen);
    draw.setColor(1, 1, 1, 1);
    // The offsets (i - 1.5) * w centre the row on the joint: with w = 40 they are -60, -20, 20 and
    // 60. A disabled icon gets label 0, which onMouseEvent passes over.
    for (int i = 0; i < 4; ++i) {
        const int label = kRemoveJoint + i;
        const bool enabled = isEnabled(Icon(label));
        draw.setDebugString(kSnipIcons[i].debugName);
        draw.setLabel(enabled ? label : 0);
        drawIcon(draw, mIconImages[2 * i + (enabled ? 0 : 1)],
                 vxLinear::Point(s.mX + (i - 1.5) * w, s.mY + 0.7 * mPixelsPerInch, s.mZ));
    }
}

}  // namespace akMNP
