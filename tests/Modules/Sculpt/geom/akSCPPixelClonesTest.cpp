#include "Modules/Sculpt/geom/akSCPPixelClones.h"

#include "Components/Base/Utility/vxUtilBitField.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"

#include <gtest/gtest.h>

#include <array>

using akSCP::GlobalIndex;

namespace {

constexpr unsigned char kInside = 0, kGutter = 128;

// Square charts of four super vertices with 8 x 8 images. Each chart's UVs
// span a rectangle; its image is marked as the document view would: alpha 0
// on texels whose centre lies in the rectangle, 128 on their eight-neighbour
// ring, 255 elsewhere.
class akSCPPixelClones : public ::testing::Test {
protected:
    using Rect = std::array<float, 4>;  // u0, v0, u1, v1

    void SetUp() override { mgr.startTransaction(); }
    void TearDown() override
    {
        if (mesh) {
            EXPECT_TRUE(scptest::holdsInvariants(*mesh));
        }
        mesh.reset();
        mgr.commitTransaction();
        mgr.clear();
    }

    void build(const std::vector<Rect>& rects, const std::vector<std::vector<GlobalIndex>>& seams)
    {
        std::vector<akSCP::Chart*> charts;
        for (int c = 0; c < int(rects.size()); ++c) {
            const auto [u0, v0, u1, v1] = rects[c];
            akSCP::Chart* chart = scptest::makeChart(mgr, c, {0, 0, 0, 0}, 0);
            chart->mUVs = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            chart->mTexture = new akSCP::Texture(mgr, marked(rects[c]));
            charts.push_back(chart);
        }
        mesh = scptest::makeMesh(mgr, charts, seams);
    }

    static vx::Reference<vxImage::Image> marked(const Rect& rect)
    {
        vx::Reference<vxImage::ImageRGBA> image = new vxImage::ImageRGBA;
        image->resize(8, 8);
        auto covered = [&](int x, int y) {
            const float u = (x + 0.5f) / 8, v = (y + 0.5f) / 8;
            return x >= 0 && x < 8 && y >= 0 && y < 8 && u >= rect[0] && u <= rect[2] && v >= rect[1] && v <= rect[3];
        };
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                bool ring = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        ring = ring || covered(x + dx, y + dy);
                image->at(x, y) = {0, 0, 0, covered(x, y) ? kInside : ring ? kGutter : (unsigned char)255};
            }
        return image;
    }

    akSCP::Texture& texture(int chart) { return *mesh->mCharts[chart]->mTexture; }
    vxImage::ImageRGBA& image(int chart)
    {
        return static_cast<vxImage::ImageRGBA&>(*mesh->mCharts[chart]->mTexture->mImage.mImage);
    }

    static bool hasClone(const akSCP::Texture& texture, int source, int chart, int target)
    {
        for (const akSCP::PixelClone& clone : texture.clones())
            if (clone.mPixel == source && clone.mTarget.mChart == chart && clone.mTarget.mPixel == target)
                return true;
        return false;
    }

    akTXN::Manager mgr;
    vx::Reference<akSCP::Mesh> mesh;
};

