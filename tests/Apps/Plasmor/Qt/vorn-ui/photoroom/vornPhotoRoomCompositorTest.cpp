#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCache.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomCompositor.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A photo whose top half is red and bottom half green.
QImage compositorTestPhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGBA8888);
    photo.fill(Qt::red);
    for (int y = height / 2; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo.setPixelColor(x, y, Qt::green);
    return photo;
}

TEST(PhotoRoomCompositor, PhotoFillsTheScreenKeepingItsAspect)
{
    // A 1000 x 500 photo on a 1536 x 2048 screen: 2048 / 500; turned for a
    // landscape frame it is 500 x 1000, so 1536 / 500.
    EXPECT_DOUBLE_EQ(vornPhotoRoomCompositor::fillScale(QSizeF(1000, 500), QSizeF(1536, 2048)), 4.096);
    EXPECT_DOUBLE_EQ(vornPhotoRoomCompositor::fillScale(QSizeF(500, 1000), QSizeF(1536, 2048)), 3.072);

    const QRectF screen(0, 0, 30, 40);
    const vornPhotoRoomImage photo = vornPhotoRoomImage::fromImage(compositorTestPhoto(100, 50));
    const QImage upright = vornPhotoRoomCompositor::fitPhoto(photo, screen, false).render();
    ASSERT_EQ(upright.size(), QSize(30, 40));
    EXPECT_EQ(upright.pixelColor(15, 5), QColor(Qt::red));
    EXPECT_EQ(upright.pixelColor(15, 35), QColor(Qt::green));

    // A quarter turn against the clock: the top half goes to the left.
    const QImage turned = vornPhotoRoomCompositor::fitPhoto(photo, screen, true).render();
    ASSERT_EQ(turned.size(), QSize(30, 40));
    EXPECT_EQ(turned.pixelColor(3, 20), QColor(Qt::red));
    EXPECT_EQ(turned.pixelColor(27, 20), QColor(Qt::green));
}

TEST(PhotoRoomCompositor, ComposesTheFigureOverTheBackgroundThenTheEffect)
{
    const QRectF screen(0, 0, 20, 20);
    QImage figure(20, 20, QImage::Format_RGBA8888);
    figure.fill(Qt::transparent);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            figure.setPixelColor(x, y, Qt::white);
    const vornPhotoRoomImage content = vornPhotoRoomImage::fromImage(figure);

    // "Transparent" without effect: the render alone over clear.
    const QImage alone = vornPhotoRoomCompositor::compose({}, content, {}, screen, 1.0);
    ASSERT_EQ(alone.size(), QSize(20, 20));
    EXPECT_EQ(alone.pixelColor(1, 1).alpha(), 0);
    EXPECT_EQ(alone.pixelColor(10, 10), QColor(Qt::white));

    const vornPhotoRoomImage blue = vornPhotoRoomImage::filled(0, 0, 1, 1);
    const QImage over = vornPhotoRoomCompositor::compose(blue, content, {}, screen, 1.0);
    EXPECT_EQ(over.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(over.pixelColor(10, 10), QColor(Qt::white));

    // A sepia effect warms the white figure and stays within the screen.
    const QImage sepia = vornPhotoRoomCompositor::compose(blue, content, "Sepia_3.xml", screen, 1.0);
    ASSERT_EQ(sepia.size(), QSize(20, 20));
    const QColor warmed = sepia.pixelColor(10, 10);
    EXPECT_GT(warmed.red(), warmed.blue());
}

TEST(PhotoRoomCompositor, BackgroundPresetIsMadeOnceThenReadFromTheCache)
{
    QTemporaryDir folder;
    const vornPhotoRoomCache cache(folder.path());
    const QRectF screen(0, 0, 24, 32);
    const QImage made = vornPhotoRoomCompositor::presetBackground("Blue_Gradient.xml", screen, 1.0, cache).render();
    ASSERT_EQ(made.size(), QSize(24, 32));
    ASSERT_TRUE(QFile::exists(cache.path("Blue_Gradient.xml", QSize(24, 32))));

    // What is read back is the file, not the preset run again.
    QImage marked = made;
    marked.fill(Qt::magenta);
    ASSERT_TRUE(marked.save(cache.path("Blue_Gradient.xml", QSize(24, 32))));
    const QImage read = vornPhotoRoomCompositor::presetBackground("Blue_Gradient.xml", screen, 1.0, cache).render();
    EXPECT_EQ(read.pixelColor(3, 3), QColor(Qt::magenta));
}

// The background as the worker reads it: the user's photo, else (its file
// unreadable) the preset, else clear.
TEST(PhotoRoomCompositor, BackgroundIsThePhotoElseThePresetElseClear)
{
    QTemporaryDir folder;
    const vornPhotoRoomCache cache(folder.path());
    vornPhotoRoomCompositor::Background source;
    source.bounds = QRectF(0, 0, 30, 40);
    source.photoFile = folder.filePath("photo.png");
    ASSERT_TRUE(compositorTestPhoto(100, 50).save(source.photoFile));
    source.preset = "Blue_Gradient.xml";
    const QImage photo = vornPhotoRoomCompositor::loadBackground(source, cache).render();
    ASSERT_EQ(photo.size(), QSize(30, 40));
    EXPECT_EQ(photo.pixelColor(15, 5), QColor(Qt::red));

    source.photoFile = folder.filePath("missing.png");
    const QImage preset = vornPhotoRoomCompositor::loadBackground(source, cache).render();
    EXPECT_EQ(preset, vornPhotoRoomCompositor::presetBackground(source.preset, source.bounds, 1.0, cache).render());
    EXPECT_TRUE(QFile::exists(cache.path(source.preset, QSize(30, 40))));

    source.preset.clear();
    const vornPhotoRoomImage clear = vornPhotoRoomCompositor::loadBackground(source, cache);
    EXPECT_TRUE(clear.isInfinite());
    EXPECT_EQ(clear.cropped(QRectF(0, 0, 1, 1)).render().pixelColor(0, 0).alpha(), 0);
}

TEST(PhotoRoomCompositor, ThumbnailSourcesAreTheScreenInPoints)
{
    const QRectF bounds(0, 0, 30, 40);
    const vornPhotoRoomImage background =
        vornPhotoRoomCompositor::thumbnailSource("Cool_Grey.xml", false, QImage(), bounds);
    EXPECT_EQ(background.extent(), bounds);
    // The effect's sample is fitted into the bounds and centred: a 10 x 20
    // red sample becomes 20 x 40 in the middle, clear at the sides.
    QImage sample(10, 20, QImage::Format_RGBA8888);
    sample.fill(Qt::red);
    const QImage effect = vornPhotoRoomCompositor::thumbnailSource("Sepia_1.xml", true, sample, bounds).render();
    ASSERT_EQ(effect.size(), QSize(30, 40));
    EXPECT_EQ(effect.pixelColor(1, 20).alpha(), 0);
    EXPECT_GT(effect.pixelColor(15, 20).alpha(), 250);
}

}  // namespace
