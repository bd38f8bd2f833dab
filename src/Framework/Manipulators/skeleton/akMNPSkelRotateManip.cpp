/*
 * Turns the limb below a chosen joint by dragging a ring drawn about one of the joint's freedom
 * axes. A press picks the joint or, on a ring, records the press position and the limb's offsets;
 * moves and the release then turn those offsets through applyRotation inside a SkeletonMod.
 * mDragAxes stays frozen during a drag to give a steady reference, while mAxes is read again after
 * a step for onDraw. Ring labels count from 1, so ring n uses entry n - 1 of the axes and images.
 */
#include "Framework/Manipulators/skeleton/akMNPSkelRotateManip.h"

#include <algorithm>

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/gui/Implicit/akGRUVWidgetShader.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace akMNP {

using akEV::EventType;
using akEV::InteractionType;

vx::Reference<SkelRotateManip> SkelRotateManip::create()
{
    return new SkelRotateManip;
}

SkelRotateManip::SkelRotateManip() : SkelManip("MNP//Point_Pose")
{
    // The two image lists run parallel with three entries each, and onDraw indexes them by axis,
    // so a joint may have at most three freedom lines.
    for (const char* name : {"MNP//Manip_Pose_Rotator_1", "MNP//Manip_Pose_Rotator_2", "MNP//Manip_Pose_Rotator_3"})
        mRingImages.push_back(imageKey(name));
    for (const char* name :
         {"MNP//Manip_Pose_Rotator_1Active", "MNP//Manip_Pose_Rotator_2Active", "MNP//Manip_Pose_Rotator_3Active"})
        mActiveRingImages.push_back(imageKey(name));
}

// With no joint selected, a press does the picking here and a hit claims the event. Once a joint
// is held, the interaction type alone decides and mJoint is left for onMouseEvent to change.
bool SkelRotateManip::wantsMouseInteraction(InteractionType type, const akEV::MouseEvent& event)
{
    if (mJoint)
        return type == InteractionType::ClicKMouse;
    if (event.getType() == EventType::MouseButtonPress)
        intersectSkeleton(event, &mJoint, nullptr);
    return mJoint != nullptr;
}

bool SkelRotateManip::showVertex(const Vertex* vertex) const
{
    if (mActiveRing > 0)
        return vertex == mJoint;
    vx::vector<vxLinear::Line> lines;
    mAnatomy->freedom(vertex, lines);
    return !lines.empty();
}

void SkelRotateManip::objectTxnModified(const akDMD::Object* object)
{
    mJoint = nullptr;
    SkelManip::objectTxnModified(object);
}

void SkelRotateManip::onMouseEvent(InteractionType, const akEV::MouseEvent& event)
{
    if (!usable("SkelRotateManip::onMouseEvent"))
        return;
    switch (event.getType()) {
    case EventType::MouseButtonPress:
        mActiveRing = activeLabel();
        if (mActiveRing < 1) {
            intersectSkeleton(event, &mJoint, nullptr);
            mDragAxes.clear();
            mAxes.clear();
            if (mJoint) {
                mAnatomy->freedom(mJoint, mAxes);
                mDragAxes = mAxes;
            }
            redraw();
            // A joint without freedom lines has no ring to offer, so it is dropped and the next
            // press picks afresh in wantsMouseInteraction.
            if (mDragAxes.empty())
                mJoint = nullptr;
        } else if (mJoint && mActiveRing <= int(mDragAxes.size())) {
            // These stay fixed until the release: each move turns the offsets as they were at the
            // press by the whole angle so far, so rounding does not build up over a long drag.
            mPressPosition = event.getPosition().asPoint2();
            mLimbPositions.clear();
            mAnatomy->descendantPositions(mJoint, mLimbPositions);
        } else {
            mActiveRing = -1;  // a ring of a joint no longer selected
        }
        break;
    case EventType::MouseMove:
        if (mActiveRing > 0) {
            akDMD::SkeletonMod mod(mSkeleton, false);
            applyRotation(event, mActiveRing);
            mod.send();
        }
        break;
    case EventType::MouseButtonRelease:
        if (mActiveRing > 0) {
            akDMD::SkeletonMod mod(mSkeleton, true);
            applyRotation(event, mActiveRing);
            mod.send();
            mLimbPositions.clear();
            // The turned limb may have new freedom lines, and the next ring press relies on
            // mDragAxes, so both lists are renewed here.
            mAxes.clear();
            mAnatomy->freedom(mJoint, mAxes);
            mDragAxes = mAxes;
            sigInteractionEnd.send();
        }
        mActiveRing = -1;
        break;
    default:
        break;
    }
}

// Takes a ring label from 1 to the size of mDragAxes. The directions from the joint to the
// projected press and pointer positions give the turn, as the rotation that brings u onto v.
void SkelRotateManip::applyRotation(const akEV::MouseEvent& event, int ring)
{
    const vxLinear::Point centre = mSkeleton->position(mJoint);
    const vxLinear::Line axis(centre, mDragAxes[ring - 1].mDirection);
    const vxLinear::Normal u(project(mPressPosition, axis) - centre);
    const vxLinear::Normal v(project(event.getPosition().asPoint2(), axis) - centre);
    if (!u.isValid() || !v.isValid())
        return;  // a touch over the joint's centre: keep the last pose
    vxLinear::AffineMatrix turn;
    // Each operation acts before those already held: to the origin, turn, back.
    turn.translate(centre.asVector());
    turn.rotate(u, v);
    turn.translate(-centre.asVector());
    const vxLinear::Point side = project(mPressPosition, mDragAxes[ring - 1]);
    const bool fixed = mSkeleton->isFixedOnPlane(mJoint);
    for (const auto& [vertex, offset] : mLimbPositions) {
        const vxLinear::Point p = centre + offset.asVector();
        // For a joint fixed on the plane, limb points across x = 0 from the press are left alone:
        // with side.mX = 2, a point at x = -1.5 gives -3 and is skipped, while x = 0 gives 0 and
        // is turned.
        if (fixed && p.mX * side.mX < 0)
            continue;
        mSkeleton->setPosition(vertex, p * turn);
    }
    mAxes.clear();
    mAnatomy->freedom(mJoint, mAxes);
    redraw();
}

void SkelRotateManip::onDraw(akGR::DrawContext& context)
{
    akGR::Draw draw(context, static_cast<Manipulator*>(this), true);
    drawVerts(draw);
    drawSegs(draw);
    const vxGeom::Camera* view = camera();
    if (!mJoint || !view || mAxes.empty())
        return;
    const vxLinear::Point p = mSkeleton->position(mJoint);
    const vxLinear::Normal d(p - view->getEyeLocation());
    const double s = view->pixelScaleForDepth(view->screenDepthAtPoint(p), iconWidth(mRingImages[0]));
    draw.setDepthInteraction(akGR::kDepthXRay);
    draw.setPickable(true);
    draw.setQuad(vxLinear::Range2d(-0.5, -0.5, 0.5, 0.5));
    draw.setDebugString("SkelRotateHandle");
    for (int i = 0; i < int(mAxes.size()); ++i) {
        // Fades a ring by how squarely it faces the eye: c = 0.26 gives t = 0.5 and fade 0.5, c =
        // 0.4 or more gives 1, and c = 0.19 gives t = 0.25 and about 0.104, just above the
        // cut-off.
        const float c = float(std::abs(vxLinear::dot(d, mAxes[i].mDirection)));
        const float t = std::clamp((c - 0.12f) / 0.28f, 0.0f, 1.0f);
        const float fade = t * t * t * (t * (6 * t - 15) + 10);
        if (fade < 0.1f)
            continue;  // seen nearly edge-on
        const bool dragged = i == mActiveRing - 1;
        draw.pushTransform();
        draw.translate(mAxes[i].mOrigin.asVector());
        vxLinear::AffineMatrix facing;
        facing.rotate(vxLinear::Normal::z, mAxes[i].mDirection);
        facing.scale(s);
        draw.preMult(facing);
        const vxUtil::Color color{1, 1, 1, dragged ? 1.0f : fade};
        const akRES::ImageKey& image = dragged ? mActiveRingImages[i] : mRingImages[i];
        if (image) {
            vx::Reference<akGR::UVWidgetShader> widget = new akGR::UVWidgetShader;
            widget->mTexture.setImageKey(image, false);
            widget->mColor.mValue = color;
            draw.setShader(widget);
            draw.setImageKey(mRingImages[i]);
        }
        draw.setColor(color);
        draw.setLabel(i + 1);
        draw.emit();
        draw.popTransform();
    }
    draw.setPickable(true);
    draw.setLabel(-1);
    draw.setShader(nullptr);
    draw.clearImageKey();
}

}  // namespace akMNP
