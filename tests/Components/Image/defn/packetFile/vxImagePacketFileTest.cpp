/*
 * Writes images as packets into a memory file and reads them back, to check that type, size, wrap
 * flags and pixel bytes survive in four encodings. The tests put a "test.body" packet after the
 * images it names; when the reader reaches it, a callback takes the image as a user would. A
 * second route, list(), reads the same packets without the image reader and shows how the writer
 * split the pixels. The last part writes the legacy bitmap packets by hand, since writeImage does
 * not produce them.
 */
#include "Components/Image/defn/vxImageTypedImage.h"
#include "vxImagePacketFileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using vxImage::Image;
using vxImage::packetFile::ReadInterface;
using vxImageTest::kBodyType;
using vxImageTest::MemoryFile;

namespace {

const ioWriteMethod kMethods[] = {ioWriteAscii, ioWriteBinary, ioWriteTaggedAscii, ioWriteTaggedBinary};

/// An image of the pixel type whose bytes follow a pattern that every
/// encoding carries exactly: floats are multiples of 1/4 below 250 (the
/// ASCII encodings print 7 significant digits), the rest any bits.
vx::Reference<Image> patternImage(int pixelType, int width, int height)
{
    vx::Reference<Image> image(vxImage::newImage(pixelType));
    image->resize(width, height);
    const int bytes = width * height * image->sizeofPixel();
    unsigned char* data = static_cast<unsigned char*>(image->rawData());
    // Relies on the order of the pixel type ids: those from PixelType_Float up are filled as
    // 4-byte floats, those below it byte by byte.
    if (pixelType >= vxImage::PixelType_Float) {
        for (int i = 0; i < bytes / 4; ++i) {
            // Values run from -100 to 149 in steps of 0.25 and repeat every 997 floats. As that is
            // not 1,024, a parcel put in another's place shows: float 0 is -100, float 1,024 is
            // -93.25.
            const float value = (i % 997) * 0.25f - 100.0f;
            std::memcpy(data + 4 * i, &value, 4);
        }
    } else {
        // i * 7 alone repeats every 256 bytes, so parcels of 1,024 would look alike. The second
        // term shifts the pattern: byte 0 is 0, byte 1,024 is 4.
        for (int i = 0; i < bytes; ++i)
            data[i] = static_cast<unsigned char>(i * 7 + i / 251);
    }
    return image;
}

/// Reads the file, handing each image that a "test.body" packet names to
/// `take` as its user would.
ioContextStatus readImages(MemoryFile& file, std::vector<vx::Reference<Image>>& taken)
{
    // An image that is not found is pushed as a null reference, so `taken` has one entry for each
    // body packet, in file order.
    return file.read(
        [&](ReadInterface& reader) { taken.push_back(reader.findImage(reader.getContext().readReferenceUsage())); });
}

// The image's address serves as its id in both packets. The use comes after the parcels, so the
// image is complete when it is taken.
void writeWithUse(ioWriteContext& ctx, const Image* image)
{
    vxImage::packetFile::writeImage(ctx, image);
    ctx.startPacket(kBodyType, nullptr);
    ctx.writeReference(image, false);
    ctx.endPacket();
}

/// What a file's image packets hold: per header its five values, per parcel
/// its offset and count.
struct Listing {
    // Each header is kept as pixel type, width, height, wrapU, wrapV, the flags as 0 or 1.
    std::vector<std::vector<int>> headers;
    std::vector<std::pair<int, int>> parcels;
};

// Reads the file with packet types of its own instead of the image reader, so that the writer's
// split into parcels is seen as it stands and a matching mistake in the reader cannot hide it.
Listing list(MemoryFile& file)
{
    Listing listing;
    using ReadFn = std::function<void(ioReadContext&)>;
    // Lets a lambda serve as a packet type's read function.
    class Type : public ioPacketType {
    public:
        Type(const char* name, ReadFn fn) : ioPacketType(name), mFn(std::move(fn)) {}
        void read(ioClientReadContext& client) override { mFn(client.getContext()); }

    private:
        ReadFn mFn;
    };
    class Lister : public ioPacketRegistry {
    public:
        explicit Lister(Listing& listing) : ioPacketRegistry(true), mListing(listing) {}
        void registerAllTypes() override
        {
            // The lambdas keep `this` and write through mListing, so the Lister and its Listing
            // must outlive the read; both are locals of the enclosing function.
            supportedType(new Type("vx.st.image", [this](ioReadContext& ctx) {
                std::vector<int> header;
                for (int i = 0; i < 3; ++i)
                    header.push_back(ctx.readInt());
                header.push_back(ctx.readBool());
                header.push_back(ctx.readBool());
                mListing.headers.push_back(header);
                // No image is made here, so the header's id is defined as null. The parcel type
                // below reads its reference and drops it.
                ctx.definePacketReference(nullptr);
            }));
            supportedType(new Type("vx.st.image.parcel", [this](ioReadContext& ctx) {
                // Fields come in the order they were written, so the reference has to be read to
                // reach the offset. The element values after the count are left unread.
                ctx.readReference();
                // Read in a statement of its own: the order in which function arguments are
                // evaluated is not fixed, so two readInt calls within one emplace_back could swap
                // offset and count.
                const int offset = ctx.readInt();
                mListing.parcels.emplace_back(offset, ctx.readInt());
            }));
        }

    private:
        Listing& mListing;
    };
    Lister lister(listing);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns a Listing.
    EXPECT_EQ(file.readWith(lister), ioContextOk);
    return listing;
}

}  // namespace

