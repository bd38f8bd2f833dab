#include "Framework/Resources/akRESImageResource.h"

#include <cstdint>
#include <new>

namespace akRES {

namespace {

// Refused when reading back: such an image would take 4 GiB or more.
constexpr long long kMaxPixels = 1ll << 30;

bool readAll(vxOS::IOStream& stream, void* buffer, unsigned long count)
{
    if (count == 0)
        return true;
    unsigned long got = 0;
    return stream.read(buffer, count, &got).code() == 0 && got == count;
}

}  // namespace

ImageResource::ImageResource(vx::Reference<vxImage::Image> image, bool sizeless)
    : Resource(sizeless), mImage(std::move(image))
{
}

unsigned long ImageResource::onGetSize() const
{
    if (!mImage)
        return 0;
    return static_cast<unsigned long>(mImage->width()) * mImage->height() * mImage->sizeofPixel() + 32;
}

bool ImageResource::pages() const
{
    return mImage && mImage->pixelType() == vxImage::PixelType_Byte4;
}

// Write failures are the page file's to report; the cache then keeps the
// image and never calls onPagedOut.
void ImageResource::onSerialize(vxOS::IOStream& stream)
{
    if (!pages())
        return;
    const std::int32_t size[2] = {mImage->width(), mImage->height()};
    stream.write(size, sizeof size, nullptr);
    if (const void* pixels = mImage->rawData())
        stream.write(pixels, static_cast<unsigned long>(size[0]) * size[1] * 4, nullptr);
}

void ImageResource::onPagedOut()
{
    if (!pages())
        return;
    mImage->resize(0, 0);
    mPagedOut = true;
}

void ImageResource::onDeserialize(vxOS::IOStream& stream)
{
    if (!mPagedOut)
        return;
    mPagedOut = false;
    if (!readBack(stream)) {
        // Others may hold the image: leave it empty rather than half read.
        mImage->resize(0, 0);
        mImage.reset();
    }
}

bool ImageResource::readBack(vxOS::IOStream& stream)
{
    std::int32_t size[2];
    if (!readAll(stream, size, sizeof size) || size[0] < 0 || size[1] < 0)
        return false;
    const long long pixels = static_cast<long long>(size[0]) * size[1];
    if (pixels >= kMaxPixels)
        return false;
    try {
        mImage->resize(size[0], size[1]);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (pixels == 0)
        return true;
    return readAll(stream, mImage->rawData(), static_cast<unsigned long>(pixels) * 4);
}

}  // namespace akRES
