/*
 * Ties a handle's life, input and state to the manager that keeps the list of handles.
 * Construction looks up the document's services and joins that list, and the transaction hook for
 * destruction leaves it again. Events come in through thin wrappers that pass them to virtual
 * handlers, whose defaults do nothing or decline, so a subclass overrides just what it uses. State
 * changes mark the manager modified, and the drawing itself happens later, through draw.
 */
#include "Framework/Manipulators/akMNPManipulator.h"

#include <stdexcept>
#include <string>

#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/gui/akDMGImageAffordance.h"
#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVPenEvent.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Graphics/akGRDrawData.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Manipulators/akMNPManager.h"
#include "Framework/Manipulators/akMNPTxnManager.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akMNP {

namespace {

/// The document service a manipulator cannot be made without.
template <class Service>
Service& requiredService(const char* name)
{
    // The lookup gives null when the service is absent. Throwing from here, inside the
    // constructor's initializer list, stops a half-made manipulator before it reaches the
    // manager's list.
    Service* service = akSupport::ci().get<Service>();
    if (!service)
        throw std::logic_error(std::string("a manipulator needs the document's ") + name + " in the call information");
    return *service;
}

}  // namespace

Manipulator::Manipulator()
    : RefCountedObject(&requiredService<TxnManager>("akMNP::TxnManager").get()),
      mManager(&requiredService<Manager>("akMNP::Manager")),
      mDrawData(requiredService<akGR::DrawSystem>("akGR::DrawSystem").getDrawData(this, true))
{
    // This runs before any subclass constructor, so a virtual call on the manipulator from inside
    // add would still reach the versions of this class.
    mManager->add(this);
}

Manipulator::~Manipulator()
{
    delete mDrawData;
}

akDMG::AffordanceState Manipulator::affordanceState() const
{
    if (isActive())
        return akDMG::kAffordanceSelected;
    return isHovered() ? akDMG::kAffordanceHighlight : akDMG::kAffordanceDefault;
}

void Manipulator::redraw()
{
    mManager->setModified();
}

void Manipulator::mouseEvent(akEV::InteractionType type, const akEV::MouseEvent& event)
{
    vx::Reference<Manipulator> hold(this);
    onMouseEvent(type, event);
}

bool Manipulator::keyEvent(const akEV::KeyEvent& event)
{
    vx::Reference<Manipulator> hold(this);
    // The answer is computed before hold lets go, so it survives even when that release destroys
    // the manipulator. No member may be touched after the handler for the same reason.
    return onKeyEvent(event);
}

void Manipulator::touchEvent(akEV::InteractionType type, const akEV::TouchEvent& event)
{
    vx::Reference<Manipulator> hold(this);
    onTouchEvent(type, event);
}

void Manipulator::penEvent(akEV::InteractionType type, const akEV::PenEvent& event)
{
    vx::Reference<Manipulator> hold(this);
    onPenEvent(type, event);
}

void Manipulator::mouseMotionEvent(const akEV::MouseEvent& event)
{
    vx::Reference<Manipulator> hold(this);
    onMouseMotionEvent(event);
}

bool Manipulator::hoverEvent(const akEV::MouseEvent& event)
{
    vx::Reference<Manipulator> hold(this);
    return onMouseHoverEvent(event);
}

void Manipulator::setActive(int label)
{
    akSupport::DebugPrint trace("Manipulator::setActive", akSupport::kDebugManips);
    trace("MNP setActive( %d )", label);
    // Stored before onActivate runs, so the handler can already read activeLabel(). Whether the
    // manipulator is active is the manager's answer, not this field's: an active one may hold -1.
    mActiveLabel = label;
    mManager->setModified();
    onActivate();
}

void Manipulator::setInactive()
{
    akSupport::DebugPrint trace("Manipulator::setInactive", akSupport::kDebugManips);
    trace("MNP setInactive");
    // The old label is gone by the time onDeactivate runs; a handler that needs it must have kept
    // its own copy.
    mActiveLabel = -1;
    mManager->setModified();
    onDeactivate();
}

