// The ordinary frame, read back from the framebuffer and compared with the
// lighting computed here.
#include "Zuvoroda/Mesh/ZuvorodaSVMWriter.h"
#include "Zuvoroda/Viewer/MViewTestSupport.h"

#include <gtest/gtest.h>

using mviewtest::litFacingViewer;
using mviewtest::litMaterialFacingViewer;
using mviewtest::near;

class MViewDraw : public vxTest::GLTest {};

namespace {

const std::array<int, 3> background = {239, 241, 243};

}  // namespace

TEST_F(MViewDraw, AColourMaterialIsLitAsComputed)
{
    mviewtest::Viewer viewer(64, 64);
    // Payload a, r, g, b.
    viewer.view.setModel(mviewtest::decodedSquare(1, {0xFF, 0xCC, 0x33, 0x00}, 1));
    viewer.frame();
    EXPECT_TRUE(near(viewer.surface.pixel(32, 32), litFacingViewer({0xCC / 255., 0x33 / 255., 0})));
    EXPECT_TRUE(near(viewer.surface.pixel(2, 2), background));
}

TEST_F(MViewDraw, ATextureMaterialIsSampledAlongItsCoordinatesAndLit)
{
    mviewtest::Viewer viewer(64, 64);
    // The left half blue-ish, the right half orange; u runs along the model's x.
    const auto png =
        zuvorodaTest::pngFile(4, 1, {40, 90, 200, 255, 40, 90, 200, 255, 230, 120, 10, 255, 230, 120, 10, 255});
    viewer.view.setModel(mviewtest::decodedSquare(1, png, 2));
    viewer.frame();
    // x -0.23 and 0.27 of the view's -1 to 1: u 0.27 and 0.77, each between two texels of one colour.
    EXPECT_TRUE(near(viewer.surface.pixel(24, 32), litFacingViewer({40 / 255., 90 / 255., 200 / 255.})));
    EXPECT_TRUE(near(viewer.surface.pixel(40, 32), litFacingViewer({230 / 255., 120 / 255., 10 / 255.})));
}

TEST_F(MViewDraw, WithoutMaterialsTheModelIsWhite)
{
    mviewtest::Viewer viewer(64, 64);
    viewer.view.setModel(mviewtest::decodedSquare(1));
    viewer.frame();
    EXPECT_TRUE(near(viewer.surface.pixel(32, 32), litFacingViewer({1, 1, 1})));
}

TEST_F(MViewDraw, AFullMaterialShadesWithItsOwnColours)
{
    mviewtest::Viewer viewer(64, 64);
    _xmaterial_ material;
    material.ambient = {0.2f, 0.1f, 0.1f, 1};
    material.diffuse = {0.1f, 0.6f, 0.2f, 1};
    material.specular = {0.1f, 0.1f, 0.3f, 1};
    material.specular_exponent = 8;
    viewer.view.setModel(mviewtest::decodedSquare(1, {0xFF, 0xCC, 0x33, 0x00}, 1), &material);
    viewer.frame();
    EXPECT_TRUE(near(viewer.surface.pixel(32, 32), litMaterialFacingViewer(material)));
    // Its shininess 0 means no highlight at all.
    material.specular_exponent = 0;
    viewer.view.updateMaterial(material, true);
    viewer.frame();
    EXPECT_TRUE(near(viewer.surface.pixel(32, 32), litMaterialFacingViewer(material)));
}

TEST_F(MViewDraw, ABackgroundPictureFillsTheViewBehindTheModel)
{
    mviewtest::Viewer viewer(64, 64);
    viewer.view.setModel(mviewtest::decodedSquare(1));
    QImage picture(4, 4, QImage::Format_RGBA8888);
    picture.fill(QColor(20, 140, 60));
    _texture_* texture = MView::getPOTTextureFromUIImage(picture);
    viewer.view.setBackgroundTexture(texture, 1);
    texture_delete(texture);
    viewer.frame();
    EXPECT_TRUE(near(viewer.surface.pixel(2, 2), {20, 140, 60}));
    EXPECT_TRUE(near(viewer.surface.pixel(32, 32), litFacingViewer({1, 1, 1})));
    viewer.view.setBackgroundTexture(nullptr, 1);
    viewer.frame();
    EXPECT_TRUE(near(viewer.surface.pixel(2, 2), background));
}

TEST_F(MViewDraw, AnEnvironmentMapAddsToTheMaterialsHighlight)
{
    mviewtest::Viewer viewer(64, 64);
    QImage picture(4, 4, QImage::Format_RGBA8888);
    picture.fill(QColor(0, 0, 255));
    _texture_* texture = MView::getPOTTextureFromUIImage(picture);
    viewer.view.setEnvmap(texture);
    texture_delete(texture);
    _xmaterial_ material;
    material.diffuse = {0.5f, 0, 0, 1};
    material.specular = {0, 0, 0.5f, 1};
    material.specular_exponent = 200;
    material.envmap = 1;
    viewer.view.setModel(mviewtest::decodedSquare(1), &material);
    viewer.frame();
    // So shiny that the lights' highlights vanish: the blue is the map's, times the specular colour.
    std::array<int, 3> expected = litMaterialFacingViewer(material);
    expected[2] = 128;
    EXPECT_TRUE(near(viewer.surface.pixel(32, 32), expected));
}