// Chart 0's right edge (super vertices 1 and 2) is a seam with chart 1's
// right edge, which runs along u = 1; every other edge is open border.
TEST_F(akSCPPixelClones, GutterTexelsStandForTheClosestBoundaryPointAcrossTheSeam)
{
    build({{0.25f, 0.25f, 0.75f, 0.75f}, {0.25f, 0.25f, 1.0f, 0.75f}}, {{{0, 1}, {1, 1}}, {{0, 2}, {1, 2}}});
    EXPECT_FALSE(akSCP::havePixelClones(*mesh));
    ASSERT_TRUE(akSCP::computePixelClones(*mesh, kInside, kGutter));
    EXPECT_TRUE(akSCP::havePixelClones(*mesh));

    // Texel (6, 3) lies past the seam; its closest point, 0.375 along the
    // edge, is u = 1 in chart 1: the last column, not one past it.
    const akSCP::PixelIndex seam = texture(0).findCloneSeed(3 * 8 + 6);
    EXPECT_EQ(seam.mChart, 1);
    EXPECT_EQ(seam.mPixel, 3 * 8 + 7);
    // Texel (1, 3) lies past the open left border: its own chart, at the
    // border point's texel (1, 3), which is itself a gutter texel.
    const akSCP::PixelIndex border = texture(0).findCloneSeed(3 * 8 + 1);
    EXPECT_EQ(border.mChart, 0);
    EXPECT_EQ(border.mPixel, 3 * 8 + 1);

    // One seed per gutter texel: the 6 x 6 ring of chart 0 has 20.
    EXPECT_EQ(texture(0).mSeeds.size(), 20);
    for (int k = 1; k < texture(0).mSeeds.size(); ++k)
        EXPECT_LT(texture(0).mSeeds[k - 1].mPixel, texture(0).mSeeds[k].mPixel);

    // Clones live with their source: (7, 3) of chart 1 is inside already;
    // (1, 3) moves one texel right to reach the inside.
    EXPECT_TRUE(hasClone(texture(1), 3 * 8 + 7, 0, 3 * 8 + 6));
    EXPECT_TRUE(hasClone(texture(0), 3 * 8 + 2, 0, 3 * 8 + 1));
    int clones = 0;
    for (int c = 0; c < 2; ++c)
        clones += texture(c).clones().size();
    EXPECT_EQ(clones, 20 + 18);  // chart 1 reaches the right side: its ring has no right column
}

TEST_F(akSCPPixelClones, TheSeamPartnerIsTheSmallestOtherChartHoldingBothEnds)
{
    const std::vector<Rect> squares(3, {0.25f, 0.25f, 0.75f, 0.75f});
    struct Case {
        const char* what;
        std::vector<std::vector<GlobalIndex>> seams;
        int partner;
    };
    const Case cases[] = {
        {"both ends in charts 1 and 2", {{{0, 1}, {1, 1}, {2, 1}}, {{0, 2}, {1, 2}, {2, 2}}}, 1},
        {"only chart 2 holds both", {{{0, 1}, {1, 1}, {2, 1}}, {{0, 2}, {2, 2}}}, 2},
        {"no chart holds both", {{{0, 1}, {1, 1}}, {{0, 2}, {2, 2}}}, 0},
        {"the chart itself holds both", {{{0, 1}, {0, 0}, {2, 1}}, {{0, 2}, {0, 3}, {2, 2}}}, 2},
    };
    for (const Case& c : cases) {
        mesh.reset();
        build(squares, c.seams);
        ASSERT_TRUE(akSCP::computePixelClones(*mesh, kInside, kGutter));
        EXPECT_EQ(texture(0).findCloneSeed(3 * 8 + 6).mChart, c.partner) << c.what;
    }
}

// Stored seeds skip derivation; clone derivation alone moves each seed to
// the nearest inside texel within two, in a fixed order of offsets.
TEST_F(akSCPPixelClones, SeedsMoveToTheFirstInsideTexelInOffsetOrder)
{
    build({{0.25f, 0.25f, 0.75f, 0.75f}}, {});
    vxImage::ImageRGBA& texels = image(0);
    for (int i = 0; i < 64; ++i)
        texels.pixels()[i].a = 255;
    for (auto [x, y] : {std::pair{0, 0}, {0, 7}, {7, 7}})
        texels.at(x, y).a = kGutter;
    // Around (3, 3): offset (0, 2) and, later in the order, (2, 1).
    for (auto [x, y] : {std::pair{3, 5}, {5, 4}, {7, 5}})
        texels.at(x, y).a = kInside;
    vx::map<int, akSCP::PixelIndex> seeds;
    seeds[0] = {0, 3 * 8 + 3};
    seeds[56] = {0, 56};  // nothing inside near it, nor near the seed
    seeds[63] = {0, 0};   // nothing near the seed; (7, 5) is near the texel
    texture(0).setCloneSeeds(seeds);

    ASSERT_TRUE(akSCP::computePixelClones(*mesh, kInside, kGutter));
    const vx::vector<akSCP::PixelClone>& clones = texture(0).clones();
    ASSERT_EQ(clones.size(), 3);
    const int expected[3][2] = {{5 * 8 + 3, 0}, {-1, 56}, {5 * 8 + 7, 63}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(clones[k].mPixel, expected[k][0]) << k;
        EXPECT_EQ(clones[k].mTarget.mPixel, expected[k][1]) << k;
        EXPECT_EQ(clones[k].mTarget.mChart, 0) << k;
    }
    EXPECT_EQ(texture(0).mSeeds.size(), 3);
}

