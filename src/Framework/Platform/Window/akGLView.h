// akGLView, the view the engine draws the document into.
#pragma once

#include "Framework/Platform/Window/akLetterboxGLWidget.h"
#include "Framework/Platform/Window/akTranslateEvent.h"

#include <memory>

class QOpenGLFramebufferObject;
class QOpenGLTextureBlitter;

namespace akUI {
class Application;
class Document;
}  // namespace akUI

/// What the screen over the view hears of its touches: a touch began before
/// the engine sees it, ended or cancelled after.
class akGLViewDelegate {
public:
    virtual ~akGLViewDelegate() = default;
    virtual void onViewTouchBegan() = 0;
    virtual void onViewTouchEnded() {}
    virtual void onViewTouchCancelled() {}
};

/// A GL widget that draws the application's current document whenever the
/// document asks for a draw, and only then (or when its framebuffer is
/// remade), and tells the engine its size in pixels. Its
/// touches and mouse (one finger) go to the engine through a touch
/// translator. Once its context exists, the view is the platform's GL
/// activator: every entry into the engine makes its context current, with
/// defaultFramebufferObject() bound. The platform's application must be
/// set. Touches are ignored while the view has no context. GL errors and
/// an incomplete framebuffer are logged; drawing goes on. Main thread only.
class akGLView : public akLetterboxGLWidget {
public:
    explicit akGLView(akUI::Application& application, QWidget* parent = nullptr);
    ~akGLView() override;

    /// Not owned; null for none.
    void setViewDelegate(akGLViewDelegate* delegate) { mDelegate = delegate; }
    akGLViewDelegate* viewDelegate() const { return mDelegate; }
    /// Switches drawing of the current document; nothing without one.
    void enableDrawing(bool enabled);
    /// Draws at the next pass of the event loop.
    void drawView();
    /// While something opaque covers it, the view draws no frame, however
    /// long the engine's would take: one asked for meanwhile is drawn once
    /// it is uncovered.
    void setCovered(bool covered);
    /// Shows the document a quarter turn clockwise, for a stage on its
    /// side: the engine draws an upright view of the widget's size
    /// transposed, which the widget shows turned, and touches go back
    /// through the turn. A widget cannot itself be turned.
    void setQuarterTurn(bool turned);
    bool quarterTurn() const { return mQuarterTurn; }

    /// Asks for OpenGL ES 2 with a 16-bit depth buffer, through EGL where
    /// the display offers it; call before the QApplication is made.
    static void requestGLES2();

    const akTranslateEvent& translator() const { return mTranslator; }
    /// Frames drawn so far, for tests.
    int framesDrawn() const { return mFramesDrawn; }

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    bool event(QEvent* event) override;

private:
    class RedrawHandler;

    void sendViewportSize();
    void checkFramebuffer();
    /// The engine's viewport in device pixels.
    QSize enginePixelSize() const;
    void translate(QPointerEvent& event);
    /// The engine's framebuffer while turned, of the turned size.
    void bindTurnedTarget();
    void showTurnedTarget();
    void releaseTurnedTarget();

    akUI::Application& mApplication;
    akTranslateEvent mTranslator;
    std::unique_ptr<RedrawHandler> mRedrawHandler;
    akGLViewDelegate* mDelegate = nullptr;
    int mFramesDrawn = 0;
    // Set by every change that needs a new frame: the engine's requests, a
    // new framebuffer, a turn. Other paints show the frame the framebuffer
    // keeps.
    bool mFrameWanted = true;
    bool mCovered = false;
    bool mQuarterTurn = false;
    std::unique_ptr<QOpenGLFramebufferObject> mTurnedTarget;
    std::unique_ptr<QOpenGLTextureBlitter> mBlitter;
    // Cut by the destructor: the context goes after this class's part.
    QMetaObject::Connection mContextGone;
};
