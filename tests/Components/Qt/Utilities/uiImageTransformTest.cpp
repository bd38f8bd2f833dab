/*
 * Checks the image functions by feeding them flat bands of strong colours and reading single
 * pixels back, so that a wrong scale, offset or turn shows as a wrong colour or alpha. The helper
 * bands() paints the sources, expectPictureAt() checks where the result is opaque, and at()
 * samples a colour. Sizes come in two units, pixels and points, joined by the image's device pixel
 * ratio; much of what is tested is which unit a function takes and which ratio its result carries.
 * The tests share no state.
 */
#include "Components/Qt/Utilities/uiImageTransform.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QtMath>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace uiImageTransform;

// A picture of `pixels` at `ratio` pixels per point, opaque, split into
// equal vertical bands of the colours from left to right (or horizontal
// bands from top to bottom).
QImage bands(QSize pixels, std::vector<QColor> colors, qreal ratio = 1, bool horizontal = false)
{
    // The new image's memory is uninitialised, so the bands have to cover it all: the side being
    // split must divide evenly by the number of colours. With 200 pixels and two colours the bands
    // are 0 to 99 and 100 to 199.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const int count = int(colors.size());
    for (int i = 0; i < count; ++i) {
        if (horizontal)
            painter.fillRect(0, pixels.height() * i / count, pixels.width(), pixels.height() / count, colors[i]);
        else
            painter.fillRect(pixels.width() * i / count, 0, pixels.width() / count, pixels.height(), colors[i]);
    }
    // The painter must let go of the image before it is handed back.
    painter.end();
    // Set after the painting, so that the rectangles above count pixels; with a ratio of 2 set
    // earlier they would count points and cover twice as much.
    image.setDevicePixelRatio(ratio);
    return image;
}

// Every pixel inside `picture` is opaque and every other one transparent.
void expectPictureAt(const QImage& image, const QRect& picture)
{
    // Counts the bad pixels and reports once, instead of one failure per pixel. A half-transparent
    // pixel, as a blurred edge leaves, is wrong on either side of the border, being neither 255
    // nor 0.
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            wrong += qAlpha(image.pixel(x, y)) != (picture.contains(x, y) ? 255 : 0);
    EXPECT_EQ(wrong, 0) << "picture expected at " << picture.x() << "," << picture.y() << " " << picture.width() << "x"
                        << picture.height();
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// One row of the fitting table. The target is in points while both expectations are in pixels, so
// a target of 50 × 50 at ratio 2 means a canvas of 100 × 100.
struct FitCase {
    QSize source;  // pixels
    qreal ratio;
    QSizeF target;  // points
    bool clip;
    QSize result;   // pixels
    QRect picture;  // pixels
};

}  // namespace

// Without clipping the canvas has the target's size and the picture sits in its middle; with
// clipping the canvas shrinks to the picture. For 200 × 100 into 100 × 100 the scale is the
// smaller of 0.5 and 1, the picture becomes 100 × 50, and the 50 spare rows are split into 25
// above and 25 below.
TEST(uiImageTransform, ScalingToFitPlacesThePictureCentredOrClipped)
{
    const FitCase cases[] = {
        {{200, 100}, 1, {200, 100}, false, {200, 100}, {0, 0, 200, 100}},
        {{200, 100}, 1, {200, 100}, true, {200, 100}, {0, 0, 200, 100}},
        {{200, 100}, 1, {100, 100}, false, {100, 100}, {0, 25, 100, 50}},
        {{200, 100}, 1, {100, 100}, true, {100, 50}, {0, 0, 100, 50}},
        {{100, 200}, 1, {100, 100}, false, {100, 100}, {25, 0, 50, 100}},
        // 100 × 50 points into 50 × 50 points, at two pixels a point
        {{200, 100}, 2, {50, 50}, false, {100, 100}, {0, 25, 100, 50}},
    };
    for (const FitCase& c : cases) {
        // Names the table row in the message of a failure inside the loop, including those raised
        // in expectPictureAt().
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height() << " @" << c.ratio << " clip "
                                        << c.clip << " into " << c.target.width() << "x" << c.target.height());
        // The split runs along the longer side, so a tall source gets one band above the other and
        // the sample points below must choose their axis by the same test.
        const QImage source = bands(c.source, {Qt::red, Qt::blue}, c.ratio, c.source.height() > c.source.width());
        const QImage result = imageByScalingProportionallyToSize(source, c.target, c.clip);
        EXPECT_EQ(result.size(), c.result);
        EXPECT_EQ(result.devicePixelRatio(), c.ratio);
        EXPECT_TRUE(result.hasAlphaChannel());
        expectPictureAt(result, c.picture);
        // The picture's first band at its start, the second at its end.
        const QPoint centre = c.picture.center();
        // One pixel in from the picture's end and halfway across it. For the picture at 0,25 of
        // 100 × 50 the samples are (1, 49) and (98, 49), since QRect::right() is the last column
        // inside, 99.
        const QPoint first = c.source.height() > c.source.width() ? QPoint(centre.x(), c.picture.top() + 1)
                                                                  : QPoint(c.picture.left() + 1, centre.y());
        const QPoint last = c.source.height() > c.source.width() ? QPoint(centre.x(), c.picture.bottom() - 1)
                                                                 : QPoint(c.picture.right() - 1, centre.y());
        EXPECT_EQ(at(result, first.x(), first.y()), QColor(Qt::red));
        EXPECT_EQ(at(result, last.x(), last.y()), QColor(Qt::blue));
    }
}

