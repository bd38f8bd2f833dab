// Image packets from damaged or hostile files: every claim is checked before
// it sizes anything, and whatever is refused ends the read with a status.
#include "Components/Image/defn/vxImageTypedImage.h"
#include "vxImagePacketFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with the macro __SANITIZE_ADDRESS__, Clang through __has_feature.
// Both end in this one macro, which picks the heap counter.
#define VXIMAGE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VXIMAGE_TEST_ASAN 1
#endif
#endif
#ifdef VXIMAGE_TEST_ASAN
// AddressSanitizer puts its own allocator in place of malloc, so glibc's statistics would not see
// the test's allocations.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using vxImage::Image;
using vxImage::packetFile::ReadInterface;
using vxImageTest::kBodyType;
using vxImageTest::kOtherType;
using vxImageTest::MemoryFile;

namespace {

/// Bytes the process holds on the heap now.
std::size_t heapBytesInUse()
{
#ifdef VXIMAGE_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks are mapped on their own and counted in hblkhd, the rest in uordblks. A buffer
    // sized from a huge header would show up only in the former, so both are summed.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// Stand-ins whose addresses give the file's objects their ids.
const char kImageId = 0;
// A separate object, so that its address, and with it its id, differs from that of kImageId.
const char kOtherId = 0;

// Writes the five header values with wrapU on and wrapV off. The sizes go out unchecked, so a test
// can claim any, and a null `id` gives a header that defines none.
void header(ioWriteContext& ctx, int pixelType, int width, int height, const void* id = &kImageId)
{
    ctx.startPacket("vx.st.image", id);
    ctx.writeInt(pixelType);
    ctx.writeInt(width);
    ctx.writeInt(height);
    ctx.writeBool(true);
    ctx.writeBool(false);
    ctx.endPacket();
}

/// A parcel of int elements (pixel types 2 and 3) that claims `count` and
/// holds `held` of them, valued first, first + 1, ...
void parcel(ioWriteContext& ctx, int first, int count, int held = -1, const void* id = &kImageId)
{
    // Left at -1, `held` makes the parcel hold what it claims. A negative `count` needs `held`
    // spelled out, since it would otherwise convert to a huge vector size.
    std::vector<int> values(held < 0 ? count : held);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = first + static_cast<int>(i);
    ctx.startPacket("vx.st.image.parcel", nullptr);
    ctx.writeReference(id, false);
    ctx.writeInt(first);
    ctx.writeInt(count);
    ctx.writeIntArray(values.data(), static_cast<int>(values.size()));
    ctx.endPacket();
}

// Writes a legacy header without the optional wrap chunk. Of the kinds used here, 4 has four bytes
// a pixel and 1 has a single byte.
void bitmap(ioWriteContext& ctx, int kind, int width, int height)
{
    ctx.startPacket("vx.st.bitmap", &kImageId);
    ctx.writeInt(kind);
    ctx.writeInt(width);
    ctx.writeInt(height);
    ctx.endPacket();
}

/// A legacy parcel that claims `count` bytes and holds `held` of them.
void bitmapParcel(ioWriteContext& ctx, int offset, int count, int held = -1)
{
    // A negative `count` without `held` gives an empty array. The bytes are 7, not 0, so that one
    // landing in an image shows up where a test expects zeros.
    std::vector<unsigned char> bytes(held >= 0 ? held : count > 0 ? count : 0, 7);
    ctx.startPacket("vx.st.bitmap.parcel", nullptr);
    ctx.writeReference(&kImageId, false);
    ctx.writeInt(offset);
    ctx.writeInt(count);
    ctx.writeUCharArray(bytes.data(), static_cast<int>(bytes.size()));
    ctx.endPacket();
}

// Writes the packet at which the reading side runs its test function. Its place among the parcels
// decides how much of the image has arrived when it is taken.
void useImage(ioWriteContext& ctx, const void* id = &kImageId)
{
    ctx.startPacket(kBodyType, nullptr);
    ctx.writeReference(id, false);
    ctx.endPacket();
}

// The reference keeps the image alive after the reader has gone. It stays null when no body packet
// was reached or when findImage gave nothing.
struct Read {
    ioContextStatus status;
    vx::Reference<Image> image;  // what the "test.body" packet named
};

Read readBack(const std::function<void(ioWriteContext&)>& write, ioWriteMethod method = ioWriteBinary,
              void* other = nullptr)
{
    MemoryFile file;
    EXPECT_EQ(file.write(write, method), ioContextOk);
    Read result;
    // The function runs once for each body packet, so with several of them the last one decides
    // `image`.
    result.status = file.read(
        [&](ReadInterface& reader) { result.image = reader.findImage(reader.getContext().readReferenceUsage()); }, {},
        other);
    return result;
}

}  // namespace

TEST(vxImagePacketFileFaults, ClaimsThatDoNotFitAreRefused)
{
    using Write = std::function<void(ioWriteContext&)>;
    struct Case {
        std::string what;
        Write write;
    };
    // A const int with a constant initialiser can be used inside the lambdas below without a
    // capture.
    const int uint = vxImage::PixelType_UInt;
    // The size limit is 2^31 - 1 bytes. 65536 x 65536 is 2^32, which is 0 in 32 bits; 65536 x
    // 32768 is 2^31, one too many; 11586 x 11586 pixels of 16 bytes make 2,147,766,336; and the
    // legacy 32768 x 16384 at 4 bytes is 2^31 again.
    const Case cases[] = {
        {"negative width", [](ioWriteContext& c) { header(c, uint, -1, 4); }},
        {"negative height", [](ioWriteContext& c) { header(c, uint, 4, -1); }},
        {"sides whose product overflows 32 bits", [](ioWriteContext& c) { header(c, 0, 65536, 65536); }},
        {"2^31 bytes of grey", [](ioWriteContext& c) { header(c, 0, 65536, 32768); }},
        {"sides whose product with the pixel size overflows 64 bits",
         [](ioWriteContext& c) { header(c, vxImage::PixelType_Float4, INT_MAX, INT_MAX); }},
        {"bytes beyond 2^31 - 1 through the pixel size",
         [](ioWriteContext& c) { header(c, vxImage::PixelType_Float4, 11586, 11586); }},
        {"legacy negative width", [](ioWriteContext& c) { bitmap(c, 4, -3, 2); }},
        {"legacy oversized", [](ioWriteContext& c) { bitmap(c, 4, 32768, 16384); }},
        {"parcel of no elements",
         [](ioWriteContext& c) {
             header(c, uint, 10, 10);
             parcel(c, 0, 0);
         }},
        {"parcel beyond 1,024 elements",
         [](ioWriteContext& c) {
             // The image has 4,096 elements, so 1,025 would fit it and only the limit on a parcel
             // can refuse them.
             header(c, uint, 64, 64);
             parcel(c, 0, 1025);
         }},
        {"negative count",
         [](ioWriteContext& c) {
             header(c, uint, 10, 10);
             parcel(c, 0, -1, 0);
         }},
        {"negative first element",
         [](ioWriteContext& c) {
             header(c, uint, 10, 10);
             parcel(c, -1, 10);
         }},
        {"parcel past the image's end",
         [](ioWriteContext& c) {
             header(c, uint, 10, 10);
             // The image has 100 elements, numbered 0 to 99, so this claim is one too many.
             parcel(c, 0, 101);
         }},
        {"parcel past the end after others",
         [](ioWriteContext& c) {
             header(c, uint, 10, 10);
             parcel(c, 0, 60);
             // Starting at 50 is no gap, as 60 elements have arrived, but 50 + 51 is 101, one past
             // the 100 there are.
             parcel(c, 50, 51);
         }},
        {"gap before the parcel",
         [](ioWriteContext& c) {
             header(c, uint, 10, 10);
             // Nothing has arrived yet, so a parcel must start at 0; elements 0 to 9 would be left
             // out.
             parcel(c, 10, 10);
         }},
        {"short parcel",
         [](ioWriteContext& c) {
             header(c, uint, 10, 10);
             parcel(c, 0, 10, 5);
         }},
        {"first element whose byte offset overflows 32 bits",
         [](ioWriteContext& c) {
             // 8192 x 8191 pixels of 16 bytes are 1,073,610,752 bytes, so the header passes.
             // Element 0x40000000 lies at byte 2^32, which cut to 32 bits is 0 and would look like
             // the image's start.
             header(c, vxImage::PixelType_Int4, 8192, 8191);
             parcel(c, 0x40000000, 8);
         }},
        {"legacy parcel claiming more bytes than its packet holds",
         [](ioWriteContext& c) {
             // The image needs 262,144 bytes, so the claim of 200,000 fits it; what refuses the
             // parcel is that only 100 bytes are there.
             bitmap(c, 4, 256, 256);
             bitmapParcel(c, 0, 200000, 100);
         }},
        {"legacy parcel past the end",
         [](ioWriteContext& c) {
             bitmap(c, 1, 4, 4);
             // A 4 x 4 image of one byte a pixel ends after 16 bytes.
             bitmapParcel(c, 0, 17);
         }},
        {"legacy negative offset",
         [](ioWriteContext& c) {
             bitmap(c, 1, 4, 4);
             bitmapParcel(c, -1, 4);
         }},
        {"legacy gap",
         [](ioWriteContext& c) {
             bitmap(c, 1, 4, 4);
             bitmapParcel(c, 4, 4);
         }},
    };
    for (const Case& c : cases) {
        const Read read = readBack([&](ioWriteContext& ctx) {
            c.write(ctx);
            useImage(ctx);
        });
        EXPECT_EQ(read.status, ioContextBadInput) << c.what;
        // Whatever image a refused file left is whole: no pixels, or all of them.
        if (read.image) {
            EXPECT_TRUE(read.image->rawData() == nullptr || read.image->width() * read.image->height() > 0) << c.what;
        }
    }
}

TEST(vxImagePacketFileFaults, HeaderClaimsAllocateNothing)
{
    // Two gigabytes claimed, four kilobytes sent, and the image taken: the
    // read holds about what arrived, not what the header announced.
    const std::size_t before = heapBytesInUse();
    std::size_t during = 0;
    MemoryFile file;
    ASSERT_EQ(file.write([](ioWriteContext& ctx) {
        // 11585 x 11585 pixels of 16 bytes are 2,147,395,600 bytes, just under 2^31 - 1, so the
        // header itself is accepted. A side one longer is refused in the test above.
        header(ctx, vxImage::PixelType_Int4, 11585, 11585);
        parcel(ctx, 0, 1024);
        useImage(ctx);
    }),
              ioContextOk);
    vx::Reference<Image> image;
    ASSERT_EQ(file.read([&](ReadInterface& reader) {
        image = reader.findImage(reader.getContext().readReferenceUsage());
        // Measured inside the body, after the image is taken and while the reader and its buffers
        // still live; once read() returns they are gone.
        during = heapBytesInUse();
    }),
              ioContextOk);
    // The difference is unsigned: had the body not run, `during` would still be 0 and the result
    // would wrap to a huge value and fail.
    EXPECT_LT(during - before, std::size_t(16) << 20);
    // Far from complete, so still empty, with what the header said of it
    // otherwise.
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelType(), vxImage::PixelType_Int4);
    EXPECT_EQ(image->width(), 0);
    EXPECT_EQ(image->rawData(), nullptr);
    EXPECT_TRUE(image->wrapU());
}

