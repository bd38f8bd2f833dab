#include "Framework/Platform/Bridge/akRender.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearLine.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Image/alg/vxImageSwapRedBlue.h"
#include "Components/Image/defn/vxImageImage.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/Graphics/akGRDrawSettings.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUICameraControls.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUIScreenPhotographer.h"

#include <QImage>
#include <QObject>
#include <QTimer>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using vxLinear::Normal;

// Switches the pipeline's background for the object's lifetime; the settings
// found go back even when the picture throws.
class akRenderBackgroundSwitch {
public:
    akRenderBackgroundSwitch(akDMG::Default3DPipeline& pipeline, bool includeBackground)
        : mPipeline(pipeline), mKept(pipeline.getDrawSettings())
    {
        akGR::DrawSettings switched = mKept;
        switched.setEnabled(akGR::DrawSettings::kBackground, includeBackground);
        mPipeline.setDrawSettings(switched);
    }
    ~akRenderBackgroundSwitch() { mPipeline.setDrawSettings(mKept); }
    akRenderBackgroundSwitch(const akRenderBackgroundSwitch&) = delete;
    akRenderBackgroundSwitch& operator=(const akRenderBackgroundSwitch&) = delete;

private:
    akDMG::Default3DPipeline& mPipeline;
    const akGR::DrawSettings mKept;
};

void akRenderSetCamera(akDMD::Camera& camera, const vxGeom::Camera& view)
{
    akDMD::TypedMod<akDMD::Camera> modification(&camera);
    camera.setCamera(view);
    modification.send();
}

// Sets the document camera to a view for the object's lifetime, each in a
// camera modification of its own; the camera found goes back even when the
// picture throws.
class akRenderCameraSwitch {
public:
    akRenderCameraSwitch(akDMD::Camera& camera, const vxGeom::Camera& view) : mCamera(camera), mKept(camera.get())
    {
        akRenderSetCamera(mCamera, view);
    }
    ~akRenderCameraSwitch() { akRenderSetCamera(mCamera, mKept); }
    akRenderCameraSwitch(const akRenderCameraSwitch&) = delete;
    akRenderCameraSwitch& operator=(const akRenderCameraSwitch&) = delete;

private:
    akDMD::Camera& mCamera;
    const vxGeom::Camera mKept;
};

// The direction a view type looks along, and the axis the view's up vector
// is turned onto.
struct akRenderViewDirection {
    Normal direction;
    Normal upAxis;
};

akRenderViewDirection akRenderViewOf(int viewType)
{
    switch (viewType) {
    case 0:
        return {Normal(0.0, 1.0, 0.0), Normal::z};
    case 1:
        return {Normal(-1.0, 0.0, 0.0), Normal::z};
    case 2:
        return {Normal(0.0, 0.0, -1.0), Normal::y};
    default:
        throw std::invalid_argument("akRender: no view type " + std::to_string(viewType) + " (0, 1 or 2)");
    }
}

void akRenderCheckBuffer(const akPixelBuffer& buffer, int width, int height)
{
    if (!buffer.baseAddress)
        throw std::invalid_argument("akRender: the pixel buffer has no base address");
    if (buffer.width != width || buffer.height != height)
        throw std::invalid_argument("akRender: the pixel buffer is " + std::to_string(buffer.width) + " x " +
                                    std::to_string(buffer.height) + ", the picture " + std::to_string(width) + " x " +
                                    std::to_string(height));
    if (width > 0 && buffer.bytesPerRow < std::size_t(width) * 4)
        throw std::invalid_argument("akRender: pixel buffer rows of " + std::to_string(buffer.bytesPerRow) +
                                    " bytes cannot hold " + std::to_string(width) + " pixels");
}

// The upright RGBA picture as a QImage over the image's own pixels, which
// it keeps: the caller holds no other reference to the image, since the
// QImage's last copy may go on another thread.
QImage akRenderAsQImage(vx::Reference<vxImage::Image> image)
{
    if (!image || image->pixelType() != vxImage::PixelType_Byte4 || !image->rawData())
        return QImage();
    const int width = image->width();
    const int height = image->height();
    auto* kept = new vx::Reference<vxImage::Image>(std::move(image));
    QImage picture(
        static_cast<uchar*>((*kept)->rawData()), width, height, qsizetype(width) * 4, QImage::Format_RGBA8888,
        [](void* held) { delete static_cast<vx::Reference<vxImage::Image>*>(held); }, kept);
    // Qt calls no cleanup for an image it refuses.
    if (picture.isNull())
        delete kept;
    return picture;
}

// A picture handed to the GL once the scene is prepared, asked after on the
// turns that follow until the GL has drawn it. Its photographer, and with it
// the picture's buffers, goes as soon as the picture lands, the render is
// deleted or its document goes.
class akRenderPending : public QObject, public akPendingRender {
public:
    akRenderPending(bool multisample, int width, int height, std::function<void(const QImage&)> landed)
        : mPhotographer(std::make_unique<akUI::ScreenPhotographer>(width, height, multisample, true)),
          mLanded(std::move(landed))
    {
        connect(&mPoll, &QTimer::timeout, this, &akRenderPending::poll);
        mPoll.start(kPollInterval);
        const akContext call(akContext::Const);
        akPlatformApplication()->getCurrentDocument()->sigDestroying.addCallback(
            new vxRTB::FunctionArgMember<akUI::Document*, akRenderPending>(this, &akRenderPending::documentGoes),
            mDocument);
        start();
    }
    ~akRenderPending() override
    {
        // Its buffer goes back to the engine's pool.
        if (mPhotographer && akPlatformApplication()) {
            const akContext call(akContext::Const);
            mPhotographer.reset();
        }
    }

private:
    static constexpr int kPollInterval = 2;
    // Rows read on one turn: the render room's 1536-pixel rows read back
    // from a software rasteriser in a few milliseconds.
    static constexpr int kBandRows = 256;

