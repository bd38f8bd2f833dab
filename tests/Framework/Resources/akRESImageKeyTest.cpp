/*
 * Checks the cache keys for images: which keys share an entry, how they hash and order, and when
 * their resources are made, dropped or paged out. The ImageKeys fixture installs a test cache and
 * registers in it a loader over a counting image service, so a key's access goes through the cache
 * to the loader and then to that service. Comparing shims tells whether two keys share one cache
 * entry, while the load and generator counters tell whether an image was really made again. The
 * generator classes near the middle supply procedural keys with known parameters.
 */
#include "Framework/Resources/akRESImageKeyData.h"

#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Image/akRESImageIO.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Framework/Resources/akRESExternalResource.h"
#include "Framework/Resources/akRESImageGenerator.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Resources/akRESUniqueKeyData.h"
#include "akRESTestCache.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using akRES::FilenameImageKeyData;
using akRES::ImageKey;
using akRES::ProceduralImageKeyData;
using akRES::UniqueImageKeyData;
using FilenameKey = vxKRCache::Key<FilenameImageKeyData>;
using ProceduralKey = vxKRCache::Key<ProceduralImageKeyData>;
using UniqueKey = vxKRCache::Key<UniqueImageKeyData>;

// Makes an image whose first byte per pixel is the pixel's index modulo 256, so pixel 256 starts
// with 0 again. The pattern lets a test notice pixels that were lost or moved.
vx::Reference<vxImage::Image> rgbaImage(int width, int height)
{
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    image->resize(width, height);
    for (int i = 0; i < width * height; ++i)
        image->pixels()[i] = vxImage::Byte4{static_cast<unsigned char>(i), 1, 2, 3};
    return image;
}

/// Decodes every existing file as a 256 x 128 RGBA image, and counts loads.
class CountingImageIO : public akRES::ImageIO {
public:
    vx::Reference<vxImage::Image> load(const vxString::IString&) override
    {
        // Counted before the image is made, so a test can tell a cached image from one loaded
        // again.
        ++loads;
        return rgbaImage(256, 128);
    }
    vx::Reference<vxImage::Image> loadThumbnail(const vxString::IString& path) override { return load(path); }
    bool save(vx::Reference<vxImage::Image>, const vxString::IString&) override { return false; }
    // The folder getters below forward here, so a single temporary folder serves for them all.
    vxString::IString getResourceDirectory() override { return vxOS::getTempDirectory().fullname(); }
    vxString::IString getDocumentsDirectory() override { return getResourceDirectory(); }
    vxString::IString getAppSupportDirectory() override { return getResourceDirectory(); }
    vxString::IString getTemporaryDirectory() override { return getResourceDirectory(); }
    vxString::IString getPrefsDirectory() override { return getResourceDirectory(); }
    void createPNGData(vx::Reference<vxImage::Image>, unsigned char*& data, unsigned int& size) override
    {
        // Reports no data as a null pointer with size 0, so the caller gets defined values
        // although nothing is encoded.
        data = nullptr;
        size = 0;
    }
    vx::Reference<vxImage::Image> readPNGData(const unsigned char*, unsigned int) override { return nullptr; }
    vx::Reference<vxImage::Image> readThumbnailPNGData(const unsigned char*, unsigned int) override { return nullptr; }

    int loads = 0;
};

// Gives each test its own cache, loader and two temporary files. Members are built in the order
// they are declared: the cache reference needs installed, and the loader needs the address of io.
class ImageKeys : public ::testing::Test {
protected:
    ImageKeys()
    {
        // File keys get their images through the loader registered here; without one their access
        // throws, as ImageKeysWithoutLoader shows.
        installed.services.add(&loader);
        // Two different paths, so that tests can form both equal and unequal file keys. The files
        // only have to exist, since the image service ignores their contents.
        for (std::string* path : {&file, &other})
            *path = vxOS::createTmpFilename(L"png", L"akRESImageKey").fullname().asMultibyte(vxString::Locale);
    }
    ~ImageKeys() override
    {
        std::remove(file.c_str());
        std::remove(other.c_str());
    }

