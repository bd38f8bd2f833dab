// akMAT::BumpMapImage and akMAT::BumpMapGenerator: the slopes of a texture's
// grey levels, which the Blinn shader bends its normals by.
#pragma once

#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Resources/akRESImageGenerator.h"

namespace akMAT {

/// A float image (pixel type 5) of two floats per pixel, the horizontal and
/// the vertical slope, which the renderer uploads as a two-channel texture.
/// Its pixel size, byte count, clones and resizing count both floats; code
/// that takes it for a plain one-float image sees the first half of the
/// array only.
class BumpMapImage : public vxImage::TypedImage<float> {
public:
    BumpMapImage() = default;
    /// Adopts width × height × 2 floats made with new[], row-major, pairs
    /// (horizontal, vertical).
    BumpMapImage(float* slopes, int width, int height) : TypedImage(slopes, width, height) {}

    int sizeofPixel() const override { return 2 * sizeof(float); }
    int numBytesUsed() const override;
    Image* cloneType() const override { return new BumpMapImage; }
    Image* clone() const override;
    bool resize(int width, int height) override;
};

/// Makes the bump map of its first input, an RGBA byte image, from the grey
/// level g = (red + green + blue) / 765: pixel (x, y) holds
/// 0.5 − 0.5 (g(x + 1, y) − g(x − 1, y)) and 0.5 − 0.5 (g(x, y + 1) − g(x, y − 1)),
/// neighbours wrapping around the edges, so a flat picture gives 0.5 and 0.5.
/// Other inputs give no image. Without parameters, all bump generators are
/// equal: one texture has one bump map however many materials show it.
class BumpMapGenerator : public akRES::ImageGenerator0 {
protected:
    vx::Reference<vxImage::Image> onGenerate(const vx::vector<akRES::ImageKey>& inputs) const override;
};

}  // namespace akMAT
