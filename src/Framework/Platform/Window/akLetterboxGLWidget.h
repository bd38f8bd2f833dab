// akLetterboxGLWidget, a GL widget drawn at the pixels it covers on screen.
#pragma once

#include <QOpenGLWidget>

/// A GL widget whose framebuffer has as many pixels as the widget covers on
/// screen, also in a letterbox: there the widget is shown from a grab of its
/// framebuffer, scaled with the layout, so its device pixel ratio is the
/// screen's times the layout's scale. Main thread only.
class akLetterboxGLWidget : public QOpenGLWidget {
public:
    using QOpenGLWidget::QOpenGLWidget;

    /// Remakes the framebuffer, as a resize does, when the widget is shown
    /// at another ratio than it was made for.
    void followPixelRatio();

protected:
    int metric(PaintDeviceMetric metric) const override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    double mFramebufferRatio = 0;
};
