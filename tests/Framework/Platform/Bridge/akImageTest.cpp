/*
 * Checks how pictures pass between QImage and the engine's images, and how image keys share
 * decoded pictures in the resource cache. The conversion tests make a small picture, send it
 * across and often back, and compare pixels, sizes and colours. The key tests write a real PNG
 * into the host's scratch folder, then watch when an entry is allocated, what it adds to the
 * cache's memory count and what is left of it after the cache is cleared.
 */
#include "Framework/Platform/Bridge/akImage.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/KRCache/vxKRCacheManager.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akImageConvert.h"
#include "Framework/Platform/Bridge/akImageKey.h"
#include "akBridgeTestSupport.h"

#include <QColor>
#include <QImage>

namespace {

// A 3 x 2 engine image whose bottom-left pixel is red and top-left green.
vx::Reference<vxImage::ImageRGBA> imageTestPicture(unsigned char alpha)
{
    vx::Reference<vxImage::ImageRGBA> image(new vxImage::ImageRGBA);
    image->resize(3, 2);
    // Red or green tells the row and blue tells the column, so a flip either way shows. Engine
    // pixel (2, 1) is 0, 100, 80, and the upright picture has it at (2, 0).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image->at(x, y) =
                vxImage::Byte4{static_cast<unsigned char>(y == 0 ? 200 : 0),
                               static_cast<unsigned char>(y == 1 ? 100 : 0), static_cast<unsigned char>(40 * x), alpha};
    return image;
}

TEST(akImageConvert, PicturesStandUprightAndComeBackUnchangedWhenOpaque)
{
    const auto image = imageTestPicture(255);
    const QImage picture = copyAsQImage(image.get());
    ASSERT_EQ(picture.size(), QSize(3, 2));
    EXPECT_EQ(picture.pixelColor(0, 1), QColor(200, 0, 0)) << "the engine's first row is the picture's bottom";
    EXPECT_EQ(picture.pixelColor(2, 0), QColor(0, 100, 80));

    const auto back = copyAsVXImage(picture);
    ASSERT_EQ(back->pixelType(), vxImage::PixelType_Byte4);
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 2);
    const auto& pixels = static_cast<const vxImage::ImageRGBA&>(*back);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixels.at(x, y), image->at(x, y)) << x << "," << y;
}

TEST(akImageConvert, TranslucentPixelsComeBackPremultiplied)
{
    // Red goes in as 200 with alpha 128 and comes back as 200 * 128 / 255, about 100.4; the
    // tolerance of 1 leaves the rounding open.
    const auto back = copyAsVXImage(copyAsQImage(imageTestPicture(128).get()));
    const vxImage::Byte4 pixel = static_cast<const vxImage::ImageRGBA&>(*back).at(0, 0);
    EXPECT_NEAR(pixel.r, 100, 1);
    EXPECT_EQ(pixel.a, 128);
}

TEST(akImageConvert, SizesAreDevicePixelsOfTheScreen)
{
    // 40 x 20 device pixels at ratio 2 are 20 x 10 points.
    QImage retina(40, 20, QImage::Format_RGBA8888);
    retina.fill(Qt::blue);
    retina.setDevicePixelRatio(2);
    const auto image = copyAsVXImage(retina);
    EXPECT_EQ(image->width(), 20) << "20 x 10 points on a screen of scale 1";
    EXPECT_EQ(image->height(), 10);

    const auto empty = copyAsVXImage(QImage());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->width(), 0);
    EXPECT_TRUE(copyAsQImage(nullptr).isNull());
}

TEST(akImageConvert, Colours)
{
    const vxUtil::Color grey = asVxUtilColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.25f));
    EXPECT_NEAR(grey.red, 0.5f, 1e-4);  // QColor keeps 16 bits a component
    EXPECT_NEAR(grey.alpha, 0.25f, 1e-4);
    // An invalid QColor becomes opaque black, not transparent.
    const vxUtil::Color none = asVxUtilColor(QColor());
    EXPECT_EQ((std::vector<float>{none.red, none.green, none.blue, none.alpha}), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(asQColor(vxUtil::Color{1, 0, 0.5f, 1}), QColor::fromRgbF(1, 0, 0.5f, 1));

    const akImage filled = akImage::withColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1), 4, 2);
    EXPECT_EQ(filled.width(), 4);
    EXPECT_EQ(filled.height(), 2);
    // 0.5 * 255 is 127.5 and is stored as 127. Pixel (3, 1) is the last of the 4 x 2 image, so the
    // fill reaches the far corner.
    EXPECT_EQ(static_cast<const vxImage::ImageRGBA&>(*filled.image()).at(3, 1), (vxImage::Byte4{127, 127, 127, 255}));
    EXPECT_EQ(filled.copyAsQImage().pixelColor(0, 0), QColor(127, 127, 127));
}

class ImageKeyTest : public testing::Test {
protected:
    ImageKeyTest()
    {
        // The host is a member and so already made when this body runs, which lets path() use its
        // scratch folder.
        QImage picture(8, 4, QImage::Format_RGBA8888);
        picture.fill(Qt::red);
        picture.save(path("red.png"));
    }
    QString path(const char* name) const { return QString::fromUtf8(host.scratch.path(name).asUTF8()); }
    unsigned long cacheBytes() const { return host.app->resourceCache()->getMemoryUsed(); }

    bridgetest::BridgeHost host;
};

TEST_F(ImageKeyTest, KeysOfOneFileShareTheDecodedPicture)
{
    akImageKey first(path("red.png"));
    akImageKey second(path("red.png"), 4096);
    EXPECT_EQ(first.filename(), path("red.png"));
    // Making a key does not decode the file; asking for its image does. The second key then finds
    // the entry allocated, though it was made with another argument.
    EXPECT_FALSE(first.resourceAllocated());
    EXPECT_EQ(first.image().size(), QSize(8, 4));
    EXPECT_TRUE(second.resourceAllocated()) << "the same entry";
    EXPECT_EQ(second.image().pixelColor(0, 0), QColor(Qt::red));

    akImageKey missing(path("missing.png"));
    EXPECT_TRUE(missing.image().isNull());
}

TEST_F(ImageKeyTest, APreloadedPictureServesOnceAndIsCountedInPixels)
{
    akImageKey later(path("red.png"));  // holds the entry, never locks it
    {
        akImageKey key(path("red.png"));
        QImage preloaded(20, 20, QImage::Format_RGBA8888);
        preloaded.fill(Qt::green);
        preloaded.setDevicePixelRatio(2);
        key.setResource(preloaded);

        // Taken after setResource, so the difference is what image() itself adds: 20 * 20 * 4 =
        // 1600 bytes.
        const unsigned long before = cacheBytes();
        EXPECT_EQ(key.image().pixelColor(0, 0), QColor(Qt::green)) << "the file is not read";
        EXPECT_EQ(cacheBytes() - before, 20u * 20 * 4) << "device pixels, not 10 x 10 points";
    }
    {
        // The key that was given the green picture is gone by now, so clearing can drop its pixels
        // while the later key still refers to the entry.
        akContext call(akContext::Const);
        host.app->resourceCache()->clear();
    }
    EXPECT_FALSE(later.resourceAllocated());
    EXPECT_EQ(later.image().pixelColor(0, 0), QColor(Qt::red)) << "made again, it reads the file";
}

}  // namespace
