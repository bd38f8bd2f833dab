// akTranslateEvent, the platform's pointer events as the engine's touches.
#pragma once

#include "Framework/Events/akEVTouch.h"
#include "Framework/Events/akEVTouchEvent.h"

#include <QPointF>
#include <qnamespace.h>

#include <cstdint>
#include <map>
#include <vector>

class QMouseEvent;
class QPointerEvent;
class QWheelEvent;
class QWidget;

namespace akUI {
class Application;
}

/// One finger as the platform reported it, in the view's points (y down).
struct akPlatformTouch {
    /// Stable while the finger is down; the mouse has a key of its own.
    std::int64_t key = 0;
    QPointF position;
    QPointF previousPosition;
    akEV::TouchPhase phase = akEV::TouchPhase::TouchBegan;
    int tapCount = 1;
    double timestamp = 0;  // seconds
};

/// Turns the view's touch, mouse and wheel events into akEV::TouchEvents and
/// dispatches them to the current document in an Undecided context. The
/// mouse is one finger, except that the right button holds two fingers level
/// about the pointer (the two-finger drag); a wheel turn is a pinch about the
/// pointer, whole in one go, the fingers spread 1.25 times a notch. Fingers get small ids from 0 in order of arrival, kept
/// while they stay down and never reused before the interaction ends; an
/// event that repeats the last dispatched one is dropped. A cancelled touch
/// sequence that names no finger cancels every finger down. Main thread
/// only.
class akTranslateEvent {
public:
    /// Positions are taken in `view`'s coordinates; both must outlive this.
    akTranslateEvent(akUI::Application& application, const QWidget& view);

    /// Touch, mouse and wheel events; others, hover moves, events of no
    /// finger and a second button or a wheel while a button is down are
    /// ignored.
    void operator()(const QPointerEvent& event);
    /// The fingers of one platform event.
    void operator()(const std::vector<akPlatformTouch>& touches);

    /// An engine touch with `id` in pixels of the view, y up.
    vx::Reference<akEV::Touch> copy(const akPlatformTouch& touch, int id) const;

    /// Positions in a view shown a quarter turn clockwise go back through
    /// the turn to the engine's upright view.
    void setQuarterTurn(bool turned) { mQuarterTurn = turned; }

    /// A copy of the last event dispatched; null before the first.
    const akEV::TouchEvent* lastEvent() const { return mLastEvent.get(); }

    /// Whole points scaled for x; y flipped about the view's height.
    static akEV::Point toPixels(QPointF position, double scale, double heightPoints);

private:
    std::vector<akPlatformTouch> platformTouches(const QPointerEvent& event);
    /// Whether the mouse event moves the finger(s) of the button held.
    bool followsMouseButton(const QMouseEvent& event) const;
    void pinch(const QWheelEvent& event);
    /// Ends the fingers of the view's touches, cancelled.
    void cancelTouches(double timestamp);
    /// Dispatches the fingers unless they repeat the last event; the end of
    /// an interaction restarts the ids.
    void dispatch(const akEV::TouchMap& byId);
    int tapCount(const QPointF& position, double timestamp);

    akUI::Application& mApplication;
    const QWidget& mView;
    bool mQuarterTurn = false;
    std::map<std::int64_t, vx::Reference<akEV::Touch>> mTouches;
    int mNextId = 0;
    vx::Reference<akEV::TouchEvent> mLastEvent;
    // The button whose finger(s) are down; none between presses.
    Qt::MouseButton mMouseButton = Qt::NoButton;
    // Wheel turns of less than a notch add up until they make one.
    int mWheelAngle = 0;
    // Each finger's tap count, fixed when it goes down; a press soon after
    // and near the last release counts on.
    std::map<std::int64_t, int> mTapCounts;
    QPointF mLastReleasePosition;
    double mLastReleaseTime = -1e9;
    int mLastTapCount = 0;
};
