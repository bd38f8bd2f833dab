#include "Components/Qt/Utilities/uiViewFade.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

void uiFadeView(QWidget* view, double from, double to, int milliseconds, std::function<void()> done)
{
    auto* effect = new QGraphicsOpacityEffect(view);
    effect->setOpacity(from);
    view->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", view);
    fade->setDuration(milliseconds);
    fade->setStartValue(from);
    fade->setEndValue(to);
    QObject::connect(fade, &QPropertyAnimation::finished, view, [view, to, done = std::move(done)] {
        if (to >= 1.0)
            view->setGraphicsEffect(nullptr);
        if (done)
            done();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