// At a scale of 1 nothing may be resampled: a shift of half a pixel or any smoothing would mix
// colours where two of the 10-pixel bands meet and break the equality.
TEST(uiImageTransform, ScalingToOwnSizeKeepsEveryPixel)
{
    const QImage source = bands({40, 20}, {Qt::red, Qt::green, Qt::blue, Qt::yellow});
    EXPECT_EQ(imageByScalingProportionallyToSize(source, {40, 20}, false), source);
    EXPECT_EQ(imageByScalingProportionallyToSize(source, {40, 20}, true), source);
    EXPECT_EQ(imageByScalingProportionallyToMinimumSize(source, {40, 20}), source);
    EXPECT_EQ(imageByScalingToSize(source, {40, 20}), source);
}

TEST(uiImageTransform, ScalingToFillDrawsCentredAndCut)
{
    // Drawn 200 × 100 at (-50, 0): the middle two bands fill the canvas.
    const QImage source = bands({200, 100}, {Qt::green, Qt::red, Qt::blue, Qt::yellow});
    // Filling needs the larger of the two scales, max(100/200, 100/100) = 1; the smaller would
    // leave bare rows. Source columns 50 to 99, the red band, land on 0 to 49, and the blue ones
    // on 50 to 99.
    const QImage result = imageByScalingProportionallyToMinimumSize(source, {100, 100});
    ASSERT_EQ(result.size(), QSize(100, 100));
    expectPictureAt(result, {0, 0, 100, 100});
    for (int y : {0, 99}) {
        EXPECT_EQ(at(result, 0, y), QColor(Qt::red));
        EXPECT_EQ(at(result, 49, y), QColor(Qt::red));
        EXPECT_EQ(at(result, 50, y), QColor(Qt::blue));
        EXPECT_EQ(at(result, 99, y), QColor(Qt::blue));
    }
}

TEST(uiImageTransform, ScalingToSizeStretches)
{
    // The sides scale independently, the width by 5 and the height by a half. The colours now meet
    // at column 50, where smoothing may mix them, so the samples stay well away at 10 and 90.
    const QImage result = imageByScalingToSize(bands({20, 20}, {Qt::red, Qt::blue}), {100, 10});
    ASSERT_EQ(result.size(), QSize(100, 10));
    expectPictureAt(result, {0, 0, 100, 10});
    EXPECT_EQ(at(result, 10, 5), QColor(Qt::red));
    EXPECT_EQ(at(result, 90, 5), QColor(Qt::blue));
}

TEST(uiImageTransform, FitImageTruncatesTheSquareAndKeepsSmallBitmaps)
{
    const QImage wide = bands({200, 100}, {Qt::red, Qt::blue});
    // The square's side is the rectangle's shorter one cut to a whole number: min(100.7, 300)
    // gives 100. The picture's longer side, 200, shrinks to that, and 100 follows to 50.
    const QImage fitted = fitImage(wide, QRectF(0, 0, 100.7, 300));
    ASSERT_EQ(fitted.size(), QSize(100, 50));
    expectPictureAt(fitted, {0, 0, 100, 50});
    EXPECT_EQ(at(fitted, 1, 25), QColor(Qt::red));
    EXPECT_EQ(at(fitted, 98, 25), QColor(Qt::blue));

    // Here the height decides: 40.9 is cut to 40, a third of 120, and the width becomes 60 / 3 =
    // 20.
    EXPECT_EQ(fitImage(bands({60, 120}, {Qt::red}), QRectF(0, 0, 300, 40.9)).size(), QSize(20, 40));

    // Both sides are already within 100, so the picture must come back unchanged, not enlarged.
    const QImage small = bands({50, 40}, {Qt::red, Qt::green});
    EXPECT_EQ(fitImage(small, QRectF(0, 0, 100.7, 300)), small);
}

TEST(uiImageTransform, RotationTurnsClockwiseOnTheBoundingBox)
{
    // Red above blue; a quarter turn clockwise puts the red half on the right.
    const QImage source = bands({200, 100}, {Qt::red, Qt::blue}, 1, true);
    // A quarter turn swaps the sides exactly, so no pixel at the edge may be left partly
    // transparent.
    const QImage quarter = imageRotatedByDegrees(source, 90);
    ASSERT_EQ(quarter.size(), QSize(100, 200));
    expectPictureAt(quarter, {0, 0, 100, 200});
    EXPECT_EQ(at(quarter, 98, 100), QColor(Qt::red));
    EXPECT_EQ(at(quarter, 1, 100), QColor(Qt::blue));
    // Equality of whole images: both ways of giving the angle must produce the same pixels.
    EXPECT_EQ(imageRotatedByRadians(source, M_PI / 2), quarter);

    // At 45 degrees the box is (200 + 100) / sqrt 2 = 212.1 on each side; its
    // corners lie outside the turned picture.
    const QImage eighth = imageRotatedByDegrees(source, 45);
    // 212.1 is rounded up, so that no tip of the turned picture is cut off; the last row and
    // column are therefore 212 and the middle is 106.
    EXPECT_EQ(eighth.size(), QSize(213, 213));
    EXPECT_EQ(qAlpha(eighth.pixel(106, 106)), 255);
    for (QPoint corner : {QPoint(0, 0), QPoint(212, 0), QPoint(0, 212), QPoint(212, 212)})
        EXPECT_EQ(qAlpha(eighth.pixel(corner)), 0);
}

