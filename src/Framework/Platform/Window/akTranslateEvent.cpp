/*
 * Follows fingers and the mouse from Qt's events to the engine's dispatcher. An event becomes a
 * list of platform touches, with phases and tap counts worked out; these are merged by key into
 * the table of fingers down, converted to pixels and sent as one touch event. Wheel turns join the
 * same path as a made-up pair of fingers that go down, move and lift within one call. The held
 * button, the finger table and the next id carry over between events, and the table and ids start
 * afresh when an interaction ends.
 */
#include "Framework/Platform/Window/akTranslateEvent.h"

#include "Framework/Events/akEVDispatcher.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportContext.h"
#include "Framework/UI/akUIApplication.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

// The right button's second finger takes the next key.
constexpr std::int64_t kTranslateMouseKey = std::numeric_limits<std::int64_t>::min();
// Two fingers this far apart (points) move clearly past the gesture
// threshold when a notch spreads or closes them.
constexpr double kTranslateFingerSpan = 200;
constexpr double kTranslateNotchZoom = 1.25;
constexpr int kTranslateNotchAngle = 120;  // eighths of a degree

// Two fingers level about `finger`'s position, `span` apart, and
// `previousSpan` apart at its previous position.
std::vector<akPlatformTouch> translateFingerPair(const akPlatformTouch& finger, double span, double previousSpan)
{
    // Both start as copies of the finger, so phase, tap count and timestamp are shared. At x 500
    // with span 250 and previous span 200, the fingers stand at 375 and 625 and came from 400 and
    // 600.
    std::vector<akPlatformTouch> pair(2, finger);
    for (int side = 0; side < 2; ++side) {
        const double sign = side == 0 ? -0.5 : 0.5;
        pair[side].key = finger.key + side;
        pair[side].position += QPointF(sign * span, 0);
        pair[side].previousPosition += QPointF(sign * previousSpan, 0);
    }
    return pair;
}

// The mouse's phase follows the event's type: Qt's point states of a
// double click do not say that a finger went down.
akEV::TouchPhase translatePhase(const QPointerEvent& event, const QEventPoint& point)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return akEV::TouchPhase::TouchBegan;
    case QEvent::MouseMove:
        return akEV::TouchPhase::TouchMoved;
    case QEvent::MouseButtonRelease:
        return akEV::TouchPhase::TouchEnded;
    case QEvent::TouchCancel:
        return akEV::TouchPhase::TouchCancelled;
    // Touch events other than a cancel carry a phase per finger, taken from the point's state
    // below.
    default:
        break;
    }
    switch (point.state()) {
    case QEventPoint::Pressed:
        return akEV::TouchPhase::TouchBegan;
    case QEventPoint::Updated:
        return akEV::TouchPhase::TouchMoved;
    case QEventPoint::Stationary:
        return akEV::TouchPhase::TouchStationary;
    case QEventPoint::Released:
        return akEV::TouchPhase::TouchEnded;
    default:
        return akEV::TouchPhase::TouchCancelled;
    }
}

}  // namespace

akTranslateEvent::akTranslateEvent(akUI::Application& application, const QWidget& view)
    : mApplication(application), mView(view)
{
}

// With scale 2 and a height of 100 points, (10.7, 20.5) becomes x = 10 * 2 = 20 and y = 200 - 41 =
// 159. The products for y are rounded to float before the subtraction, which is part of the
// result.
akEV::Point akTranslateEvent::toPixels(QPointF position, double scale, double heightPoints)
{
    // x is truncated to whole points before scaling, y is not: the tablet's
    // recorded sessions hold positions made that way.
    akEV::Point pixels;
    pixels.x = std::int32_t(std::int32_t(position.x()) * scale);
    pixels.y = std::int32_t(double(float(heightPoints * scale)) - double(float(position.y() * scale)));
    return pixels;
}

vx::Reference<akEV::Touch> akTranslateEvent::copy(const akPlatformTouch& touch, int id) const
{
    const double scale = mView.devicePixelRatioF();
    const double width = mView.width();
    // Turned back: the view's left edge is the upright view's bottom.
    const auto upright = [this, width](QPointF p) { return mQuarterTurn ? QPointF(p.y(), width - p.x()) : p; };
    // After the turn the upright view is as high as the widget is wide. In a widget 800 wide at
    // scale 1, (100, 300) turns to (300, 700), and the flip gives pixel (300, 100).
    const double height = mQuarterTurn ? width : mView.height();
    return new akEV::Touch(id, toPixels(upright(touch.position), scale, height),
                           toPixels(upright(touch.previousPosition), scale, height), touch.tapCount, touch.phase,
                           touch.timestamp);
}

