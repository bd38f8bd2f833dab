/*
 * Checks how a texture looks up clone seeds, and how its texels and its lifetime follow undo and
 * redo. The lookup test works on a lone texture with recording switched off. The undo tests share
 * a fixture that commits a chart, its texture and a mesh during set-up, so each starts from a
 * finished state and opens its own transaction. The fixture's image is the very object the texture
 * holds, so writing through it changes the chart's texels.
 */
#include "Modules/Sculpt/geom/akSCPTexture.h"

#include "Components/Image/defn/vxImageTypedImage.h"
#include "Modules/Sculpt/geom/akSCPTestMeshes.h"

#include <gtest/gtest.h>

namespace {

vx::Reference<vxImage::ImageRGBA> grey(int width, int height)
{
    vx::Reference<vxImage::ImageRGBA> image = new vxImage::ImageRGBA;
    image->resize(width, height);
    for (int i = 0; i < width * height; ++i)
        image->pixels()[i] = {156, 154, 150, 255};
    return image;
}

TEST(akSCPTexture, FindCloneSeedTakesTheFirstSeedNotBelowTheTexel)
{
    akTXN::Manager mgr;
    mgr.enable(false);
    auto* texture = new akSCP::Texture(mgr, nullptr);
    EXPECT_FALSE(texture->hasCloneSeeds());
    EXPECT_FALSE(texture->image());
    EXPECT_EQ(texture->mUVScale, vxLinear::Vector2Flt(1, 1));
    EXPECT_EQ(texture->mUVOffset, vxLinear::Point2Flt(0, 0));

    // Given out of key order on purpose: the map sorts them.
    vx::map<int, akSCP::PixelIndex> seeds;
    seeds[12] = {3, 120};
    seeds[5] = {1, 50};
    seeds[9] = {2, 90};
    texture->setCloneSeeds(seeds);
    EXPECT_TRUE(texture->hasCloneSeeds());
    ASSERT_EQ(texture->mSeeds.size(), 3);
    EXPECT_EQ(texture->mSeeds[1].mPixel, 9);

    struct Case {
        int pixel, chart, source;
    };
    // The seed keys are 5, 9 and 12: 9 matches exactly, 6 moves up to 9, and 0 moves up to 5.
    const Case cases[] = {{9, 2, 90}, {5, 1, 50}, {12, 3, 120}, {0, 1, 50}, {6, 2, 90}};
    for (const Case& c : cases) {
        const akSCP::PixelIndex found = texture->findCloneSeed(c.pixel);
        EXPECT_EQ(found.mChart, c.chart) << c.pixel;
        EXPECT_EQ(found.mPixel, c.source) << c.pixel;
    }
    // 13 is above the largest key, so no seed qualifies and the chart comes back as 0xFFFF.
    EXPECT_EQ(texture->findCloneSeed(13).mChart, 0xFFFF);

    // Replacing, not merging.
    texture->setCloneSeeds({});
    EXPECT_FALSE(texture->hasCloneSeeds());
    // No chart owns this texture and nothing is recorded, so the test destroys it itself.
    texture->txnDestroy();
}

// One transacted chart with a 4 x 2 grey texture.
class akSCPTextureUndo : public scptest::TransactedMesh {
protected:
    void SetUp() override
    {
        mgr.startTransaction();
        chart = scptest::makeChart(mgr, 0, {0, 0, 0}, 1);
        image = grey(4, 2);
        chart->mTexture = new akSCP::Texture(mgr, image);
        mesh = scptest::makeMesh(mgr, {chart}, {});
        mgr.commitTransaction();
    }
    akSCP::Chart* chart = nullptr;
    vx::Reference<vxImage::ImageRGBA> image;
};

TEST_F(akSCPTextureUndo, UndoWritesTheTexelsBackIntoTheSameImage)
{
    const auto before = mgr.getCurrentState();
    mgr.startTransaction();
    // Must precede the writes: they go straight into the pixels, and undo needs the old texels.
    chart->mTexture->transactImage();
    image->at(3, 1) = {255, 0, 0, 255};
    image->at(0, 0) = {0, 0, 255, 0};
    const auto after = mgr.commitTransaction();

    mgr.rollToState(before.get());
    EXPECT_EQ(chart->mTexture->image().get(), image.get());
    EXPECT_EQ(image->at(3, 1), (vxImage::Byte4{156, 154, 150, 255}));
    EXPECT_EQ(image->at(0, 0), (vxImage::Byte4{156, 154, 150, 255}));

    mgr.rollToState(after.get());
    EXPECT_EQ(image->at(3, 1), (vxImage::Byte4{255, 0, 0, 255}));
    EXPECT_EQ(image->at(0, 0), (vxImage::Byte4{0, 0, 255, 0}));
}

TEST_F(akSCPTextureUndo, TheTextureGoesAndComesBackWithItsChart)
{
    akSCP::Texture* texture = chart->mTexture;
    texture->mClones.resize(100);
    const auto before = mgr.getCurrentState();  // keeps the destroyed objects for undo
    const unsigned idle = mgr.getMemoryOverhead();
    mgr.startTransaction();
    // The reset below drops the fixture's reference, so the address is kept to pick the mesh up
    // again after the undo.
    akSCP::Mesh* raw = mesh.get();
    mesh.reset();
    EXPECT_FALSE(texture->isTxnExtant());
    mgr.commitTransaction();
    // The clones at 12 bytes each and the 32 bytes of texels.
    EXPECT_GE(mgr.getMemoryOverhead(), idle + 100 * 12 + 32);

    mgr.rollToState(before.get());
    // Holding the mesh again lets TearDown check it and drop it inside a transaction.
    mesh = raw;
    EXPECT_TRUE(texture->isTxnExtant());
    EXPECT_EQ(texture->image().get(), image.get());
}

}  // namespace
