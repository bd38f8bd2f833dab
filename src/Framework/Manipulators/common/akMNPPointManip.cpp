/*
 * Turns each mouse event into a 3D position and moves the point there. The position comes from the
 * snap client if it yields one, else from the projector; moveTo then applies it through
 * setPosition and sends the signals around that change. setPosition also updates the projector, so
 * the next event projects relative to the point's current place. The transacted snap result
 * decides in onDraw whether the snap's marker or the icon appears. Just the image name is
 * serialized, so the image is rebuilt from it after a transaction changes the object.
 */
#include "Framework/Manipulators/common/akMNPPointManip.h"

#include "Framework/DataModel/gui/Projectors/akDMGProjector.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGImageAffordance.h"
#include "Framework/DataModel/gui/selection/akDMGSelectionSetHitFilter.h"
#include "Framework/DataModel/gui/snapping/akDMGSnapManager.h"
#include "Framework/DataModel/gui/snapping/results/akDMGSnapResult.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Graphics/HitFilter/akGRComposingHitFilter.h"
#include "Framework/Graphics/HitFilter/akGRDrawItemPropertyHitFilter.h"
#include "Framework/Graphics/HitFilter/akGRLogicalNotHitFilter.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Manipulators/akMNPManager.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Transaction/IO/akTXNIOTypes.h"
#include "Framework/Transaction/IO/akTXNSerializer.h"
#include "Framework/Transaction/akTXNImmutableReference.h"

namespace akMNP {

using akEV::EventType;

namespace {

constexpr int kPointPickRadius = 30;

/// Draw-item filter that keeps the items of one drawing identifier.
vx::Reference<akGR::HitFilter> itemsOfDrawing(int id)
{
    vx::Reference<akGR::DrawItemPropertyHitFilter> filter = new akGR::DrawItemPropertyHitFilter;
    filter->setID(id);
    return filter;
}

}  // namespace

vx::Reference<PointManip> PointManip::create(const vxLinear::Point& position,
                                             vx::Reference<akDMG::Projector> projector,
                                             const vxString::CString& imageName, bool snap)
{
    // The constructor and the drag code use the projector without a check, so a missing one is
    // turned away here and callers must expect a null result.
    if (!projector) {
        akSupport::DebugPrint trace("PointManip::create", akSupport::kDebugManips);
        trace("no projector: no point manipulator made");
        return {};
    }
    return vx::Reference<PointManip>(new PointManip(position, std::move(projector), imageName, snap));
}

// The snap client is made even when snapping is off. Its pick settings are computed here once,
// from the document draw and manager registered at that moment; services registered later do not
// change them.
PointManip::PointManip(const vxLinear::Point& position, vx::Reference<akDMG::Projector> projector,
                       const vxString::CString& imageName, bool snap)
    : mPosition(position),
      mProjector(std::move(projector)),
      mSnap(snap),
      mSnapClient(std::make_unique<akDMG::SnapClient>(getHitTestConfig())),
      mImageName(imageName)
{
    // Brings the projector to the start position before the first press can project through it.
    mProjector->update(mPosition);
    mImage = new akDMG::ImageAtPoint(mImageName, akDMG::kAffordanceCentred);
}

PointManip::~PointManip() = default;

akGR::HitTestConfig PointManip::getHitTestConfig()
{
    akGR::HitTestConfig config;
    config.mRadius = kPointPickRadius;
    vx::Reference<akGR::ComposingHitFilter> filter = new akGR::ComposingHitFilter;
    akSupport::CallInfo& services = akSupport::ci();
    // A service that is absent simply contributes no filter, so the pick is then not narrowed by
    // that condition.
    if (const akDMG::DocumentDraw* documentDraw = services.get<akDMG::DocumentDraw>())
        filter->add(itemsOfDrawing(documentDraw->getID()));
    if (const Manager* manager = services.get<Manager>())
        filter->add(new akGR::LogicalNotHitFilter(itemsOfDrawing(manager->getID())));
    filter->add(new akDMG::SelectionSetHitFilter);
    config.mCandidateFilter = filter;
    return config;
}

void PointManip::setPosition(const vxLinear::Point& position)
{
    transact();
    mPosition = position;
    mProjector->update(mPosition);
    redraw();
}

void PointManip::changeImage(const vxString::CString& name)
{
    mImageName = name;
    // The new image carries no position or state from the old one; onDraw supplies both before
    // drawing it.
    mImage = new akDMG::ImageAtPoint(mImageName, akDMG::kAffordanceCentred);
}

void PointManip::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Manipulator::onTransact(s);
    s.member(mPosition);
    s.member(mProjector);
    s.member(mSnapValue);
    s.member(mImageName);
    s.doEnd(this);
}

