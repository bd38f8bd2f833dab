#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomImage.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// The most memory the process has held, in KiB.
long vornPeakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// A session's first picture, in a process of its own: the figure goes into
// the graph without the colour-format library first building a table of
// every 8-bit colour (a quarter of a gigabyte, on each of the graph's
// threads that meets the conversion: 2.6 GB more at the peak here), which
// held the render room's first picture for seconds. Without it the
// picture takes about a twentieth of that in the test build.
TEST(PhotoRoomImageDeathTest, ASessionsFirstPictureBuildsNoTableOfEveryColour)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QImage figure(1024, 1024, QImage::Format_RGBA8888);
            figure.fill(QColor(200, 150, 100, 128));
            const long before = vornPeakKiB();
            const QImage picture = vornPhotoRoomImage::fromImage(figure)
                                       .over(vornPhotoRoomImage::filled(0, 0, 1, 1))
                                       .cropped(QRectF(figure.rect()))
                                       .render();
            const long grown = vornPeakKiB() - before;
            std::fprintf(stderr, "%dx%d, %ld MiB more\n", picture.width(), picture.height(), grown / 1024);
            std::exit(picture.size() == figure.size() && grown < 512 * 1024 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
