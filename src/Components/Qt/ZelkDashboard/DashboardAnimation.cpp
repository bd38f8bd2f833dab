/*
 * Turns changes of frame and colour into timed steps on Qt animations. setFrame calls made inside
 * a change are collected as glides, which animateValue then drives step by step. Two dynamic
 * properties on the widget carry the state between calls: the last frame asked for, and the key of
 * the glide that holds the view. A newer glide or a direct setFrame thus takes a view over without
 * stopping the older animation, whose completion still runs.
 */
#include "Components/Qt/ZelkDashboard/DashboardAnimation.h"

#include "Components/Qt/ZelkDashboard/DashboardTransitionView.h"

#include <QColor>
#include <QMetaObject>
#include <QPalette>
#include <QPauseAnimation>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The frame code last gave a view, kept beside its whole-pixel geometry.
constexpr char modelFrameProperty[] = "dashboardModelFrame";
// The glide that moves a view now; an older one leaves the view alone.
constexpr char glideProperty[] = "dashboardGlide";

// The pointer clears itself if the view is destroyed while its glide runs.
struct Glide {
    QPointer<QWidget> view;
    QRectF from, to;
};

// Collects the destinations while `animate` runs its change.
std::vector<Glide>* gCapture = nullptr;

QRect pixels(const QRectF& frame)
{
    return frame.toRect();
}

QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
            a.height() + (b.height() - a.height()) * t};
}

// A queued call is dropped with its owner, so `done` does not run after the owner's destruction.
void runLater(QObject* owner, std::function<void()> done)
{
    if (done)
        QMetaObject::invokeMethod(owner, std::move(done), Qt::QueuedConnection);
}

}  // namespace

