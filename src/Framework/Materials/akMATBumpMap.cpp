#include "Framework/Materials/akMATBumpMap.h"

#include "Framework/Resources/akRESExternalResource.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace akMAT {

namespace {

long long floatCount(int width, int height, bool hasPixels)
{
    return hasPixels ? 2ll * width * height : 0;
}

// The base array holds one float per column: two columns per pixel.
int columns(int width)
{
    return width > 0 && width <= INT_MAX / 2 ? 2 * width : 0;
}

}  // namespace

int BumpMapImage::numBytesUsed() const
{
    return static_cast<int>(floatCount(width(), height(), rawData()) * sizeof(float) + sizeof(*this));
}

vxImage::Image* BumpMapImage::clone() const
{
    const long long n = floatCount(width(), height(), rawData());
    float* copy = n > 0 ? new float[n] : nullptr;
    std::copy_n(pixels(), n, copy);
    BumpMapImage* image = new BumpMapImage(copy, width(), height());
    image->copyAttributes(*this);
    return image;
}

bool BumpMapImage::resize(int width, int height)
{
    // The base reallocates by its own count of floats, so for the call it
    // sees the array as one float per column, then the size goes back to pixels.
    setSize(columns(this->width()), this->height());
    const bool ok = TypedImage::resize(columns(width), height);
    setSize(width, height);
    return ok;
}

vx::Reference<vxImage::Image> BumpMapGenerator::onGenerate(const vx::vector<akRES::ImageKey>& inputs) const
{
    if (inputs.empty() || !inputs[0])
        return nullptr;
    const vx::Reference<vxImage::Image> source = inputs[0].access()->getImage();
    if (!source || source->pixelType() != vxImage::PixelType_Byte4 || !source->rawData())
        return nullptr;
    const auto& texture = static_cast<const vxImage::ImageRGBA&>(*source);
    const int w = texture.width();
    const int h = texture.height();
    const long long n = static_cast<long long>(w) * h;

    // Room for the grey levels and the result, made in the cache before they are taken.
    const vx::Reference<akRES::ExternalResource> greyRoom(new akRES::ExternalResource(n * sizeof(float)));
    const vx::Reference<akRES::ExternalResource> resultRoom(new akRES::ExternalResource(n * 2 * sizeof(float)));

    std::unique_ptr<float[]> grey(new float[n]);
    for (long long i = 0; i < n; ++i) {
        const vxImage::Byte4& p = texture.pixels()[i];
        grey[i] = static_cast<float>(p.r + p.g + p.b) / 765.0f;
    }
    const auto g = [&](int x, int y) { return grey[static_cast<long long>(y) * w + x]; };

    float* slopes = new float[2 * n];
    float* out = slopes;
    for (int y = 0; y < h; ++y) {
        const int below = y == 0 ? h - 1 : y - 1;
        const int above = y == h - 1 ? 0 : y + 1;
        for (int x = 0; x < w; ++x) {
            const int left = x == 0 ? w - 1 : x - 1;
            const int right = x == w - 1 ? 0 : x + 1;
            *out++ = 0.5f - 0.5f * (g(right, y) - g(left, y));
            *out++ = 0.5f - 0.5f * (g(x, above) - g(x, below));
        }
    }
    return new BumpMapImage(slopes, w, h);
}

}  // namespace akMAT
