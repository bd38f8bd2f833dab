/*
 * Checks the project file header from both sides: the bytes that write() produces, and what
 * initialize() accepts from bytes. Headers are either saved by akPF::Header itself or put together
 * field by field with craft(), whose lengths can contradict the data. The field order is magic,
 * save time, preview, product name, three version numbers, two flags and metadata, with numbers in
 * big-endian order. Reading the fields is separate from decoding their contents, so an undecodable
 * preview or metadata blob still leaves a valid header.
 */
#include "akPFTestSupport.h"

#include "Framework/PList/akPLSTBlob.h"
#include "Framework/PList/akPLSTConvert.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/PList/akPLSTView.h"

#include <png.h>

#include <cstring>
#include <ctime>

namespace akPFTest {
namespace {

// The length is given because the bytes include a zero, at which a plain C string would end after
// 14.
const std::string kMagic("\x15\xA3\x28\x6D\xA9\xD5\x4C\xAE\xBA\xB5\x8C\xA5\x7E\x1C\x00\x0D", 16);

class akPFHeaderTest : public ProjectTest {
protected:
    static vx::Reference<akPLST::Dictionary> dictionary(const char* key, double value)
    {
        vx::Reference<akPLST::Dictionary> d = new akPLST::Dictionary;
        akPLST::ItemRef item;
        // convert creates the Double, so the value is stored the way client code would store it.
        akPLST::convert(item, value);
        d->insert(key, item);
        return d;
    }

    static std::string headerBytes(const akPF::Header& header)
    {
        return writeToMemory([&](ioBufferedStreamOutput& out) { EXPECT_TRUE(header.write(out)); });
    }

    static bool initialize(akPF::Header& header, const std::string& bytes)
    {
        return readFromMemory(bytes, [&](ioBufferedStreamInput& in) { return header.initialize(in); });
    }

    // A header as this system writes it, with a 3 x 2 preview and metadata.
    std::string savedHeader()
    {
        akPF::Header header;
        EXPECT_TRUE(header.initializeWithMetadata(testImage(3, 2), dictionary("skeleton.limbs", 4), false));
        return headerBytes(header);
    }

