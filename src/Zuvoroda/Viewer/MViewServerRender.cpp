// The server render: the print service ray-traces the design from the
// viewer's camera and material, and the viewer shows the answer.
#include "Zuvoroda/Viewer/MView.h"

#include "Zuvoroda/Client/VevodavoDUZODuzirid.h"
#include "Zuvoroda/Client/Zuvoroda.h"
#include "Zuvoroda/Designs/Design.h"
#include "Zuvoroda/Viewer/MViewLog.h"
#include "Zuvoroda/Viewer/MViewTexture.h"

#include <algorithm>
#include <memory>
#include <utility>

// One server answer in two forms. The image keeps the size the server sent, which requestFinished
// needs for the aspect ratio, while the texture is owned here and freed through texture_delete
// unless a reader is done with it first.
struct MView::ServerPicture {
    QImage image;
    std::unique_ptr<_texture_, void (*)(_texture_*)> texture{nullptr, texture_delete};
};

namespace {

/// Two lower-case hexadecimal digits per channel, each x 255 truncated.
QString hexColor(const _fcolor_& color)
{
    // The conversion to int drops the fraction, so 0.5 gives 127 and prints as 7f. The clamp keeps
    // a channel outside 0 to 1 at two digits: 1.2 gives 306, held at 255.
    auto byte = [](float channel) { return std::clamp(int(channel * 255), 0, 255); };
    return QString::asprintf("%02x%02x%02x", byte(color.r), byte(color.g), byte(color.b));
}

}  // namespace

QString MView::getRenderUrl(const Design& design, int width, int height) const
{
    // The edit session's id wins over the stored render uuid. With neither, the uuid parameter is
    // sent empty.
    const QString id = design.edit_session().value_or(design.render_uuid.value_or(QString()));
    QString path = QStringLiteral("/fr/api/model/3D/render/?uuid=") + uiHTTPRequest::percentEncoded(id);
    // The rotation goes out with its element 3 first, then 0, 1 and 2. The pan is divided by the
    // zoom, so a pan of 30 at zoom 2 is sent as 15.
    path +=
        QString::asprintf("&width=%d&height=%d&zoom=%f&rotq=%f,%f,%f,%f&pan=%f,%f&envmap=%d&options=raytrace", width,
                          height, double(mZoom), double(mRotq[3]), double(mRotq[0]), double(mRotq[1]), double(mRotq[2]),
                          mPanCurrent.x() / double(mZoom), mPanCurrent.y() / double(mZoom), int(mFullMaterial.envmap));
    // The options value is still open here: the material is one more comma-separated entry after
    // raytrace, and the entries appended below close the list. Nothing starting with an ampersand
    // may come between them.
    if (mUseFullMaterial) {
        const _xmaterial_& m = mFullMaterial;
        path += QStringLiteral(",material=full_a%1_d%2_s%3_e%4_t%5_")
                    .arg(hexColor(m.ambient), hexColor(m.diffuse), hexColor(m.specular), hexColor(m.emissive),
                         hexColor(m.transmit));
        path += QString::asprintf("x%f_i%f_l%f", double(m.specular_exponent), double(m.ior), double(m.mean_free_path));
    }
    path += QStringLiteral(",aa,shadows,ao=32,sun=4,reflect=1&ar=1");
    return ZuvorodaRequestConventions::address(path).toString();
}

