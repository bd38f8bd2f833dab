/*
 * Lets a limb's thickness be changed by dragging a handle near one of its ends. takeSegments lists
 * the skeleton's segments, and updateRadii indexes them and records the strength at both ends. A
 * press picks a segment and an end and records the strengths again; moves and the release scale
 * the recorded value by the vertical travel and write it to the skeleton. A non-null mSegment
 * marks a drag in progress: object modifications then leave the lists alone, and onDraw shows the
 * held handle with its ring instead of all handles.
 */
#include "Framework/Manipulators/implicit/akMNPImpFieldManip.h"

#include <algorithm>
#include <cmath>

#include "Components/Geometry/alg/mesh/vxGeomMeshAdjacency.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshConcatenate.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTriStrip.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAdjTris.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/gui/Implicit/akGRXrayShaders.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpMeshIntersect.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Implicit/geom/akIMPSegment.h"
#include "Modules/Skeleton/dataModel/alg/akDMASkeletonIntersect.h"
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeletonMod.h"

namespace akMNP {

using akEV::EventType;
using akEV::InteractionType;

namespace {

/// How far along the limb from its end a handle sits.
constexpr double kHandleAt = 0.31;

}  // namespace

vx::Reference<ImpFieldManip> ImpFieldManip::create()
{
    return new ImpFieldManip;
}

ImpFieldManip::ImpFieldManip()
    : SkelManip(nullptr), mRingMesh(new vxGeom::CompactMesh), mHandleMesh(new vxGeom::CompactMesh),
      mArrowsImage(imageKey("MNP//Point_Shape_Arrows"))
{
    takeSegments();
    // The ring has radius 1 about the origin, so onDraw can scale it directly by the wanted
    // radius.
    vxGeom::constructCircle(vxLinear::Point::origin, 1.0f, 0, 128, *mRingMesh);
    // The cylinder runs from x = 0 to x = 10 with radius 1. drawStrengthHandle centres and scales
    // it by these measures, so the two must change together.
    vxGeom::constructCappedCylinder(vxLinear::ParamLine(vxLinear::Point::origin, vxLinear::Vector(10, 0, 0)), 1.0, 5,
                                    *mHandleMesh);
    vxGeom::MeshAdjTris adjacency;
    vxGeom::meshAdjTris(*mHandleMesh, adjacency);
    vxGeom::MeshTriStrip(*mHandleMesh, adjacency).computeStrips(512, true);
}

void ImpFieldManip::takeSegments()
{
    mSegments.clear();
    if (mSkeleton)
        mSkeleton->segments(mSegments);
    // Safe to call without a skeleton: the list is then empty, and updateRadii touches the
    // skeleton only inside its loop.
    updateRadii();
}

// Strengths are stored in pairs in the order of mSegments: segment i has its first end at 2i and
// its second at 2i + 1, so segment 3 uses entries 6 and 7. The index map must be rebuilt along
// with them.
void ImpFieldManip::updateRadii()
{
    mSegmentIndex.clear();
    mStartStrengths.clear();
    mStartStrengths.reserve(2 * mSegments.size());
    for (int i = 0; i < int(mSegments.size()); ++i) {
        mSegmentIndex[mSegments[i]] = i;
        mStartStrengths.push_back(mSkeleton->strength1(mSegments[i]));
        mStartStrengths.push_back(mSkeleton->strength2(mSegments[i]));
    }
}

// Refreshing during a drag would replace the press strengths with already scaled ones, and each
// further move would then scale the result again.
void ImpFieldManip::onObjectModified(const akDMD::Modification&)
{
    // Another edit may have added or removed limbs; a drag keeps its press state.
    if (!mSegment)
        takeSegments();
}

void ImpFieldManip::objectTxnModified(const akDMD::Object* object)
{
    mJoint = nullptr;
    takeSegments();
    SkelManip::objectTxnModified(object);
}

// The distance is measured from the given vertex, so the two handles of a limb lie symmetrically:
// on a limb of length 10 they sit 3.1 from either end, 3.8 apart.
vxLinear::Point ImpFieldManip::handlePoint(const Segment* segment, const Vertex* vertex) const
{
    const vxLinear::Point& a = mSkeleton->position(vertex);
    const vxLinear::Point& b = mSkeleton->position(mSkeleton->vertexOther(segment, vertex));
    return a + (b - a) * kHandleAt;
}

void ImpFieldManip::onMouseEvent(InteractionType, const akEV::MouseEvent& event)
{
    if (!usable("ImpFieldManip::onMouseEvent"))
        return;
    const vxLinear::Point2 q = event.getPosition().asPoint2();
    switch (event.getType()) {
    case EventType::MouseButtonPress: {
        const vxGeom::Camera* view = camera();
        // onDraw gives the handles label 1, so a press elsewhere starts nothing.
        if (activeLabel() < 1 || !view)
            return;
        akDMA::SkeletonIntersect hit(*view, *mSkeleton);
        // All handles share one mesh and one label, so the label cannot tell which was hit. The
        // segment is found by a separate test at the pointer.
        hit.testSegments(q);
        mJoint = nullptr;
        mSegment = hit.mSegment;
        // The parameter along the segment chooses the end: 0.31 gives vertex1 and 0.69 gives
        // vertex2, as does exactly 0.5.
        if (mSegment)
            mJoint = hit.mSegmentParam < 0.5 ? mSkeleton->vertex1(mSegment) : mSkeleton->vertex2(mSegment);
        if (mSegment && akDMA::impMeshPointVisible(mSkeleton, handlePoint(mSegment, mJoint))) {
            // Takes the strengths as they are now, since the whole drag is scaled from these
            // values.
            updateRadii();
            mPressPosition = q;
        } else {
            // Both are cleared, so the moves and release that follow this press change nothing.
            mJoint = nullptr;
            mSegment = nullptr;
        }
        break;
    }
    case EventType::MouseMove:
        if (mSegment)
            applyStrengthDrag(q, false);
        break;
    case EventType::MouseButtonRelease:
        if (mSegment) {
            applyStrengthDrag(q, true);
            sigInteractionEnd.send();
        }
        break;
    default:
        break;
    }
    // This comes after the switch because the final strength change and the midpoint signal still
    // need the held segment.
    if (event.isLastButtonRelease()) {
        if (mSegment)
            sigPointOfInterest.send(akDMA::skelMidpoint(mSkeleton, mSegment));
        mJoint = nullptr;
        mSegment = nullptr;
    }
}

void ImpFieldManip::applyStrengthDrag(const vxLinear::Point2& position, bool finish)
{
    const auto index = mSegmentIndex.find(mSegment);
    // objectTxnModified clears the joint, so a drag it interrupts ends up here and leaves the
    // skeleton alone.
    if (!mJoint || index == mSegmentIndex.end()) {
        akSupport::DebugPrint trace("ImpFieldManip::applyStrengthDrag", akSupport::kDebugManips);
        trace("no limb end held since the press: nothing done");
        return;
    }
    const int i = index->second;
    // Picks the recorded strength of the held end: for segment 3 that is entry 7 at vertex2 and
    // entry 6 at vertex1.
    const float s0 = mStartStrengths[mJoint == mSkeleton->vertex2(mSegment) ? 2 * i + 1 : 2 * i];
    const float dy = float((position.mY - mPressPosition.mY) / mPixelsPerInch);
    // The factor is (1 + dy) to the power 0.75, with dy in inches from the press: 0 gives 1, one
    // inch about 1.68, and -1 or less gives 0. The max keeps the base from going negative, for
    // which pow would return NaN. Scaling the press value, not the current one, means moves do not
    // accumulate and going back to the start restores it, within the limits below.
    float s = std::pow(std::max(0.0f, dy + 1.0f), 0.75f) * s0;
    // Keeps the result within what the skeleton's resolution allows; a factor of 0 therefore ends
    // at the minimum radius, not at zero.
    s = std::clamp(s, akDMA::skelMinimumRadiusForResolution(mSkeleton),
                   akDMA::skelMaximumRadiusForResolution(mSkeleton));
    // The modification is opened before the strength changes and sent after it; finish is true
    // just for the release.
    akDMD::SkeletonMod mod(mSkeleton, finish);
    mSkeleton->setStrength(mSegment, mJoint, s);
    mod.send();
    redraw();
}

float ImpFieldManip::getRingRadius(const Segment* segment, const Vertex* vertex) const
{
    const akDMD::ImpTessellation* tessellation = mSkeleton->owner()->findAttribute<akDMD::ImpTessellation>();
    // The radius depends on the tessellation's iso value. Without one the result is 0, which
    // shrinks the ring to a point.
    if (!tessellation)
        return 0;
    const vxLinear::Point& a = mSkeleton->position1(segment);
    const akIMP::Segment primitive(vxLinear::ParamLine(a, mSkeleton->position2(segment) - a),
                                   mSkeleton->strength1(segment), mSkeleton->strength2(segment));
    // The parameter runs from position1 to position2, while handlePoint measures from the given
    // vertex. The handle at the second end is therefore at 1 - 0.31 = 0.69 here.
    const float t = vertex == mSkeleton->vertex1(segment) ? float(kHandleAt) : float(1 - kHandleAt);
    return float(primitive.radius(t, tessellation->getFieldIso()));
}

void ImpFieldManip::drawStrengthHandle(vx::list<vxGeom::MeshPlacement>& list, const Segment* segment,
                                       const Vertex* vertex) const
{
    // The camera is dereferenced unchecked; onDraw returns early when there is none.
    const vxGeom::Camera& view = *camera();
    const vxLinear::Point c = handlePoint(segment, vertex);
    const vxLinear::Vector along = mSkeleton->position2(segment) - mSkeleton->position1(segment);
    // Converts 0.03 inch on screen to a scene size at the handle's depth, so near and far handles
    // look equally thick.
    const double width = view.pixelScaleForDepth(view.screenDepthAtPoint(c), 0.03 * mPixelsPerInch);
    vxLinear::AffineMatrix m;
    // Each operation acts before those already held: centre, size, turn, place.
    m.translate(c.asVector());
    m.rotate(vxLinear::Normal::x, vxLinear::Normal(along));
    // The mesh is 10 long, so dividing by 80 makes the handle an eighth of the limb: a limb of
    // length 16 gets a handle of length 2.
    m.scale(along.length() / 80, width, width);
    // Moves the cylinder's middle from x = 5 to the origin, so that the turn and the scale act
    // about its centre.
    m.translate(-5, 0, 0);
    list.push_back(vxGeom::MeshPlacement(vxLinear::AffineMatrixFlt(m), mHandleMesh.get()));
}

void ImpFieldManip::onDraw(akGR::DrawContext& context)
{
    akGR::Draw draw(context, static_cast<Manipulator*>(this), true);
    const vxGeom::Camera* view = camera();
    if (!mSkeleton || !view)
        return;
    drawSegs(draw);
    draw.setDebugString("ImpFieldRadius");
    draw.setSpace(akGR::kSpaceScene);
    draw.setDepthInteraction(akGR::kDepthOnTop);
    vx::list<vxGeom::MeshPlacement> placements;
    if (!mSegment) {
        for (const Segment* segment : mSegments) {
            drawStrengthHandle(placements, segment, mSkeleton->vertex1(segment));
            drawStrengthHandle(placements, segment, mSkeleton->vertex2(segment));
        }
    } else {
        drawStrengthHandle(placements, mSegment, mJoint);
        const vxLinear::Point c = handlePoint(mSegment, mJoint);
        draw.pushTransform();
        draw.translate(c.asVector());
        vxLinear::AffineMatrix facing;
        facing.rotate(vxLinear::Normal::x,
                      vxLinear::Normal(mSkeleton->position2(mSegment) - mSkeleton->position1(mSegment)));
        // The scale applies to the unit ring before the turn along the limb, giving it the field's
        // radius at the handle.
        facing.scale(getRingRadius(mSegment, mJoint));
        draw.preMult(facing);
        // The ring and the arrows icon are drawn unpickable, so they cannot take the hit from the
        // handle they surround. Picking is switched on again before the handles are emitted.
        draw.setPickable(false);
        vx::Reference<akGR::XrayShader> diskShader = shader();
        diskShader->mColor.mValue = vxUtil::Color{1, 1, 1, 1};
        draw.setShader(diskShader);
        draw.setMesh(mRingMesh);
        draw.emit();
        draw.popTransform();
        draw.setPickable(true);
        draw.setShader(nullptr);
        vxLinear::Point at;
        // The icon is placed at the handle's projected position in screen space, and is left out
        // if the projection fails.
        if (view->project(c, at, true)) {
            draw.setSpace(akGR::kSpaceScreen);
            draw.setPickable(false);
            drawIcon(draw, mArrowsImage, vxLinear::Point(at.mX, at.mY, 0));
            draw.setSpace(akGR::kSpaceScene);
            draw.setPickable(true);
        }
    }
    vx::Reference<vxGeom::CompactMesh> handles = new vxGeom::CompactMesh;
    // All placements are baked into one mesh, so the handles need a single emit however many limbs
    // there are.
    vxGeom::meshConcatenate(*handles, placements, nullptr, nullptr);
    vx::Reference<akGR::XrayShader> handleShader = shader();
    handleShader->mColor.mValue = vxUtil::Color{0.2f, 0.56f, 1.0f, 0.7f};
    draw.setShader(handleShader);
    draw.setColor(1, 1, 1, 1);
    // The press branch of onMouseEvent relies on this label; with a value below 1 no drag could
    // start.
    draw.setLabel(1);
    draw.setMesh(handles);
    draw.emit();
}

}  // namespace akMNP