TEST(vxImagePacketFile, NullImageWritesNothing)
{
    MemoryFile file;
    ASSERT_EQ(file.write([](ioWriteContext& ctx) { vxImage::packetFile::writeImage(ctx, nullptr); }), ioContextOk);
    const Listing listing = list(file);
    EXPECT_TRUE(listing.headers.empty());
    EXPECT_TRUE(listing.parcels.empty());
}

TEST(vxImagePacketFile, ParcelsHoldAtMost1024Elements)
{
    using Parcels = std::vector<std::pair<int, int>>;
    struct Case {
        int pixelType, width, height;
        Parcels parcels;
    };
    // Offsets and counts are in elements, not pixels or bytes. 33 x 33 pixels of three floats are
    // 3,267 elements: three parcels of 1,024, then one at 3,072 with the remaining 195.
    const Case cases[] = {
        {vxImage::PixelType_Byte4, 16, 16, {{0, 1024}}},                                            // 1,024 bytes
        {vxImage::PixelType_Byte4, 20, 20, {{0, 1024}, {1024, 576}}},                               // 1,600 bytes
        {vxImage::PixelType_Float3, 33, 33, {{0, 1024}, {1024, 1024}, {2048, 1024}, {3072, 195}}},  // 3,267 floats
        {vxImage::PixelType_Half4, 16, 16, {{0, 1024}}},  // 1,024 halves' bits
        {vxImage::PixelType_Int4, 16, 16, {{0, 1024}}},   // 1,024 ints
        {vxImage::PixelType_UChar, 0, 0, {}},             // the header alone
    };
    for (const Case& c : cases) {
        vx::Reference<Image> image = patternImage(c.pixelType, c.width, c.height);
        // The two flags differ, so writing them in the wrong order would show in the header.
        image->setWrap(false, true);
        MemoryFile file;
        ASSERT_EQ(file.write([&](ioWriteContext& ctx) { vxImage::packetFile::writeImage(ctx, image.get()); }),
                  ioContextOk);
        const Listing listing = list(file);
        ASSERT_EQ(listing.headers.size(), 1u);
        EXPECT_EQ(listing.headers[0], (std::vector<int>{c.pixelType, c.width, c.height, 0, 1}));
        EXPECT_EQ(listing.parcels, c.parcels) << c.pixelType << " " << c.width << "x" << c.height;
    }
}

