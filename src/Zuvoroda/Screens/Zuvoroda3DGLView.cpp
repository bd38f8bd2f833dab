/*
 * Hosts the viewer's drawing in a Qt OpenGL widget and turns touch, mouse and wheel events into
 * calls on the screen and its recognisers. Each paint gives the screen the elapsed seconds, then
 * has it draw. The next paint is asked for by frameSwapped or, in a letterbox, by a one-shot
 * timer; both check mPaused, so a paused view rests until unpause asks for a frame.
 * makeSharedContext adds a second context, sharing the widget's GL objects, that another thread
 * can take over.
 */
#include "Zuvoroda/Screens/Zuvoroda3DGLView.h"

#include "Framework/Platform/Window/akLetterboxView.h"
#include "Zuvoroda/Screens/Zuvoroda3DViewController.h"

#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QThread>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

/// A context made on the main thread, taken over by the render thread the
/// first time it is made current there.
class SharedContext : public MViewContext {
public:
    SharedContext(std::unique_ptr<QOpenGLContext> context, std::unique_ptr<QOffscreenSurface> surface)
        : mContext(std::move(context)), mSurface(std::move(surface))
    {
        // Qt lets a thread pull over a QObject that belongs to no thread, but not one that another
        // thread still owns, so the making thread gives the context up here.
        mContext->moveToThread(nullptr);
    }

    bool makeCurrent() override
    {
        // A context can be made current only on the thread it belongs to. The move happens once:
        // afterwards this thread owns the context and a different one could not pull it over.
        if (mContext->thread() != QThread::currentThread())
            mContext->moveToThread(QThread::currentThread());
        return mContext->makeCurrent(mSurface.get());
    }
    void doneCurrent() override { mContext->doneCurrent(); }

private:
    std::unique_ptr<QOpenGLContext> mContext;
    std::unique_ptr<QOffscreenSurface> mSurface;
};

/// Half the distance between the two fingers of a right-button drag.
constexpr double fingerSpread = 20;

/// About a display's refresh.
constexpr int letterboxFrameMilliseconds = 16;

}  // namespace

Zuvoroda3DGLView::Zuvoroda3DGLView(Zuvoroda3DViewController& screen, QWidget* parent)
    : akLetterboxGLWidget(parent), mScreen(screen), mGestures(screen)
{
    // Without this attribute Qt delivers no touch events to the widget.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The viewer's shaders are of OpenGL ES 2: a desktop context, the default
    // of a process that asks for nothing else, compiles none of them.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGLES);
    format.setVersion(2, 0);
    // The format counts only if it is set before the widget creates its context, hence in the
    // constructor.
    setFormat(format);
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
        if (!mPaused)
            update();
    });
    mLetterboxFrame.setSingleShot(true);
    mLetterboxFrame.setInterval(letterboxFrameMilliseconds);
    connect(&mLetterboxFrame, &QTimer::timeout, this, [this] {
        if (!mPaused)
            akLetterboxView::updateGLWidget(*this);
    });
}

QSizeF Zuvoroda3DGLView::bounds() const
{
    return size();
}

double Zuvoroda3DGLView::contentScale() const
{
    // Multiplies the logical units of bounds() into device pixels: 400 wide at a ratio of 2 is 800
    // pixels.
    return devicePixelRatioF();
}

void Zuvoroda3DGLView::makeCurrent()
{
    // Qualified, because the plain name would call this override again.
    QOpenGLWidget::makeCurrent();
}

GLuint Zuvoroda3DGLView::defaultFramebuffer() const
{
    // QOpenGLWidget draws into a framebuffer object of its own and replaces it on each resize, so
    // ask for the number again rather than keep it.
    return defaultFramebufferObject();
}

std::unique_ptr<MViewContext> Zuvoroda3DGLView::makeSharedContext()
{
    QOpenGLContext* viewContext = context();
    // Before Qt initialises the widget there is no context to share with, and the caller gets
    // null.
    if (!viewContext)
        return nullptr;
    auto shared = std::make_unique<QOpenGLContext>();
    shared->setFormat(viewContext->format());
    shared->setShareContext(viewContext);
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(viewContext->format());
    // Qt wants an offscreen surface created on the GUI thread, which ties this method to that
    // thread although the result may be used on another.
    surface->create();
    if (!shared->create() || !surface->isValid())
        return nullptr;
    return std::make_unique<SharedContext>(std::move(shared), std::move(surface));
}