TEST_F(MViewDraw, TheViewShowsTheZoomAlongItsShorterSide)
{
    // A square of side 2 fills -1 to 1: in a 4:3 view x reaches -1.333 to
    // 1.333, so an eighth of the width on each side stays background; upright,
    // the same along y.
    for (const bool landscape : {true, false}) {
        const int w = landscape ? 128 : 96, h = landscape ? 96 : 128;
        mviewtest::Viewer viewer(w, h);
        viewer.view.setModel(mviewtest::decodedSquare(2));
        viewer.frame();
        const auto at = [&](int along, int across) {
            return landscape ? viewer.surface.pixel(along, across) : viewer.surface.pixel(across, along);
        };
        EXPECT_TRUE(near(at(13, 48), background)) << landscape;
        EXPECT_FALSE(near(at(19, 48), background)) << landscape;
        EXPECT_FALSE(near(at(108, 48), background)) << landscape;
        EXPECT_TRUE(near(at(114, 48), background)) << landscape;
    }
}

TEST_F(MViewDraw, ThePanAndTheTurnMoveTheModel)
{
    mviewtest::Viewer viewer(64, 64);
    viewer.view.setModel(mviewtest::decodedSquare(0.5f));
    MViewGesture pan;
    pan.translation = {31.5 / 2, 0};  // half the view's half-width: x + 0.5
    viewer.view.onPanGesture(pan);
    viewer.frame();
    EXPECT_TRUE(near(viewer.surface.pixel(32, 32), background));
    EXPECT_FALSE(near(viewer.surface.pixel(48, 32), background));
    // Turned edge-on about the up axis, the square leaves nothing to see.
    viewer.view.setTransform(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f));
    viewer.frame();
    EXPECT_TRUE(near(viewer.surface.pixel(48, 32), background));
}

TEST_F(MViewDraw, AMeshThatIsNotReadyIsNotDrawn)
{
    mviewtest::Viewer viewer(64, 64);
    // Arrays as a decoder left them part-way, in a mesh whose stream failed.
    auto source = mviewtest::decodedSquare(1);
    vx::Reference<ZuvorodaMesh> failed(new ZuvorodaMesh(std::make_unique<ZuvorodaBinaryInputStream>(nullptr), nullptr));
    failed->vertex = source->vertex;
    failed->indices = source->indices;
    failed->matIndex = source->matIndex;
    failed->vertex_count = source->vertex_count;
    failed->face_count = source->face_count;
    ASSERT_FALSE(failed->ready());
    viewer.view.setModel(failed);
    viewer.frame();
    EXPECT_TRUE(near(viewer.surface.pixel(32, 32), background));
}

TEST_F(MViewDraw, AMeshWhoseCountsDisagreeIsNotDrawn)
{
    mviewtest::Viewer viewer(64, 64);
    auto mesh = mviewtest::decodedSquare(1);
    mesh->face_count = 3;  // one triangle more than the indices hold
    viewer.view.setModel(mesh);
    viewer.frame();
    EXPECT_TRUE(near(viewer.surface.pixel(32, 32), background));
}

TEST_F(MViewDraw, AMeshPastOneUploadBatchIsDrawnWhole)
{
    // 25,000 slivers side by side, the last one alone coloured: its pixels
    // come from the third upload.
    const int count = 25000;
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<std::int32_t> materials;
    for (int i = 0; i < count; ++i) {
        // Slivers tile x from -1 to 0.5; the last one covers 0.5 to 1 alone.
        const float x0 = i == count - 1 ? 0.5f : -1 + 1.5f * i / (count - 1);
        const float x1 = i == count - 1 ? 1.f : -1 + 1.5f * (i + 1) / (count - 1);
        const auto first = std::uint32_t(vertices.size());
        vertices.insert(vertices.end(), {{x0, 0, -0.5f}, {x1, 0, -0.5f}, {x1, 0, 0.5f}});
        triangles.push_back({first, first + 1, first + 2});
        materials.push_back(i == count - 1 ? 0 : -1);
    }
    _material_ red;
    red.type = 0;
    red.color = {255, 0, 0, 255};
    mviewtest::Viewer viewer(64, 64);
    viewer.view.setModel(mviewtest::meshOf(vertices, triangles, {red}, materials));
    viewer.frame();
    EXPECT_TRUE(near(viewer.surface.pixel(60, 20), litFacingViewer({1, 0, 0})));
}
