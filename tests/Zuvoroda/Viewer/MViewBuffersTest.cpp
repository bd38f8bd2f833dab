/*
 * Checks the vertex data and textures prepared for the viewer's drawing, on small meshes and
 * pictures built in code, with no GL fixture. The mesh tests follow the data in the order drawing
 * needs it: the arrays must agree with their counts, each triangle is given to a buffer by its
 * material, corner normals are worked out, and corners are written as packed floats. Positions,
 * indices and expected normals are small enough to check by hand. The texture tests cover the
 * power-of-two size, the stretched pixels and a failed allocation.
 */
#include "Zuvoroda/Viewer/MViewBuffers.h"
#include "Zuvoroda/Viewer/MViewTestSupport.h"
#include "Zuvoroda/Viewer/MViewTexture.h"

#include <gtest/gtest.h>

#include <utility>

using mviewtest::meshOf;

namespace {

_material_ colour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    _material_ m;
    m.type = 0;
    m.color = {r, g, b, 255};
    return m;
}

// The pixel count is given apart from the sides, so that a test can build a texture that
// contradicts its own size, such as 4 x 4 with 3 pixels.
_material_ texture(std::uint32_t width, std::uint32_t height, std::size_t pixels)
{
    _material_ m;
    m.type = 1;
    m.tex.width = width;
    m.tex.height = height;
    m.tex.pixel.assign(pixels, _color_{1, 2, 3, 255});
    return m;
}

// Normals are stored per corner and not per vertex: nine floats a triangle, three a corner. Corner
// 2 of triangle 1 thus starts at 9 + 6 = 15.
std::vector<float> corner(const std::vector<float>& normals, std::size_t triangle, int c)
{
    return {normals.begin() + long(9 * triangle + 3 * c), normals.begin() + long(9 * triangle + 3 * c + 3)};
}

}  // namespace

TEST(MViewBuffers, FlatNormalsAreTheFaceNormalAndADegenerateTriangleHasNone)
{
    // The second triangle has two equal vertices.
    const auto mesh = meshOf({{0, 0, 0}, {2, 0, 0}, {0, 0, 3}, {2, 0, 0}}, {{0, 1, 2}, {0, 1, 3}});
    // The first triangle's edges give (2, 0, 0) x (0, 0, 3) = (0, -6, 0), which has length 6 and
    // becomes (0, -1, 0). The second has a zero cross product, and dividing that by its length
    // would give NaN; the zeros expected below rule that out.
    const std::vector<float> normals = MViewBuffers::cornerNormals(*mesh, false);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(corner(normals, 0, c), (std::vector<float>{0, -1, 0}));
        EXPECT_EQ(corner(normals, 1, c), (std::vector<float>{0, 0, 0}));
    }
}

TEST(MViewBuffers, SmoothNormalsWeighSmallTrianglesMoreAndSkipDegenerateOnes)
{
    // Vertex 0 is shared by a small triangle facing -y and a large one facing
    // +z: the small one's weight 1 / (|AB|^2 |AC|^2) dominates. The degenerate
    // triangle adds nothing, not even NaN.
    const auto mesh =
        meshOf({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {10, 0, 0}, {0, 10, 0}}, {{0, 1, 2}, {0, 3, 4}, {0, 0, 1}});
    const std::vector<float> normals = MViewBuffers::cornerNormals(*mesh, true);
    const std::vector<float> n0 = corner(normals, 0, 0);
    // Small: (0, -1, 0) / 1; large: (0, 0, 100) / 10^4 = (0, 0, 0.01).
    const float length = std::sqrt(1 + 0.01f * 0.01f);
    EXPECT_NEAR(n0[1], -1 / length, 1e-6);
    EXPECT_NEAR(n0[2], 0.01f / length, 1e-6);
    // The degenerate triangle has no direction of its own, yet its corners still take the smooth
    // normal of the vertex they use, here vertex 0.
    EXPECT_EQ(corner(normals, 2, 0), n0);
    // Vertex 1 also belongs to the degenerate triangle, whose zero share leaves the small
    // triangle's normal as it was.
    EXPECT_EQ(corner(normals, 0, 1), (std::vector<float>{0, -1, 0}));
    EXPECT_EQ(corner(normals, 1, 1), (std::vector<float>{0, 0, 1}));
}

