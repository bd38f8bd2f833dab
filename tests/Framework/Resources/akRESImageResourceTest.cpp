/*
 * Checks how an image resource reports its size and moves its pixels to a stream and back. The
 * calls follow the order of paging: onSerialize writes the bytes, onPagedOut releases the pixels,
 * and onDeserialize restores them from a stream. An in-memory stream stands in for the page file,
 * so tests can inspect what was written or feed in damaged bytes.
 */
#include "Framework/Resources/akRESImageResource.h"

#include "Components/Image/defn/vxImageTypedImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using vxImage::Byte4;

// Bytes in memory; reads stop at the end with an error, as the page file's do.
class BytesStream : public vxOS::IOStream {
public:
    // Copies what is left when fewer bytes remain than were asked for, and then reports an error.
    // With 6 bytes stored, a read of 8 delivers 6, sets got to 6 and fails.
    vxUtil::Error read(void* buffer, unsigned long count, unsigned long* got) override
    {
        const unsigned long n = std::min<unsigned long>(count, bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        if (got)
            *got = n;
        return n < count ? vxUtil::Error(3, "end of the bytes") : vxUtil::Error();
    }
    vxUtil::Error write(const void* data, unsigned long count, unsigned long* put) override
    {
        // Writing appends at the end and leaves position alone, so a stream that was just written
        // is read from its beginning.
        bytes.append(static_cast<const char*>(data), count);
        if (put)
            *put = count;
        return vxUtil::Error();
    }

    std::string bytes;
    unsigned long position = 0;
};

vx::Reference<vxImage::ImageRGBA> rgba(int width, int height)
{
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    image->resize(width, height);
    for (int i = 0; i < width * height; ++i)
        image->pixels()[i] = Byte4{static_cast<unsigned char>(i), 10, 20, 30};
    return image;
}

// The eight bytes that precede the pixels: width, then height, as 32-bit integers in the machine's
// own byte order.
std::string header(std::int32_t width, std::int32_t height)
{
    const std::int32_t size[2] = {width, height};
    return std::string(reinterpret_cast<const char*>(size), sizeof size);
}

// For 2 x 2 float pixels of 16 bytes the sum is 64 + 32 = 96. Without an image, or when marked
// sizeless, the resource counts as 0 and the 32 is not added either.
TEST(ImageResource, SizeIsThePixelBytesPlus32)
{
    vx::Reference<vxImage::Image> floats(new vxImage::TypedImage<vxImage::FloatPixel4<float>>);
    floats->resize(2, 2);
    const struct {
        const char* name;
        vx::Reference<vxImage::Image> image;
        bool sizeless;
        unsigned long expected;
    } cases[] = {
        {"256 x 128 RGBA", rgba(256, 128), false, 131104},
        {"2 x 2 float RGBA", floats, false, 96},
        {"no image", nullptr, false, 0},
        {"sizeless", rgba(256, 128), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const akRES::ImageResource resource(c.image, c.sizeless);
        EXPECT_EQ(resource.getSizeInBytes(), c.expected);
        EXPECT_EQ(resource.getImage(), c.image);
    }
}

TEST(ImageResource, KeepsThePixelsUntilPagedOutAndReadsThemBack)
{
    vx::Reference<vxImage::ImageRGBA> image = rgba(3, 2);
    akRES::ImageResource resource(image);
    BytesStream stream;
    resource.onSerialize(stream);
    // An 8-byte header and 6 pixels of 4 bytes, 32 bytes in all.
    EXPECT_EQ(stream.bytes.size(), 8u + 3 * 2 * 4);
    EXPECT_EQ(stream.bytes.substr(0, 8), header(3, 2));
    // Writing alone must not touch the image; only onPagedOut below releases the pixels.
    ASSERT_EQ(image->width(), 3);

    resource.onPagedOut();
    EXPECT_EQ(image->width(), 0);
    EXPECT_EQ(image->pixels(), nullptr);

    resource.onDeserialize(stream);
    // The pixels return to the image object that was emptied, so references held elsewhere see
    // them again.
    EXPECT_EQ(resource.getImage().get(), image.get());
    ASSERT_EQ(image->width(), 3);
    ASSERT_EQ(image->height(), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(image->pixels()[i], (Byte4{static_cast<unsigned char>(i), 10, 20, 30}));
}

// Only RGBA byte images are shown to page. For a grey image the three calls write nothing, release
// nothing and read nothing, so the pixels must still be there at the end.
TEST(ImageResource, OtherPixelTypesStayInMemory)
{
    vx::Reference<vxImage::Image> grey(new vxImage::TypedImage<unsigned char>);
    grey->resize(4, 4);
    akRES::ImageResource resource(grey);
    BytesStream stream;
    resource.onSerialize(stream);
    resource.onPagedOut();
    resource.onDeserialize(stream);
    EXPECT_TRUE(stream.bytes.empty());
    EXPECT_EQ(resource.getImage(), grey);
    EXPECT_EQ(grey->width(), 4);
    EXPECT_NE(grey->rawData(), nullptr);
}

TEST(ImageResource, BadPagedBytesLeaveNoImage)
{
    // The 24 bytes that a 3 x 2 image needs, so that a case is wrong only in the way its name
    // says.
    const std::string pixels(3 * 2 * 4, 'p');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"header cut short", header(3, 2).substr(0, 6)},
        {"pixels cut short", header(3, 2) + pixels.substr(1)},
        {"negative width", header(-3, 2) + pixels},
        {"2^30 pixels", header(32768, 32768) + pixels},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vx::Reference<vxImage::ImageRGBA> image = rgba(3, 2);
        akRES::ImageResource resource(image);
        BytesStream written;
        resource.onSerialize(written);
        resource.onPagedOut();
        // A fresh stream replaces the one just written; the resource has been through a normal
        // page-out and meets the bad bytes only on its return.
        BytesStream spoiled;
        spoiled.bytes = c.bytes;
        resource.onDeserialize(spoiled);
        // The resource gives up its image, and the object the test still holds stays empty rather
        // than half filled.
        EXPECT_FALSE(resource.getImage());
        EXPECT_EQ(image->width(), 0);
        EXPECT_EQ(image->pixels(), nullptr);
    }
}

}  // namespace
