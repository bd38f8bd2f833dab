// MViewSurface, what the 3D viewer needs of the view it draws into: the 3D
// design screen's GL widget in the application, a framebuffer of the test's
// own in the tests.
#pragma once

#include <QSizeF>

#include <GLES2/gl2.h>

#include <memory>

class QWidget;

/// A GL ES 2 context of the render thread, in the share group of the view's.
class MViewContext {
public:
    virtual ~MViewContext() = default;
    /// Current on the calling thread from now on; false when it cannot be.
    virtual bool makeCurrent() = 0;
    virtual void doneCurrent() = 0;
};

class MViewSurface {
public:
    virtual ~MViewSurface() = default;
    /// The view's bounds in points, and pixels per point.
    virtual QSizeF bounds() const = 0;
    virtual double contentScale() const = 0;
    /// Makes the view's context current on the main thread (outside a frame).
    virtual void makeCurrent() = 0;
    /// The framebuffer a frame is drawn into; never assume 0.
    virtual GLuint defaultFramebuffer() const = 0;
    /// A new context sharing textures and buffers with the view's, for the
    /// render thread; null when none can be made. Asked for on the main
    /// thread; only the render thread makes it current.
    virtual std::unique_ptr<MViewContext> makeSharedContext() = 0;
    /// The widget the viewer's progress overlays cover; null offscreen.
    virtual QWidget* overlayParent() = 0;
    /// The draw loop of the view's screen runs again (main thread only).
    virtual void unpause() = 0;
};