TEST(vxImagePacketFile, EveryPixelTypeRoundTripsInEveryEncoding)
{
    for (ioWriteMethod method : kMethods) {
        for (int id = 0; id < vxImage::kNumPixelTypes; ++id) {
            // 33 x 31 gives several parcels and a remainder for every type.
            vx::Reference<Image> image = patternImage(id, 33, 31);
            // Ids 0 to 3 go through the four combinations: both flags, neither, U only, V only.
            image->setWrap(id % 2 == 0, id % 3 == 0);
            MemoryFile file;
            ASSERT_EQ(file.write([&](ioWriteContext& ctx) { writeWithUse(ctx, image.get()); }, method), ioContextOk);
            std::vector<vx::Reference<Image>> taken;
            ASSERT_EQ(readImages(file, taken), ioContextOk) << "method " << method << " type " << id;
            ASSERT_EQ(taken.size(), 1u);
            const Image* back = taken[0].get();
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->pixelType(), id);
            EXPECT_EQ(back->width(), 33);
            EXPECT_EQ(back->height(), 31);
            // The reciprocal is not among the header's five values, so the reading side has to
            // derive it from the width.
            EXPECT_EQ(back->recipWidth(), image->recipWidth());
            EXPECT_EQ(back->wrapU(), image->wrapU());
            EXPECT_EQ(back->wrapV(), image->wrapV());
            ASSERT_NE(back->rawData(), nullptr);
            EXPECT_EQ(std::memcmp(back->rawData(), image->rawData(), 33 * 31 * image->sizeofPixel()), 0)
                << "method " << method << " type " << id;
        }
    }
}

TEST(vxImagePacketFile, ImagesWithoutPixelsKeepTypeSizeAndWrap)
{
    for (ioWriteMethod method : kMethods) {
        vx::Reference<Image> empty(vxImage::newImage(vxImage::PixelType_Float4));
        // This image is not resized, so it has no pixels and the header is the only packet that
        // can carry its wrap flags.
        empty->setWrap(true, false);
        vx::Reference<Image> tall(vxImage::newImage(vxImage::PixelType_UInt));
        // One side is 0, so there are no pixels, yet the height of 5 must still come back.
        tall->resize(0, 5);
        MemoryFile file;
        ASSERT_EQ(file.write(
                      [&](ioWriteContext& ctx) {
                          writeWithUse(ctx, empty.get());
                          writeWithUse(ctx, tall.get());
                      },
                      method),
                  ioContextOk);
        std::vector<vx::Reference<Image>> taken;
        ASSERT_EQ(readImages(file, taken), ioContextOk);
        ASSERT_EQ(taken.size(), 2u);
        ASSERT_TRUE(taken[0] && taken[1]);
        EXPECT_EQ(taken[0]->pixelType(), vxImage::PixelType_Float4);
        EXPECT_EQ(taken[0]->width(), 0);
        EXPECT_TRUE(taken[0]->wrapU());
        EXPECT_FALSE(taken[0]->wrapV());
        EXPECT_EQ(taken[0]->rawData(), nullptr);
        EXPECT_EQ(taken[1]->pixelType(), vxImage::PixelType_UInt);
        EXPECT_EQ(taken[1]->width(), 0);
        EXPECT_EQ(taken[1]->height(), 5);
        EXPECT_EQ(taken[1]->rawData(), nullptr);
    }
}

