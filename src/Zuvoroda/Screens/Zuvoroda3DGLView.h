// Zuvoroda3DGLView, the GL view the 3D design screen's viewer draws into,
// and where its touches arrive.
#pragma once

#include "Framework/Platform/Window/akLetterboxGLWidget.h"
#include "Zuvoroda/Screens/Zuvoroda3DGestures.h"
#include "Zuvoroda/Viewer/MViewSurface.h"

#include <QElapsedTimer>
#include <QTimer>

class Zuvoroda3DViewController;

/// Draws only while its screen keeps the loop going: a frame is followed by
/// the next until the screen pauses it, and any change unpauses it. In a
/// letterbox, where no frame is swapped, the next frame follows after about
/// a display's refresh. Touches and the mouse (one finger; the wheel a
/// pinch, a right-button drag the two-finger move) reach the screen and its
/// recognisers.
class Zuvoroda3DGLView : public akLetterboxGLWidget, public MViewSurface {
public:
    Zuvoroda3DGLView(Zuvoroda3DViewController& screen, QWidget* parent);

    bool paused() const { return mPaused; }
    void pause() { mPaused = true; }
    Zuvoroda3DGestures& gestures() { return mGestures; }

    QSizeF bounds() const override;
    double contentScale() const override;
    void makeCurrent() override;
    GLuint defaultFramebuffer() const override;
    std::unique_ptr<MViewContext> makeSharedContext() override;
    QWidget* overlayParent() override { return this; }
    void unpause() override;

protected:
    void initializeGL() override;
    void paintGL() override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    /// The mouse as touches: one finger, or two about the pointer for a
    /// right-button drag.
    QList<QPointF> mouseTouches(const QPointF& position) const;

    Zuvoroda3DViewController& mScreen;
    Zuvoroda3DGestures mGestures;
    QElapsedTimer mSinceLastUpdate;
    QTimer mLetterboxFrame;
    bool mPaused = false;
    Qt::MouseButton mMouseButton = Qt::NoButton;
};
