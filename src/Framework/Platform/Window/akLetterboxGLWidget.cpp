#include "Framework/Platform/Window/akLetterboxGLWidget.h"

#include "Framework/Platform/Window/akLetterboxView.h"

#include <QCoreApplication>
#include <QResizeEvent>

void akLetterboxGLWidget::followPixelRatio()
{
    if (!isValid() || !isVisible() || size().isEmpty() || devicePixelRatioF() == mFramebufferRatio)
        return;
    // Only a resize remakes the framebuffer and tells the subclass.
    QResizeEvent resize(size(), size());
    QCoreApplication::sendEvent(this, &resize);
}

int akLetterboxGLWidget::metric(PaintDeviceMetric metric) const
{
    if (metric == PdmDevicePixelRatioScaled)
        if (const double ratio = akLetterboxView::pixelRatio(*this); ratio > 0)
            return int(ratio * devicePixelRatioFScale());
    return QOpenGLWidget::metric(metric);
}

void akLetterboxGLWidget::resizeEvent(QResizeEvent* event)
{
    mFramebufferRatio = devicePixelRatioF();
    QOpenGLWidget::resizeEvent(event);
}

// A widget hidden while the layout's scale changed heard no resize: its
// framebuffer, or what its subclass sized by it, kept the old ratio.
void akLetterboxGLWidget::showEvent(QShowEvent* event)
{
    QOpenGLWidget::showEvent(event);
    followPixelRatio();
}
