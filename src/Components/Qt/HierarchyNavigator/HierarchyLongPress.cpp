/*
 * Recognises a held press by filtering the view's mouse events and running a single-shot timer
 * from press to release. Early movement or release stops the timer; its timeout starts the
 * recognised phase, which a release ends and a reset cancels.
 */
#include "Components/Qt/HierarchyNavigator/HierarchyLongPress.h"

#include <QMouseEvent>
#include <QWidget>

HierarchyLongPress::HierarchyLongPress(QWidget* view, Action action) : QObject(view), mAction(std::move(action))
{
    mTimer.setSingleShot(true);
    mTimer.setInterval(kDefaultPressMilliseconds);
    connect(&mTimer, &QTimer::timeout, this, [this] {
        mState = State::Began;
        mAction(State::Began);
    });
    view->installEventFilter(this);
}

void HierarchyLongPress::setEnabled(bool enabled)
{
    mEnabled = enabled;
    if (!enabled)
        reset();
}

void HierarchyLongPress::reset()
{
    mTimer.stop();
    mPressing = false;
    // The action runs before the state changes, so state() still reads Began inside a
    // cancellation.
    if (mState == State::Began)
        mAction(State::Cancelled);
    mState = State::Possible;
}

bool HierarchyLongPress::eventFilter(QObject* watched, QEvent* event)
{
    if (!mEnabled)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        reset();
        mPressing = true;
        mStart = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        mTimer.start();
        break;
    case QEvent::MouseMove:
        // Distance is the sum of both axes: 6 across and 5 down make 11 and end the press, while
        // exactly 10 does not. Once begun, movement no longer matters.
        if (mPressing && mState == State::Possible &&
            (static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - mStart).manhattanLength() >
                kAllowableMovement)
            reset();
        break;
    case QEvent::MouseButtonRelease:
        mTimer.stop();
        mPressing = false;
        if (mState == State::Began) {
            mState = State::Ended;
            mAction(State::Ended);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