TEST(vxImagePacketFile, TwoImagesInOneFileKeepTheirOwnPixels)
{
    vx::Reference<Image> a = patternImage(vxImage::PixelType_Byte4, 20, 20);
    vx::Reference<Image> b = patternImage(vxImage::PixelType_Float, 40, 30);
    MemoryFile file;
    // Both images are written before either is used, and they are used in reverse order. A reader
    // that merely handed out its latest image would fail.
    ASSERT_EQ(file.write([&](ioWriteContext& ctx) {
        vxImage::packetFile::writeImage(ctx, a.get());
        vxImage::packetFile::writeImage(ctx, b.get());
        ctx.startPacket(kBodyType, nullptr);
        ctx.writeReference(b.get(), false);
        ctx.endPacket();
        ctx.startPacket(kBodyType, nullptr);
        ctx.writeReference(a.get(), false);
        ctx.endPacket();
    }),
              ioContextOk);
    std::vector<vx::Reference<Image>> taken;
    ASSERT_EQ(readImages(file, taken), ioContextOk);
    ASSERT_EQ(taken.size(), 2u);
    ASSERT_TRUE(taken[0] && taken[1]);
    EXPECT_EQ(taken[0]->pixelType(), vxImage::PixelType_Float);
    // 40 x 30 floats are 1,200 elements, so this image comes in two parcels, as does the other
    // with its 1,600 bytes.
    EXPECT_EQ(std::memcmp(taken[0]->rawData(), b->rawData(), 40 * 30 * 4), 0);
    EXPECT_EQ(std::memcmp(taken[1]->rawData(), a->rawData(), 20 * 20 * 4), 0);
}

TEST(vxImagePacketFile, ReaderReleasesItsImagesWhenItGoes)
{
    vx::Reference<Image> image = patternImage(vxImage::PixelType_UChar, 4, 4);
    MemoryFile file;
    ASSERT_EQ(file.write([&](ioWriteContext& ctx) {
        writeWithUse(ctx, image.get());
        // The same address again, so this header's id is the one already used above. The image it
        // makes has the reader as its only owner.
        vxImage::packetFile::writeImage(ctx, image.get());  // a second one, which nobody takes
    }),
              ioContextOk);
    vx::Reference<Image> taken;
    int countWhileReading = 0;
    ASSERT_EQ(file.read([&](ReadInterface& reader) {
        taken = reader.findImage(reader.getContext().readReferenceUsage());
        // Counted inside the body, while the reader still holds its own reference. A null image
        // gives 0, which fails the check below without being dereferenced.
        countWhileReading = taken ? taken->refCount() : 0;
    }),
              ioContextOk);
    EXPECT_EQ(countWhileReading, 2);  // the reader's and ours
    ASSERT_TRUE(taken);
    // read() has returned and its reader is gone, so only `taken` may still hold the image.
    EXPECT_EQ(taken->refCount(), 1);
}

// The older pair of packet types, which nothing writes any more.
namespace {

// Writes a legacy header. The wrap flags go into a second chunk, and a null `wrap` leaves that
// chunk out.
void writeBitmap(ioWriteContext& ctx, const void* id, int kind, int width, int height, const bool* wrap)
{
    ctx.startPacket("vx.st.bitmap", id);
    ctx.writeInt(kind);
    ctx.writeInt(width);
    ctx.writeInt(height);
    if (wrap) {
        ctx.startChunk();
        ctx.writeBool(wrap[0]);
        ctx.writeBool(wrap[1]);
    }
    ctx.endPacket();
}

// Offset and count are in bytes here, and the count is taken from `bytes`, so these parcels hold
// what they claim.
void writeBitmapParcel(ioWriteContext& ctx, const void* id, int offset, const std::vector<unsigned char>& bytes)
{
    ctx.startPacket("vx.st.bitmap.parcel", nullptr);
    ctx.writeReference(id, false);
    ctx.writeInt(offset);
    ctx.writeInt(static_cast<int>(bytes.size()));
    ctx.writeUCharArray(bytes.data(), static_cast<int>(bytes.size()));
    ctx.endPacket();
}

void use(ioWriteContext& ctx, const void* id)
{
    ctx.startPacket(kBodyType, nullptr);
    ctx.writeReference(id, false);
    ctx.endPacket();
}

}  // namespace

