#include "Components/Image/io/vxImageScanLineWriter.h"

#include "Components/Base/vxBaseTestSupport.h"

#include <gtest/gtest.h>

namespace {

using vxImageScanLineWriter = vxTest::ScratchDirectory;

// libpng's own refusals (a size of 0 or beyond its limits) and the layouts
// the writer does not write all leave it invalid, so no short row is read.
TEST_F(vxImageScanLineWriter, InvalidForWhatItCannotWrite)
{
    struct Case {
        const char* what;
        vxImage::SourceImgInfo info;
    };
    const Case cases[] = {
        {"16 bits", {4, 4, 4, 16, 4, 4, false}},
        {"3 channels", {4, 4, 3, 8, 4, 4, false}},
        {"no columns", {0, 4, 4, 8, 0, 4, false}},
        {"negative height", {4, -1, 4, 8, 4, -1, false}},
    };
    for (const Case& c : cases) {
        vxImage::ScanLineWriter writer(path("out.png"), c.info);
        EXPECT_FALSE(writer.valid()) << c.what;
        const unsigned char row[16] = {};
        writer.write(row);
        writer.finish();
        EXPECT_FALSE(writer.valid()) << c.what;
    }
    vxImage::ScanLineWriter good(path("out.png"), {1, 1, 4, 8, 1, 1, false});
    EXPECT_TRUE(good.valid());
}

// libpng's own error exit, here for a file ended before its first row, is
// caught and leaves the writer invalid instead of ending the process.
TEST_F(vxImageScanLineWriter, LibpngErrorsMakeItInvalid)
{
    vxImage::ScanLineWriter writer(path("out.png"), {2, 1, 4, 8, 2, 1, false});
    ASSERT_TRUE(writer.valid());
    writer.finish();
    EXPECT_FALSE(writer.valid());
}

}  // namespace