    // Converts with the same locale encoding that the constructor used to make the multibyte path,
    // so the name survives the round trip.
    static vxString::IString wide(const std::string& path) { return vxString::IString(path.c_str(), vxString::Locale); }

    restest::TestCache installed;
    vxKRCache::Manager& cache = installed.cache;
    CountingImageIO io;
    akRES::Loader loader{&io};
    std::string file, other;
};

// The path alone identifies a file key; the size hint does not take part in the comparison.
TEST_F(ImageKeys, FileKeysOfOnePathAreOneEntryWithOneImage)
{
    FilenameKey first = FilenameKey::create(wide(file), 0ul);
    FilenameKey bigger = FilenameKey::create(wide(file), 5000ul);
    EXPECT_EQ(first.shim(), bigger.shim());
    // The entry made first keeps its own size hint: bigger was created with 5000 but shares the
    // shim that was created with 0.
    EXPECT_EQ(first.shim()->sizeInBytes(), 0u);
    EXPECT_NE(FilenameKey::create(wide(other), 0ul).shim(), first.shim());

    const ImageKey key = bigger;
    vx::Reference<vxImage::Image> image = key.access()->getImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(first.access()->getImage(), image);
    // Two keys were accessed, but they share one entry, so the file was decoded once.
    EXPECT_EQ(io.loads, 1);
    // 256 x 128 pixels of 4 bytes are 131072 bytes, and the resource adds 32, which gives 131104.
    // The memory counted is that of the loaded image, not the hint of 0.
    EXPECT_EQ(cache.getMemoryUsed(), 131104u);
}

// A missing file is not an error on access: the resource exists but holds no image, and the size
// reads as 0 x 0. The load count of 0 shows that the image service is not even asked.
TEST_F(ImageKeys, MissingFileMakesAResourceWithoutAnImage)
{
    const ImageKey key = FilenameKey::create(wide(file + ".missing"), 0ul);
    EXPECT_FALSE(key.access()->getImage());
    EXPECT_EQ(io.loads, 0);
    EXPECT_EQ(key->xSize(), 0);
    EXPECT_EQ(key->size(), vxLinear::Tuple2(0, 0));
}

TEST_F(ImageKeys, SizeIsMeasuredOnceAndKeptInTheKey)
{
    const ImageKey key = FilenameKey::create(wide(file), 0ul);
    EXPECT_EQ(key->xSize(), 256);
    // Drops the image that xSize had to load. The height must then come from the key itself, which
    // is why loads stays at 1 and the entry still has no resource at the end.
    cache.clear();
    EXPECT_EQ(key->ySize(), 128);
    EXPECT_EQ(key->size(), vxLinear::Tuple2(256, 128));
    EXPECT_EQ(io.loads, 1);
    EXPECT_FALSE(key.shim()->hasResource());
}

TEST_F(ImageKeys, PathsHashByAllTheirBytes)
{
    // Paths that differ only after a non-ASCII character: its bytes beyond
    // the path's character count, or the '?' a locale without it turns it
    // into, must still count.
    const struct {
        const char* locale;
        const char* a;
        const char* b;
    } cases[] = {
        {"C.UTF-8", "/tmp/\xc3\xbc/a", "/tmp/\xc3\xbc/b"},
        {"C", "/tmp/\xc3\xbc", "/tmp/\xc3\xb6"},
    };
    // Copied into a string because a later setlocale call may overwrite the buffer that the
    // returned pointer refers to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr);
        // In UTF-8 the first path has 8 characters but 9 bytes, and only the ninth byte differs
        // between a and b. A hash over as many bytes as there are characters would miss it.
        const FilenameImageKeyData a(vxString::IString(c.a, vxString::UTF8), 0);
        const FilenameImageKeyData b(vxString::IString(c.b, vxString::UTF8), 0);
        EXPECT_NE(a.hash(), b.hash());
        // The comparison must tell the paths apart too, since a hash only narrows the search for
        // an entry.
        EXPECT_NE(a.onCompare(&b), 0);
    }
    std::setlocale(LC_ALL, saved.c_str());
}