TEST(vxImagePacketFileFaults, AnImageTakenBeforeItsLastParcelHasItsSizeAndZerosForTheRest)
{
    const Read read = readBack([](ioWriteContext& ctx) {
        header(ctx, vxImage::PixelType_UInt, 4, 5);
        parcel(ctx, 0, 8);
        useImage(ctx);
        // 8 of the 20 elements have arrived, so this parcel continues without a gap. It brings the
        // total to 12 and leaves the image incomplete.
        parcel(ctx, 8, 4);  // lands in the image that was taken
    });
    ASSERT_EQ(read.status, ioContextOk);
    ASSERT_TRUE(read.image);
    EXPECT_EQ(read.image->width(), 4);
    EXPECT_EQ(read.image->height(), 5);
    EXPECT_TRUE(read.image->wrapU());
    ASSERT_NE(read.image->rawData(), nullptr);
    // The cast holds because the header gave PixelType_UInt, whose pixels are unsigned ints.
    const auto& pixels = static_cast<const vxImage::TypedImage<unsigned int>&>(*read.image);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pixels.pixels()[i], i < 12 ? static_cast<unsigned>(i) : 0u) << i;
}

TEST(vxImagePacketFileFaults, ParcelsOfNoImageOfTheReadersAreSkipped)
{
    // A parcel naming an object that another packet type defined must not
    // be taken for an image.
    int other[4] = {1, 2, 3, 4};
    const Read read = readBack(
        [](ioWriteContext& ctx) {
            ctx.startPacket(kOtherType, &kOtherId);
            ctx.endPacket();
            // The parcel carries 0, 1, 2, 3, exactly the size of `other`. Written there by mistake
            // it would turn other[0] from 1 to 0 and other[3] from 4 to 3.
            parcel(ctx, 0, 4, -1, &kOtherId);
            bitmapParcel(ctx, 0, 4);  // an id never defined
        },
        ioWriteBinary, other);
    EXPECT_EQ(read.status, ioContextOk);
    EXPECT_EQ(other[0], 1);
    EXPECT_EQ(other[3], 4);
}

