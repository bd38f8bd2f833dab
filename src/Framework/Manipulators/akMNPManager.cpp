/*
 * Routes a document's input to its manipulators and draws them. wantInteraction picks a candidate,
 * and the first event of the interaction makes it active through setActiveManip, so the question
 * must come before the start. Events then fan out by event type in event(): multi-touch
 * manipulators take touch and pen input raw, while for the others it is turned into mouse events
 * that join real ones in mouseEventByType. From press to release, mDescriptor holds the drag's
 * target and last event. Drawing and hit testing share mDrawID, which limits hits to what this
 * manager drew.
 */
#include "Framework/Manipulators/akMNPManager.h"

#include <stdexcept>
#include <typeinfo>

#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/Events/akEVKeyEvent.h"
#include "Framework/Events/akEVMapEvent.h"
#include "Framework/Events/akEVMouseEvent.h"
#include "Framework/Events/akEVPenEvent.h"
#include "Framework/Events/akEVTouchEvent.h"
#include "Framework/Graphics/HitFilter/akGRDrawItemPropertyHitFilter.h"
#include "Framework/Graphics/akGRDrawContext.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRVisibilityTest.h"
#include "Framework/Manipulators/akMNPManipulator.h"
#include "Framework/Manipulators/akMNPTxnManager.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportCursorSlot.h"
#include "Framework/Support/akSupportDebugPrint.h"
#include "Framework/Support/akSupportDisplayUnits.h"

