// akDMG::MaskGenerator, the round soft-edged fall-off that paint brushes
// stamp through, as a procedural image.
#pragma once

#include "Framework/Resources/akRESImageGenerator.h"

namespace akDMG {

/// A width × height RGBA byte image, red, whose alpha falls off from the
/// centre (width / 2, height / 2) with the sculpt brushes' Gaussian kernel
/// over the radius width / 2: 254 at the centre, 0 from the radius on. The
/// width sets the radius for a mask that is not square too, so its rows are
/// cut by the height, not squeezed into an ellipse. Equal sizes share one
/// cached image.
class MaskGenerator : public akRES::ImageGenerator2<int, int> {
public:
    MaskGenerator(int width, int height) : ImageGenerator2(width, height) {}
    bool hasPredeterminedSize(const vx::vector<akRES::ImageKey>&) const override { return true; }
    unsigned long getPredeterminedSize(const vx::vector<akRES::ImageKey>& sources) const override;

protected:
    vx::Reference<vxImage::Image> onGenerate(const vx::vector<akRES::ImageKey>& sources) const override;
};

}  // namespace akDMG
