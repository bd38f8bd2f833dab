#include "Framework/Platform/Window/akGLView.h"

#include "Components/Base/RuntimeBinding/vxRTBObjCClient.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIDocument.h"

#include <QDebug>
#include <QGraphicsProxyWidget>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointerEvent>
#include <QSurfaceFormat>
#include <QVariant>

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
    : QOpenGLWidget(parent), mApplication(application), mTranslator(application, *this)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    mRedrawHandler = std::make_unique<RedrawHandler>(application, *this);
}

akGLView::~akGLView()
{
    akSetPlatformGLActivator(nullptr);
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
    update();
    // In a scaled layout the proxy draws the view from its picture and
    // hears of no update of a GL widget.
    if (QGraphicsProxyWidget* proxy = window()->graphicsProxyWidget())
        proxy->update(QRectF(mapTo(window(), QPoint(0, 0)), size()));
}

void akGLView::initializeGL()
{
    const QSurfaceFormat format = context()->format();
    qDebug("akGLView context %s %d.%d", context()->isOpenGLES() ? "OpenGL ES" : "OpenGL", format.majorVersion(),
           format.minorVersion());
    // Making it current also binds the widget's framebuffer.
    akSetPlatformGLActivator([this] { makeCurrent(); });
}

void akGLView::resizeGL(int, int)
{
    sendViewportSize();
}

// The engine's viewport is the view in device pixels.
void akGLView::sendViewportSize()
{
    if (!mApplication.getCurrentDocument())
        return;
    const double scale = devicePixelRatioF();
    const int width = int(this->width() * scale);
    const int height = int(this->height() * scale);
    qDebug("akGLView resizeViewport (%d,%d)", width, height);
    akDynamicDispatch::callFunction(QStringLiteral("resizeViewport"), width, height);
}

void akGLView::paintGL()
{
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    if (akUI::Document* document = mApplication.getCurrentDocument())
        document->draw();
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
        translate(static_cast<QPointerEvent&>(*event));
        return true;
    default:
        return QOpenGLWidget::event(event);
    }
}

void akGLView::translate(QPointerEvent& event)
{
    event.accept();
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
