#include "Apps/Plasmor/Qt/vorn-ui/VornThumbnailCache.h"

#include <gtest/gtest.h>

namespace {

// A browser paged through more pictures than the bound holds keeps the
// latest within it, and a picture comes back as it went in.
TEST(VornThumbnailCache, HoldsTheLatestPicturesWithinItsBound)
{
    VornThumbnailCache cache;
    QImage picture(512, 512, QImage::Format_ARGB32_Premultiplied);  // 1 MiB
    const int pictures = int(VornThumbnailCache::byteLimit / picture.sizeInBytes()) * 3;
    for (int i = 0; i < pictures; ++i) {
        picture.fill(QColor(i % 256, 0, 0));
        cache.setObject(picture, QString::number(i));
    }
    EXPECT_LE(cache.count() * picture.sizeInBytes(), VornThumbnailCache::byteLimit);
    EXPECT_GT(cache.count(), 0);
    EXPECT_TRUE(cache.objectForKey(QStringLiteral("0")).isNull()) << "the first let go";
    const QImage last = cache.objectForKey(QString::number(pictures - 1));
    ASSERT_FALSE(last.isNull());
    EXPECT_EQ(last.pixelColor(0, 0), QColor((pictures - 1) % 256, 0, 0));
    cache.removeAllObjects();
    EXPECT_EQ(cache.count(), 0);
}

}  // namespace