void PointManip::onTxnModified()
{
    Manipulator::onTxnModified();
    // The transaction may have replaced mImageName, and mImage is not serialized, so it has to be
    // made again to match.
    changeImage(mImageName);
}

void PointManip::onTxnDestroyed()
{
    // Lets go of the held references. setPosition and onMouseEvent dereference mProjector
    // unchecked, so neither may run after this point unless the projector has been restored.
    transact();
    mProjector = nullptr;
    mSnapValue = nullptr;
    Manipulator::onTxnDestroyed();
}

bool PointManip::wantsMouseInteraction(akEV::InteractionType, const akEV::MouseEvent&)
{
    return false;
}

void PointManip::onMouseEvent(akEV::InteractionType, const akEV::MouseEvent& event)
{
    transact();
    const vxLinear::Point2 at = event.getPosition().asPoint2();
    const bool press = event.getType() == EventType::MouseButtonPress;
    const bool release = event.getType() == EventType::MouseButtonRelease;
    vx::Reference<akDMG::SnapResult> snapped;
    if (mSnap) {
        // The last event's result is dropped first, so an event that finds no snap goes back to
        // showing the icon.
        mSnapValue = nullptr;
        // A button 1 press opens the snap session before the first query, and its release closes
        // it after the last one, so the press and release positions can both snap.
        if (press && event.getButton() == 1)
            mSnapClient->beginSnap();
        snapped = mSnapClient->snap(at);
        if (release && event.getButton() == 1)
            mSnapClient->endSnap();
    }
    // A snap result may lack a position; the point then follows the projector, exactly as if
    // nothing had been found.
    if (snapped && snapped->hasPosition()) {
        moveTo(event, snapped->getPosition());
        mSnapValue = SnapValue::create(*txnManager(), snapped);
    } else {
        moveTo(event, mProjector->project(at));
    }
    // The point keeps its snapped position after the release, but the marker gives way to the
    // icon.
    if (release)
        mSnapValue = nullptr;
}

void PointManip::moveTo(const akEV::MouseEvent& event, const vxLinear::Point& position)
{
    // Holds a reference for the whole call, so a signal handler that drops its own reference
    // cannot destroy the manipulator before the later signals are sent.
    const vx::Reference<PointManip> self(this);
    const bool press = event.getType() == EventType::MouseButtonPress;
    if (press)
        sigBeforeModificationStart.send(event, self);
    setPosition(position);
    (press ? sigModificationStart : sigModified).send(event, self);
    if (event.getType() == EventType::MouseButtonRelease) {
        mImage->setState(akDMG::kAffordanceHighlight);
        sigModificationEnd.send(event, self);
    }
}

const akDMG::SnapResult* PointManip::heldSnap() const
{
    // The returned pointer is borrowed from mSnapValue and should not be kept beyond the next
    // event, which replaces that value.
    return mSnapValue ? mSnapValue->get().get() : nullptr;
}

void PointManip::onDraw(akGR::DrawContext& context)
{
    akGR::Draw draw(context, static_cast<Manipulator*>(this), true);
    const akDMG::SnapResult* snapped = heldSnap();
    // The marker needs both a drawer and a position. Returning here leaves the icon undrawn, so
    // the two are not shown together.
    if (snapped && snapped->hasDraw() && snapped->hasPosition()) {
        snapped->getDraw()->drawPosition(draw);
        return;
    }
    mImage->setWorldPosition(getPosition());
    mImage->setState(affordanceState());
    mImage->draw(draw);
}

}  // namespace akMNP
