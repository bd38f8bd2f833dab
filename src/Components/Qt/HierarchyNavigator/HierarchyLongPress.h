// HierarchyLongPress, a press held on a widget.
#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>

class QWidget;

/// Watches presses on a widget (and its children, whose presses pass to
/// it). A press held for the minimum duration without moving further than
/// the allowable movement is recognised: the action runs with `Began`, and
/// with `Ended` at the release, which the recogniser then keeps from
/// reaching anything else (the tap it would finish is cancelled). Disabling
/// cancels a press that began and returns to `Possible`; while disabled it
/// recognises nothing. Main thread only.
class HierarchyLongPress : public QObject {
public:
    enum class State { Possible, Began, Ended, Cancelled };
    using Action = std::function<void(State)>;

    static constexpr int kDefaultPressMilliseconds = 500;
    static constexpr int kAllowableMovement = 10;

    HierarchyLongPress(QWidget* view, Action action);

    bool isEnabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    void setMinimumPressDuration(int milliseconds) { mTimer.setInterval(milliseconds); }
    State state() const { return mState; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reset();

    Action mAction;
    QTimer mTimer;
    QPoint mStart;
    State mState = State::Possible;
    bool mEnabled = true;
    bool mPressing = false;
};
