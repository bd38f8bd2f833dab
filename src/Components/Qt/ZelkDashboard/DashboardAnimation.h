// DashboardAnimation, the browser family's moves, fades and flips.
#pragma once

#include <QRectF>

#include <functional>

class QColor;
class QObject;
class QWidget;

/// Views glide to the frames a change gives them, as the browser's layouts
/// ask: while `animate` runs its change, `setFrame` records a destination
/// and `frame` answers it at once (so a layout computed right after the
/// start sees where views are going), while the views themselves move there
/// over the duration. Every move, pause and transition is a Qt animation
/// owned by `owner`, so tests finish them by setting their time to the end.
/// A zero duration applies the change at once and runs the completion from
/// the event loop, never inside the caller. Main thread only.
namespace DashboardAnimation {

/// Runs `change` now and glides the views it moved over `milliseconds`;
/// `done` (may be empty) runs once at the end.
void animate(QObject* owner, int milliseconds, const std::function<void()>& change, std::function<void()> done = {});
/// Calls `step` with the progress from 0 to 1 over `milliseconds`, then `done`.
void animateValue(QObject* owner, int milliseconds, std::function<void(double progress)> step,
                  std::function<void()> done = {});
/// Runs `done` after `milliseconds`, in the animations' own time.
void after(QObject* owner, int milliseconds, std::function<void()> done);

/// The view's frame in its parent: where a running glide takes it, else its geometry.
QRectF frame(const QWidget* view);
/// Inside `animate`'s change a destination; elsewhere the view moves at once.
void setFrame(QWidget* view, const QRectF& frame);
QPointF center(const QWidget* view);
void setCenter(QWidget* view, const QPointF& center);

/// A view's plain background colour; transparent when it paints none.
QColor backgroundColor(const QWidget* view);
void setBackgroundColor(QWidget* view, const QColor& colour);
/// Fades the background colour from its current one to `colour`.
void animateBackgroundColor(QObject* owner, QWidget* view, const QColor& colour, int milliseconds,
                            std::function<void()> done = {});

enum class Transition { FlipFromLeft, FlipFromRight, CrossDissolve };

/// Puts `to` into `from`'s parent (keeping `to`'s own frame), takes `from`
/// out of it (hidden and parentless; its holder still owns it) and shows
/// the change over `milliseconds` on a `DashboardTransitionView`; `done`
/// runs once at the end.
void transition(QObject* owner, QWidget* from, QWidget* to, Transition style, int milliseconds,
                std::function<void()> done = {});

}  // namespace DashboardAnimation
