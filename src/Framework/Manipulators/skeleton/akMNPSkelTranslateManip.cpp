/*
 * Moves a held joint alone, or a held segment's root with its descendants, by the distance the
 * pointer has travelled since the press. wantsMouseInteraction picks what is held; the first press
 * in onMouseEvent records the start position, drag plane and press point, and later events set
 * positions as start plus the whole displacement, so errors do not add up. The last release sends
 * the point of interest, clears the held state and then sends the end signal.
 */
#include "Framework/Manipulators/skeleton/akMNPSkelTranslateManip.h"

#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace akMNP {

using akEV::EventType;
using akEV::InteractionType;

SkelTranslateManip::SkelTranslateManip() : SkelManip("MNP//Point_Move") {}

bool SkelTranslateManip::wantsMouseInteraction(InteractionType type, const akEV::MouseEvent& event)
{
    // Joints are asked for just in a drag interaction; for other types a null pointer is passed,
    // so this press can newly hold nothing but a segment.
    if (event.getType() == EventType::MouseButtonPress)
        intersectSkeleton(event, type == InteractionType::DragMouse ? &mHeld : nullptr, &mHeldSegment);
    return mHeld || mHeldSegment;
}

bool SkelTranslateManip::showVertex(const Vertex* vertex) const
{
    return !mHeld || vertex == mHeld;
}

void SkelTranslateManip::onMouseEvent(InteractionType, const akEV::MouseEvent& event)
{
    if (!usable("SkelTranslateManip::onMouseEvent"))
        return;
    const vxLinear::Point2 q = event.getPosition().asPoint2();
    const bool last = event.isLastButtonRelease();
    if (mHeld) {
        if (event.isFirstButtonPress()) {
            mStart = mSkeleton->position(mHeld);
            mDragPlane = getDominantWorldAxis(mHeld);
            mPressPoint = project(q, mDragPlane);
        } else {
            vxLinear::Point target = mStart + (project(q, mDragPlane) - mPressPoint);
            if (const Vertex* parent = mAnatomy->parent(mHeld)) {
                const vxLinear::Point& p = mSkeleton->position(parent);
                const double r = akDMA::skelMinimumRadiusForResolution(mSkeleton);
                // A target too near the parent is pushed out along its own direction: with r = 2
                // and a target 0.5 from the parent along x, the joint lands 2 from it along x.
                const vxLinear::Vector away = target - p;
                if (away.length() < r) {
                    const vxLinear::Normal direction(away);
                    if (direction.isValid())
                        target = p + direction.asVector() * r;
                    else
                        target = mSkeleton->position(mHeld);  // no direction: stay where it is
                }
            }
            akDMD::SkeletonMod mod(mSkeleton, last);
            mSkeleton->setPosition(mHeld, target);
            mod.send();
        }
    } else if (mHeldSegment) {
        if (event.isFirstButtonPress()) {
            mSegmentRoot = mAnatomy->descendantPositions(mHeldSegment, mDescendants);
            mStart = mSkeleton->position(mSegmentRoot);
            mDragPlane = getDominantWorldAxis(mSegmentRoot);
            mPressPoint = project(q, mDragPlane);
        } else if (!mDescendants.empty()) {
            const vxLinear::Vector delta = project(q, mDragPlane) - mPressPoint;
            akDMD::SkeletonMod mod(mSkeleton, last);
            applyToSegment(delta);
            mod.send();
        }
    }
    if (!last)
        return;
    if (mHeld || mHeldSegment) {
        // The point is read before the held pointers are cleared below, as it depends on them.
        const vxLinear::Point interest =
            mHeld ? mSkeleton->position(mHeld) : mSkeleton->positionParam(mHeldSegment, segmentParam());
        sigPointOfInterest.send(interest);
    }
    mHeld = nullptr;
    mHeldSegment = nullptr;
    mSegmentRoot = nullptr;
    mDescendants.clear();
    sigInteractionEnd.send();
}

void SkelTranslateManip::applyToSegment(const vxLinear::Vector& delta) const
{
    if (!mSegmentRoot)
        return;
    const bool fixed = mSkeleton->isFixedOnPlane(mSegmentRoot);
    for (const auto& [vertex, offset] : mDescendants) {
        const vxLinear::Point was = mStart + offset.asVector();
        // With a root fixed on the plane, vertices across x = 0 from the press stay put: x = -1
        // against a press at 3 gives -3 and is skipped, while x = 0 is moved.
        if (fixed && was.mX * mPressPoint.mX < 0)
            continue;
        mSkeleton->setPosition(vertex, was + delta);
    }
    mSkeleton->setPosition(mSegmentRoot, mStart + delta);
}

void SkelTranslateManip::onDraw(akGR::DrawContext& context)
{
    akGR::Draw draw(context, static_cast<Manipulator*>(this), true);
    drawVerts(draw);
    drawSegs(draw);
}

}  // namespace akMNP
