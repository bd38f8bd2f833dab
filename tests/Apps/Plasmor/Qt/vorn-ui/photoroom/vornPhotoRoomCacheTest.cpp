#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCache.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

vornPhotoRoomImage cacheTestImage(int width, int height, const QColor& colour)
{
    QImage picture(width, height, QImage::Format_RGBA8888);
    picture.fill(colour);
    return vornPhotoRoomImage::fromImage(picture);
}

// After the screen's size changes, a background of the old size is never
// taken for one of the new size.
TEST(PhotoRoomCache, FullSizeBackgroundsAreKeyedByPresetAndSize)
{
    QTemporaryDir folder;
    const vornPhotoRoomCache cache(folder.path());
    ASSERT_TRUE(cache.cacheImage(cacheTestImage(30, 40, Qt::red), "Blue_Gradient.xml"));
    EXPECT_TRUE(cache.cachedImageNamed("Blue_Gradient.xml", QSize(40, 30)).isNull());
    EXPECT_TRUE(cache.cachedImageNamed("Cool_Grey.xml", QSize(30, 40)).isNull());
    const QImage read = cache.cachedImageNamed("Blue_Gradient.xml", QSize(30, 40)).render();
    ASSERT_EQ(read.size(), QSize(30, 40));
    EXPECT_EQ(read.pixelColor(0, 0), QColor(Qt::red));

    // Both sizes live side by side.
    ASSERT_TRUE(cache.cacheImage(cacheTestImage(40, 30, Qt::blue), "Blue_Gradient.xml"));
    EXPECT_EQ(cache.cachedImageNamed("Blue_Gradient.xml", QSize(30, 40)).render().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(cache.cachedImageNamed("Blue_Gradient.xml", QSize(40, 30)).render().pixelColor(0, 0), QColor(Qt::blue));
}

TEST(PhotoRoomCache, ThumbnailCoversAHundredSquareAboutTheCentre)
{
    QTemporaryDir folder;
    const vornPhotoRoomCache cache(folder.path());
    // 200 x 400, red above green: scaled by 0.5 to 100 x 200, the middle
    // 100 x 100 shows both halves.
    QImage picture(200, 400, QImage::Format_RGBA8888);
    picture.fill(Qt::red);
    for (int y = 200; y < 400; ++y)
        for (int x = 0; x < 200; ++x)
            picture.setPixelColor(x, y, Qt::green);
    ASSERT_TRUE(cache.cacheThumbnail(vornPhotoRoomImage::fromImage(picture), "Sepia_1.xml"));
    EXPECT_TRUE(cache.thumbnailPath("Sepia_1.xml").endsWith("/Sepia_1-thumb.png"));
    const QImage thumbnail(cache.thumbnailPath("Sepia_1.xml"));
    ASSERT_EQ(thumbnail.size(), QSize(100, 100));
    EXPECT_EQ(thumbnail.pixelColor(50, 10), QColor(Qt::red));
    EXPECT_EQ(thumbnail.pixelColor(50, 90), QColor(Qt::green));
}

// A stack that makes no picture leaves no file, not even an older one.
TEST(PhotoRoomCache, NoPictureWritesNoFile)
{
    QTemporaryDir folder;
    const vornPhotoRoomCache cache(folder.path());
    ASSERT_TRUE(cache.cacheThumbnail(cacheTestImage(10, 10, Qt::red), "Toony.xml"));
    EXPECT_FALSE(cache.cacheThumbnail(vornPhotoRoomImage(), "Toony.xml"));
    EXPECT_TRUE(cache.cachedThumbnailNamed("Toony.xml").isNull());
    EXPECT_FALSE(cache.cacheImage(vornPhotoRoomImage::filled(1, 0, 0, 1), "Toony.xml"));
}

}  // namespace
