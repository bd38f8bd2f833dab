/*
 * Creates its image once and moves it to the result's current position at each draw.
 */
#include "Framework/DataModel/gui/snapping/results/akDMGImageSnapResultDraw.h"

#include "Framework/DataModel/gui/akDMGImageAffordance.h"

namespace akDMG {

ImageSnapResultDraw::ImageSnapResultDraw(SnapResult* result, const vxString::CString& imageName)
    : SnapResultDraw(result), mImage(new ImageAtPoint(imageName, kAffordanceCentred))
{
}

// Defaulted here, where ImageAtPoint is a complete type; the header only declares it.
ImageSnapResultDraw::~ImageSnapResultDraw() = default;

void ImageSnapResultDraw::onDrawPosition(akGR::Draw& draw) const
{
    mImage->setWorldPosition(result()->getPosition());
    mImage->draw(draw);
}

}  // namespace akDMG
