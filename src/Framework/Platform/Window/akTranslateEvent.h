// akTranslateEvent, the platform's pointer events as the engine's touches.
#pragma once

#include "Framework/Events/akEVTouch.h"
#include "Framework/Events/akEVTouchEvent.h"

#include <QPointF>

#include <cstdint>
#include <map>
#include <vector>

class QPointerEvent;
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

/// Turns the view's touch and mouse events (the mouse is one finger) into
/// akEV::TouchEvents and dispatches them to the current document in an
/// Undecided context. Fingers get small ids from 0 in order of arrival, kept
/// while they stay down and never reused before the interaction ends; an
/// event that repeats the last dispatched one is dropped. Main thread only.
class akTranslateEvent {
public:
    /// Positions are taken in `view`'s coordinates; both must outlive this.
    akTranslateEvent(akUI::Application& application, const QWidget& view);

    /// Touch and mouse events; others, hover moves and events of no finger
    /// are ignored.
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
    int tapCount(const QPointF& position, double timestamp);

    akUI::Application& mApplication;
    const QWidget& mView;
    bool mQuarterTurn = false;
    std::map<std::int64_t, vx::Reference<akEV::Touch>> mTouches;
    int mNextId = 0;
    vx::Reference<akEV::TouchEvent> mLastEvent;
    // Each finger's tap count, fixed when it goes down; a press soon after
    // and near the last release counts on.
    std::map<std::int64_t, int> mTapCounts;
    QPointF mLastReleasePosition;
    double mLastReleaseTime = -1e9;
    int mLastTapCount = 0;
};
