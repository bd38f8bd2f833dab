// akDMG::ImageSnapResultDraw, which marks a snapped position with an image.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Framework/DataModel/gui/snapping/results/akDMGSnapResult.h"

namespace akDMG {

class ImageAtPoint;

/// The named image, centred on the result's position and facing the
/// camera. Draws no vector and no frame.
class ImageSnapResultDraw : public SnapResultDraw {
public:
    ImageSnapResultDraw(SnapResult* result, const vxString::CString& imageName);
    ~ImageSnapResultDraw() override;

protected:
    void onDrawPosition(akGR::Draw& draw) const override;
    void onDrawVector(akGR::Draw&) const override {}
    void onDrawFrame(akGR::Draw&) const override {}

private:
    vx::Reference<ImageAtPoint> mImage;
};

}  // namespace akDMG