// Uses its own cache with no loader registered, so the failure comes from the absent service and
// not from the absent file. The failed access must leave the entry without a resource.
TEST(ImageKeysWithoutLoader, MakingAFileImageFails)
{
    restest::TestCache installed;
    const ImageKey key = FilenameKey::create(vxString::IString(L"/tmp/a.png"), 0ul);
    EXPECT_THROW(key.access(), vxUtil::Error);
    EXPECT_FALSE(key.shim()->hasResource());
}

// A width x height image of one grey level; counts what it makes.
class Fill : public akRES::ImageGenerator2<int, int> {
public:
    using ImageGenerator2::ImageGenerator2;

    bool hasPredeterminedSize(const vx::vector<ImageKey>&) const override { return true; }
    unsigned long getPredeterminedSize(const vx::vector<ImageKey>&) const override
    {
        // Uses the sum an RGBA image resource reports, four bytes per pixel plus 32, so the size
        // is known before the image is made: 4 x 2 gives 64.
        return parameter<0>() * parameter<1>() * 4 + 32;
    }
    vx::Reference<vxImage::Image> onGenerate(const vx::vector<ImageKey>& inputs) const override
    {
        // The method is const, so the counters are static. They are shared by all Fill objects,
        // OtherFill included, and a test has to reset made before it counts.
        ++made;
        seen = inputs.size();
        return rgbaImage(parameter<0>(), parameter<1>());
    }

    static inline int made = 0;
    static inline int seen = 0;
};

// The same parameters in another class.
class OtherFill : public Fill {
public:
    using Fill::Fill;
};

// Serves only to compare and hash a colour parameter; it makes no image.
class Tint : public akRES::ImageGenerator1<vxUtil::Color> {
public:
    using ImageGenerator1::ImageGenerator1;
    vx::Reference<vxImage::Image> onGenerate(const vx::vector<ImageKey>&) const override { return nullptr; }
};

// A generator without parameters, so only its class can tell it from another one.
class Plain : public akRES::ImageGenerator0 {
public:
    vx::Reference<vxImage::Image> onGenerate(const vx::vector<ImageKey>&) const override { return nullptr; }
};

// Adds nothing to Plain, so that a difference between the two can come from the class alone.
class OtherPlain : public Plain {};

// Wraps a newly allocated generator in a reference, which takes over its ownership. Callers
// therefore pass a fresh object each time and do not delete it.
ProceduralKey procedural(akRES::ImageGenerator* generator, vx::vector<ImageKey> inputs = {})
{
    return ProceduralKey::create(vx::Reference<akRES::ImageGenerator>(generator), inputs);
}

TEST_F(ImageKeys, ProceduralKeysAreEqualForEqualGeneratorsOverEqualInputs)
{
    const ImageKey a = FilenameKey::create(wide(file), 0ul);
    const ImageKey b = FilenameKey::create(wide(other), 0ul);
    const ProceduralKey key = procedural(new Fill(4, 2), {a, b});

    EXPECT_EQ(procedural(new Fill(4, 2), {a, b}).shim(), key.shim());
    // The second input is a newly created key for the same path. It leads to the same entry, so
    // the procedural keys remain equal.
    EXPECT_EQ(procedural(new Fill(4, 2), {a, FilenameKey::create(wide(other), 0ul)}).shim(), key.shim());
    const struct {
        const char* name;
        ProceduralKey key;
    } different[] = {
        {"inputs swapped", procedural(new Fill(4, 2), {b, a})},
        {"one input fewer", procedural(new Fill(4, 2), {a})},
        {"another parameter", procedural(new Fill(4, 3), {a, b})},
        {"another class", procedural(new OtherFill(4, 2), {a, b})},
    };
    for (const auto& d : different) {
        SCOPED_TRACE(d.name);
        EXPECT_NE(d.key.shim(), key.shim());
        EXPECT_NE(d.key.compare(key), 0);
        // Swapping the operands must flip the sign, or the keys would have no consistent order.
        EXPECT_EQ(d.key.compare(key), -key.compare(d.key));
    }
}