// Suppose the interval is 400 ms and the drag distance 10. A press 0.3 s after the last release
// counts one more than that tap, one after 0.5 s starts again at 1. The distance is the sum of
// both axes, so 6 across and 5 down is already too far.
int akTranslateEvent::tapCount(const QPointF& position, double timestamp)
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    const bool soon = timestamp - mLastReleaseTime <= hints->mouseDoubleClickInterval() / 1000.0;
    const bool near = (position - mLastReleasePosition).manhattanLength() <= hints->startDragDistance();
    return soon && near ? mLastTapCount + 1 : 1;
}

// The first button pressed owns the mouse until its own release. With the right button held, a
// left press and its release are both turned away and the drag goes on; a move with no button held
// is a hover.
bool akTranslateEvent::followsMouseButton(const QMouseEvent& event) const
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return mMouseButton == Qt::NoButton;
    case QEvent::MouseMove:
        return mMouseButton != Qt::NoButton;
    case QEvent::MouseButtonRelease:
        return event.button() == mMouseButton;
    default:
        return false;
    }
}

std::vector<akPlatformTouch> akTranslateEvent::platformTouches(const QPointerEvent& event)
{
    const auto* mouseEvent = dynamic_cast<const QMouseEvent*>(&event);
    const bool mouse = mouseEvent != nullptr;
    if (mouse && !followsMouseButton(*mouseEvent))
        return {};
    if (mouse && mMouseButton == Qt::NoButton)
        mMouseButton = mouseEvent->button();
    const bool twoFingers = mouse && mMouseButton == Qt::RightButton;

    std::vector<akPlatformTouch> touches;
    const double timestamp = event.timestamp() / 1000.0;
    for (const QEventPoint& point : event.points()) {
        akPlatformTouch touch;
        // Qt's point ids are ints, so they cannot meet the mouse's key or the one after it, which
        // the second finger of a pair uses.
        touch.key = mouse ? kTranslateMouseKey : point.id();
        touch.position = point.position();
        touch.phase = translatePhase(event, point);
        // A finger going down has not moved yet, so the point's earlier position must not show up
        // as motion.
        touch.previousPosition = touch.phase == akEV::TouchPhase::TouchBegan ? point.position() : point.lastPosition();
        touch.timestamp = timestamp;
        // The second test gives a count to a finger first seen without its press.
        if (touch.phase == akEV::TouchPhase::TouchBegan || !mTapCounts.count(touch.key))
            mTapCounts[touch.key] = tapCount(touch.position, timestamp);
        touch.tapCount = mTapCounts[touch.key];
        // The count is remembered before its entry goes, so the next press can continue from it.
        if (touch.phase == akEV::TouchPhase::TouchEnded || touch.phase == akEV::TouchPhase::TouchCancelled) {
            mLastReleasePosition = touch.position;
            mLastReleaseTime = timestamp;
            mLastTapCount = touch.tapCount;
            mTapCounts.erase(touch.key);
        }
        if (twoFingers) {
            const std::vector<akPlatformTouch> pair =
                translateFingerPair(touch, kTranslateFingerSpan, kTranslateFingerSpan);
            touches.insert(touches.end(), pair.begin(), pair.end());
        } else {
            touches.push_back(touch);
        }
    }
    // Only the owning button's release gets this far; the next press may now choose a new button.
    if (mouse && event.type() == QEvent::MouseButtonRelease)
        mMouseButton = Qt::NoButton;
    return touches;
}

