/*
 * Resolves an image name to three state images when constructed and afterwards only switches which
 * of them is current. The drawing subclass reads the current image at each draw, so a state change
 * shows from the next draw on.
 */
#include "Framework/DataModel/gui/akDMGImageAffordance.h"

#include "Framework/DataModel/gui/akDMGBillboard.h"
#include "Framework/Resources/akRESImageKeyAccessor.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportDebugPrint.h"

namespace akDMG {

ImageAffordance::ImageAffordance(const vxString::CString& name)
{
    akSupport::DebugPrint trace("ImageAffordance", akSupport::kDebugGraphicsDraw);
    const akRES::Loader* loader = akSupport::ci().get<akRES::Loader>();
    // Without a loader every key stays empty, and setState can then only choose among empty
    // images.
    if (!loader) {
        trace("no resource loader for \"%s\"", name.asChar());
        return;
    }
    mDefault = loader->createImageKey(name, "default", 0);
    mHighlight = loader->createImageKey(name, "highlight", 0);
    mSelected = loader->createImageKey(name, "selected", 0);
    // A plain image has no "default" item, so the bare name is tried next.
    if (!mDefault)
        mDefault = loader->createImageKey(name, 0);
    if (!mDefault)
        trace("no image \"%s\"", name.asChar());
    mCurrent = mDefault;
}

void ImageAffordance::setState(AffordanceState state)
{
    switch (state) {
    case kAffordanceDefault:
        mCurrent = mDefault;
        break;
    case kAffordanceHighlight:
        mCurrent = mHighlight;
        break;
    case kAffordanceSelected:
        mCurrent = mSelected;
        break;
    default:
        break;
    }
    // Catches a state whose own item was not found.
    if (!mCurrent)
        mCurrent = mDefault;
}

ImageAtPoint::ImageAtPoint(const vxString::CString& name, AffordanceAlignment alignment)
    : ImageAffordance(name), mAlignment(alignment)
{
}

void ImageAtPoint::draw(akGR::Draw& draw)
{
    vxLinear::Vector offset(mOffsetX, mOffsetY, 0);
    // The size comes from the image, so an empty key is skipped. A 33 × 20 image adds (16.5, 10)
    // to the screen offset.
    if (mAlignment == kAffordanceCorner && currentImage())
        offset += vxLinear::Vector(currentImage()->xSize() / 2.0, currentImage()->ySize() / 2.0, 0);
    drawBillboard(draw, currentImage(), mPosition, offset);
}

}  // namespace akDMG
