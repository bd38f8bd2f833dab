/*
 * Computes a brush mask pixel by pixel: each pixel's distance from the centre, in units of the
 * radius, goes through the sculpt kernel and becomes its alpha.
 */
#include "Framework/DataModel/gui/akDMGMaskGenerator.h"

#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Resources/akRESExternalResource.h"
#include "Modules/Sculpt/geom/brush/akSCPBrushKernels.h"

#include <algorithm>
#include <cmath>

namespace akDMG {

unsigned long MaskGenerator::getPredeterminedSize(const vx::vector<akRES::ImageKey>&) const
{
    return (unsigned long)parameter<0>() * (unsigned long)parameter<1>() * 4;
}

vx::Reference<vxImage::Image> MaskGenerator::onGenerate(const vx::vector<akRES::ImageKey>& sources) const
{
    const int width = parameter<0>();
    const int height = parameter<1>();
    // Lets the cache make room before the buffer is taken.
    const vx::Reference<akRES::ExternalResource> allocation(new akRES::ExternalResource(getPredeterminedSize(sources)));
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    image->resize(width, height);
    auto* pixels = static_cast<vxImage::Byte4*>(image->rawData());
    const double radius = width / 2.0;
    const double centreY = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Distances run from pixel indices, not pixel middles. At 64 × 64, pixel (32, 32) has
            // r = 0, (48, 32) has 16 / 32 = 0.5 and (0, 32) has exactly 1.
            const double r = std::hypot(x - radius, y - centreY) / radius;
            // Slightly negative beyond the radius: the truncation makes it 0.
            const double alpha = 255.0 * akSCP::gaussian(float(r));
            // The lower bound matters in the corners, where r passes 1: a negative int cast to a
            // byte would wrap to a high alpha.
            pixels[y * width + x] = vxImage::Byte4{255, 0, 0, (unsigned char)std::max(0, int(alpha))};
        }
    return image;
}

}  // namespace akDMG