namespace DashboardAnimation {

void animateValue(QObject* owner, int milliseconds, std::function<void(double)> step, std::function<void()> done)
{
    if (milliseconds <= 0) {
        step(1);
        runLater(owner, std::move(done));
        return;
    }
    auto* animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [step](const QVariant& value) { step(value.toDouble()); });
    QObject::connect(animation, &QAbstractAnimation::finished, owner, [step, done] {
        // Steps to exactly 1 before `done`, so the completion finds the end state in place
        // whatever value was reported last.
        step(1);
        if (done)
            done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void after(QObject* owner, int milliseconds, std::function<void()> done)
{
    // A pause of no length would end inside start, and `done` would then run within the caller.
    auto* pause = new QPauseAnimation(std::max(milliseconds, 1), owner);
    QObject::connect(pause, &QAbstractAnimation::finished, owner, std::move(done));
    pause->start(QAbstractAnimation::DeleteWhenStopped);
}

void animate(QObject* owner, int milliseconds, const std::function<void()>& change, std::function<void()> done)
{
    std::vector<Glide> glides;
    // A change may itself call animate. Putting the outer list back lets the rest of the outer
    // change go on recording its own moves.
    std::vector<Glide>* outer = gCapture;
    gCapture = &glides;
    change();
    gCapture = outer;

    // The token's address serves as the key. `finish` holds the token, so no later call can be
    // given the same address while this glide can still compare it.
    auto token = std::make_shared<int>(0);
    const auto key = QVariant::fromValue(quintptr(token.get()));
    // Replaces the plain `true` that setFrame left. A view placed twice in one change has two
    // glides from the same start; the later one is applied last and wins.
    for (Glide& glide : glides)
        glide.view->setProperty(glideProperty, key);
    auto step = [glides, key](double t) {
        for (const Glide& glide : glides) {
            if (glide.view && glide.view->property(glideProperty) == key)
                glide.view->setGeometry(pixels(lerp(glide.from, glide.to, t)));
        }
    };
    auto finish = [glides, key, token, done = std::move(done)] {
        for (const Glide& glide : glides) {
            // A view that a newer glide has taken keeps that glide's key.
            if (glide.view && glide.view->property(glideProperty) == key)
                glide.view->setProperty(glideProperty, QVariant());
        }
        if (done)
            done();
    };
    animateValue(owner, milliseconds, std::move(step), std::move(finish));
}

QRectF frame(const QWidget* view)
{
    const QVariant model = view->property(modelFrameProperty);
    // A model frame counts while a glide runs or while the view still
    // stands where it put it (a layout may have moved it since).
    if (model.isValid() && (view->property(glideProperty).isValid() || pixels(model.toRectF()) == view->geometry()))
        return model.toRectF();
    return QRectF(view->geometry());
}

void setFrame(QWidget* view, const QRectF& to)
{
    if (gCapture) {
        // Starts from where the view stands on screen, not from its model frame, so a glide begun
        // halfway through another continues without a jump.
        gCapture->push_back({view, QRectF(view->geometry()), to});
        // Moving from now on: the rest of the change sees the destination.
        view->setProperty(glideProperty, true);
    } else {
        // Without the mark, the key of a glide still running no longer matches, and its next step
        // leaves the view where it is put here.
        view->setProperty(glideProperty, QVariant());
        view->setGeometry(pixels(to));
    }
    view->setProperty(modelFrameProperty, to);
}

QPointF center(const QWidget* view)
{
    return frame(view).center();
}

void setCenter(QWidget* view, const QPointF& centre)
{
    // During a glide this is the destination, so a relative move adds to where the view is going
    // and keeps its final size.
    QRectF moved = frame(view);
    moved.moveCenter(centre);
    setFrame(view, moved);
}

QColor backgroundColor(const QWidget* view)
{
    return view->autoFillBackground() ? view->palette().color(QPalette::Window) : QColor(Qt::transparent);
}

void setBackgroundColor(QWidget* view, const QColor& colour)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    // With alpha 0 nothing is filled, and backgroundColor then answers transparent.
    view->setAutoFillBackground(colour.alpha() > 0);
}

void animateBackgroundColor(QObject* owner, QWidget* view, const QColor& colour, int milliseconds,
                            std::function<void()> done)
{
    const QColor from = backgroundColor(view);
    QPointer<QWidget> target = view;
    auto step = [target, from, colour](double t) {
        if (!target)
            return;
        QColor mixed;
        mixed.setRgbF(
            from.redF() + (colour.redF() - from.redF()) * t, from.greenF() + (colour.greenF() - from.greenF()) * t,
            from.blueF() + (colour.blueF() - from.blueF()) * t, from.alphaF() + (colour.alphaF() - from.alphaF()) * t);
        // The last step takes the colour itself, free of rounding from the mix.
        setBackgroundColor(target, t >= 1 ? colour : mixed);
    };
    animateValue(owner, milliseconds, std::move(step), std::move(done));
}

void transition(QObject* owner, QWidget* from, QWidget* to, Transition style, int milliseconds,
                std::function<void()> done)
{
    QWidget* parent = from->parentWidget();
    const QRect fromFrame = from->geometry();
    const QPixmap fromPicture = from->grab();
    // Giving a widget a new parent hides it, so `to` stays out of sight under the picture until
    // `finish` shows it.
    to->setParent(parent);
    const QPixmap toPicture = to->grab();
    from->hide();
    from->setParent(nullptr);

    auto* picture = new DashboardTransitionView(parent, fromPicture, fromFrame, toPicture, to->geometry(), style);
    picture->show();
    picture->raise();
    QPointer<DashboardTransitionView> guard = picture;
    QPointer<QWidget> shown = to;
    auto step = [guard](double t) {
        if (guard)
            guard->setProgress(t);
    };
    auto finish = [guard, shown, done = std::move(done)] {
        if (shown)
            shown->show();
        // The real view is shown first, so removing the picture uncovers it without a gap;
        // deleting null does nothing.
        delete guard.data();
        if (done)
            done();
    };
    animateValue(owner, milliseconds, std::move(step), std::move(finish));
}

}  // namespace DashboardAnimation
