/*
 * Checks the copy of an image into a caller's raw buffer with its own width, height and bytes per
 * row. Buffers are filled with a marker byte first, so the tests can tell copied pixels from row
 * padding and from areas the image does not reach. Arguments that cannot describe a usable buffer
 * must give false and leave the marker in place.
 */
#include "Components/Image/alg/vxImageCopyOut.h"

#include "vxImageAlgTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Must differ from the bytes of the 4 by 3 pattern with tag 9, which are 0 to 3, 9 and 246;
// otherwise an unwritten byte could pass for a copied one.
constexpr unsigned char kUntouched = 0xEE;

TEST(vxImageCopyOut, HonoursTheBuffersRowStrideAndSize)
{
    struct Case {
        const char* what;
        int width, height;
        std::size_t rowBytes;
    };
    const Case cases[] = {
        {"packed, same size", 4, 3, 16}, {"rows padded", 4, 3, 24},
        {"smaller buffer", 2, 2, 8},     {"smaller buffer with padded rows", 3, 1, 20},
        {"larger buffer", 6, 5, 28},
    };
    const auto src = vxTest::patternImage(4, 3, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Exactly the buffer's bytes, so that a copy past its end shows.
        std::vector<unsigned char> buffer(c.rowBytes * std::size_t(c.height), kUntouched);
        ASSERT_TRUE(vxImage::imageCopyOut(*src, buffer.data(), c.width, c.height, c.rowBytes));
        for (int y = 0; y < c.height; ++y) {
            for (std::size_t byte = 0; byte < c.rowBytes; ++byte) {
                const int x = int(byte / 4);
                // The remainders only keep the lookup inside the 4 by 3 source when the buffer is
                // larger; the value is used only where copied is true.
                const unsigned char* expected = reinterpret_cast<const unsigned char*>(&src->at(x % 4, y % 3));
                const bool copied = x < c.width && x < 4 && y < 3;
                EXPECT_EQ(buffer[std::size_t(y) * c.rowBytes + byte], copied ? expected[byte % 4] : kUntouched)
                    << "row " << y << ", byte " << byte;
            }
        }
    }
}

TEST(vxImageCopyOut, RefusesABufferItCannotFill)
{
    const auto src = vxTest::patternImage(2, 2);
    std::vector<unsigned char> buffer(64, kUntouched);
    // Two pixels of 4 bytes need 8 bytes per row, so 7 is one too few.
    EXPECT_FALSE(vxImage::imageCopyOut(*src, buffer.data(), 2, 2, 7)) << "rows shorter than the width";
    EXPECT_FALSE(vxImage::imageCopyOut(*src, buffer.data(), 0, 2, 8));
    EXPECT_FALSE(vxImage::imageCopyOut(*src, buffer.data(), 2, -1, 8));
    EXPECT_FALSE(vxImage::imageCopyOut(*src, nullptr, 2, 2, 8));
    vxImage::ImageRGBA empty;
    EXPECT_FALSE(vxImage::imageCopyOut(empty, buffer.data(), 2, 2, 8));
    EXPECT_EQ(buffer, std::vector<unsigned char>(64, kUntouched));
}

}  // namespace
