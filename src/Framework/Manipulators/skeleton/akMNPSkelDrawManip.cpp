/*
 * Grows a limb out of a joint by dragging and splits limbs by tapping. wantsMouseInteraction does
 * the picking on the press, leaving a joint in mHeld or a limb in mPicked, and onMouseEvent acts
 * on what it left. A drag calls apply for each move, which replaces the limb of the previous step
 * instead of stretching it; mGrown carries that limb from step to step. A tapped limb stays in
 * mPicked after the release so that onDraw can show the insert icon and a further tap can split
 * it.
 */
#include "Framework/Manipulators/skeleton/akMNPSkelDrawManip.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace akMNP {

using akEV::EventType;
using akEV::InteractionType;

vx::Reference<SkelDrawManip> SkelDrawManip::create()
{
    return new SkelDrawManip;
}

SkelDrawManip::SkelDrawManip() : SkelManip("MNP//Point_Create"), mInsertIcon(imageKey("MNP//Create_Icon_Insert")) {}

bool SkelDrawManip::wantsMouseInteraction(InteractionType type, const akEV::MouseEvent& event)
{
    bool dropped = false;
    if (event.getType() == EventType::MouseButtonPress) {
        if (type == InteractionType::ClicKMouse) {
            if (mPicked) {
                // A tap on the icon keeps the picked limb and its parameter; picking again here
                // could lose both.
                if (activeLabel() == 1)
                    return true;
                mPicked = nullptr;
                // The tap that dismisses the icon is claimed even when it hits nothing else.
                dropped = true;
            }
            intersectSkeleton(event, &mHeld, &mPicked);
            // A joint under the tap wins over the limb.
            if (mHeld && mPicked)
                mPicked = nullptr;
        } else if (type == InteractionType::DragMouse) {
            if (mPicked) {
                mPicked = nullptr;
                dropped = true;
            }
            intersectSkeleton(event, &mHeld, nullptr);
        }
    }
    return mHeld || mPicked || dropped;
}

void SkelDrawManip::splitPicked()
{
    // The modification spans the split and is sent once mPicked, which named the limb before the
    // split, has been dropped.
    akDMD::SkeletonMod mod(mSkeleton, true);
    // Where the last pick found the limb: the icon's place for a tap on the
    // icon, the second tap's for a double tap.
    akDMA::skelSplitSegment(mSkeleton, mPicked, segmentParam());
    mPicked = nullptr;
    mod.send();
}

void SkelDrawManip::onMouseEvent(InteractionType type, const akEV::MouseEvent& event)
{
    if (!usable("SkelDrawManip::onMouseEvent"))
        return;
    const vxLinear::Point2 q = event.getPosition().asPoint2();
    if (type == InteractionType::ClicKMouse) {
        // Taps act on the release; their press was dealt with in wantsMouseInteraction.
        if (event.getType() != EventType::MouseButtonRelease)
            return;
        if (event.getClickCount() == 1) {
            if (activeLabel() == 1 && mPicked)
                splitPicked();
            else if (mHeld)
                sigVertexNominated.send(mHeld);
            else if (mPicked)
                mInsertParam = segmentParam();
        } else if (event.getClickCount() == 2 && mPicked) {
            splitPicked();
        }
        redraw();
        return;
    }
    switch (event.getType()) {
    case EventType::MouseButtonPress:
        if (!mHeld)
            intersectSkeleton(event, &mHeld, nullptr);
        if (mHeld)
            sigVertexNominated.send(nullptr);
        break;
    case EventType::MouseMove:
        if (mHeld)
            apply(q, false);
        break;
    case EventType::MouseButtonRelease:
        if (mHeld) {
            apply(q, true);
            sigInteractionEnd.send();
        }
        // The finished limb stays in the skeleton. Were mGrown kept, the first step of the next
        // drag would delete it.
        mHeld = nullptr;
        mGrown = nullptr;
        break;
    default:
        break;
    }
}