TEST_F(akSCPPixelClones, ACancelledRunLeavesTheChartWithoutSeeds)
{
    build({{0.25f, 0.25f, 0.75f, 0.75f}, {0.25f, 0.25f, 0.75f, 0.75f}}, {});
    vxUtil::Progress progress;
    progress.cancel();
    EXPECT_FALSE(akSCP::computePixelClones(*mesh, progress, kInside, kGutter));
    EXPECT_FALSE(texture(0).hasCloneSeeds());
    EXPECT_FALSE(akSCP::havePixelClones(*mesh));
}

// Two charts of 8 x 8 texels numbered by their red byte (chart 1 adds 100),
// with clones set by hand.
class akSCPGutters : public akSCPPixelClones {
protected:
    void SetUp() override
    {
        mgr.startTransaction();
        build({{0.25f, 0.25f, 0.75f, 0.75f}, {0.25f, 0.25f, 0.75f, 0.75f}}, {});
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 64; ++i)
                image(c).pixels()[i] = {static_cast<unsigned char>(i + 100 * c), 1, 2, 3};
        mgr.commitTransaction();
        mgr.startTransaction();
    }

    vxImage::Byte4 texel(int chart, int pixel) { return image(chart).pixels()[pixel]; }
};

TEST_F(akSCPGutters, WithoutChangedChartsNothingIsTouched)
{
    texture(0).mClones = {{1, {1, 0}}};
    vxUtil::BitField touched(5);
    touched.setAll();
    akSCP::updateGutters(*mesh, vxUtil::BitField(2), touched);
    EXPECT_EQ(touched, vxUtil::BitField(2));
    EXPECT_EQ(texel(1, 0).r, 100);
}

TEST_F(akSCPGutters, ClonesCopyAllFourBytesAndUndoRestoresEveryTarget)
{
    // Targets alternate between the charts; a clone without source is skipped.
    texture(0).mClones = {{1, {1, 10}}, {2, {0, 20}}, {3, {1, 30}}, {-1, {1, 40}}};
    texture(1).mClones = {{5, {0, 50}}};  // chart 1 did not change
    const auto before = mgr.commitTransaction();

    mgr.startTransaction();
    vxUtil::BitField changed(2), touched;
    changed.setBit(0, true);
    akSCP::updateGutters(*mesh, changed, touched);
    mgr.commitTransaction();

    EXPECT_EQ(touched.size(), 2);
    EXPECT_EQ(touched.numBitsSet(), 2);
    EXPECT_EQ(texel(1, 10), (vxImage::Byte4{1, 1, 2, 3}));
    EXPECT_EQ(texel(0, 20).r, 2);
    EXPECT_EQ(texel(1, 30).r, 3);
    EXPECT_EQ(texel(1, 40).r, 140);
    EXPECT_EQ(texel(0, 50).r, 50);

    mgr.rollToState(before.get());
    EXPECT_EQ(texel(1, 10).r, 110);
    EXPECT_EQ(texel(0, 20).r, 20);
    EXPECT_EQ(texel(1, 30).r, 130);
    mgr.startTransaction();  // for TearDown
}

}  // namespace
