/*
 * Animates widgets from their old geometry to the one a layout change gives them. start measures,
 * applies the change, measures again and plays the difference in a parallel group; the end of the
 * group or interrupt then leads to end, which reports once through the completion and schedules
 * the object's deletion.
 */
#include "Components/Qt/BladeController/BladeAnimation.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>

#include <cmath>
#include <numbers>

namespace {

bool bladeAnimationsInstant = false;

// Four swings across the end, each smaller, landing on it at t = 1.
qreal bladeAnimationBounce(qreal t)
{
    // At t = 0 the product is 1 and the result 0; at t = 0.25 the cosine is −1 and the result
    // about 1.28, past the end; at t = 1 the last factor is 0.
    return 1 - std::cos(4 * std::numbers::pi * t) * std::exp(-4 * t) * (1 - t);
}

}  // namespace

BladeAnimation::BladeAnimation(QWidget* owner, Completion completion)
    : QObject(owner), mCompletion(std::move(completion))
{
}

BladeAnimation* BladeAnimation::start(const std::vector<QWidget*>& widgets, const std::function<void()>& change,
                                      int milliseconds, const QEasingCurve& curve, Completion completion)
{
    std::vector<QRect> before;
    // Read before change runs, since it may overwrite these geometries.
    for (QWidget* widget : widgets)
        before.push_back(widget->geometry());
    change();
    if (bladeAnimationsInstant || widgets.empty()) {
        // Here the completion runs before start returns, and the caller gets null, with nothing to
        // interrupt.
        if (completion)
            completion(true);
        return nullptr;
    }
    // The first widget is the parent, so destroying it destroys the animation and its group too.
    auto* animation = new BladeAnimation(widgets.front(), std::move(completion));
    auto* group = new QParallelAnimationGroup(animation);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const QRect after = widgets[i]->geometry();
        auto* move = new QPropertyAnimation(widgets[i], "geometry", group);
        move->setStartValue(before[i]);
        move->setEndValue(after);
        move->setDuration(milliseconds);
        move->setEasingCurve(curve);
        // Put back at the start so that the final layout is not shown before the first step.
        widgets[i]->setGeometry(before[i]);
        group->addAnimation(move);
    }
    animation->mGroup = group;
    connect(group, &QAbstractAnimation::finished, animation, [animation] { animation->end(true); });
    group->start();
    return animation;
}

void BladeAnimation::interrupt()
{
    if (mEnded)
        return;
    // Stopping leaves the widgets wherever the move had brought them.
    mGroup->stop();
    end(false);
}

void BladeAnimation::end(bool finished)
{
    // Once: a completion that interrupts this move finds it ended already.
    mEnded = true;
    Completion completion = std::move(mCompletion);
    disconnect(mGroup, nullptr, this, nullptr);
    // Deferred because end may be running inside the finished signal of the group, which this
    // object owns.
    deleteLater();
    if (completion)
        completion(finished);
}

void BladeAnimation::setAnimationsInstant(bool instant)
{
    bladeAnimationsInstant = instant;
}

bool BladeAnimation::animationsInstant()
{
    return bladeAnimationsInstant;
}

QEasingCurve BladeAnimation::bounce()
{
    QEasingCurve curve;
    // A custom curve takes a plain function pointer, so the bounce can hold no state of its own.
    curve.setCustomType(&bladeAnimationBounce);
    return curve;
}
