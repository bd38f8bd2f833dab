/*
 * Places images and text in the scene so that they face the document camera at a constant pixel
 * size. The emit functions check for a camera, hand the emitter a new BillboardTransformer, emit,
 * then take the transformer off so that later items do not inherit it. The transformer computes
 * its matrix when made and again from the camera's changed signal, so evaluate just returns the
 * stored result.
 */
#include "Framework/DataModel/gui/akDMGBillboard.h"

#include "Components/Base/Linear/vxLinearProjMatrix.h"
#include "Components/Base/Linear/vxLinearQuaternion.h"
#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/defn/spatial/vxGeomCamera.h"
#include "Framework/DataModel/defn/Attributes/akDMDCamera.h"
#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akDMG {

namespace {

/// Whether a document camera is among the services; when not, the caller's
/// trace on "Graphics Draw" says that nothing is emitted.
bool billboardHasCamera(const char* caller)
{
    if (akSupport::ci().get<akDMD::Camera>())
        return true;
    akSupport::DebugPrint trace(caller, akSupport::kDebugGraphicsDraw);
    trace("nothing emitted: no document camera");
    return false;
}

}  // namespace

BillboardTransformer::BillboardTransformer(const vxLinear::Point& anchor, const vxLinear::Vector& offset)
    : mAnchor(anchor), mOffset(offset)
{
    const akDMD::Camera* service = akSupport::ci().get<akDMD::Camera>();
    // Returning here also skips the subscription, so a camera service that appears later does not
    // move the item.
    if (!service)
        return;
    update(service->get());
    using Callback = vxRTB::FunctionArgMember<vxGeom::Camera*, BillboardTransformer>;
    service->get().getChangedSignal().addCallback(new Callback(this, &BillboardTransformer::onCameraChanged), mClient);
}

void BillboardTransformer::update(const vxGeom::Camera& camera)
{
    // World length of one pixel at the anchor's depth. If that is 0.02, an image 100 pixels wide
    // spans 2 world units.
    const double scale = camera.pixelScaleForDepth(camera.screenDepthAtPoint(mAnchor), 1.0);

    vxLinear::ProjMatrix toViewport, toWorld;
    camera.getWorldToViewport(toViewport);
    camera.getViewportToWorld(toWorld);
    // The offset is added between the two projections, where the units are pixels. With a z offset
    // of 0 the viewport depth is kept, so the item shifts on screen without coming nearer.
    const vxLinear::Point moved = vxLinear::Point(mAnchor * toViewport) + mOffset;
    const vxLinear::Point placed(moved * toWorld);

    vxLinear::Normal back = camera.getViewVector();
    back.reverse();
    vxLinear::Quaternion rotation;
    rotation.setFrame(camera.getRightVector(), camera.getUpVector(), back);
    rotation.normalize();
    rotation.getMatrix(mMatrix);
    mMatrix.scale(scale);
    // Written after the scaling, so that the placed world point goes in unscaled.
    mMatrix.m[3][0] = placed.mX;
    mMatrix.m[3][1] = placed.mY;
    mMatrix.m[3][2] = placed.mZ;
}

void drawBillboard(akGR::Draw& draw, const akRES::ImageKey& image, const vxLinear::Point& point,
                   const vxLinear::Vector& offset)
{
    if (!image) {
        akSupport::DebugPrint trace("drawBillboard", akSupport::kDebugGraphicsDraw);
        trace("nothing emitted: no image");
        return;
    }
    if (!billboardHasCamera("drawBillboard"))
        return;
    // A 64 by 32 image gives x from -32 to 32 and y from -16 to 16, so its centre is the local
    // origin, which lands on the placed point.
    const float w = float(image->xSize()), h = float(image->ySize());
    const float xs[2] = {-w / 2, w / 2};
    const float ys[2] = {-h / 2, h / 2};
    vx::Reference<vxGeom::CompactMesh> rectangle(new vxGeom::CompactMesh);
    vxGeom::constructRectangle(xs, ys, 0.0f, 2, *rectangle, true);

    draw.setSpace(akGR::kSpaceScene);
    draw.setImageKey(image);
    draw.setMesh(rectangle);
    draw.setTransformer(new BillboardTransformer(point, offset));
    draw.emit();
    draw.clearImageKey();
    draw.setTransformer(nullptr);
}

void drawText(akGR::Draw& draw, const vxString::IString& text, const vxLinear::Point& point, const akGR::Font& font,
              akGR::TextLayout layout)
{
    if (!billboardHasCamera("drawText"))
        return;
    // The emitter's transform is applied to the point here, because the transformer projects its
    // anchor as a world point.
    draw.setTransformer(new BillboardTransformer(point * draw.getTransform(), vxLinear::Vector(0, 0, 0)));
    draw.setSpace(akGR::kSpaceScene);
    akGR::drawText(draw, text, font, layout);
    draw.setTransformer(nullptr);
}

}  // namespace akDMG
