#include "Framework/Platform/Window/akGLView.h"

#include "Components/Base/RuntimeBinding/vxRTBObjCClient.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akLogging.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Platform/Window/akLetterboxView.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"

#include <QDebug>
#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLTextureBlitter>
#include <QPointerEvent>
#include <QSurfaceFormat>
#include <QVariant>

namespace {

// GL errors are only reported: drawing goes on.
void logGLErrors(QOpenGLFunctions& gl)
{
    for (GLenum error = gl.glGetError(); error != GL_NO_ERROR; error = gl.glGetError())
        qWarning("akGLRenderer GL error: 0x%x", error);
}

const char* framebufferStatusName(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE:
        return "GL_FRAMEBUFFER_COMPLETE";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "GL_FRAMEBUFFER_UNSUPPORTED";
    default:
        return nullptr;
    }
}

}  // namespace

/// Follows the application's current document and asks the view for a
/// frame whenever that document asks to be drawn.
class akGLView::RedrawHandler {
public:
    RedrawHandler(akUI::Application& application, akGLView& view) : mView(view)
    {
        mNewDocument = new vxRTB::ObjCClient<akUI::Document*>([this](akUI::Document* document) {
            follow(document);
            mView.sendViewportSize();
            mView.drawView();
        });
        mNewDocument->connect(application.sigNewDocument);
        follow(application.getCurrentDocument());
    }

private:
    // Replacing the client cuts its connection to the previous document.
    void follow(akUI::Document* document)
    {
        mRedraw = new vxRTB::ObjCClient<akUI::Document*>([this](akUI::Document*) { mView.drawView(); });
        if (document)
            mRedraw->connect(document->sigRedraw);
    }

    akGLView& mView;
    vx::Reference<vxRTB::ObjCClient<akUI::Document*>> mNewDocument;
    vx::Reference<vxRTB::ObjCClient<akUI::Document*>> mRedraw;
};

akGLView::akGLView(akUI::Application& application, QWidget* parent)
    : akLetterboxGLWidget(parent), mApplication(application), mTranslator(application, *this)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The framebuffer keeps the last frame between paints, for the paints
    // that want no new one.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    mRedrawHandler = std::make_unique<RedrawHandler>(application, *this);
}

akGLView::~akGLView()
{
    akSetPlatformGLActivator(nullptr);
    disconnect(mContextGone);
    if (context()) {
        makeCurrent();
        releaseTurnedTarget();
        doneCurrent();
    }
}

// The engine's shaders are of OpenGL ES 2.
void akGLView::requestGLES2()
{
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "xcb_egl");
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGLES);
    format.setVersion(2, 0);
    format.setDepthBufferSize(16);
    QSurfaceFormat::setDefaultFormat(format);
}

void akGLView::enableDrawing(bool enabled)
{
    if (akUI::Document* document = mApplication.getCurrentDocument())
        document->enableDrawing(enabled);
}

void akGLView::drawView()
{
    mFrameWanted = true;
    akLetterboxView::updateGLWidget(*this);
}

void akGLView::setCovered(bool covered)
{
    mCovered = covered;
    if (!covered && mFrameWanted)
        akLetterboxView::updateGLWidget(*this);
}

void akGLView::initializeGL()
{
    const QSurfaceFormat format = context()->format();
    qCDebug(akLogGL, "akGLView context %s %d.%d", context()->isOpenGLES() ? "OpenGL ES" : "OpenGL",
            format.majorVersion(), format.minorVersion());
    // Making it current also binds the widget's framebuffer, or the one
    // the engine draws in while the view is turned.
    akSetPlatformGLActivator([this] {
        makeCurrent();
        if (mQuarterTurn)
            bindTurnedTarget();
    });
    mContextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        releaseTurnedTarget();
        doneCurrent();
    });
}

void akGLView::setQuarterTurn(bool turned)
{
    if (turned == mQuarterTurn)
        return;
    mQuarterTurn = turned;
    mTranslator.setQuarterTurn(turned);
    sendViewportSize();
    drawView();
}