    // The fields of a header, P N and M given, around a preview of P bytes.
    static std::string craft(std::int32_t p, const std::string& preview, std::int32_t n, const std::string& name,
                             std::int32_t m, const std::string& metadata)
    {
        // The lengths p, n and m are written as given and not taken from the strings, which is how
        // the tests make them disagree. The save time is zero, the middle version number is 5, and
        // the two flag bytes mean not compressed and checksummed. Their string needs its explicit
        // length, or it would end at the leading zero.
        return kMagic + std::string(8, '\0') + bigEndian32(p) + preview + bigEndian32(n) + name + bigEndian32(0) +
               bigEndian32(5) + bigEndian32(0) + std::string("\0\1", 2) + bigEndian32(m) + metadata;
    }
};

TEST_F(akPFHeaderTest, BytesFollowTheLayoutAndThePreviewIsAPNGFile)
{
    // Taken before the header is made, so that the save time can be bracketed between this and a
    // later reading of the clock.
    const std::time_t before = std::time(nullptr);
    akPF::Header header;
    ASSERT_TRUE(header.initializeWithMetadata(testImage(3, 2), dictionary("skeleton.limbs", 4), false));
    // The offset is a position in a file that was read; a header built in memory has none.
    EXPECT_EQ(header.getPreviewPNGDataOffset(), -1);
    const std::string bytes = headerBytes(header);

    EXPECT_EQ(bytes.substr(0, 16), kMagic);
    std::int64_t saveTime = 0;
    // Eight bytes, highest first. The cast to an unsigned byte keeps values from 80 hex up from
    // being sign-extended and setting all the higher bits.
    for (int i = 16; i < 24; ++i)
        saveTime = saveTime << 8 | std::uint8_t(bytes[i]);
    EXPECT_EQ(saveTime, header.getSaveTime());
    EXPECT_GE(saveTime, std::int64_t(before));
    EXPECT_LE(saveTime, std::int64_t(std::time(nullptr)));

    // The preview, read back by libpng itself: rows top first in the file,
    // bottom first in the image.
    const std::int32_t p = bigEndian32At(bytes, 24);
    ASSERT_GT(p, 0);
    png_image png;
    // libpng's simplified interface wants the structure zeroed and its version set before the
    // first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&png, bytes.data() + 28, size_t(p)));
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(png.height, 2u);
    png.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(png));
    ASSERT_TRUE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr));
    // The pixel at column x and row y holds x, y, x + y and 255. The first three pixels have y =
    // 1, so the image's upper row comes first in the file.
    const std::vector<unsigned char> expected = {0, 1, 1, 255, 1, 1, 2, 255, 2, 1, 3, 255,
                                                 0, 0, 0, 255, 1, 0, 1, 255, 2, 0, 2, 255};
    EXPECT_EQ(pixels, expected);

    // The preview starts at 28, after 16 bytes of magic, 8 of time and 4 of length, so this is the
    // position of the name's length field.
    size_t at = 28 + size_t(p);
    EXPECT_EQ(bigEndian32At(bytes, at), 12);
    EXPECT_EQ(bytes.substr(at + 4, 12), "Project Zelk");
    // Skips the 4 length bytes and the 12 of the name, which has no terminator in the file.
    at += 16;
    EXPECT_EQ(bigEndian32At(bytes, at), 0);
    EXPECT_EQ(bigEndian32At(bytes, at + 4), 5);
    EXPECT_EQ(bigEndian32At(bytes, at + 8), 0);
    EXPECT_EQ(bytes[at + 12], 0);  // not compressed
    EXPECT_EQ(bytes[at + 13], 1);  // checksummed
    const std::int32_t m = bigEndian32At(bytes, at + 14);
    // The metadata must reach exactly to the end: its length field is at 14 and its data at 18,
    // after three 4-byte numbers and two flags.
    ASSERT_EQ(size_t(m), bytes.size() - (at + 18));

    // The metadata is a property-list blob of the dictionary.
    vxTest::MemoryInput blob(bytes.substr(at + 18, size_t(m)));
    akPLST::ItemRef item;
    ASSERT_TRUE(akPLST::read(blob, item));
    vx::Reference<const akPLST::Dictionary> metadata = akPLST::asDictionary(akPLST::ConstItemRef(item));
    ASSERT_TRUE(metadata);
    // Starts at 0 because convert leaves its target alone when the entry is missing or no number.
    double limbs = 0;
    akPLST::convert(limbs, metadata->find("skeleton.limbs"));
    EXPECT_EQ(limbs, 4);
}

TEST_F(akPFHeaderTest, ReadsBackWhatItWrote)
{
    akPF::Header header;
    ASSERT_TRUE(initialize(header, savedHeader()));
    EXPECT_TRUE(header.isInitialized());
    EXPECT_FALSE(header.isCompressed());
    EXPECT_TRUE(header.isChecksummed());
    EXPECT_EQ(header.getProductName(), "Project Zelk");
    EXPECT_EQ(header.getVersionMinor(), 5);
    EXPECT_EQ(header.getPreviewPNGDataOffset(), 28);
    // savedHeader() builds a second header, whose save time may differ, but the size of the
    // preview does not depend on it.
    EXPECT_EQ(header.getPreviewPNGDataSize(), bigEndian32At(savedHeader(), 24));

    vx::Reference<vxImage::Image> preview = header.getPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->width(), 3);
    // The upper right pixel of the 3 x 2 image, so the rows were turned back to bottom first on
    // decoding.
    EXPECT_EQ(static_cast<vxImage::ImageRGBA&>(*preview).at(2, 1), (vxImage::Byte4{2, 1, 3, 255}));

    // Decoded once: both calls answer the same dictionary.
    vx::Reference<const akPLST::Dictionary> metadata = header.getMetadata();
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata.get(), header.getMetadata().get());
    EXPECT_EQ(akPF::Header::getNativeFileExtension(), "kpf");
}

TEST_F(akPFHeaderTest, EveryTruncationIsRejected)
{
    const std::string bytes = savedHeader();
    // The longest cut lacks just the last byte of the metadata, so that field's length must be
    // checked against the file as well.
    for (size_t length = 0; length < bytes.size(); ++length) {
        akPF::Header header;
        EXPECT_FALSE(initialize(header, bytes.substr(0, length))) << "cut at " << length;
        EXPECT_FALSE(header.isInitialized());
    }
}