TEST(vxImagePacketFileFaults, ParcelsThatCannotLandAreSkipped)
{
    struct Case {
        std::string what;
        std::function<void(ioWriteContext&)> write;
    };
    const Case cases[] = {
        {"an unknown pixel type's parcels",
         [](ioWriteContext& c) {
             header(c, 8, 2, 2);
             parcel(c, 0, 4);
         }},
        {"a header that defines no id",
         [](ioWriteContext& c) {
             header(c, 2, 2, 2, nullptr);
             parcel(c, 0, 4, -1, nullptr);
         }},
        {"a legacy parcel of a later pixel type",
         [](ioWriteContext& c) {
             // The id does name an image, but one of floats, which legacy parcels do not fill. Its
             // pixels must stay zero rather than take the parcel's sevens.
             header(c, vxImage::PixelType_Float, 2, 2);
             bitmapParcel(c, 0, 4);
         }},
    };
    for (const Case& c : cases) {
        const Read read = readBack([&](ioWriteContext& ctx) {
            c.write(ctx);
            useImage(ctx);
        });
        EXPECT_EQ(read.status, ioContextOk) << c.what;
        // A taken image has its size, and none of the skipped bytes.
        if (read.image) {
            const auto* bytes = static_cast<const unsigned char*>(read.image->rawData());
            const int size = read.image->width() * read.image->height() * read.image->sizeofPixel();
            // An image without pixels passes as well: `size` is then 0, the range is empty, and
            // the count is 0.
            EXPECT_EQ(std::count(bytes, bytes + size, 0), size) << c.what;
        }
    }
}

TEST(vxImagePacketFileFaults, OverlapsAreTakenAndParcelsAfterTheLastSkipped)
{
    const Read read = readBack([](ioWriteContext& ctx) {
        // The image has 20 elements. Each parcel's values equal their element numbers, so
        // overlapping parcels agree and the final check is simply pixel i == i.
        header(ctx, vxImage::PixelType_UInt, 4, 5);
        parcel(ctx, 0, 12);
        // 12 elements have arrived, so starting at 8 leaves no gap, and 8 + 12 reaches 20.
        parcel(ctx, 8, 12);   // repeats 8 to 11, completes the image
        parcel(ctx, 0, 20);   // after the last: skipped, not read into the image
        // On an incomplete image a claim of 500 elements would end the read with
        // ioContextBadInput; here the status must stay ioContextOk.
        parcel(ctx, 0, 500);  // nor checked against it
        useImage(ctx);
    });
    ASSERT_EQ(read.status, ioContextOk);
    ASSERT_TRUE(read.image);
    ASSERT_NE(read.image->rawData(), nullptr);
    const auto& pixels = static_cast<const vxImage::TypedImage<unsigned int>&>(*read.image);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(pixels.pixels()[i], static_cast<unsigned>(i));
}