void SkelDrawManip::apply(const vxLinear::Point2& screenPoint, bool final)
{
    const vxGeom::Camera* view = camera();
    if (!mHeld || !view)
        return;
    Vertex* v = mHeld;
    const vxLinear::Point p0 = mSkeleton->position(v);
    const vxLinear::Normal d(p0 - view->getEyeLocation());
    const double cx = d.mX * d.mX, cy = d.mY * d.mY, cz = d.mZ * d.mZ;
    // The plane's normal is the world axis nearest the line of sight, turned to face the eye. For
    // d = (0.2, -0.3, 0.93) the squares are about 0.04, 0.09 and 0.86, so z is taken and reversed
    // to -z. The largest square is at least 1/3, so the sight line to the joint does not run along
    // the plane.
    vxLinear::Normal n = vxLinear::Normal::z;
    if (cx > cy && cx > cz)
        n = vxLinear::Normal::x;
    else if (cx <= cy && cy > cz)
        n = vxLinear::Normal::y;
    if (vxLinear::dot(d, n) > 0)
        n.reverse();
    const double r = akDMA::skelMinimumRadiusForResolution(mSkeleton);
    vxLinear::Point p = project(screenPoint, vxLinear::Line(p0, n));
    const vxLinear::Vector out = p - p0;
    // Keeps the new limb at least r long. With r 0.1 and out (0.03, 0.04, 0), the length 0.05 is
    // raised to 0.1 and the end lands at p0 + (0.06, 0.08, 0).
    if (out.length() < r) {
        const vxLinear::Normal towards(out);
        // A touch exactly over the joint gives no direction: grow towards the eye.
        p = p0 + (towards.isValid() ? towards.asVector() : n.asVector()) * r;
    }
    const float s = akDMA::skelSiblingAppendageStrength(mSkeleton, v);

    akDMD::SkeletonMod mod(mSkeleton, final);
    Vertex* w = mSkeleton->addVertex();
    mSkeleton->setPosition(w, p);
    // A limb out of a joint fixed on the plane gets a fixed end too if that end lies near x = 0
    // (within 0.06 for r 0.1) or the view runs mainly along x.
    if (mSkeleton->isFixedOnPlane(v) &&
        (std::abs(p.mX) < 0.6 * r || vxLinear::dominantDimension(view->getViewVector().asVector()) == 0))
        mSkeleton->fixOnPlane(w);
    Segment* grown = mSkeleton->addSegment(v, w, 1.0f, 1.0f);
    mSkeleton->setStrength1(grown, s);
    mSkeleton->setStrength2(grown, s);
    if (mGrown) {
        // The far end is looked up through the old limb, so this has to come before the limb is
        // deleted.
        Vertex* u = mSkeleton->vertexOther(mGrown, v);
        mSkeleton->deleteSegment(mGrown);
        mSkeleton->deleteVertex(u);
    }
    mGrown = grown;
    mod.send();
    redraw();
}

void SkelDrawManip::onDraw(akGR::DrawContext& context)
{
    akGR::Draw draw(context, static_cast<Manipulator*>(this), true);
    drawVerts(draw);
    drawSegs(draw);
    const vxGeom::Camera* view = camera();
    vxLinear::Point at;
    if (!mPicked || !view || !view->project(mSkeleton->positionParam(mPicked, mInsertParam), at, true))
        return;
    draw.setDebugString("SkelDrawManip -- Insert");
    draw.setSpace(akGR::kSpaceScreen);
    // Label 1 is what activeLabel() is compared with when a tap lands on the icon. The icon can be
    // hit because drawVerts and drawSegs leave the draw pickable.
    draw.setLabel(1);
    draw.setColor(1, 1, 1, 1);
    drawIcon(draw, mInsertIcon, at);
}

void SkelDrawManip::objectTxnModified(const akDMD::Object* object)
{
    // An undo or redo may have removed the picked limb, so the pointer goes before the base class
    // notifies and redraws.
    mPicked = nullptr;
    SkelManip::objectTxnModified(object);
}

}  // namespace akMNP