TEST(MViewBuffers, TrianglesGoToTheColouredBufferOrTheirTexturesOrNowhere)
{
    // Materials: 0 colour, 1 texture, 2 the kind without data, 3 none, 4 a
    // texture whose pixels disagree with its size. Numbers -1 and 7 (past
    // the materials) are no material: coloured, white.
    _material_ noData;
    noData.type = 2;
    _material_ none;
    none.type = -1;
    const auto mesh =
        meshOf({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
               {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}},
               {colour(255, 0, 51), texture(2, 2, 4), noData, none, texture(4, 4, 3)}, {0, 1, 2, 3, -1, 7, 4});
    const MViewBuffers::Layout layout = MViewBuffers::layout(*mesh);
    // Triangles 2, 3 and 6 appear in neither list, so they are not drawn at all. A texture that
    // contradicts its size is dropped, not turned into a white triangle.
    EXPECT_EQ(layout.colored, (std::vector<std::uint32_t>{0, 4, 5}));
    ASSERT_EQ(layout.textured.size(), 1u);
    EXPECT_EQ(layout.textured[0].material, 1);
    EXPECT_EQ(layout.textured[0].triangles, (std::vector<std::uint32_t>{1}));

    const std::vector<float> normals = MViewBuffers::cornerNormals(*mesh, false);
    std::vector<float> out(3 * MViewBuffers::coloredFloats);
    MViewBuffers::fillColored(*mesh, normals, layout.colored, 0, 3, out.data());
    // A corner takes ten floats: three of position, three of normal, then four of colour from
    // offset 6. The triangle counts within the buffer and not within the mesh: 1 and 2 here are
    // the mesh's triangles 4 and 5.
    auto colourAt = [&](std::size_t triangle, int c) {
        const float* corner = &out[triangle * MViewBuffers::coloredFloats + 10 * c + 6];
        return std::vector<float>(corner, corner + 4);
    };
    EXPECT_EQ(colourAt(0, 2), (std::vector<float>{1, 0, 51 / 255.f, 1}));
    for (std::size_t t : {1, 2})
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(colourAt(t, c), (std::vector<float>{1, 1, 1, 1}));
    // Position then normal lead each corner.
    EXPECT_EQ(std::vector<float>(out.begin() + 10, out.begin() + 16), (std::vector<float>{1, 0, 0, 0, -1, 0}));
}

TEST(MViewBuffers, AMeshWithoutMaterialNumbersIsAllWhite)
{
    auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}});
    // An empty list is accepted as "no materials", whereas a list that is one entry short is
    // refused in the next test.
    mesh->matIndex.clear();
    EXPECT_EQ(MViewBuffers::disagreement(*mesh), "");
    EXPECT_EQ(MViewBuffers::layout(*mesh).colored, (std::vector<std::uint32_t>{0}));
}

TEST(MViewBuffers, ArraysThatDisagreeWithTheCountsAreRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(ZuvorodaMesh&);
    };
    const Case cases[] = {
        {"more triangles than indices", [](ZuvorodaMesh& m) { m.face_count = 3; }},
        {"fewer coordinates than vertices", [](ZuvorodaMesh& m) { m.vertex.resize(6); }},
        {"an index past the vertices", [](ZuvorodaMesh& m) { m.indices[2] = 3; }},
        {"material numbers for fewer triangles", [](ZuvorodaMesh& m) { m.matIndex.pop_back(); }},
        {"texture coordinates missing for a textured triangle",
         [](ZuvorodaMesh& m) {
             // The 1 x 1 texture has its one pixel and both triangles use it, so the shortened
             // coordinates are the only thing left to object to.
             m.m = {texture(1, 1, 1)};
             m.matIndex = {0, 0};
             m.ftex.resize(6);
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh mesh that is first shown to agree, so the complaint after
        // the change can only come from that change.
        auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}, {2, 1, 0}});
        ASSERT_EQ(MViewBuffers::disagreement(*mesh), "") << c.name;
        c.spoil(*mesh);
        EXPECT_NE(MViewBuffers::disagreement(*mesh), "") << c.name;
    }
}

TEST(MViewBuffers, BatchesOfTenThousandTriangles)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> batches;
    MViewBuffers::forEachBatch(25000, MViewBuffers::uploadBatch,
                               [&](std::uint32_t first, std::uint32_t count) { batches.emplace_back(first, count); });
    // The second number is a count, not an end: the last batch holds the remaining 5000 triangles.
    EXPECT_EQ(batches,
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 10000}, {10000, 10000}, {20000, 5000}}));
}

TEST(MViewTexture, SidesBecomePowersOfTwoOfAtMost2048)
{
    // Each side is rounded up by itself, 300 and 500 both to 512. 3000 would become 4096 and is
    // held at 2048, while 256 and 1 are powers of two already and stay.
    EXPECT_EQ(MViewTexture::potSize({300, 500}), QSize(512, 512));
    EXPECT_EQ(MViewTexture::potSize({3000, 100}), QSize(2048, 128));
    EXPECT_EQ(MViewTexture::potSize({256, 1}), QSize(256, 1));
}

TEST(MViewTexture, ThePictureIsStretchedOverThePowerOfTwoSize)
{
    QImage picture(3, 1, QImage::Format_RGBA8888);
    picture.fill(QColor(10, 200, 30));
    _texture_* texture = MView::getPOTTextureFromUIImage(picture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 4u);
    EXPECT_EQ(texture->height, 1u);
    const auto* bytes = static_cast<const std::uint8_t*>(texture->pixel);
    // Bytes 12 to 15 are the fourth texel of the row, which the picture of three pixels does not
    // have. Finding the fill colour there shows that the picture was stretched and not padded.
    EXPECT_EQ(std::vector<int>(bytes + 12, bytes + 16), (std::vector<int>{10, 200, 30, 255}));
    texture_delete(texture);
    EXPECT_EQ(MView::getPOTTextureFromUIImage(QImage()), nullptr);
}

TEST(MViewTexture, AFailedAllocationAnswersNone)
{
    QImage picture(8, 8, QImage::Format_RGBA8888);
    picture.fill(Qt::white);
    // The allocator is a parameter, so the failure can be forced with a picture that is otherwise
    // valid.
    EXPECT_EQ(MViewTexture::potTexture(picture, [](std::uint32_t) -> void* { return nullptr; }), nullptr);
}
