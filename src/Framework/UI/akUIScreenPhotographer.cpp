/*
 * Draws the current document's scene into an offscreen target and reads the pixels back as an
 * image, either in one blocking call or spread over several short ones. startSnapshot sets up the
 * target and draws the first slice, snapshotDrawn advances the drawing and resolving a step per
 * call, and readSnapshotRows copies the result in bands. They share mTarget, which stays locked
 * until the picture is read, given up or replaced; while it is null there is nothing left to draw
 * or read.
 */
#include "Framework/UI/akUIScreenPhotographer.h"

#include "Components/GL/vxGLFence.h"
#include "Components/Geometry/defn/spatial/vxGeomAngleAspect.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Components/Geometry/defn/spatial/vxGeomViewport.h"
#include "Components/Image/alg/vxImageFlipVertical.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Render/gl/vxRenDrawSlices.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"
#include "Framework/Graphics/Scene/akGRScene.h"
#include "Framework/Graphics/akGRDefault3DViewport.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIDocument.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace akUI {

namespace {

// The document is the only graphics pipeline there is.
akDMG::Default3DPipeline* photographedPipeline()
{
    return static_cast<akDMG::Default3DPipeline*>(akSupport::ci().get<akDMG::GraphicsPipeline>());
}

Document* photographedDocument()
{
    Application* application = akSupport::ci().get<Application>();
    return application ? application->getCurrentDocument() : nullptr;
}

}  // namespace

ScreenPhotographer::ScreenPhotographer(int width, int height, bool multisample, bool flip)
    : mWidth(width), mHeight(height), mMultisample(multisample), mFlip(flip)
{
}

ScreenPhotographer::~ScreenPhotographer()
{
    if (mTarget)
        mTarget->unlockResource();
}

// Keeps the document's view but gives it a viewport at the origin and the picture's aspect ratio,
// 2.0 for 400 by 200, and refits the near and far planes to the scene's box. Needs a document, a
// pipeline and a height above zero, which startSnapshot checks before it calls.
vxGeom::Camera ScreenPhotographer::getCamera() const
{
    vxGeom::Camera camera = akSupport::ci().get<akDMD::Document>()->camera()->get();
    vxGeom::Viewport viewport;
    camera.getViewport(viewport);
    viewport.setOrigin(0.0, 0.0);
    viewport.setSize(double(mWidth), double(mHeight));
    camera.setViewport(viewport);
    vxGeom::AngleAspect frustum;
    camera.getFrustum(frustum);
    frustum.setAspectRatio(double(mWidth) / double(mHeight));
    camera.setFrustum(frustum);
    vxGeom::BoundingBox box;
    box.setInvalid();
    photographedPipeline()->getBoundingBox(box);
    camera.setNearFar(box);
    return camera;
}

void ScreenPhotographer::takeSnapshot()
{
    akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>();
    Document* document = photographedDocument();
    if (drawSystem && document && !drawSystem->isPrepared()) {
        drawSystem->prepare();
        // The drawing takes in what the preparation made.
        document->update();
    }
    startSnapshot(vxRen::DrawSlices::Clock::duration::max());
    readSnapshot();
}

void ScreenPhotographer::drawSnapshot()
{
    startSnapshot(vxRen::DrawSlices::kFrameShare);
}

void ScreenPhotographer::startSnapshot(std::chrono::steady_clock::duration slice)
{
    mSnapshot = nullptr;
    mDrawn.reset();
    mResolving = false;
    if (mTarget)
        std::exchange(mTarget, nullptr)->unlockResource();
    Document* document = photographedDocument();
    akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>();
    akDMG::Default3DPipeline* pipeline = photographedPipeline();
    // A refusal leaves mTarget null, so snapshotDrawn and readSnapshotRows return true at once and
    // mSnapshot stays null.
    if (!document || !drawSystem || !pipeline || !akSupport::ci().get<akDMD::Document>() || mWidth < 1 || mHeight < 1)
        return;
    const vxGeom::Camera camera = getCamera();
    const vxRen::FBOInfo info(mWidth, mHeight, true, false, mMultisample, vxRen::FBOInfo::kRGBA8);
    const akGR::FBOKey key = drawSystem->createFBOKey(info);
    const vx::Reference<akGR::TextureRenderTarget> target = drawSystem->createTextureRenderTarget(key);
    target->mClearColor = vxUtil::Color{0, 0, 0, 0};
    target->addViewport(new akGR::Default3DViewport(camera, drawSystem->getActiveScene(), pipeline->getDrawSettings()));
    // Four bytes per pixel, so 256 by 256 counts as 262144. Made once and kept for later
    // snapshots.
    if (!mMemoryMarker)
        mMemoryMarker = new akRES::ExternalResource((unsigned long)mWidth * (unsigned long)mHeight * 4);

    // The document may never have drawn on screen yet.
    drawSystem->initialize();
    target->lockResource();
    mTarget = target;
    target->resolveWhenRead();
    mSlices = std::make_unique<vxRen::DrawSlices>(slice);
    drawSlice();
}

