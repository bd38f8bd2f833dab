/*
 * Derives images from a source image, or from a colour alone, when a key's pixels are asked for.
 * The size queries answer from the parameters or the source's key data without generating
 * anything, while onGenerate opens the source and builds a new image. The two generators that work
 * pixel for pixel share one helper that clones the source and rewrites the clone, so the source's
 * own pixels stay as they were.
 */
#include "Framework/DataModel/gui/akDMGImageGenerators.h"

#include "Components/Image/alg/vxImageResize.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Resources/akRESImageResource.h"

#include <algorithm>
#include <cmath>

namespace akDMG {

namespace {

/// The source's answers for the size of an image derived pixel for pixel.
bool sourceHasSize(const vx::vector<akRES::ImageKey>& sources)
{
    // The data test comes first because shim() is dereferenced right after it.
    return sources[0].hasData() && sources[0].shim()->keyData()->hasPredeterminedSize();
}

unsigned long sourceSize(const vx::vector<akRES::ImageKey>& sources)
{
    return sources[0].hasData() ? sources[0].shim()->keyData()->getPredeterminedSize() : 0;
}

/// The source's image, held by `resource` while the caller reads it; null
/// when the source gives none (its picture file is missing or undecodable).
const vxImage::Image* generatorSourceImage(const akRES::ImageKey& source, vx::Reference<akRES::ImageResource>& resource)
{
    // The returned pointer is raw: it is good only while the caller keeps `resource`, which is why
    // callers declare that reference beside it.
    resource = source.access();
    return resource ? resource->getImage().get() : nullptr;
}

/// A clone of the source's image, whose pixels `change` rewrites; null
/// without a source image.
template <class Change>
vx::Reference<vxImage::Image> changedClone(const akRES::ImageKey& source, Change change)
{
    vx::Reference<akRES::ImageResource> resource;
    const vxImage::Image* sourceImage = generatorSourceImage(source, resource);
    if (!sourceImage)
        return nullptr;
    vx::Reference<vxImage::Image> image(sourceImage->clone());
    // The cast demands four bytes per pixel, and the loop takes the rows as one run without
    // padding between them.
    auto* pixels = static_cast<vxImage::Byte4*>(image->rawData());
    std::for_each(pixels, pixels + long(image->width()) * image->height(), change);
    return image;
}

/// (width, height) with the longer side `size`.
std::pair<int, int> resampledSize(int width, int height, int size)
{
    // A 100 × 50 source at size 25 gives 50 * 25 / 100 = 12.5, rounded to 12, so (25, 12). A
    // square source takes the other branch and gives (size, size).
    if (height < width)
        return {size, int(std::rint(double(height) * size / width))};
    return {int(std::rint(double(width) * size / height)), size};
}

}  // namespace

bool MultColorGenerator::hasPredeterminedSize(const vx::vector<akRES::ImageKey>& sources) const
{
    return sourceHasSize(sources);
}

unsigned long MultColorGenerator::getPredeterminedSize(const vx::vector<akRES::ImageKey>& sources) const
{
    return sourceSize(sources);
}

vx::Reference<vxImage::Image> MultColorGenerator::onGenerate(const vx::vector<akRES::ImageKey>& sources) const
{
    const vxUtil::Color& color = parameter<0>();
    // The byte as a fraction, scaled back: computed as one product, so that
    // a factor of 1 gives the byte back exactly.
    auto multiply = [](unsigned char byte, float factor) {
        // Clamped before the cast, as a float beyond the byte range has no defined conversion.
        // Byte 200 with factor 2 gives 400, stored as 255; byte 201 with factor 0.5 gives 100.5,
        // cut to 100.
        return (unsigned char)std::clamp(factor * byte, 0.0f, 255.0f);
    };
    return changedClone(sources[0], [&](vxImage::Byte4& p) {
        p.r = multiply(p.r, color.red);
        p.g = multiply(p.g, color.green);
        p.b = multiply(p.b, color.blue);
    });
}

unsigned long ResampleGenerator::getPredeterminedSize(const vx::vector<akRES::ImageKey>&) const
{
    // Counts a full square of four-byte pixels, because the source's proportions are not
    // consulted: size 50 answers 10000, though a 200 × 100 source yields only 50 × 25 pixels.
    const unsigned long size = parameter<0>();
    return size * size * 4;
}

vx::Reference<vxImage::Image> ResampleGenerator::onGenerate(const vx::vector<akRES::ImageKey>& sources) const
{
    vx::Reference<akRES::ImageResource> resource;
    const vxImage::Image* source = generatorSourceImage(sources[0], resource);
    if (!source)
        return nullptr;
    const auto [width, height] = resampledSize(source->width(), source->height(), parameter<0>());
    return vxImage::resize(*source, width, height, true);
}

bool PremultAlphaGenerator::hasPredeterminedSize(const vx::vector<akRES::ImageKey>& sources) const
{
    return sourceHasSize(sources);
}

unsigned long PremultAlphaGenerator::getPredeterminedSize(const vx::vector<akRES::ImageKey>& sources) const
{
    return sourceSize(sources);
}

vx::Reference<vxImage::Image> PremultAlphaGenerator::onGenerate(const vx::vector<akRES::ImageKey>& sources) const
{
    return changedClone(sources[0], [](vxImage::Byte4& p) {
        // The product is formed in int, so 255 * 255 fits, and the division truncates: 200 at
        // alpha 128 becomes 100. No result can exceed the alpha, which is the condition
        // hasPremultAlpha tests.
        p.r = (unsigned char)(p.r * p.a / 255);
        p.g = (unsigned char)(p.g * p.a / 255);
        p.b = (unsigned char)(p.b * p.a / 255);
    });
}

unsigned long SolidColorGenerator::getPredeterminedSize(const vx::vector<akRES::ImageKey>&) const
{
    return (unsigned long)parameter<1>() * (unsigned long)parameter<2>() * 4;
}

vx::Reference<vxImage::Image> SolidColorGenerator::onGenerate(const vx::vector<akRES::ImageKey>&) const
{
    const vxUtil::Color& c = parameter<0>();
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    image->resize(parameter<1>(), parameter<2>());
    // Truncates rather than rounds, so 0.5 becomes 127. Components are expected between 0 and 1,
    // as nothing clamps them here.
    const vxImage::Byte4 pixel{(unsigned char)(int)(c.red * 255), (unsigned char)(int)(c.green * 255),
                               (unsigned char)(int)(c.blue * 255), (unsigned char)(int)(c.alpha * 255)};
    auto* pixels = static_cast<vxImage::Byte4*>(image->rawData());
    std::fill(pixels, pixels + long(image->width()) * image->height(), pixel);
    return image;
}

bool hasPremultAlpha(const akRES::ImageKey& key)
{
    vx::Reference<akRES::ImageResource> resource;
    const vxImage::Image* image = generatorSourceImage(key, resource);
    if (!image)
        return true;
    const auto* pixels = static_cast<const vxImage::Byte4*>(image->rawData());
    // One pixel with a colour byte above its alpha decides for false, such as (10, 0, 0, 0). A
    // fully opaque image passes whatever its colours, so true does not prove that a multiplication
    // took place.
    return std::all_of(pixels, pixels + long(image->width()) * image->height(),
                       [](const vxImage::Byte4& p) { return p.r <= p.a && p.g <= p.a && p.b <= p.a; });
}

}  // namespace akDMG