TEST(uiImageTransform, CropIsInBitmapPixelsAtRatioOne)
{
    // 40 × 40 pixels at two pixels a point: red, green above blue, yellow.
    QImage source = bands({40, 40}, {Qt::red, Qt::green}, 2);
    // With the ratio already 2 the painter works in points, so this fills pixel rows 20 to 39
    // across the whole width, and yellow then covers the right half of it. Each unnamed painter
    // ends with its statement, which frees the image for the next.
    QPainter(&source).fillRect(QRectF(0, 10, 20, 10), Qt::blue);  // points
    QPainter(&source).fillRect(QRectF(10, 10, 10, 10), Qt::yellow);

    // In pixels this is exactly the green quarter. Read as points it would begin at pixel 40,
    // outside the bitmap.
    const QImage topRight = cropImageWithRect(source, QRectF(20, 0, 20, 20));
    ASSERT_EQ(topRight.size(), QSize(20, 20));
    EXPECT_EQ(topRight.devicePixelRatio(), 1);
    EXPECT_EQ(at(topRight, 0, 0), QColor(Qt::green));
    EXPECT_EQ(at(topRight, 19, 19), QColor(Qt::green));
    EXPECT_EQ(at(cropImageWithRect(source, QRectF(5, 25, 1, 1)), 0, 0), QColor(Qt::blue));

    // From 19.5 to 20.5 the rectangle touches columns 19 and 20, hence a width of 2.
    EXPECT_EQ(cropImageWithRect(source, QRectF(19.5, 0, 1, 1)).size(), QSize(2, 1));  // widened to whole pixels
    // The rectangle reaches to 50 but the bitmap ends at 40, which leaves 10 pixels each way.
    const QImage corner = imageAtRect(source, QRectF(30, 30, 20, 20));
    ASSERT_EQ(corner.size(), QSize(10, 10));  // cut at the bitmap
    EXPECT_EQ(at(corner, 9, 9), QColor(Qt::yellow));
    // Column 40 is one past the last, so nothing overlaps and the result is null.
    EXPECT_TRUE(cropImageWithRect(source, QRectF(40, 0, 5, 5)).isNull());
}

TEST(uiImageTransform, BlendStretchesOverTheBackground)
{
    const QImage background = bands({4, 4}, {Qt::red}, 2);
    QImage glaze(1, 1, QImage::Format_ARGB32_Premultiplied);
    glaze.fill(QColor(0, 0, 255, 128));

    // The single glaze pixel is stretched over all 16 of the background, whose size and ratio the
    // result takes.
    const QImage blended = blendImageWithBackground(glaze, background);
    ASSERT_EQ(blended.size(), QSize(4, 4));
    EXPECT_EQ(blended.devicePixelRatio(), 2);
    for (QPoint p : {QPoint(0, 0), QPoint(3, 3), QPoint(0, 3)}) {
        const QRgb pixel = blended.pixel(p);
        // The glaze covers 128/255 of the colour: blue is 128 and red keeps 255 × 127/255 = 127.
        // The tolerance of 1 allows for rounding.
        EXPECT_NEAR(qRed(pixel), 127, 1);
        EXPECT_EQ(qGreen(pixel), 0);
        EXPECT_NEAR(qBlue(pixel), 128, 1);
        EXPECT_EQ(qAlpha(pixel), 255);
    }
}

TEST(uiImageTransform, ImageWithColorIsOnePixel)
{
    const QImage pixel = imageWithColor(QColor(10, 200, 30));
    ASSERT_EQ(pixel.size(), QSize(1, 1));
    EXPECT_EQ(pixel.devicePixelRatio(), 1);
    EXPECT_EQ(at(pixel, 0, 0), QColor(10, 200, 30));
}

// A null image is 0 × 0, so no scale can be derived from its size; the result must be null too,
// not an empty canvas of the wanted size.
TEST(uiImageTransform, NullSourcesGiveNullImages)
{
    EXPECT_TRUE(fitImage(QImage(), QRectF(0, 0, 10, 10)).isNull());
    EXPECT_TRUE(imageByScalingProportionallyToSize(QImage(), {10, 10}, true).isNull());
    EXPECT_TRUE(imageRotatedByDegrees(QImage(), 30).isNull());
    EXPECT_TRUE(cropImageWithRect(QImage(), QRectF(0, 0, 1, 1)).isNull());
}
