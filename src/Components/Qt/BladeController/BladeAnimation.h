// BladeAnimation, the tool bar's and the blades' moves.
#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractAnimation;
class QWidget;

/// Animates a change of widget geometry: `change` sets the widgets' final
/// frames (and anything else, which happens at once); the widgets then
/// glide there from where they were. The completion runs exactly once:
/// with true at the end, with false when the move is interrupted. The move
/// belongs to its first widget and is dropped, its completion unrun, when
/// that widget goes.
/// Main thread only.
class BladeAnimation : public QObject {
public:
    using Completion = std::function<void(bool finished)>;

    /// Runs the move; null when it ended at once (instant moves, or nothing
    /// to move), its completion already run.
    static BladeAnimation* start(const std::vector<QWidget*>& widgets, const std::function<void()>& change,
                                 int milliseconds, const QEasingCurve& curve, Completion completion);
    /// Stops where it is and runs the completion with false; nothing once ended.
    void interrupt();

    /// For tests: every move ends at once, as if finished.
    static void setAnimationsInstant(bool instant);
    static bool animationsInstant();

    /// Overshoots the end and swings around it four times, shrinking.
    static QEasingCurve bounce();

private:
    BladeAnimation(QWidget* owner, Completion completion);
    void end(bool finished);

    QAbstractAnimation* mGroup = nullptr;
    Completion mCompletion;
    bool mEnded = false;
};