TEST_F(akPFHeaderTest, MalformedFieldsAreRejectedAndValidEdgesAccepted)
{
    // Reading a header does not decode the preview, so any bytes will do as long as there is at
    // least one.
    const std::string png = "not a png but bytes";
    const std::int32_t pngSize = std::int32_t(png.size());
    const std::string name127(127, 'n');
    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"plain", craft(pngSize, png, 3, "abc", 0, ""), true},
        {"no preview", craft(0, "", 3, "abc", 0, ""), false},
        {"negative preview length", craft(-5, png, 3, "abc", 0, ""), false},
        {"preview longer than the file", craft(0x7fffffff, png, 3, "abc", 0, ""), false},
        {"empty name", craft(pngSize, png, 0, "", 0, ""), false},
        {"name of 127 bytes", craft(pngSize, png, 127, name127, 0, ""), true},
        {"name of 128 bytes", craft(pngSize, png, 128, name127 + "n", 0, ""), false},
        {"negative name length", craft(pngSize, png, -1, "", 0, ""), false},
        {"negative metadata length means none", craft(pngSize, png, 3, "abc", -7, ""), true},
        {"metadata longer than the file", craft(pngSize, png, 3, "abc", 0x7fffffff, "xyz"), false},
    };
    for (const Case& c : cases) {
        akPF::Header header;
        EXPECT_EQ(initialize(header, c.bytes), c.accepted) << c.what;
        EXPECT_EQ(header.isInitialized(), c.accepted) << c.what;
    }

    // Any byte of the magic, changed, makes the file no project.
    for (int i = 0; i < 16; ++i) {
        std::string bytes = craft(pngSize, png, 3, "abc", 0, "");
        // Flipping one bit changes the byte whatever its value is.
        bytes[i] ^= 0x40;
        akPF::Header header;
        EXPECT_FALSE(initialize(header, bytes)) << "magic byte " << i;
    }
}

TEST_F(akPFHeaderTest, AZeroByteEndsTheNameButNotTheFields)
{
    akPF::Header header;
    // The name field is 5 bytes long. The reader must pass over all of them although the name ends
    // after two; the version and flag checked below would otherwise come from the wrong bytes.
    ASSERT_TRUE(initialize(header, craft(1, "x", 5, std::string("ab\0cd", 5), 0, "")));
    EXPECT_EQ(header.getProductName(), "ab");
    EXPECT_EQ(header.getVersionMinor(), 5);
    EXPECT_TRUE(header.isChecksummed());
    EXPECT_FALSE(header.getMetadata());
}

TEST_F(akPFHeaderTest, UndecodableMetadataLeavesAValidHeaderWithoutMetadata)
{
    akPF::Header header;
    // The length of 4 matches the data, so the fields themselves are sound; only the contents
    // cannot be decoded.
    ASSERT_TRUE(initialize(header, craft(1, "x", 3, "abc", 4, "junk")));
    EXPECT_TRUE(header.isInitialized());
    EXPECT_FALSE(header.getMetadata());
    EXPECT_FALSE(header.getPreview());  // "x" is no PNG
}