void Zuvoroda3DGLView::unpause()
{
    // Cleared before the request, so that the coming frame finds the loop running and asks for its
    // successor.
    mPaused = false;
    akLetterboxView::updateGLWidget(*this);
}

void Zuvoroda3DGLView::initializeGL()
{
    // Started before the first paint, because paintGL calls restart(), whose result is undefined
    // on a timer that never started.
    mSinceLastUpdate.start();
    mScreen.viewDidLoadViewer();
}

void Zuvoroda3DGLView::paintGL()
{
    // Whole milliseconds since the previous paint, so 16 becomes 0.016; time spent paused counts
    // too.
    const double seconds = double(mSinceLastUpdate.restart()) / 1000;
    mScreen.update(seconds);
    mScreen.drawInRect(rect());
    // A letterbox swaps no frame: the next one follows by the clock.
    if (!mPaused && akLetterboxView::shows(*this))
        mLetterboxFrame.start();
}

bool Zuvoroda3DGLView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        // A lifted finger is still listed in the event that reports it, so it is left out here. At
        // TouchEnd the list is therefore empty, which ends the running gestures.
        QList<QPointF> down;
        for (const QEventPoint& point : touch->points())
            if (point.state() != QEventPoint::Released)
                down << point.position();
        if (event->type() == QEvent::TouchBegin)
            mScreen.touchesBegan();
        else if (event->type() == QEvent::TouchEnd)
            mScreen.touchesEnded();
        else
            mScreen.touchesMoved();
        mGestures.touchesChanged(down);
        // Qt sends the updates and the end of a touch only to a widget that accepted its
        // TouchBegin.
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        mScreen.touchesCancelled();
        mGestures.touchesChanged({}, true);
        event->accept();
        return true;
    default:
        return QOpenGLWidget::event(event);
    }
}

QList<QPointF> Zuvoroda3DGLView::mouseTouches(const QPointF& position) const
{
    // A pointer at (100, 50) gives fingers at (80, 50) and (120, 50). Their distance and angle
    // stay fixed during the drag, so of the two-finger recognisers only Pan can cross its
    // threshold.
    if (mMouseButton == Qt::RightButton)
        return {position - QPointF(fingerSpread, 0), position + QPointF(fingerSpread, 0)};
    return {position};
}

void Zuvoroda3DGLView::mousePressEvent(QMouseEvent* event)
{
    // The first button pressed owns the drag until its own release; another pressed meanwhile
    // neither restarts it nor changes the finger count.
    if (mMouseButton != Qt::NoButton)
        return;
    mMouseButton = event->button();
    mScreen.touchesBegan();
    mGestures.touchesChanged(mouseTouches(event->position()));
}

void Zuvoroda3DGLView::mouseMoveEvent(QMouseEvent* event)
{
    if (mMouseButton == Qt::NoButton)
        return;
    mScreen.touchesMoved();
    mGestures.touchesChanged(mouseTouches(event->position()));
}

void Zuvoroda3DGLView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != mMouseButton)
        return;
    mMouseButton = Qt::NoButton;
    mScreen.touchesEnded();
    mGestures.touchesChanged({});
}

void Zuvoroda3DGLView::wheelEvent(QWheelEvent* event)
{
    // A notch of the wheel zooms by about a fifth.
    MViewGesture pinch = Zuvoroda3DGestures::gesture(MViewGesture::Began, event->position());
    // A usual notch is 120 units: 1.0015 to the power 120 is about 1.197, and -120 gives about
    // 0.835, so a notch back undoes a notch forward.
    pinch.scale = std::pow(1.0015, event->angleDelta().y());
    mScreen.onPinchGesture(pinch);
    // Each wheel event is a whole pinch, begun and ended at once, and goes to the screen without
    // passing through mGestures. The end is a fresh gesture, so it does not carry the scale a
    // second time.
    pinch = Zuvoroda3DGestures::gesture(MViewGesture::Ended, event->position());
    mScreen.onPinchGesture(pinch);
    event->accept();
}