namespace akMNP {

using akEV::EventType;
using akEV::InteractionType;

namespace {

// Gives the dynamic type's name for traces. The null check is needed because typeid on a
// dereferenced null pointer throws.
const char* manipTypeName(const Manipulator* manipulator)
{
    return manipulator ? typeid(*manipulator).name() : "null";
}

// These touch types may be answered in mouse form by single-touch manipulators, and
// wantInteraction hit-tests for them.
bool isTouchTapDragOrPress(InteractionType type)
{
    return type == InteractionType::TapTouch || type == InteractionType::DragTouch ||
           type == InteractionType::PressTouchInteraction;
}

// These types skip the hit test and go raw to the active manipulator; a manipulator that is not
// multi-touch is never asked about them.
bool isMultiFingerTouch(InteractionType type)
{
    return type == InteractionType::DblTapTouch || type == InteractionType::DblDragTouch ||
           type == InteractionType::DblPressTouchInteraction || type == InteractionType::TrplTapTouchInteraction;
}

// PenHover counts when a candidate is chosen, but event() passes on only pen down, move and up.
bool isPenType(EventType type)
{
    return type == EventType::PenDown || type == EventType::PenMove || type == EventType::PenUp ||
           type == EventType::PenHover;
}

/// A press or release like `from` (same button, masks and position).
vx::Reference<akEV::MouseEvent> mouseLike(const akEV::MouseEvent& from, EventType type, int clickCount)
{
    return new akEV::MouseEvent(type, from.getButton(), from.getButtonMask(), from.getModifierMask(), clickCount,
                                from.getPosition());
}

}  // namespace

void Manager::MouseInteractionDescriptor::doSendTriggeringEvent(InteractionType type, const akEV::MouseEvent& event)
{
    // The target is null when nothing was active at the press, or when it was removed or
    // deactivated during the drag. The rest of the drag then reaches nobody.
    if (!mTarget)
        return;
    // The handler may remove its own manipulator, which clears mTarget; this reference keeps the
    // object alive until mouseEvent returns.
    vx::Reference<Manipulator> hold(mTarget);
    mTarget->mouseEvent(type, event);
}

namespace {

// Called from the constructor's initializer list, so a missing draw system stops construction
// instead of leaving a manager without a draw identifier.
akGR::DrawSystem& drawSystemForManager()
{
    akGR::DrawSystem* drawSystem = akGR::currentDrawSystem();
    if (!drawSystem)
        throw std::logic_error("the manipulator manager needs the document's draw system in the call information");
    return *drawSystem;
}

}  // namespace

Manager::Manager(TxnManager& txnManager, akEV::Dispatcher& dispatcher)
    : Object(&txnManager.get()), Client(dispatcher, true), mDrawID(drawSystemForManager().allocateID())
{
}

// Defined here, where CursorSlot, only declared in the header, is a complete type for releasing
// mCursorSlot.
Manager::~Manager() = default;

void Manager::destroy()
{
    akGR::DrawSystem* drawSystem = akGR::currentDrawSystem();
    // Setting mDrawID to -1 marks it as returned, so a second pass cannot free it again. Without a
    // current draw system the identifier is not returned, but the manager is still destroyed.
    if (mDrawID != -1 && drawSystem) {
        drawSystem->freeID(mDrawID);
        mDrawID = -1;
    }
    // Must stay last, since the object may be gone afterwards.
    txnDestroy();
}

void Manager::setCursorSlot(akSupport::CursorSlot* slot)
{
    mCursorSlot = slot;
}

void Manager::add(Manipulator* manipulator)
{
    // transact() comes before the change, so that the transaction system sees the list as it was.
    transact();
    mManipulators.push_back(manipulator);
    mModified = true;
}

void Manager::remove(Manipulator* manipulator)
{
    auto it = std::find(mManipulators.begin(), mManipulators.end(), manipulator);
    if (it == mManipulators.end()) {
        akSupport::DebugPrint trace("Manager::remove", akSupport::kDebugManips);
        trace("MNP Manager: remove() of a manipulator not in the list");
        return;
    }
    transact();
    mManipulators.erase(it);
    // No release is sent to a manipulator that is going away, but it still gets setInactive, and a
    // running drag loses its target.
    if (manipulator == mActive)
        setActiveManip(nullptr, 0, false);
    // A later event of the interaction would otherwise activate a deleted candidate.
    if (manipulator == mCandidate) {
        mCandidate = nullptr;
        mCandidateLabel = -1;
    }
    // Walks backwards so that erasing does not skip entries: removing index 1 of 3 moves index 2
    // down to 1, and 2 was already checked. The removed manipulator gets no setHovered(false).
    for (int i = mHoverItems.size() - 1; i >= 0; --i)
        if (mHoverItems[i].mManipulator == manipulator)
            mHoverItems.erase(mHoverItems.begin() + i);
    // Covers a drag target that is no longer the active manipulator; for the active one,
    // setActiveManip has already cleared it.
    if (mDescriptor && mDescriptor->mTarget == manipulator)
        mDescriptor->mTarget = nullptr;
    mModified = true;
}

void Manager::setActiveManip(Manipulator* manipulator, int label, bool sendRelease)
{
    akSupport::DebugPrint trace("Manager::setActiveManip", akSupport::kDebugManips);
    trace("MNP Manager: setActiveManip oldActive = %s %p, newActive = %s %p", manipTypeName(mActive),
          static_cast<void*>(mActive), manipTypeName(manipulator), static_cast<void*>(manipulator));
    transact();
    // Activating the same manipulator again only passes on the new label, with no setInactive and
    // no release or press.
    if (manipulator == mActive) {
        if (manipulator)
            manipulator->setActive(label);
        return;
    }
    // Null without a descriptor or before it has sent anything. The pointer is borrowed from the
    // descriptor, so it is valid only until the next event is sent.
    const auto* triggering =
        mDescriptor ? static_cast<const akEV::MouseEvent*>(mDescriptor->triggeringEvent().get()) : nullptr;
    // A drag is in progress unless its last event was a release. onMouseUp relies on this: it
    // sends the real release first, so the deactivation that follows does not produce a second
    // one.
    const bool dragging = triggering && triggering->getType() != EventType::MouseButtonRelease;
    // The old manipulator gets its release while it is still mActive, and only then setInactive,
    // so it can finish the drag in its active state.
    if (Manipulator* old = mActive) {
        if (sendRelease && dragging)
            old->mouseEvent(mDescriptor->triggeringInteraction(),
                            *mouseLike(*triggering, EventType::MouseButtonRelease, triggering->getClickCount()));
        old->setInactive();
    }
    // Set before setActive is called, so isActiveManip already answers true for the new
    // manipulator inside that call.
    mActive = manipulator;
    if (manipulator) {
        manipulator->setActive(label);
        // Retargets the running drag, so later moves and the final release go to the new
        // manipulator. The made-up press has click count 1 and the last event's position, so the
        // drag starts for it where the pointer is now.
        if (mDescriptor) {
            mDescriptor->mTarget = manipulator;
            if (dragging) {
                // The descriptor keeps what it sends: take the press before it goes.
                vx::Reference<akEV::MouseEvent> press = mouseLike(*triggering, EventType::MouseButtonPress, 1);
                mDescriptor->sendTriggeringEvent(mDescriptor->triggeringInteraction(), *press);
            }
        }
    } else if (mDescriptor) {
        mDescriptor->mTarget = nullptr;
    }
}

void Manager::setSupress(bool on)
{
    if (on == mSuppressed)
        return;
    // Suppression only takes effect in draw(), so the modified flag is set to make the next draw
    // do its work.
    mSuppressed = on;
    mModified = true;
}

void Manager::draw()
{
    if (!mModified)
        return;
    akGR::DrawSystem* drawSystem = akGR::currentDrawSystem();
    // Returns with mModified still set, so a later call with a draw system draws what is pending.
    if (!drawSystem) {
        akSupport::DebugPrint trace("Manager::draw", akSupport::kDebugManips);
        trace("MNP Manager: draw() without a draw system");
        return;
    }
    // Cleared before the loop, so a manipulator that calls setModified() while drawing gets
    // another draw instead of losing the request.
    mModified = false;
    akGR::DrawContext context(drawSystem, mDrawID);
    for (int i = 0; i < mManipulators.size(); ++i) {
        if (mSuppressed)
            mManipulators[i]->dontDraw();
        else
            mManipulators[i]->draw(context);
    }
}

// Writes `out` only when it returns true; callers must not read it otherwise.
bool Manager::hitTest(const vxLinear::Point2& point, HitItem& out) const
{
    if (mManipulators.empty())
        return false;
    const akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    akGR::DrawSystem* drawSystem = akGR::currentDrawSystem();
    if (!camera || !drawSystem) {
        akSupport::DebugPrint trace("Manager::hitTest", akSupport::kDebugManips);
        trace("MNP Manager: hitTest() without a camera or draw system");
        return false;
    }
    akGR::HitTestConfig config;
    vx::Reference<akGR::DrawItemPropertyHitFilter> filter = new akGR::DrawItemPropertyHitFilter;
    // Lets only items with this manager's draw identifier be candidates. The cast of mOwner to
    // Manipulator below depends on this.
    filter->setID(mDrawID);
    config.mCandidateFilter = filter;
    config.mRadius = akSupport::getHitTestRadius();
    vx::vector<akGR::HitRecord> records;
    akGR::visibilityTest(*drawSystem, camera->get(), point, config, records);
    bool found = false;
    for (const akGR::HitRecord& record : records) {
        // A strict comparison keeps the first of equal labels: with labels 3, 7, 7 the second
        // record replaces the first and the third changes nothing. The `found` test comes first so
        // that the caller's initial label in `out` plays no part.
        if (!found || record.mLabel > out.mLabel) {
            out = HitItem{static_cast<Manipulator*>(record.mOwner), record.mLabel};
            found = true;
        }
    }
    return found;
}

// The member pointer lets one search serve mouse, touch, pen and key questions. Going from the
// back of the list, the first manipulator to say yes ends the search, so older ones are not asked.
template <class E>
Manipulator* Manager::findActiveManip(InteractionType type, const E& event,
                                      bool (Manipulator::*wants)(InteractionType, const E&))
{
    for (int i = mManipulators.size() - 1; i >= 0; --i) {
        Manipulator* manipulator = mManipulators[i];
        if (manipulator->isMultitouch() || event.getType() != EventType::ScreenTouch) {
            if ((manipulator->*wants)(type, event))
                return manipulator;
        } else if (isTouchTapDragOrPress(type)) {
            // Puts the touch into mouse form, because a single-touch manipulator will also receive
            // it as mouse events.
            akEV::MapEvent mapped(event, type);
            const auto& mouse = static_cast<const akEV::MouseEvent&>(mapped.event(true));
            if (manipulator->wantsMouseInteraction(mapped.type(true), mouse))
                return manipulator;
        }
    }
    return nullptr;
}

// A hit settles the choice without asking the manipulator whether it wants the interaction. On the
// asking path mCandidateLabel keeps the -1 set by wantInteraction, so the manipulator is later
// activated with label -1.
template <class E>
void Manager::chooseCandidate(const vxLinear::Point2& point, InteractionType type, const E& event,
                              bool (Manipulator::*wants)(InteractionType, const E&))
{
    HitItem hit;
    if (hitTest(point, hit)) {
        mCandidate = hit.mManipulator;
        mCandidateLabel = hit.mLabel;
    } else {
        mCandidate = findActiveManip(type, event, wants);
    }
}

bool Manager::wantInteraction(InteractionType type, const akEV::Event& event)
{
    // Clears the previous choice first, so a type and event pair that matches no branch below ends
    // with no candidate and the answer false.
    mCandidate = nullptr;
    mCandidateLabel = -1;
    const EventType eventType = event.getType();
    const auto at = [&event] {
        const akEV::Point p = akEV::position(event);
        return vxLinear::Point2(p.x, p.y);
    };
    const int value = int(type);
    // Each branch checks the event type as well as the interaction type, because the static_cast
    // after it is valid only for that event class.
    if (value >= 1 && value <= 3 && akEV::isMouseType(eventType)) {
        chooseCandidate(at(), type, static_cast<const akEV::MouseEvent&>(event), &Manipulator::wantsMouseInteraction);
    } else if (isTouchTapDragOrPress(type) && eventType == EventType::ScreenTouch) {
        chooseCandidate(at(), type, static_cast<const akEV::TouchEvent&>(event), &Manipulator::wantsTouchInteraction);
    } else if ((type == InteractionType::DragPen || type == InteractionType::PressPen) && isPenType(eventType)) {
        const auto& pen = static_cast<const akEV::PenEvent&>(event);
        const akEV::Point p = pen.getPosition();
        chooseCandidate(vxLinear::Point2(p.x, p.y), type, pen, &Manipulator::wantsPenInteraction);
    } else if (isMultiFingerTouch(type) && eventType == EventType::ScreenTouch) {
        // Several fingers give no single point to hit-test, so the manipulators are only asked.
        mCandidate =
            findActiveManip(type, static_cast<const akEV::TouchEvent&>(event), &Manipulator::wantsTouchInteraction);
    } else if (type == InteractionType::Keyboard &&
               (eventType == EventType::KeyPress || eventType == EventType::KeyRelease)) {
        mCandidate =
            findActiveManip(type, static_cast<const akEV::KeyEvent&>(event), &Manipulator::wantsKeyInteraction);
    }
    return mCandidate != nullptr;
}

void Manager::startInteraction(InteractionType type, const akEV::Event& event)
{
    akSupport::DebugPrint trace("Manager::startInteraction", akSupport::kDebugManips);
    trace("MNP Manager: startInteraction() type: %d", int(type));
    this->event(type, event);
}

// Sorts by the event's own type, which also justifies each cast; the interaction type is passed
// along. Start, middle and end of an interaction all come through here.
void Manager::event(InteractionType type, const akEV::Event& event)
{
    akSupport::DebugPrint trace("Manager::event", akSupport::kDebugManips);
    trace("MNP Manager: event() type: %d", int(type));
    switch (event.getType()) {
    case EventType::MouseButtonPress:
    case EventType::MouseButtonRelease:
    case EventType::MouseMove:
        mouseEventByType(type, static_cast<const akEV::MouseEvent&>(event));
        break;
    case EventType::KeyPress:
    case EventType::KeyRelease:
        // keyState does not use the candidate: it goes to the active manipulator, or asks the list
        // again.
        if (type == InteractionType::Keyboard)
            keyState(static_cast<const akEV::KeyEvent&>(event));
        break;
    case EventType::ScreenTouch:
        onTouchEvent(type, static_cast<const akEV::TouchEvent&>(event));
        break;
    case EventType::PenDown:
    case EventType::PenMove:
    case EventType::PenUp:
        onPenEvent(type, static_cast<const akEV::PenEvent&>(event));
        break;
    default:
        break;
    }
}

void Manager::endInteraction(InteractionType type, const akEV::Event& event)
{
    akSupport::DebugPrint trace("Manager::endInteraction", akSupport::kDebugManips);
    trace("MNP Manager: endInteraction() type: %d", int(type));
    // The last event must pass through mDragFilter before the reset; without the reset the next
    // touch would start from this one's state.
    this->event(type, event);
    mDragFilter.reset();
}

// Real mouse events and those made from touch or pen meet here. A move outside a press and release
// has no descriptor and is dropped.
void Manager::mouseEventByType(InteractionType type, const akEV::MouseEvent& event)
{
    switch (event.getType()) {
    case EventType::MouseButtonPress:
        onMouseDown(type, event);
        break;
    case EventType::MouseButtonRelease:
        onMouseUp(type, event);
        break;
    case EventType::MouseMove:
        if (mDescriptor)
            mDescriptor->sendTriggeringEvent(type, event);
        break;
    default:
        break;
    }
}

void Manager::onMouseDown(InteractionType type, const akEV::MouseEvent& event)
{
    akSupport::DebugPrint trace("Manager::onMouseDown", akSupport::kDebugManips);
    trace("MNP Manager: onMouseDown()");
    // Further buttons pressed during a drag neither choose a new manipulator nor replace the
    // descriptor.
    if (!event.isFirstButtonPress())
        return;
    // Activation comes before the new descriptor exists, so with no earlier drag open
    // setActiveManip makes up no press and the manipulator gets only the real one below. Without a
    // candidate, a manipulator that stayed active becomes the target.
    if (mCandidate)
        setActiveManip(mCandidate, mCandidateLabel, true);
    mDescriptor = std::make_unique<MouseInteractionDescriptor>();
    mDescriptor->mTarget = mActive;
    mDescriptor->sendTriggeringEvent(type, event);
}

void Manager::onMouseUp(InteractionType type, const akEV::MouseEvent& event)
{
    akSupport::DebugPrint trace("Manager::onMouseUp", akSupport::kDebugManips);
    trace("MNP Manager: onMouseUp()");
    // The drag ends only with the last button. A release without a descriptor has no press to
    // belong to and is ignored.
    if (!event.isLastButtonRelease() || !mDescriptor)
        return;
    // Order matters: the release is delivered while the manipulator is active, then it is
    // deactivated unless it stays active, and the descriptor goes last because setActiveManip
    // reads it.
    mDescriptor->sendTriggeringEvent(type, event);
    if (mActive && !mActive->isStayActive())
        setActiveManip(nullptr, 0, true);
    mDescriptor.reset();
}

void Manager::onTouchEvent(InteractionType type, const akEV::TouchEvent& event)
{
    if (int(type) > 10 || int(type) < 4)
        return;
    // The raw path makes no mouse events, so it passes false for sendRelease. At the interaction's
    // end the active manipulator is always deactivated; isStayActive is consulted only in
    // onMouseUp.
    if (isMultiFingerTouch(type) || (mCandidate && mCandidate->isMultitouch())) {
        if (event.isInteractionStart() && mCandidate && mCandidate != mActive)
            setActiveManip(mCandidate, mCandidateLabel, false);
        if (mActive)
            mActive->touchEvent(type, event);
        if (event.isInteractionEnd())
            setActiveManip(nullptr, 0, false);
        return;
    }
    // The filter must see the event before its state is read. In state 0 nothing is passed on;
    // otherwise its touch continues as a mouse event, with the interaction type mapped to match.
    mDragFilter.event(event);
    if (mDragFilter.getState() == 0)
        return;
    vx::Reference<akEV::MouseEvent> mouse = mDragFilter.getTouch()->asMouseEvent();
    mouseEventByType(akEV::mapToMouse(type), *mouse);
}

void Manager::onPenEvent(InteractionType type, const akEV::PenEvent& event)
{
    // Same split as for touch, with PenDown and PenUp as start and end. Other candidates get the
    // pen as mouse events, so activation and release follow the mouse path.
    if (mCandidate && mCandidate->isMultitouch()) {
        if (event.getType() == EventType::PenDown)
            setActiveManip(mCandidate, mCandidateLabel, false);
        if (mActive)
            mActive->penEvent(type, event);
        if (event.getType() == EventType::PenUp)
            setActiveManip(nullptr, 0, false);
        return;
    }
    akEV::MapEvent mapped(event, type);
    mouseEventByType(mapped.type(true), static_cast<const akEV::MouseEvent&>(mapped.event(true)));
}

Manipulator* Manager::findEventTaker(InteractionType type, const akEV::MouseEvent& event)
{
    return findActiveManip(type, event, &Manipulator::wantsMouseInteraction);
}

bool Manager::mouseMotion(const akEV::MouseEvent& event)
{
    // An active manipulator takes the motion alone; the list is asked only when there is none. The
    // hover update below runs in either case.
    if (mActive)
        mActive->mouseMotionEvent(event);
    else if (Manipulator* taker = findEventTaker(InteractionType::MouseMotion, event))
        taker->mouseMotionEvent(event);
    const akEV::Point p = event.getPosition();
    HitItem hit;
    vx::vector<HitItem> newList;
    if (hitTest(vxLinear::Point2(p.x, p.y), hit))
        newList.push_back(hit);
    // The result says whether the hover state changed, not whether a manipulator took the motion.
    return updateHoverState(newList);
}

// Both lists must be sorted by HitItem order for the binary search; mouseMotion passes at most one
// item. Parts left are told before parts entered: going from label 2 to label 5 of one manipulator
// calls setHovered(false, 2), then setHovered(true, 5), and returns true.
bool Manager::updateHoverState(const vx::vector<HitItem>& newList)
{
    // A copy, because setHovered may lead to calls that change mHoverItems during the loops.
    const vx::vector<HitItem> oldList = mHoverItems;
    const auto contains = [](const vx::vector<HitItem>& list, const HitItem& item) {
        return std::binary_search(list.begin(), list.end(), item);
    };
    bool changed = false;
    for (const HitItem& item : oldList)
        if (!contains(newList, item)) {
            item.mManipulator->setHovered(false, item.mLabel);
            changed = true;
        }
    for (const HitItem& item : newList)
        if (!contains(oldList, item)) {
            item.mManipulator->setHovered(true, item.mLabel);
            changed = true;
        }
    // With nothing hovered the slot is enabled. Otherwise it is disabled only if a subclient has
    // precedence and is not the hovered manipulator.
    if (mCursorSlot) {
        if (newList.empty()) {
            mCursorSlot->disable(false);
        } else {
            void* precedence = mCursorSlot->subclientWithPrecedence();
            mCursorSlot->disable(precedence && precedence != newList[0].mManipulator);
        }
    }
    mHoverItems = newList;
    return changed;
}

bool Manager::mouseHover(const akEV::MouseEvent& event)
{
    // An active manipulator's answer is final, even when it is false; nobody else is asked.
    if (mActive)
        return mActive->hoverEvent(event);
    if (Manipulator* taker = findEventTaker(InteractionType::MouseHover, event))
        return taker->hoverEvent(event);
    akSupport::DebugPrint trace("Manager::mouseHover", akSupport::kDebugManips);
    trace("MNP Manager: ignored mouseHover event");
    return false;
}

bool Manager::keyState(const akEV::KeyEvent& event)
{
    if (mActive)
        return mActive->keyEvent(event);
    if (Manipulator* taker = findActiveManip(InteractionType::Keyboard, event, &Manipulator::wantsKeyInteraction))
        return taker->keyEvent(event);
    akSupport::DebugPrint trace("Manager::keyState", akSupport::kDebugManips);
    trace("MNP Manager: ignored key event");
    return false;
}

bool Manager::wheel(const akEV::WheelEvent&)
{
    return false;
}

// Only the list and the active manipulator take part in transactions. Candidate, hover items, drag
// and draw identifier are left out, so undoing a change does not restore them.
void Manager::onTransact(akTXN::Serializer& s)
{
    s.doStart(this, nullptr);
    Object::onTransact(s);
    s.member(mManipulators);
    s.member(mActive);
    s.doEnd(this);
}

void Manager::onTxnModified()
{
    Object::onTxnModified();
    // The transaction may have changed the list, and hover items are not part of it, so they could
    // name manipulators no longer there. The next mouse motion builds them again.
    mHoverItems.clear();
}

void Manager::onTxnDestroyed()
{
    Object::onTxnDestroyed();
    mHoverItems.clear();
}

}  // namespace akMNP