// A preview is a thumbnail: a picture larger than any thumbnail, though PNG
// packs it in a few bytes and it is within what other pictures may be, is not
// decoded.
TEST_F(akPFHeaderTest, PreviewsAreDecodedOnlyUpToTheThumbnailLimit)
{
    const int limit = akRES::ImageIO::MaxThumbnailDimension;
    // Makes sure that limit + 1 is still within the general limit, so a refusal can come only from
    // the thumbnail limit.
    ASSERT_LT(limit, akImageIO::MaxDimension);
    // Width and height are exceeded in turn, with the other side kept at 2 so that the pictures
    // stay small.
    for (const auto& [width, height, decodes] :
         {std::tuple{limit, 2, true}, {limit + 1, 2, false}, {2, limit + 1, false}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        unsigned char* png = nullptr;
        unsigned int size = 0;
        imageIO.createPNGData(testImage(width, height), png, size);
        ASSERT_TRUE(png);
        const std::string preview(reinterpret_cast<const char*>(png), size);
        // The encoder returns an array that the caller owns; its bytes have been copied into the
        // string above.
        delete[] png;
        // Proves that the data is a good PNG for the general reader, so a missing preview below is
        // not caused by broken bytes.
        ASSERT_TRUE(imageIO.readPNGData(reinterpret_cast<const unsigned char*>(preview.data()), size));

        akPF::Header header;
        // The oversized picture does not make the header invalid; it is getPreview that gives
        // null.
        ASSERT_TRUE(initialize(header, craft(std::int32_t(size), preview, 3, "abc", 0, "")));
        EXPECT_EQ(bool(header.getPreview()), decodes);
    }
}

TEST_F(akPFHeaderTest, NoMetadataStillWritesAMetadataFieldThatReadsAsNone)
{
    akPF::Header header;
    ASSERT_TRUE(header.initializeWithMetadata(testImage(1, 1), nullptr, true));
    const std::string bytes = headerBytes(header);
    akPF::Header read;
    ASSERT_TRUE(initialize(read, bytes));
    EXPECT_TRUE(read.isCompressed());
    const std::int32_t p = bigEndian32At(bytes, 24);
    // 46 + p is the fixed part up to the metadata length: 28 before the preview, 4 for the name
    // length, 12 for the version numbers and 2 for the flags. The other 12 are the bytes of
    // "Project Zelk". The data starts 4 bytes later, at 50 + p + 12.
    const std::int32_t m = bigEndian32At(bytes, 46 + p + 12);
    EXPECT_GT(m, 0);  // the blob of a null item
    EXPECT_EQ(size_t(50 + p + 12 + m), bytes.size());
    EXPECT_FALSE(read.getMetadata());
}

TEST_F(akPFHeaderTest, ACopyTakesPreviewAndMetadataWithThisSystemsIdentity)
{
    akPF::Header original;
    // A foreign name and a one-byte preview make it plain which fields a copy takes over and which
    // it sets anew.
    ASSERT_TRUE(initialize(original, craft(1, "x", 3, "old", 0, "")));
    akPF::Header source;
    ASSERT_TRUE(initialize(source, savedHeader()));

    akPF::Header copy;
    ASSERT_TRUE(copy.initializeWithHeader(source, true));
    EXPECT_TRUE(copy.isInitialized());
    // The flag comes from the argument: the source itself is not compressed.
    EXPECT_TRUE(copy.isCompressed());
    EXPECT_TRUE(copy.isChecksummed());
    EXPECT_EQ(copy.getProductName(), "Project Zelk");
    EXPECT_EQ(copy.getPreviewPNGDataSize(), source.getPreviewPNGDataSize());
    // The copy shares the source's decoded dictionary instead of cloning it.
    EXPECT_EQ(copy.getMetadata().get(), source.getMetadata().get());

    // Initializing again replaces what the first call set. The preview is copied as bytes, so it
    // need not be a decodable PNG.
    ASSERT_TRUE(copy.initializeWithHeader(original, false));
    EXPECT_EQ(copy.getProductName(), "Project Zelk");
    EXPECT_EQ(copy.getPreviewPNGDataSize(), 1);
}

TEST_F(akPFHeaderTest, APreviewThatGivesNoPNGIsRefused)
{
    akPF::Header header;
    EXPECT_FALSE(header.initializeWithMetadata(nullptr, nullptr, false));
    // A pixel type without four bytes per pixel.
    vx::Reference<vxImage::Image> grey(new vxImage::TypedImage<unsigned char>);
    grey->resize(2, 2);
    EXPECT_FALSE(header.initializeWithMetadata(grey, nullptr, false));
    // An RGBA image that was never given a size has the right pixel type but no pixels to encode.
    EXPECT_FALSE(header.initializeWithMetadata(new vxImage::ImageRGBA, nullptr, false));
    EXPECT_FALSE(header.isInitialized());
    // Defaulted, but still no preview: nothing is written.
    EXPECT_EQ(header.getProductName(), "Project Zelk");
    // write() must refuse before its first byte, so that a failure leaves no partial header in the
    // output.
    EXPECT_EQ(writeToMemory([&](ioBufferedStreamOutput& out) { EXPECT_FALSE(header.write(out)); }), "");
}

}  // namespace
}  // namespace akPFTest