QSize akGLView::enginePixelSize() const
{
    // Rounded as the widget's framebuffer is.
    const QSize size = this->size() * devicePixelRatioF();
    return mQuarterTurn ? size.transposed() : size;
}

void akGLView::bindTurnedTarget()
{
    const QSize size = enginePixelSize();
    if (!mTurnedTarget || mTurnedTarget->size() != size)
        mTurnedTarget = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::Depth);
    mTurnedTarget->bind();
}

void akGLView::showTurnedTarget()
{
    QOpenGLFunctions* gl = context()->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    const QSize size = enginePixelSize().transposed();
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!mBlitter) {
        mBlitter = std::make_unique<QOpenGLTextureBlitter>();
        mBlitter->create();
    }
    // The whole quad turned clockwise: its top edge goes to the right.
    QMatrix4x4 turn;
    turn.rotate(-90, 0, 0, 1);
    mBlitter->bind();
    mBlitter->blit(mTurnedTarget->texture(), turn, QOpenGLTextureBlitter::OriginBottomLeft);
    mBlitter->release();
}

void akGLView::releaseTurnedTarget()
{
    mTurnedTarget.reset();
    if (mBlitter)
        mBlitter->destroy();
    mBlitter.reset();
}

// The widget has just remade its framebuffer at the new size.
void akGLView::resizeGL(int, int)
{
    mFrameWanted = true;
    checkFramebuffer();
    sendViewportSize();
}

void akGLView::checkFramebuffer()
{
    QOpenGLFunctions& gl = *context()->functions();
    gl.glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (const char* name = framebufferStatusName(status))
        qCDebug(akLogGL, "%s", name);
    logGLErrors(gl);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        qWarning("Failed to make complete framebuffer object %x", status);
}

// The engine's viewport is the view in device pixels.
void akGLView::sendViewportSize()
{
    if (!mApplication.getCurrentDocument())
        return;
    const QSize size = enginePixelSize();
    qCDebug(akLogGL, "akGLView resizeViewport (%d,%d)", size.width(), size.height());
    akDynamicDispatch::callFunction(QStringLiteral("resizeViewport"), size.width(), size.height());
}

// In a letterbox every repaint of the layout over the view grabs its
// framebuffer, which calls this: a spinner turning over the view would have
// the whole scene drawn at each of its turns.
void akGLView::paintGL()
{
    if (!mFrameWanted || mCovered)
        return;
    mFrameWanted = false;
    QOpenGLFunctions& gl = *context()->functions();
    if (mQuarterTurn)
        bindTurnedTarget();
    else
        gl.glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    if (akUI::Document* document = mApplication.getCurrentDocument())
        document->draw();
    if (mQuarterTurn)
        showTurnedTarget();
    logGLErrors(gl);
    ++mFramesDrawn;
}

bool akGLView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
        // Without a context nothing is drawn, so nothing may be touched.
        if (isValid())
            translate(static_cast<QPointerEvent&>(*event));
        event->accept();
        return true;
    default:
        return akLetterboxGLWidget::event(event);
    }
}

void akGLView::translate(QPointerEvent& event)
{
    // A wheel turn is a whole pinch.
    const bool wheel = event.type() == QEvent::Wheel;
    const bool began = event.type() == QEvent::TouchBegin || event.type() == QEvent::MouseButtonPress || wheel;
    const bool ended = event.type() == QEvent::TouchEnd || event.type() == QEvent::MouseButtonRelease || wheel;
    const bool cancelled = event.type() == QEvent::TouchCancel;
    if (began && mDelegate)
        mDelegate->onViewTouchBegan();
    mTranslator(event);
    if (ended && mDelegate)
        mDelegate->onViewTouchEnded();
    if (cancelled && mDelegate)
        mDelegate->onViewTouchCancelled();
}