void MView::remoteRender(Design& design, MViewRenderDelegate* delegate, int width, int height, const QString& message,
                         unsigned type)
{
    // A design without a render uuid sends no request. The quad goes back to a square and the
    // delegate is neither stored nor called.
    if (!design.render_uuid) {
        mView.makeCurrent();
        setQuad(mRenderVertexBuffer, mRenderCoordBuffer, 1, 1);
        mDraw = false;
        return;
    }
    setRendering(true, message);
    const QSizeF bounds = mView.bounds();
    // A zero side means the view's own side in pixels: 320 points at a content scale of 2 ask for
    // 640.
    if (width == 0)
        width = int(bounds.width() * mView.contentScale());
    if (height == 0)
        height = int(bounds.height() * mView.contentScale());

    // The lock covers the whole exchange of requests. The earlier request is let go before its
    // replacement is made, so one request at most is held.
    std::lock_guard<std::mutex> lock(mLock);
    dropRemoteRender();
    const QString url = getRenderUrl(design, width, height);
    MVIEW_LOG("%s", qPrintable(url));
    mRemoteRenderRequest = std::make_unique<VevodavoDUZODuzirid>(QUrl(url));
    mRemoteRenderRequest->setMaximumLength(serverRenderLimit);
    // Decoded and made a texture as it arrives, on another thread.
    mServerPicture.start(*mRemoteRenderRequest, [](const QByteArray& body) {
        ServerPicture picture;
        picture.image = MViewTexture::readPicture(body, serverRenderMaxSide);
        picture.texture.reset(getPOTTextureFromUIImage(picture.image));
        return picture;
    });
    mRemoteRenderRequest->addRequestHeader(
        "X-Zuvoroda-Viewer", QStringLiteral("ios/%1/%2").arg(mUuid).arg(mDate.toMSecsSinceEpoch()).toUtf8());
    mDate = QDateTime::currentDateTime();
    // Stored before the request starts, because requestFinished reads all three when the answer
    // arrives.
    mRenderDesign = &design;
    mRenderDelegate = delegate;
    mRenderType = type;
    mRemoteRenderRequest->setDelegate(this);
    mRemoteRenderRequest->startAsynchronous();
}

// Takes no lock itself. The callers here already hold mLock, and a std::mutex must not be locked
// twice by one thread.
void MView::dropRemoteRender()
{
    ZuvorodaRequestConventions::letGo(mRemoteRenderRequest);
}

void MView::requestFinished(uiHTTPRequest&)
{
    // The local picture owns the texture until this method returns, so the bare pointer below
    // stays valid through the upload.
    const std::optional<ServerPicture> picture = mServerPicture.take();
    const QImage image = picture ? picture->image : QImage();
    const _texture_* texture = picture ? picture->texture.get() : nullptr;
    {
        // Held just for the drop. didRender is called further down without the lock, so a delegate
        // may ask for another remoteRender, which takes mLock again.
        std::lock_guard<std::mutex> lock(mLock);
        dropRemoteRender();
    }
    setRendering(false);
    // A body that is no picture leaves the last picture in place, and the
    // delegate waits for one that is.
    if (!texture) {
        MVIEW_LOG("Fail");
        mView.unpause();
        return;
    }
    mView.makeCurrent();
    loadTexture(mRenderTexture, texture->pixel, texture->width, texture->height);
    // Measured on the image, since the texture was stretched to power-of-two sides. The shorter
    // side of the quad is 1: 800 x 400 gives a quad of 2 by 1, 400 x 800 gives 1 by 2.
    const double aspect = double(image.width()) / image.height();
    if (aspect >= 1)
        setQuad(mRenderVertexBuffer, mRenderCoordBuffer, float(aspect), 1);
    else
        setQuad(mRenderVertexBuffer, mRenderCoordBuffer, 1, float(1 / aspect));
    MVIEW_LOG("size %f x %f", double(image.width()), double(image.height()));
    MVIEW_LOG("size %d x %d", image.width(), image.height());
    mDraw = false;
    // Delegate and design are moved out before the call, so each answer is reported once and a
    // render started inside didRender can store its own pair without losing it afterwards.
    if (MViewRenderDelegate* delegate = std::exchange(mRenderDelegate, nullptr)) {
        vx::Reference<Design> design = std::move(mRenderDesign);
        delegate->didRender(*design, image, mRenderType);
    }
    mView.unpause();
}

// Touches neither the render texture nor the quad, so the last picture stays, and the draw loop
// runs again.
void MView::requestFailed(uiHTTPRequest& /*request*/)
{
    MVIEW_LOG("Fail");
    {
        std::lock_guard<std::mutex> lock(mLock);
        dropRemoteRender();
    }
    setRendering(false);
    mView.unpause();
}