void akTranslateEvent::pinch(const QWheelEvent& event)
{
    // The pinch borrows the mouse's key, and a report without the other fingers would drop them
    // from the table. Turns made meanwhile are not added up either.
    if (mMouseButton != Qt::NoButton || !mTouches.empty())
        return;
    // Opposite turns cancel: 60 and then -60 leave nothing.
    mWheelAngle += event.angleDelta().y();
    if (std::abs(mWheelAngle) < kTranslateNotchAngle)
        return;
    // A turn of 120 spreads the fingers from 200 to 250 points, -120 closes them to 160. The
    // exponent may be fractional, so 180 gives 1.25 to the power 1.5 and the whole angle is used
    // up, with no remainder to keep.
    const double spread = std::pow(kTranslateNotchZoom, double(mWheelAngle) / kTranslateNotchAngle);
    mWheelAngle = 0;

    akPlatformTouch pointer;
    pointer.key = kTranslateMouseKey;
    pointer.position = pointer.previousPosition = event.position();
    pointer.timestamp = event.timestamp() / 1000.0;
    const double start = kTranslateFingerSpan;
    const double end = kTranslateFingerSpan * spread;
    pointer.phase = akEV::TouchPhase::TouchBegan;
    (*this)(translateFingerPair(pointer, start, start));
    pointer.phase = akEV::TouchPhase::TouchMoved;
    (*this)(translateFingerPair(pointer, end, start));
    pointer.phase = akEV::TouchPhase::TouchEnded;
    (*this)(translateFingerPair(pointer, end, end));
}

void akTranslateEvent::operator()(const QPointerEvent& event)
{
    // Wheel events come first because they carry a point too, which platformTouches would take for
    // a finger.
    if (event.type() == QEvent::Wheel)
        pinch(static_cast<const QWheelEvent&>(event));
    else if (event.type() == QEvent::TouchCancel && event.points().isEmpty())
        cancelTouches(event.timestamp() / 1000.0);
    else
        (*this)(platformTouches(event));
}

// The platform cancels a touch sequence without naming its fingers: every
// finger still down ends, cancelled where it was last seen, and the
// interaction with it.
void akTranslateEvent::cancelTouches(double timestamp)
{
    if (mTouches.empty())
        return;
    akEV::TouchMap byId;
    // The ids are kept and both positions are the last one, so the cancel shows no movement.
    for (const auto& [key, last] : mTouches)
        byId[last->getID()] = new akEV::Touch(last->getID(), last->getPosition(), last->getPosition(),
                                              last->getTapCount(), akEV::TouchPhase::TouchCancelled, timestamp);
    mTapCounts.clear();
    // Moves of a button still held are now ignored until the next press.
    mMouseButton = Qt::NoButton;
    dispatch(byId);
}

void akTranslateEvent::operator()(const std::vector<akPlatformTouch>& reported)
{
    if (reported.empty())
        return;
    // Fingers that arrive together get their ids in the order of their keys.
    std::vector<akPlatformTouch> touches = reported;
    // With no finger down, keys 7 and 4 arriving together get ids 1 and 0.
    std::sort(touches.begin(), touches.end(),
              [](const akPlatformTouch& a, const akPlatformTouch& b) { return a.key < b.key; });
    std::set<std::int64_t> present;
    for (const akPlatformTouch& touch : touches) {
        present.insert(touch.key);
        auto known = mTouches.find(touch.key);
        if (known == mTouches.end())
            mTouches[touch.key] = copy(touch, mNextId++);
        else
            known->second = copy(touch, known->second->getID());
    }
    akEV::TouchMap byId;
    for (auto known = mTouches.begin(); known != mTouches.end();) {
        // A report must list every finger still down: one left out is forgotten here, with no
        // ended or cancelled phase sent for it.
        if (!present.count(known->first)) {
            known = mTouches.erase(known);
            continue;
        }
        byId[known->second->getID()] = known->second;
        ++known;
    }
    dispatch(byId);
}

void akTranslateEvent::dispatch(const akEV::TouchMap& byId)
{
    vx::Reference<akEV::TouchEvent> event(new akEV::TouchEvent(byId));
    const bool interactionEnd = event->isInteractionEnd();
    if (mLastEvent && akEV::identical(*mLastEvent, *event))
        return;
    // Stored before dispatching, so lastEvent() already gives this event while it is being
    // handled.
    mLastEvent = new akEV::TouchEvent(*event);

    akMakePlatformGLCurrent();
    akSupport::Context context(&mApplication, akSupport::Context::Undecided);
    if (akEV::Dispatcher* dispatcher = akSupport::ci().get<akEV::Dispatcher>())
        dispatcher->dispatch(*event);
    // Runs after the dispatch, and also when there was no dispatcher, so the next finger down
    // starts at id 0 either way.
    if (interactionEnd) {
        mNextId = 0;
        mTouches.clear();
    }
}
