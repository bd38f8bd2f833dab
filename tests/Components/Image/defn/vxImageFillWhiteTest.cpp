/*
 * Checks that filling an image with white writes the right bytes into every pixel of each pixel
 * type, and that an image without pixels stays without an array. The expected bytes sit in a table
 * indexed by pixel type id, so its rows must keep the order of the ids that newImage takes.
 */
#include "Components/Image/defn/vxImageFillWhite.h"
#include "Components/Image/defn/vxImageTypedImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Keeps the first wordSize bytes of each word as they lie in memory, so wordSize must be at most
// 4. On a little-endian machine 0x3c00 with size 2 gives 00 3c.
std::vector<unsigned char> bytesOf(std::initializer_list<std::uint32_t> words, int wordSize)
{
    std::vector<unsigned char> bytes;
    for (std::uint32_t w : words) {
        unsigned char b[4];
        std::memcpy(b, &w, 4);
        bytes.insert(bytes.end(), b, b + wordSize);
    }
    return bytes;
}

}  // namespace

TEST(vxImageFillWhite, EachPixelTypeGetsItsWhite)
{
    const std::uint32_t oneF = 0x3f800000u;
    const std::vector<unsigned char> white[] = {
        {255},
        {255, 255, 255, 255},
        bytesOf({255}, 4),  // the value 255, not all bits set
        bytesOf({255, 255, 255, 255}, 4),
        bytesOf({0x3c00, 0x3c00, 0x3c00, 0x3c00}, 2),  // half 1.0
        bytesOf({oneF}, 4),
        bytesOf({oneF, oneF, oneF}, 4),
        bytesOf({oneF, oneF, oneF, oneF}, 4),
    };
    for (int id = 0; id < vxImage::kNumPixelTypes; ++id) {
        vx::Reference<vxImage::Image> image(vxImage::newImage(id));
        image->resize(3, 2);
        // Zeroed first, so that a pixel the fill skips cannot match by chance.
        std::memset(image->rawData(), 0, 6 * image->sizeofPixel());
        vxImage::fillWhite(*image);
        ASSERT_EQ(white[id].size(), static_cast<size_t>(image->sizeofPixel())) << id;
        const unsigned char* bytes = static_cast<const unsigned char*>(image->rawData());
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(std::memcmp(bytes + p * image->sizeofPixel(), white[id].data(), white[id].size()), 0)
                << "type " << id << " pixel " << p;
    }
}

TEST(vxImageFillWhite, EmptyImageIsLeftAlone)
{
    vxImage::ImageRGBA image;
    vxImage::fillWhite(image);
    EXPECT_EQ(image.rawData(), nullptr);
    image.resize(0, 4);
    vxImage::fillWhite(image);
    EXPECT_EQ(image.rawData(), nullptr);
}
