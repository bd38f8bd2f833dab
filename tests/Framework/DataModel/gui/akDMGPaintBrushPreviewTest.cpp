#include "Framework/DataModel/gui/akDMGPaintBrushPreview.h"

#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Graphics/akGRTestSupport.h"

namespace {

class PaintBrushPreviewTest : public grtest::GraphicsTest {};

TEST_F(PaintBrushPreviewTest, StampsKeepTheImagesAspectAtMostAThirdOfTheWidthWide)
{
    // In a 400 × 100 preview the last stamp, on top, is centred on column
    // 381. A 400 × 100 brush is cut to 120 × 30, centred on row 39.2, and
    // ends at row 54.2; a 100 × 50 brush keeps its size, centred on row 42.3,
    // and ends at row 67.3.
    struct Case {
        int brushWidth, brushHeight, inside, outside;
    };
    for (const Case& c : {Case{400, 100, 52, 56}, Case{100, 50, 64, 69}}) {
        SCOPED_TRACE(c.brushWidth);
        const akRES::ImageKey brush = grtest::imageKey(
            grtest::rgbaImage(c.brushWidth, c.brushHeight, [](int, int) { return vxImage::Byte4{255, 0, 0, 255}; }));
        vx::Reference<vxImage::ImageRGBA> preview =
            grtest::rgbaImage(400, 100, [](int, int) { return vxImage::Byte4{7, 7, 7, 7}; });
        akDMG::paintBrushPreview(preview, brush);
        const auto pixel = [&](int x, int y) {
            const vxImage::Byte4& p = static_cast<const vxImage::Byte4*>(preview->rawData())[y * 400 + x];
            return std::vector<int>{p.r, p.g, p.b, p.a};
        };
        EXPECT_TRUE(grtest::near(pixel(381, 40), {255, 1, 1, 255}, 3));
        EXPECT_TRUE(grtest::near(pixel(381, c.inside), {255, 0, 0, 255}, 160));
        EXPECT_EQ(pixel(381, c.outside), (std::vector<int>{255, 255, 255, 255}));
        // Beyond every stamp.
        EXPECT_EQ(pixel(5, 10), (std::vector<int>{255, 255, 255, 255}));
        EXPECT_EQ(drawSystem->getFBOPool().numInUse(), 0);
    }
}

}  // namespace
