// akLetterboxView, a layout of fixed size in points scaled to fit a window.
#pragma once

#include <QGraphicsView>

class QGraphicsProxyWidget;

/// Shows one widget of a fixed size, scaled uniformly to fit the view and
/// centred on black: the tablet's layout in a window of any size and shape.
/// The widget and everything in it keep their own coordinates in points;
/// input reaches them scaled back, and an akLetterboxGLWidget in it draws
/// at the pixels it covers. The widget's dialogs and menus open as windows
/// of their own, outside the letterbox. Owns the widget. Main thread only.
class akLetterboxView : public QGraphicsView {
public:
    explicit akLetterboxView(QWidget* content, QWidget* parent = nullptr);

    /// The content's scale in the view.
    double contentScale() const { return transform().m11(); }
    /// Where the content stands in the view's coordinates.
    QRect contentFrame() const;

    /// Whether the widget is shown through a letterbox. A GL widget there is
    /// never composed, so it never hears frameSwapped.
    static bool shows(const QWidget& widget);
    /// The device pixels per point at which a widget of a letterbox is
    /// shown: the view's device pixel ratio times the content's scale; 0
    /// outside a letterbox.
    static double pixelRatio(const QWidget& widget);
    /// Asks for a new picture of a GL widget. In a letterbox the widget's
    /// frame only shows when the proxy repaints, drawing it from a grab of
    /// the widget's framebuffer, and the proxy hears of no update of a GL
    /// widget.
    static void updateGLWidget(QWidget& widget);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QGraphicsProxyWidget* mProxy;
};
