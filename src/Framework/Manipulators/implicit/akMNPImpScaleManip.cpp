/*
 * Scales a limb about one joint by a vertical drag. wantsMouseInteraction picks the joint on the
 * press and goes on claiming the drag while mJoint is set; onMouseEvent records the limb's
 * offsets, parents, order and strengths at the press. Each apply works from that record and the
 * press position, so moves do not compound, and returning to the press height brings the factor
 * back to 1. The release applies a last, final step, reports the joint's position and clears the
 * record.
 */
#include "Framework/Manipulators/implicit/akMNPImpScaleManip.h"

#include <algorithm>

#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace akMNP {

using akEV::EventType;
using akEV::InteractionType;

vx::Reference<ImpScaleManip> ImpScaleManip::create()
{
    return new ImpScaleManip;
}

ImpScaleManip::ImpScaleManip() : SkelManip("MNP//Point_Scale"), mArrowsImage(imageKey("MNP//Point_Scale_Arrows")) {}

bool ImpScaleManip::wantsMouseInteraction(InteractionType type, const akEV::MouseEvent& event)
{
    if (type != InteractionType::DragMouse)
        return false;
    if (event.getType() == EventType::MouseButtonPress) {
        // intersectSkeleton nulls mJoint first, so a press that hits no visible joint, or finds no
        // skeleton, claims nothing and does not reach mAnatomy.
        intersectSkeleton(event, &mJoint, nullptr);
        if (mJoint && mAnatomy->classify(mJoint) == 0)
            mJoint = nullptr;
    }
    return mJoint != nullptr;
}

bool ImpScaleManip::showVertex(const Vertex* vertex) const
{
    // drawVerts asks this for each joint; during a drag the held joint alone passes.
    return mJoint ? vertex == mJoint : mAnatomy->classify(vertex) != 0;
}

void ImpScaleManip::clearLimb()
{
    mLimbOffsets.clear();
    mStartStrengths.clear();
    mLimbParents.clear();
    mLimbOrder.clear();
}

void ImpScaleManip::onMouseEvent(InteractionType, const akEV::MouseEvent& event)
{
    if (!mJoint || !usable("ImpScaleManip::onMouseEvent"))
        return;
    const vxLinear::Point2 q = event.getPosition().asPoint2();
    switch (event.getType()) {
    case EventType::MouseButtonPress: {
        clearLimb();
        mPressPosition = q;
        mAnatomy->descendantOffsets(mJoint, mLimbOffsets);
        mAnatomy->descendants(mJoint, mLimbOrder);
        for (Vertex* vertex : mLimbOrder)
            mLimbParents[vertex] = mAnatomy->parent(vertex);
        vx::vector<Segment*> segments;
        mAnatomy->descendants(mJoint, segments);
        for (Segment* segment : segments)
            mStartStrengths[segment] = vxLinear::Tuple2(mSkeleton->strength1(segment), mSkeleton->strength2(segment));
        redraw();
        break;
    }
    case EventType::MouseMove:
        apply(q, false);
        redraw();
        break;
    case EventType::MouseButtonRelease:
        apply(q, true);
        // The position is read before mJoint is cleared; sigInteractionEnd goes out after, so its
        // listeners find joint() null.
        sigPointOfInterest.send(mSkeleton->position(mJoint));
        mJoint = nullptr;
        clearLimb();
        sigInteractionEnd.send();
        redraw();
        break;
    default:
        break;
    }
}

void ImpScaleManip::apply(const vxLinear::Point2& position, bool finish)
{
    const float dy = float((position.mY - mPressPosition.mY) / mPixelsPerInch);
    // At 100 pixels per inch, 50 pixels up give dy 0.5 and s 1.1, so a bone of length 2 becomes
    // 2.2. From 5 inches down s is zero or negative and the lower limit rmin takes over.
    const float s = 1.0f + 0.2f * dy;
    if (!mJoint || (mLimbOffsets.empty() && mStartStrengths.empty()))
        return;
    const float rmin = akDMA::skelMinimumRadiusForResolution(mSkeleton);
    akDMD::SkeletonMod mod(mSkeleton, finish);
    // Each step hangs a vertex from its parent's position as already moved in this pass, so
    // mLimbOrder has to run parents first; a child placed earlier would be offset from the
    // parent's old place.
    for (Vertex* vertex : mLimbOrder) {
        const auto offset = mLimbOffsets.find(vertex);
        Vertex* parent = mLimbParents[vertex];
        if (offset == mLimbOffsets.end() || !parent)
            continue;
        const vxLinear::Vector& was = offset->second;
        const double length = std::max(double(rmin), double(s) * was.length());
        const vxLinear::Normal direction(was);
        // An offset too short to give a direction cannot be stretched, so it is kept as recorded.
        const vxLinear::Vector step = direction.isValid() ? direction.asVector() * length : was;
        mSkeleton->setPosition(vertex, mSkeleton->position(parent) + step);
    }
    for (const auto& [segment, strengths] : mStartStrengths) {
        mSkeleton->setStrength1(segment, std::max(rmin, s * float(strengths.mFirst)));
        mSkeleton->setStrength2(segment, std::max(rmin, s * float(strengths.mSecond)));
    }
    mod.send();
}

void ImpScaleManip::onDraw(akGR::DrawContext& context)
{
    akGR::Draw draw(context, static_cast<Manipulator*>(this), true);
    const vxGeom::Camera* view = camera();
    if (!mSkeleton || !view)
        return;
    drawSegs(draw);
    drawVerts(draw);
    vxLinear::Point at;
    if (!mJoint || !view->project(mSkeleton->position(mJoint), at, true))
        return;
    draw.setSpace(akGR::kSpaceScreen);
    draw.setColor(1, 1, 1, 1);
    draw.setPickable(false);
    drawIcon(draw, mArrowsImage, vxLinear::Point(at.mX, at.mY, 0));
}

}  // namespace akMNP
