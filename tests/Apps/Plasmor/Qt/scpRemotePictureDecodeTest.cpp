#include "Apps/Plasmor/Qt/scpRemotePictureDecode.h"

#include "Framework/Platform/Image/akImageIOTestSupport.h"
#include "WebServer/akTestPNG.h"
#include "vxAllocationWatch.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

QByteArray bytes(const std::string& file)
{
    return QByteArray::fromStdString(file);
}

QByteArray bytes(const std::vector<unsigned char>& file)
{
    return QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()));
}

QByteArray monoPNG(QSize size)
{
    QImage picture(size, QImage::Format_Mono);
    picture.fill(0);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return data;
}

QByteArray jpeg(int side, J_COLOR_SPACE space, bool progressive)
{
    const int channels = akImageIOTest::componentsOf(space);
    return bytes(akImageIOTest::writeJPEG(side, side, std::vector<unsigned char>(std::size_t(side) * side * channels, 90),
                                          {space, JCS_UNKNOWN, 90, true, progressive}));
}

// Only PNG and JPEG bytes are weighed, within the sides asked, before any
// pixel is made: other formats may say one size and hold another.
TEST(RemotePictureDecodeTest, OnlyPNGAndJPEGWithinTheirSidesAreWeighed)
{
    EXPECT_EQ(scpRemotePictureDecode::weigh(monoPNG({8, 4}))->size(), QSize(8, 4));
    EXPECT_EQ(scpRemotePictureDecode::weigh(jpeg(16, JCS_RGB, false))->size(), QSize(16, 16));
    EXPECT_TRUE(scpRemotePictureDecode::weigh(monoPNG({5000, 4000})));
    EXPECT_FALSE(scpRemotePictureDecode::weigh(monoPNG({5000, 4000}), 4096)) << "past the caller's side";
    EXPECT_TRUE(scpRemotePictureDecode::weigh(monoPNG({8000, 8000})));
    EXPECT_FALSE(scpRemotePictureDecode::weigh(monoPNG({9000, 8000}))) << "more pixels than a decode may walk";
    EXPECT_FALSE(scpRemotePictureDecode::weigh("not a picture"));
    EXPECT_FALSE(scpRemotePictureDecode::weigh(monoPNG({8, 4}).left(40))) << "cut short";
    for (const char* name : {"lying-screen.gif", "png-in-small-icon.ico"})
        EXPECT_FALSE(scpRemotePictureDecode::weigh(bytes(akImageIOTest::hostilePicture(name)))) << name;
    // The header may be whole while the pixels are not.
    const QByteArray png = monoPNG({8, 4});
    const QByteArray cut = png.left(png.indexOf("IDAT") + 6);
    const auto header = scpRemotePictureDecode::weigh(cut);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->decode(cut, {{8, 4}, 1}).isNull()) << "cut in its pixels";
}

// Weighing a picture reads its header and skips whatever else precedes the
// pixels unread: eight zTXt chunks of a megabyte of text each cost nothing.
TEST(RemotePictureDecodeTest, WeighingSkipsWhatPrecedesThePixels)
{
    const QByteArray file = bytes(akImageIOTest::hostilePicture("text-chunks.png"));
    ASSERT_FALSE(file.isEmpty());
    if (!vxTest::AllocationWatch::start())
        GTEST_SKIP() << "no sanitizer to watch the allocations";
    const auto header = scpRemotePictureDecode::weigh(file);
    ASSERT_TRUE(header);
    EXPECT_LT(vxTest::AllocationWatch::peak(), scpRemotePictureDecode::weighingBytes);
}

// A picture is drawn no larger than itself, stretched to its box or fitted
// inside it, at as many pixels as the box has where it is shown, and keeps
// the points it takes at one pixel a point.
TEST(RemotePictureDecodeTest, APictureIsDrawnAtItsBoxNeverEnlarged)
{
    const auto header = scpRemotePictureDecode::weigh(bytes(webtest::solidPNG(400, 200, 0x336699ff)));
    ASSERT_TRUE(header);
    const struct {
        QSizeF box;
        qreal ratio;
        bool stretched;
        QSize pixels;
        qreal pixelRatio;
    } cases[] = {
        {{36, 36}, 1, true, {36, 36}, 1},
        {{36, 36}, 1, false, {36, 18}, 1},
        {{800, 100}, 1, true, {400, 100}, 1},
        {{800, 800}, 1, false, {400, 200}, 1},
        {{100, 100}, 2, false, {200, 100}, 2},
        {{300, 300}, 2, false, {400, 200}, 400.0 / 300},
        {{}, 1, false, {400, 200}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.width() << " x " << c.box.height() << " at " << c.ratio
                                        << (c.stretched ? " stretched" : " fitted"));
        const scpRemotePictureDecode::Drawn drawn = header->drawnAt(c.box, c.ratio, c.stretched);
        EXPECT_EQ(drawn.pixels, c.pixels);
        EXPECT_DOUBLE_EQ(drawn.ratio, c.pixelRatio);
    }
}

// What a decode holds at once stays within what its header weighed: a
// progressive JPEG's coefficients of every channel, and for the rest little
// more than the result. The picture comes at its drawn size.
TEST(RemotePictureDecodeTest, ADecodeHoldsNoMoreThanItsHeaderWeighed)
{
    const struct {
        const char* name;
        QByteArray file;
        // What decoding it into a small box takes at least: what it keeps whole.
        qint64 atLeast;
    } cases[] = {
        {"interlaced PNG", bytes(webtest::solidPNG(2048, 2048, 0x20406080, true)), 0},
        {"plain PNG", bytes(webtest::solidPNG(2048, 2048, 0x20406080)), 0},
        {"progressive CMYK JPEG", jpeg(1024, JCS_CMYK, true), qint64(1024) * 1024 * 4 * 2},
        {"progressive grey JPEG", jpeg(1024, JCS_GRAYSCALE, true), qint64(1024) * 1024 * 2},
        {"baseline colour JPEG", jpeg(2048, JCS_RGB, false), 0},
        {"paletted PNG", monoPNG({2048, 2048}), 0},
    };
    bool watching = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto header = scpRemotePictureDecode::weigh(c.file);
        ASSERT_TRUE(header);
        for (const bool stretched : {true, false}) {
            const scpRemotePictureDecode::Drawn drawn = header->drawnAt({36, 24}, 1, stretched);
            const qint64 cost = header->cost(drawn.pixels);
            EXPECT_GE(cost, c.atLeast);
            watching = vxTest::AllocationWatch::start();
            const QImage picture = header->decode(c.file, drawn);
            if (watching) {
                EXPECT_LE(vxTest::AllocationWatch::peak(), cost);
            }
            EXPECT_EQ(picture.size(), drawn.pixels);
        }
    }
    if (!watching)
        GTEST_SKIP() << "the memory bound needs the allocation watch";
}

}  // namespace