// The number of inputs is compared before the generators. If the generators came first, Plain
// would have to sort both before and after OtherPlain to satisfy the two mixed comparisons below.
TEST_F(ImageKeys, ProceduralKeyWithFewerInputsComesFirstWhateverTheGenerator)
{
    const ImageKey input = FilenameKey::create(wide(file), 0ul);
    const ProceduralKey none = procedural(new Plain);
    const ProceduralKey one = procedural(new Plain, {input});
    const ProceduralKey noneOther = procedural(new OtherPlain);
    const ProceduralKey oneOther = procedural(new OtherPlain, {input});
    EXPECT_LT(none.compare(one), 0);
    EXPECT_LT(none.compare(oneOther), 0);
    EXPECT_LT(noneOther.compare(one), 0);
    EXPECT_GT(one.compare(noneOther), 0);
    // With as many inputs the generators decide.
    EXPECT_NE(none.compare(noneOther), 0);
    EXPECT_EQ(procedural(new Plain).shim(), none.shim());
}

TEST(ImageGenerators, CompareParametersInOrder)
{
    const auto order = [](const akRES::ImageGenerator& a, const akRES::ImageGenerator& b) { return a.compare(&b); };
    EXPECT_EQ(order(Fill(4, 2), Fill(4, 2)), 0);
    // The first parameter decides, 3 before 4, although the second ones, 9 and 2, point the other
    // way. The next two lines have equal first parameters and fall through to the second.
    EXPECT_EQ(order(Fill(3, 9), Fill(4, 2)), -1);
    EXPECT_EQ(order(Fill(4, 9), Fill(4, 2)), 1);
    EXPECT_EQ(order(Fill(4, 1), Fill(4, 2)), -1);

    const vxUtil::Color base{0.5f, 0.5f, 0.5f, 1.0f};
    // A colour compares component by component, and the first difference decides. For example,
    // 0.5, 0.5 against 0.5, 0.4 gives 1 at the second component, whatever the third holds.
    const struct {
        vxUtil::Color other;
        int expected;
    } colours[] = {
        {{0.5f, 0.5f, 0.5f, 1.0f}, 0},  {{0.6f, 0.0f, 0.0f, 0.0f}, -1}, {{0.5f, 0.4f, 0.9f, 1.0f}, 1},
        {{0.5f, 0.5f, 0.6f, 0.0f}, -1}, {{0.5f, 0.5f, 0.5f, 0.5f}, 1},
    };
    for (const auto& c : colours)
        EXPECT_EQ(order(Tint(base), Tint(c.other)), c.expected);

    EXPECT_EQ(order(Plain(), Plain()), 0);
    EXPECT_EQ(Plain().hash(), Plain().hash());
    EXPECT_NE(Plain().hash(), OtherPlain().hash());
    EXPECT_EQ(Fill(4, 2).hash(), Fill(4, 2).hash());
    // The same numbers in another order must change the hash, which a plain sum or product of the
    // parameters would not do.
    EXPECT_NE(Fill(4, 2).hash(), Fill(2, 4).hash());
}

TEST_F(ImageKeys, ProceduralImageIsMadeFromItsInputsAndGoesWithThem)
{
    ImageKey input = FilenameKey::create(wide(file), 0ul);
    const ProceduralKey key = procedural(new Fill(4, 2), {input});
    // The predetermined size, 4 x 2 x 4 + 32, is known to the entry before anything is generated.
    EXPECT_EQ(key.shim()->sizeInBytes(), 64u);
    // Other tests may have raised the static counter, so it starts again here.
    Fill::made = 0;
    EXPECT_EQ(ImageKey(key)->size(), vxLinear::Tuple2(4, 2));
    EXPECT_EQ(Fill::made, 1);
    EXPECT_EQ(Fill::seen, 1);

    // Removing the input's entry also takes the procedural entry built on it out of the cache. The
    // key still holds its shim, but the shim no longer belongs to a manager.
    input.remove();
    EXPECT_EQ(key.shim()->manager(), nullptr);
}

