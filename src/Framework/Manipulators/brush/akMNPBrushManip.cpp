/*
 * Turns pointer input on the sculpt mesh into strokes and draws the brush cursor. A claim is
 * decided by intersecting the mesh with the pixel through the document camera; touches are then
 * converted to mouse events, so both inputs share one path of press, moves and release. The
 * subclass makes the stroke in onBeginStroke, and mStroke being set is what marks a stroke as
 * open. Each change to the mesh is wrapped in a modification that is sent right after it.
 */
#include "Framework/Manipulators/brush/akMNPBrushManip.h"

#include "Components/Base/Linear/vxLinearPlane.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Support/Properties/akSupportPropertyAccess.h"
#include "Framework/Support/Properties/akSupportPropertySet.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/geom/query/akSCPIntersect.h"
#include "Modules/Sculpt/geom/stroke/akSCPStroke.h"

namespace akMNP {

using akEV::InteractionType;

namespace {

const akDMD::Camera* documentCamera()
{
    return akSupport::ci().get<akDMD::Camera>();
}

vxLinear::Point2 asPoint2(const akEV::Point& point)
{
    return vxLinear::Point2(point.x, point.y);
}

}  // namespace

BrushManip::BrushManip(akDMD::SculptMesh* mesh) : mMesh(mesh), mBrushMesh(new vxGeom::CompactMesh)
{
    setMultitouch(true);
    akSupport::DebugPrint trace("BrushManip::BrushManip", akSupport::kDebugManips);
    const akSupport::PropertySet* properties = akSupport::ci().get<akSupport::PropertySet>();
    // A missing property set and a missing property both end in the else branch. mSymmetry then
    // stays null, which beginStroke treats as symmetry off.
    if (vx::Reference<akSupport::Property> symmetry = properties ? properties->find("ak.sculpt.symmetry") : nullptr) {
        mSymmetry = symmetry->cloneUnTxd();
        mSymmetry->sigModified.addCallback(
            new vxRTB::Function2ArgsMember<vx::Reference<const akSupport::Property>, akSupport::PropertyModType,
                                           BrushManip>(this, &BrushManip::onPropertyModified),
            txnConnections());
    } else {
        trace("no session property \"ak.sculpt.symmetry\": strokes are not mirrored");
    }
    // Radius 1 about the origin lets onDraw use the brush size directly as the scale.
    vxGeom::constructSphere(vxLinear::Point::origin, 1.0f, 12, *mBrushMesh);
    if (const akDMD::Camera* camera = documentCamera())
        camera->owner()->sigModified().addCallback(
            new vxRTB::FunctionArgMember<const akDMD::Modification&, BrushManip>(this, &BrushManip::onCameraModified),
            txnConnections());
    else
        trace("no document camera: the cursor does not follow the view");
}

// Defined here because destroying the unique_ptr needs the full akSCP::Stroke type, which the
// header just declares.
BrushManip::~BrushManip() = default;

void BrushManip::showBrush()
{
    mBrushVisible = true;
    redraw();
}

void BrushManip::hideBrush()
{
    mBrushVisible = false;
    redraw();
}

void BrushManip::setSize(double size)
{
    mSize = size;
    redraw();
}

void BrushManip::setStrengthPercent(double fraction)
{
    mStrengthPercent = fraction;
    redraw();
}

bool BrushManip::pick(const akEV::Point& point, vxLinear::Point& position, vxLinear::Normal& normal) const
{
    const akDMD::Camera* camera = documentCamera();
    // The attribute can exist without geometry, so both pointers are checked. A true result also
    // proves that a document camera exists.
    if (!mMesh || !mMesh->mesh() || !camera)
        return false;
    akSCP::GlobalIndex vertex;
    return akSCP::intersect(*mMesh->mesh(), camera->get(), asPoint2(point), position, normal, vertex);
}

bool BrushManip::wantsTouchInteraction(InteractionType type, const akEV::TouchEvent& event)
{
    if (type != InteractionType::TapTouch && type != InteractionType::DragTouch &&
        type != InteractionType::PressTouchInteraction)
        return false;
    const akEV::Touch* touch = event.getAnyTouch();
    vxLinear::Point position;
    vxLinear::Normal normal;
    if (!touch || !pick(touch->getPosition(), position, normal))
        return false;
    // A finger on the far side of the mesh is the camera's.
    return vxLinear::dot(documentCamera()->get().getViewVector(), normal) <= 0;
}

bool BrushManip::wantsMouseInteraction(InteractionType type, const akEV::MouseEvent& event)
{
    if (type != InteractionType::ClicKMouse && type != InteractionType::DragMouse)
        return false;
    vxLinear::Point position;
    vxLinear::Normal normal;
    return pick(event.getPosition(), position, normal);
}

void BrushManip::onTouchEvent(InteractionType type, const akEV::TouchEvent& event)
{
    akSupport::DebugPrint trace("BrushManip::onTouchEvent", akSupport::kDebugManips);
    trace("BrushManip onTouchEvent");
    if (!mMesh)
        return;
    // The platform numbers an interaction's fingers from 0: touch 0 is its first.
    if (const akEV::Touch* first = event.find(0))
        onMouseEvent(type, *first->asMouseEvent());
}

void BrushManip::onMouseEvent(InteractionType, const akEV::MouseEvent& event)
{
    akSupport::DebugPrint trace("BrushManip::onMouseEvent", akSupport::kDebugManips);
    trace("BrushManip onMouseEvent");
    if (!mMesh)
        return;
    const bool press = event.getType() == akEV::EventType::MouseButtonPress;
    // Lets through a press while idle and anything else while stroking. The switch below relies on
    // this: endStroke and addPoint use mStroke without checking it.
    if (press == isStroking()) {
        trace(press ? "a press during a stroke is ignored" : "no stroke open: the event is ignored");
        return;
    }
    switch (event.getType()) {
    case akEV::EventType::MouseButtonPress:
        beginStroke(event.getPosition());
        break;
    case akEV::EventType::MouseButtonRelease:
        endStroke(event.getPosition());
        break;
    // During a stroke, any event that is neither press nor release counts as a move.
    default:
        addPoint(event.getPosition());
        break;
    }
}

void BrushManip::beginStroke(const akEV::Point& point)
{
    onBeginStroke();
    redraw();
    // The subclass may decline by leaving mStroke null. The manipulator then stays idle, and the
    // moves that follow are ignored by onMouseEvent.
    if (!mStroke)
        return;
    // Symmetry is read once, before the first point, so that point is mirrored too and a later
    // toggle waits for the next stroke. The plane pairs (2,1,0) with (-2,1,0).
    if (mSymmetry && akSupport::get<bool>(mSymmetry))
        mStroke->setSymmetry(vxLinear::Plane(vxLinear::Point::origin, vxLinear::Normal::x));
    addPoint(point);
}

void BrushManip::endStroke(const akEV::Point& point)
{
    addPoint(point);
    // Runs while the stroke is still open, so receivers of sigPointOfInterest see isStroking() as
    // true and the stroke not yet finished.
    updatePosition(point);
    finishStroke();
}

void BrushManip::finishStroke()
{
    // The modification spans finish and is sent before onEndStroke, so the subclass hears of the
    // end after the mesh change was announced. The stroke is deleted last and still exists during
    // onEndStroke.
    akDMD::TypedMod<akDMD::SculptMesh> modification(mMesh);
    mStroke->finish();
    modification.send();
    onEndStroke();
    mStroke.reset();
    redraw();
}

void BrushManip::onTxnDestroyed()
{
    // Has to come before the base call, which takes the manipulator out of the manager and sends
    // sigDestroyed. Waiting for the destructor would be too late: the subclass part is gone by
    // then, and onEndStroke is pure virtual here.
    if (mStroke)
        finishStroke();
    Manipulator::onTxnDestroyed();
}

void BrushManip::addPoint(const akEV::Point& point)
{
    const akDMD::Camera* camera = documentCamera();
    // Without a camera the point is skipped, but the stroke stays open.
    if (!camera)
        return;
    akDMD::TypedMod<akDMD::SculptMesh> modification(mMesh);
    mStroke->addEvent(camera->get(), asPoint2(point));
    modification.send();
}

void BrushManip::updatePosition(const akEV::Point& point)
{
    vxLinear::Normal normal;
    if (!pick(point, mPosition, normal))
        return;
    sigPointOfInterest.send(mPosition);
}

void BrushManip::onDraw(akGR::DrawContext& context)
{
    // The cast gives the same Manipulator pointer under which the base constructor asked for its
    // draw data.
    akGR::Draw draw(context, static_cast<Manipulator*>(this), true);
    if (!mBrushVisible)
        return;
    draw.setPickable(false);
    draw.setMesh(mBrushMesh);
    draw.setDepthInteraction(akGR::kDepthXRay);
    // Opacity runs from 0.1 at strength 0 through 0.5 at one half to 0.9 at full strength, so the
    // weakest brush still shows and the strongest stays translucent.
    draw.setColor(0.39f, 0.45f, 0.73f, float(0.8 * mStrengthPercent + 0.1));
    // Subtracting the origin turns the point into an offset. With size 0.5 at (2,0,0), the sphere
    // spans x from 1.5 to 2.5.
    draw.translate(mPosition - vxLinear::Point::origin);
    draw.scale(mSize);
    draw.emit();
}

void BrushManip::onCameraModified(const akDMD::Modification&)
{
    const vxGeom::Camera& camera = documentCamera()->get();
    vxLinear::Point screen;
    // A point still in view is left alone and sends no signal.
    if (camera.project(mPosition, screen, true))
        return;
    akSupport::DebugPrint trace("BrushManip::onCameraModified", akSupport::kDebugTools);
    trace("Outside viewport");
    const vxLinear::Point eye = camera.getEyeLocation();
    const double distance = (mPosition - eye).length();
    // Puts the point in the middle of the view at its old distance from the eye. With the eye at
    // (0,0,10), the point at (3,0,6) and a view vector of (0,0,-1), the distance is 5 and the new
    // point is (0,0,5).
    mPosition = eye + distance * camera.getViewVector();
    sigPointOfInterest.send(mPosition);
}

void BrushManip::onPropertyModified(vx::Reference<const akSupport::Property>, akSupport::PropertyModType)
{
    redraw();
}

}  // namespace akMNP
