#include "Framework/Resources/akRESImageIO.h"

#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Image/vxImageTypedImage.h"

#include <png.h>

#include <climits>
#include <cstring>
#include <new>

namespace akRES {

namespace {

// libpng's simplified interface keeps its error longjmp inside itself and
// answers 0 on failure, so no jump crosses our frames.

// Rows run bottom first in an image and top first in a PNG file: a negative
// row stride tells libpng to walk the buffer from its last row.
png_int_32 bottomUpStride(int width)
{
    return -static_cast<png_int_32>(width) * 4;
}

}  // namespace

ImageIO::~ImageIO() = default;

vxString::IString ImageIO::getTemporaryDirectory()
{
    return vxOS::getTempDirectory().fullname();
}

void ImageIO::createPNGData(vx::Reference<vxImage::Image> image, unsigned char*& data, unsigned int& size)
{
    data = nullptr;
    size = 0;
    if (!image || image->pixelType() != vxImage::PixelType_Byte4 || !image->rawData() || image->width() <= 0 ||
        image->height() <= 0)
        return;

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image->width());
    png.height = static_cast<png_uint_32>(image->height());
    png.format = PNG_FORMAT_RGBA;

    const png_int_32 stride = bottomUpStride(image->width());
    png_alloc_size_t needed = 0;
    if (!png_image_write_to_memory(&png, nullptr, &needed, 0, image->rawData(), stride, nullptr) || needed == 0 ||
        needed > UINT_MAX) {
        png_image_free(&png);
        return;
    }
    unsigned char* buffer = new unsigned char[needed];
    png_alloc_size_t written = needed;
    if (!png_image_write_to_memory(&png, buffer, &written, 0, image->rawData(), stride, nullptr)) {
        png_image_free(&png);
        delete[] buffer;
        return;
    }
    data = buffer;
    size = static_cast<unsigned int>(written);
}

vx::Reference<vxImage::Image> ImageIO::readPNGData(const unsigned char* data, unsigned int size)
{
    if (!data || size == 0)
        return {};

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
        return {};
    png.format = PNG_FORMAT_RGBA;

    // The image keeps 32-bit sizes: refuse what its pixel count cannot hold
    // rather than trusting the header's dimensions with an allocation.
    const unsigned long long pixels = static_cast<unsigned long long>(png.width) * png.height;
    if (png.width == 0 || png.height == 0 || png.width > INT_MAX / 4 || pixels > INT_MAX / 4) {
        png_image_free(&png);
        return {};
    }
    const int width = static_cast<int>(png.width);
    const int height = static_cast<int>(png.height);

    vxImage::Byte4* buffer = new (std::nothrow) vxImage::Byte4[pixels];
    if (!buffer) {
        png_image_free(&png);
        return {};
    }
    vx::Reference<vxImage::Image> image(new vxImage::ImageRGBA(buffer, width, height));
    if (!png_image_finish_read(&png, nullptr, buffer, bottomUpStride(width), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return image;
}

}  // namespace akRES