// Each create call makes a new identity, even for the same image, so the two keys never share an
// entry.
TEST_F(ImageKeys, UniqueKeysOfOneImageAreDistinctAndHoldTheOnlyCopy)
{
    vx::Reference<vxImage::Image> image = rgbaImage(8, 8);
    UniqueKey first = UniqueKey::create(image);
    UniqueKey second = UniqueKey::create(image);
    EXPECT_NE(first.shim(), second.shim());
    EXPECT_NE(first.compare(second), 0);

    const vxImage::Image* original = image.get();
    // The lock keeps the resource through the next clear. Once image is reset, this test has no
    // reference of its own left, so the image survives through the cache.
    first.lockResource();
    EXPECT_EQ(first.access()->getImage().get(), original);
    image.reset();
    cache.clear();
    EXPECT_EQ(first.access()->getImage().get(), original);
    first.unlockResource();

    // Unlocked, it may go, and cannot be made again.
    cache.clear();
    EXPECT_FALSE(first.access()->getImage());

    // Letting go of the last key to an entry without a resource removes the entry, which leaves
    // only the one second refers to.
    first = UniqueKey();
    EXPECT_EQ(cache.numEntries(), 1);
}

TEST_F(ImageKeys, SerialisableImageResourcePagesOutAndBack)
{
    const UniqueKey key = UniqueKey::create(rgbaImage(16, 8));
    // Makes clear write the resource out instead of dropping it. A unique key could not make its
    // image again otherwise.
    cache.setSerializable(key.shim());
    vx::Reference<vxImage::Image> image = key.access()->getImage();
    // A copy of all 128 pixels, taken now because paging out frees the image's own.
    const std::vector<vxImage::Byte4> before(static_cast<vxImage::Byte4*>(image->rawData()),
                                             static_cast<vxImage::Byte4*>(image->rawData()) + 16 * 8);
    cache.clear();
    EXPECT_TRUE(key.shim()->isPagedOut());
    // The test still holds the image object, but its pixels have been released; paging out empties
    // the shared object rather than replacing it.
    EXPECT_EQ(image->width(), 0);
    EXPECT_EQ(image->rawData(), nullptr);

    // Access reads the bytes back into the same image object, so references taken earlier become
    // valid images again.
    EXPECT_EQ(key.access()->getImage(), image);
    ASSERT_EQ(image->width(), 16);
    ASSERT_EQ(image->height(), 8);
    EXPECT_EQ(std::vector<vxImage::Byte4>(static_cast<vxImage::Byte4*>(image->rawData()),
                                          static_cast<vxImage::Byte4*>(image->rawData()) + 16 * 8),
              before);
}

// Memory held outside the cache counts against its limit for as long as the object that reports it
// lives.
TEST_F(ImageKeys, ExternalMemoryLowersTheLimitWhileItLives)
{
    cache.setMemoryLimit(200000);
    const ImageKey key = FilenameKey::create(wide(file), 0ul);
    key.access();
    {
        vx::Reference<akRES::ExternalResource> external(new akRES::ExternalResource(100000));
        // The limit falls from 200000 to 100000. The loaded image takes 131104 bytes, which fitted
        // before but no longer does, so it is evicted at once.
        EXPECT_EQ(cache.getMemoryLimit(), 100000u);
        EXPECT_FALSE(key.shim()->hasResource());
    }
    EXPECT_EQ(cache.getMemoryLimit(), 200000u);
    EXPECT_EQ(cache.accountant().externalBytes(), 0u);
}

// A shared object of the kind identity keys name.
class Job : public vx::ReferenceCount {};
using JobKey = vxKRCache::Key<akRES::UniqueKeyData<Job>>;

// Identity keys compare the object they refer to, not its contents: two Job objects with nothing
// to tell them apart still give different entries.
TEST_F(ImageKeys, IdentityKeysAreEqualForTheSameObjectOnly)
{
    vx::Reference<Job> job(new Job), another(new Job);
    JobKey key = JobKey::create(job, 32ul);
    EXPECT_EQ(JobKey::create(job, 32ul).shim(), key.shim());
    EXPECT_NE(JobKey::create(another, 32ul).shim(), key.shim());

    EXPECT_EQ(key.access()->object(), job);
    // The memory counted is the size given to create, here 32 bytes.
    EXPECT_EQ(cache.getMemoryUsed(), 32u);
    // No other key refers to the entry any more, so it leaves the cache even though job itself is
    // still alive.
    key = JobKey();
    EXPECT_EQ(cache.numEntries(), 0);
}

}  // namespace