void ScreenPhotographer::drawSlice()
{
    Document* document = photographedDocument();
    akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>();
    // Outside the document's context the picture cannot go on: there is none.
    if (!document || !drawSystem) {
        std::exchange(mTarget, nullptr)->unlockResource();
        return;
    }
    document->sigOffscreenRenderBegin.send(document);
    mSlices->drawSlice([&] { mTarget->draw(*drawSystem->getRenDeviceContext()); });
    // The fence follows the last slice's commands, so snapshotDrawn can ask whether the GPU has
    // finished them.
    if (mSlices->done())
        mDrawn = std::make_unique<vxGL::Fence>();
    document->sigOffscreenRenderEnd.send(document);
}

// Meant to be polled: it draws the remaining slices, checks the fence behind them, starts the
// resolve with a second fence, and gives true once that one has passed. mResolving tells which of
// the two fences mDrawn holds.
bool ScreenPhotographer::snapshotDrawn()
{
    if (!mTarget)
        return true;
    if (!mSlices->done()) {
        drawSlice();
        return false;
    }
    // Being read in bands.
    if (!mDrawn)
        return true;
    if (!mDrawn->passed())
        return false;
    if (mResolving)
        return true;
    // The drawing done, resolving its samples no longer waits for it.
    mTarget->resolve();
    mResolving = true;
    mDrawn = std::make_unique<vxGL::Fence>();
    return false;
}

void ScreenPhotographer::readSnapshot()
{
    readSnapshotRows(mHeight);
}

bool ScreenPhotographer::readSnapshotRows(int rows)
{
    // Rows read from a buffer drawSnapshot has since given up are not the
    // picture's.
    if (mReadFrom != mTarget) {
        mReading = nullptr;
        mReadFrom = nullptr;
    }
    // Reading early draws the remaining slices here first. drawSlice may give up the target, hence
    // the test in the loop and again after it.
    while (mTarget && !mSlices->done())
        drawSlice();
    if (!mTarget)
        return true;
    mDrawn.reset();
    if (!mReading) {
        mReading = new vxImage::ImageRGBA;
        mReading->resize(mWidth, mHeight);
        mReadFrom = mTarget;
        mRowsRead = 0;
    }
    const int first = mRowsRead;
    // At least one row and at most what is left: at a height of 100, asking for 64 gives bands of
    // 64 and 36, and asking for 0 still reads 1.
    const int count = std::clamp(rows, 1, mHeight - first);
    // GL gives the band's rows bottom first: a flipped picture takes them at
    // their mirrored place and turns them there.
    const int at = mFlip ? mHeight - first - count : first;
    // In a flipped picture 100 rows high, a first band of 64 lands at row 36 and the remaining 36
    // at row 0. The offset is computed in std::size_t because a large picture's byte count can
    // exceed an int.
    char* band = static_cast<char*>(mReading->rawData()) + std::size_t(at) * std::size_t(mWidth) * 4;
    const bool read = mTarget->readRows(first, count, band);
    if (read && mFlip)
        vxImage::imageFlipVertical(*mReading, at, count);
    mRowsRead += count;
    if (read && mRowsRead < mHeight)
        return false;
    // A failed read ends the picture too: the target is released and true returned, with mSnapshot
    // still null from startSnapshot.
    std::exchange(mTarget, nullptr)->unlockResource();
    mReadFrom = nullptr;
    if (read)
        mSnapshot = mReading;
    mReading = nullptr;
    return true;
}

}  // namespace akUI