TEST(vxImagePacketFile, LegacyBitmapsAreRead)
{
    // Stand-ins whose addresses give the bitmaps their ids.
    const int rgba = 0, grey = 0, other = 0, large = 0;
    std::vector<unsigned char> pixels(3 * 2 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(10 + i);
    // The old writer set no limit on a parcel: one of 80 KiB holds it all.
    std::vector<unsigned char> largePixels(128 * 160 * 4);
    for (size_t i = 0; i < largePixels.size(); ++i)
        largePixels[i] = static_cast<unsigned char>(i * 7 + i / 256);
    for (ioWriteMethod method : kMethods) {
        MemoryFile file;
        ASSERT_EQ(file.write(
                      [&](ioWriteContext& ctx) {
                          const bool wrap[2] = {true, false};
                          // Kind 4 at 3 x 2 pixels needs 24 bytes. The parcels split them at byte
                          // 10, inside the third pixel, so a parcel need not end where a pixel
                          // does.
                          writeBitmap(ctx, &rgba, 4, 3, 2, wrap);
                          writeBitmapParcel(ctx, &rgba, 0, {pixels.begin(), pixels.begin() + 10});
                          writeBitmapParcel(ctx, &rgba, 10, {pixels.begin() + 10, pixels.end()});
                          writeBitmap(ctx, &grey, 1, 2, 2, nullptr);  // no second chunk
                          writeBitmapParcel(ctx, &grey, 0, {1, 2, 3, 4});
                          writeBitmap(ctx, &other, 2, 2, 2, nullptr);  // an unknown kind
                          writeBitmap(ctx, &large, 4, 128, 160, nullptr);
                          writeBitmapParcel(ctx, &large, 0, largePixels);
                          use(ctx, &rgba);
                          use(ctx, &grey);
                          use(ctx, &other);
                          use(ctx, &large);
                      },
                      method),
                  ioContextOk);
        std::vector<vx::Reference<Image>> taken;
        std::vector<void*> resolved;
        ASSERT_EQ(file.read([&](ReadInterface& reader) {
            // The bare pointer is kept next to the image, to tell an id that resolves to nothing
            // from an object that findImage turns down.
            void* object = reader.getContext().readReferenceUsage();
            resolved.push_back(object);
            taken.push_back(reader.findImage(object));
        }),
                  ioContextOk)
            << method;
        // One entry for each use() call, in that order: rgba, grey, other, large.
        ASSERT_EQ(taken.size(), 4u);
        // taken[2] is left out because the unknown kind gives no image; it is checked on its own
        // below.
        ASSERT_TRUE(taken[0] && taken[1] && taken[3]);
        EXPECT_EQ(taken[0]->pixelType(), vxImage::PixelType_Byte4);
        EXPECT_EQ(taken[0]->width(), 3);
        EXPECT_TRUE(taken[0]->wrapU());
        EXPECT_FALSE(taken[0]->wrapV());
        EXPECT_EQ(std::memcmp(taken[0]->rawData(), pixels.data(), pixels.size()), 0);
        EXPECT_EQ(taken[1]->pixelType(), vxImage::PixelType_UChar);
        // Without the second chunk both wrap flags are off.
        EXPECT_FALSE(taken[1]->wrapU());
        EXPECT_FALSE(taken[1]->wrapV());
        const unsigned char greyPixels[] = {1, 2, 3, 4};
        EXPECT_EQ(std::memcmp(taken[1]->rawData(), greyPixels, 4), 0);
        // The unknown kind does not stop the read: its id resolves to null, findImage given that
        // null yields no image, and the large bitmap after it is still read.
        EXPECT_EQ(resolved[2], nullptr);
        EXPECT_FALSE(taken[2]);
        EXPECT_EQ(taken[3]->height(), 160);
        ASSERT_NE(taken[3]->rawData(), nullptr);
        // The single parcel of 81,920 bytes must arrive whole, so the limit of 1,024 elements does
        // not apply to legacy parcels.
        EXPECT_EQ(std::memcmp(taken[3]->rawData(), largePixels.data(), largePixels.size()), 0);
    }
}