    // Hands the first slice to the GL once the scene is prepared.
    void start()
    {
        auto* pipeline = static_cast<akDMG::Default3DPipeline*>(akSupport::ci().get<akDMG::GraphicsPipeline>());
        const akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>();
        if (drawSystem && !drawSystem->isPrepared())
            return;
        mStarted = true;
        if (pipeline) {
            const akRenderBackgroundSwitch background(*pipeline, false);
            mPhotographer->drawSnapshot();
        }
    }

    void poll()
    {
        QImage picture;
        {
            const akContext call(akContext::Const);
            // Its first slice is this turn's share.
            if (!mStarted) {
                start();
                return;
            }
            if (!mPhotographer->snapshotDrawn())
                return;
            if (!mPhotographer->readSnapshotRows(kBandRows))
                return;
            mPoll.stop();
            vx::Reference<vxImage::Image> image = mPhotographer->getSnapshot();
            mPhotographer.reset();
            picture = akRenderAsQImage(std::move(image));
        }
        // Moved out first: `landed` may delete the render.
        const std::function<void(const QImage&)> landed = std::exchange(mLanded, {});
        landed(picture);
    }

    // The picture's target draws the document's scene through its draw
    // system, both about to go: it goes first, in the document's services.
    void documentGoes(akUI::Document*)
    {
        mPoll.stop();
        mPhotographer.reset();
        mLanded = {};
    }

    std::unique_ptr<akUI::ScreenPhotographer> mPhotographer;
    std::function<void(const QImage&)> mLanded;
    QTimer mPoll;
    bool mStarted = false;
    vxRTB::SignalClient mDocument;
};

}  // namespace

QImage akRender::imageWithMultisampling(bool multisample, int width, int height, bool includeBackground)
{
    auto* pipeline = static_cast<akDMG::Default3DPipeline*>(akSupport::ci().get<akDMG::GraphicsPipeline>());
    if (!pipeline)
        return QImage();
    vx::Reference<vxImage::Image> image;
    {
        const akRenderBackgroundSwitch background(*pipeline, includeBackground);
        akUI::ScreenPhotographer photographer(width, height, multisample, true);
        photographer.takeSnapshot();
        image = photographer.getSnapshot();
    }
    return akRenderAsQImage(std::move(image));
}

QImage akRender::renderImageWithMultisampling(bool multisample, int width, int height, bool includeBackground)
{
    const akContext call(akContext::Const);
    return imageWithMultisampling(multisample, width, height, includeBackground);
}

std::unique_ptr<akPendingRender> akRender::renderImageWhenDrawn(bool multisample, int width, int height,
                                                                std::function<void(const QImage&)> landed)
{
    return std::make_unique<akRenderPending>(multisample, width, height, std::move(landed));
}

QImage akRender::renderImageWithMultisampling(bool multisample, int width, int height, int viewType)
{
    const akRenderViewDirection view = akRenderViewOf(viewType);
    const akContext call(akContext::Const);
    akDMD::Camera* camera = akSupport::ci().get<akDMD::Camera>();
    if (!camera)
        return QImage();
    vxLinear::AffineMatrix worldToEye = akUI::computeViewAndFit(view.direction);
    vxGeom::Camera looking = camera->get();
    looking.setWorldToEye(worldToEye);
    // Turned so that the view's up lies on z, or on y for the view from above.
    // An up opposite to that axis takes a half turn about the line of sight:
    // about any other axis the picture would look from the far side.
    const Normal up = looking.getUpVector();
    if (vxLinear::dot(up, view.upAxis) <= -1 + vxLinear::epsilonTol)
        worldToEye.rotate(M_PI, vxLinear::Line(looking.getEyeLocation(), looking.getViewVector()));
    else
        worldToEye.rotate(up, view.upAxis);
    looking.setWorldToEye(worldToEye);
    const akRenderCameraSwitch turned(*camera, looking);
    return imageWithMultisampling(multisample, width, height, false);
}

bool akRender::renderBufferWithMultisampling(bool multisample, const akPixelBuffer& buffer, int width, int height)
{
    akRenderCheckBuffer(buffer, width, height);
    const akContext call(akContext::Const);
    akUI::ScreenPhotographer photographer(width, height, multisample, true);
    photographer.takeSnapshot();
    const vx::Reference<vxImage::Image> image = photographer.getSnapshot();
    if (!image)
        return false;
    vxImage::imageSwapRedBlue(*image);
    const std::size_t rowBytes = std::size_t(width) * 4;
    const auto* rows = static_cast<const unsigned char*>(image->rawData());
    auto* destination = static_cast<unsigned char*>(buffer.baseAddress);
    for (int row = 0; row < height; ++row)
        std::memcpy(destination + std::size_t(row) * buffer.bytesPerRow, rows + std::size_t(row) * rowBytes, rowBytes);
    return true;
}