void Manipulator::setHovered(bool over, int label)
{
    akSupport::DebugPrint trace("Manipulator::setHovered", akSupport::kDebugManips);
    trace("MNP setHovered ( %s %d )", over ? "over" : "out", label);
    // The set holds each label once, so repeated "over" calls need a single "out". With 2 and 5
    // hovered, leaving 2 keeps 5 and isHovered() stays true. The label is inserted before
    // onHoverOver and erased after onHoverOut, so both handlers still find it in the set.
    if (over) {
        mHoveredLabels.insert(label);
        onHoverOver(label);
    } else {
        onHoverOut(label);
        mHoveredLabels.erase(label);
    }
    mManager->setModified();
}

void Manipulator::draw(akGR::DrawContext& context)
{
    if (mDrawable)
        onDraw(context);
}

void Manipulator::dontDraw()
{
    mDrawData->clear();
}

bool Manipulator::isActive() const
{
    return mManager->isActiveManip(this);
}

void Manipulator::setViewDependent(bool on)
{
    // Repeating the current state does nothing, which keeps the camera callback from being
    // connected twice.
    if (on == mViewDependent)
        return;
    if (on) {
        const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
        // Without a camera the flag stays false, so a later call can try again.
        if (!camera) {
            akSupport::DebugPrint trace("Manipulator::setViewDependent", akSupport::kDebugManips);
            trace("MNP setViewDependent without a document camera: nothing to follow");
            return;
        }
        mViewDependent = true;
        mCameraConnection = camera->get().getChangedSignal().addCallback(
            new vxRTB::FunctionArgMember<vxGeom::Camera*, Manipulator>(this, &Manipulator::onCameraChanged),
            txnConnections());
    } else {
        mViewDependent = false;
        mCameraConnection->destroy();
        mCameraConnection = nullptr;
    }
}

void Manipulator::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    RefCountedObject::onTransact(s);
    // The drawable flag is the one field of this class handed to the serializer; labels, the other
    // flags and the camera connection stay outside the transaction state.
    s.member(mDrawable);
    s.doEnd(this);
}

void Manipulator::onTxnModified()
{
    RefCountedObject::onTxnModified();
    mManager->setModified();
}

void Manipulator::onTxnDestroyed()
{
    RefCountedObject::onTxnDestroyed();
    // Leaving the manager comes before the signal, so receivers run after the removal. The draw
    // data is emptied here but stays allocated until the destructor deletes it.
    mManager->remove(this);
    sigDestroyed.send(this);
    mDrawData->clear();
}

void Manipulator::onTxnExtant()
{
    RefCountedObject::onTxnExtant();
    // The items are dropped whichever way the existence changed; a new drawing is asked for just
    // when the manipulator exists again.
    mDrawData->clear();
    if (isTxnExtant())
        mManager->setModified();
}

bool Manipulator::wantsMouseInteraction(akEV::InteractionType, const akEV::MouseEvent&)
{
    // The default declines, here and in the three questions below, so a subclass has to claim the
    // kinds of interaction it handles.
    return false;
}

bool Manipulator::wantsKeyInteraction(akEV::InteractionType, const akEV::KeyEvent&)
{
    return false;
}

bool Manipulator::wantsTouchInteraction(akEV::InteractionType, const akEV::TouchEvent&)
{
    return false;
}

bool Manipulator::wantsPenInteraction(akEV::InteractionType, const akEV::PenEvent&)
{
    return false;
}

void Manipulator::onMouseEvent(akEV::InteractionType, const akEV::MouseEvent&) {}

bool Manipulator::onKeyEvent(const akEV::KeyEvent&)
{
    return false;
}

void Manipulator::onTouchEvent(akEV::InteractionType, const akEV::TouchEvent&) {}

void Manipulator::onPenEvent(akEV::InteractionType, const akEV::PenEvent&) {}

void Manipulator::onMouseMotionEvent(const akEV::MouseEvent&) {}

bool Manipulator::onMouseHoverEvent(const akEV::MouseEvent&)
{
    return false;
}

void Manipulator::onDraw(akGR::DrawContext&) {}

void Manipulator::onHoverOver(int) {}

void Manipulator::onHoverOut(int) {}

void Manipulator::onCameraChanged(vxGeom::Camera*)
{
    redraw();
}

}  // namespace akMNP
