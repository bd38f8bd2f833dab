#include "Framework/Platform/Window/akLetterboxView.h"

#include "Framework/Platform/Window/akLetterboxGLWidget.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Set before the layout is embedded. Qt would embed each dialog, menu and
// message of the layout in the scene too: drawn on the letterbox's black
// with a frame of its own, and a file dialog there stays a black box.
QWidget* keepingWindowsOut(QWidget* content)
{
    content->setWindowFlag(Qt::BypassGraphicsProxyWidget);
    return content;
}

}  // namespace

akLetterboxView::akLetterboxView(QWidget* content, QWidget* parent)
    : QGraphicsView(new QGraphicsScene, parent), mProxy(scene()->addWidget(keepingWindowsOut(content)))
{
    scene()->setParent(this);
    scene()->setSceneRect(mProxy->boundingRect());
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::black);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignCenter);
    // A touch screen's fingers stay touches on their way to the GL view.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    mProxy->setAcceptTouchEvents(true);
    // Scaled pictures and text stay smooth; shapes are smoothed by the views
    // that draw them. Smoothing every fill would blend the edge between two
    // opaque views, which falls inside a pixel at most scales, with what was
    // there before: a seam along each.
    setRenderHints(QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
}

QRect akLetterboxView::contentFrame() const
{
    return viewportTransform().mapRect(mProxy->boundingRect()).toRect();
}

bool akLetterboxView::shows(const QWidget& widget)
{
    return widget.window()->graphicsProxyWidget() != nullptr;
}

double akLetterboxView::pixelRatio(const QWidget& widget)
{
    const QGraphicsProxyWidget* proxy = widget.window()->graphicsProxyWidget();
    const QList<QGraphicsView*> views = proxy && proxy->scene() ? proxy->scene()->views() : QList<QGraphicsView*>();
    const auto* view = views.isEmpty() ? nullptr : dynamic_cast<const akLetterboxView*>(views.first());
    return view ? view->devicePixelRatioF() * view->contentScale() : 0;
}

void akLetterboxView::updateGLWidget(QWidget& widget)
{
    widget.update();
    QWidget* window = widget.window();
    if (QGraphicsProxyWidget* proxy = window->graphicsProxyWidget())
        proxy->update(QRectF(widget.mapTo(window, QPoint(0, 0)), widget.size()));
}

void akLetterboxView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    const QSizeF content = mProxy->size();
    if (content.isEmpty())
        return;
    const double scale = std::min(width() / content.width(), height() / content.height());
    setTransform(QTransform::fromScale(scale, scale));
    // Not a QObject of its own: qobject_cast would take any GL widget.
    for (QOpenGLWidget* widget : mProxy->widget()->findChildren<QOpenGLWidget*>())
        if (auto* view = dynamic_cast<akLetterboxGLWidget*>(widget))
            view->followPixelRatio();
}
