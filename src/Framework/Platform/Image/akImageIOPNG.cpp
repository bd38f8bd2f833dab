// PNG bytes through libpng.
#include "Framework/Platform/Image/akImageIO.h"

#include "Framework/Platform/Image/akPictureDecode.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Writing goes through libpng's simplified interface, which keeps its error
// longjmp inside itself and answers 0 on failure.

// Rows run bottom first in an image and top first in a PNG file: a negative
// row stride tells libpng to walk the buffer from its last row.
png_int_32 bottomUpStride(int width)
{
    return -static_cast<png_int_32>(width) * 4;
}

}  // namespace

void akImageIO::createPNGData(vx::Reference<vxImage::Image> image, unsigned char*& data, unsigned int& size)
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

vx::Reference<vxImage::Image> akImageIO::readPNGData(const unsigned char* data, unsigned int size)
{
    return readPNG(data, size);
}

vx::Reference<vxImage::Image> akImageIO::readThumbnailPNGData(const unsigned char* data, unsigned int size)
{
    return readPNG(data, size, MaxThumbnailDimension);
}

vx::Reference<vxImage::Image> akImageIO::readPNG(const unsigned char* data, unsigned int size, int maxDimension)
{
    static_assert(MaxDimension <= INT_MAX / 4 / MaxDimension, "an image keeps 32-bit byte counts");
    const auto header = akPictureDecode::readHeader(data, size, std::min(maxDimension, int(MaxDimension)));
    if (!header || header->format != akPictureDecode::Format::PNG)
        return {};
    return decodeWhole(data, size, *header);
}

std::optional<akImageIO::DecodeCost> akImageIO::pngDecodeCost(const unsigned char* data, std::size_t size)
{
    return decodeCost(data, size, akPictureDecode::Format::PNG);
}
