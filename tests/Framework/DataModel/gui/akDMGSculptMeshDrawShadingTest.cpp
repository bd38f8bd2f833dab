/*
 * Checks how charts' images on the CPU and their framebuffers on the GPU are kept in step. An
 * image change marks its chart, applying the shading uploads a marked chart and clears the mark,
 * and readPixels brings the texture back for comparison. The tests also cover a framebuffer
 * rebuilt after eviction, a read that fails, cache entries that must not be shared between
 * successive textures, and the shader that the default policy builds from a chart's framebuffer.
 */
#include "Framework/DataModel/gui/akDMGSculptMeshDrawShading.h"

#include "Framework/Graphics/Materials/Shaders/akGRSculptShader.h"
#include "akDMGSculptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using dmgtest::DebugLog;

// The tests look at texels through a read-back, so they see what the GPU holds even where the
// chart's image says something else.
class ChartTextures : public dmgtest::SculptViewTest {
protected:
    akDMG::SculptMeshDrawShading& shading() { return sculptDraw().shading(); }
    /// The chart's texture as read back, as RGBA bytes of texel (x, y).
    std::vector<int> texel(const akSCP::Chart& chart, int x, int y)
    {
        vx::Reference<vxImage::Image> image = new vxImage::ImageRGBA;
        EXPECT_TRUE(shading().readPixels(&chart, image));
        const auto* bytes = static_cast<const unsigned char*>(image->rawData()) + 4 * (y * image->width() + x);
        return {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
};

TEST_F(ChartTextures, EveryChartHasAnFBOMadeFromItsImage)
{
    // Each chart's image starts in a colour derived from its index, so a framebuffer made from the
    // wrong chart's image would show.
    setUpSculptView();
    for (const akSCP::Chart* chart : mesh().mCharts) {
        const akGR::FBOKey key = shading().getFBOKey(chart);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->info().width, chart->mTexture->image()->width());
        EXPECT_EQ(key->info().height, chart->mTexture->image()->height());
        EXPECT_EQ(texel(*chart, 1, 1), chartColor(chart->mIndex));
    }
    // An evicted FBO comes back from the image.
    const akSCP::Chart& chart = *mesh().mCharts[2];
    // Drops the framebuffer but not the key. The next read has to make it again, and the image is
    // the only source left for its colour.
    shading().getFBOKey(&chart).clearResource();
    EXPECT_EQ(texel(chart, 3, 0), chartColor(2));
}

TEST_F(ChartTextures, UploadsAChartOnlyWhileItIsMarked)
{
    setUpSculptView();
    // Draws once so that no mark is left over from the setup; the count of one below depends on
    // it.
    frame();
    for (int c = 0; c < 3; ++c) {
        // Changes the image only. The texture keeps the chart's first colour until an upload.
        paint(*mesh().mCharts[c], {9, 9, 9, 255});
        sendTextureChange(*mesh().mCharts[c]);
    }
    vxUtil::BitField done(mesh().mNumCharts);
    done.setBit(0, true);
    done.setBit(2, true);
    // Takes the marks off charts 0 and 2 without uploading them, which leaves chart 1 as the only
    // one marked.
    shading().clearModifiedFlags(done);
    EXPECT_EQ(shading().texturesModified().numBitsSet(), 1);

    // Chart colouring still uploads the marked chart first.
    akSupport::Debug::getInstance().enable(akSupport::kDebugDrawSculptChartColoring);
    akGR::DrawContext context{drawSystem.get(), 0};
    // Chart 1 is marked and chart 2 is not, though both images now hold 9s. Only the mark may
    // decide which one is uploaded.
    for (int c : {1, 2}) {
        akGR::Draw draw(context, this, false);
        shading().apply(draw, mesh().mCharts[c], documentDraw->getDrawPolicy(typeid(akDMG::SculptMeshDraw)));
    }
    // The draws above were made under this fixture's address, so their data is released by it.
    drawSystem->deleteDrawData(this);
    EXPECT_EQ(shading().texturesModified().numBitsSet(), 0);
    EXPECT_EQ(texel(*mesh().mCharts[1], 0, 0), (std::vector<int>{9, 9, 9, 255}));
    EXPECT_EQ(texel(*mesh().mCharts[2], 0, 0), chartColor(2)) << "cleared: not uploaded";
}

TEST_F(ChartTextures, ReadBackReturnsWhatWasWrittenAndAFailedReadChangesNothing)
{
    setUpSculptView();
    const akSCP::Chart& chart = *front;
    vx::Reference<vxImage::Image> painted = new vxImage::ImageRGBA;
    painted->resize(chart.mTexture->image()->width(), chart.mTexture->image()->height());
    auto* bytes = static_cast<unsigned char*>(painted->rawData());
    for (int i = 0; i < painted->width() * painted->height() * 4; ++i)
        bytes[i] = static_cast<unsigned char>(i % 4 == 3 ? 255 : 77);
    // The grey goes straight into the texture from an image of the test's own, with the size taken
    // from the chart's image.
    shading().writePixels(&chart, painted);
    EXPECT_EQ(texel(chart, 5, 5), (std::vector<int>{77, 77, 77, 255}));

    // GL loses the FBO's texture: the framebuffer is incomplete.
    const akGR::FBOKey key = shading().getFBOKey(&chart);
    // Keeps the damaged framebuffer in the cache. If it were evicted, the next access would make a
    // new one from the image and the read would succeed.
    key.lockResource();
    // Enabling the colour texture binds it, which lets the GL binding query below tell its name.
    key.access()->getFBO()->enable(vxRen::FBOTexture2D::kColor);
    const GLuint texture = GLuint(vxTest::glInteger(GL_TEXTURE_BINDING_2D));
    key.access()->getFBO()->disable();
    // Deleted while its framebuffer is bound, the texture leaves it.
    key->bind();
    glDeleteTextures(1, &texture);
    key->unbind();
    vx::Reference<vxImage::Image> image = new vxImage::ImageRGBA;
    // A small image with a known fill: 2 × 2 texels of 4 bytes make the 16 bytes written. A failed
    // read may neither resize it nor touch a byte, so the width and the last byte, index 15, are
    // checked.
    image->resize(2, 2);
    std::fill_n(static_cast<unsigned char*>(image->rawData()), 16, 33);
    DebugLog log(akSupport::kDebugGraphicsDraw);
    EXPECT_FALSE(shading().readPixels(&chart, image));
    EXPECT_TRUE(log.has("its image is left as it was"));
    EXPECT_EQ(image->width(), 2);
    EXPECT_EQ(static_cast<unsigned char*>(image->rawData())[15], 33);
    key.unlockResource();
    // Empties GL's error flags, so that errors raised by the broken framebuffer do not turn up in
    // a later check.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// The next project's texture may take the address of one that has gone
// (opening a project for its export closes the one at work), while a draw
// item of the earlier one still shades with its framebuffer: the cache must
// not hand the new texture the image and framebuffer of the earlier one,
// whose entries go with their last keys.
TEST_F(ChartTextures, ATextureAtTheAddressOfAnEarlierOneGetsCacheEntriesOfItsOwn)
{
    akSCP::Chart& chart = *front;
    // Taken before any shading of this test exists, as the baseline for the count at the end.
    const int entries = services.cache.numEntries();
    vx::Reference<vxImage::Image> read = new vxImage::ImageRGBA;
    akGR::FBOKey drawn;
    {
        akDMG::SculptMeshDrawShading earlier(mesh());
        ASSERT_TRUE(earlier.readPixels(&chart, read));
        // Declared outside the block, this key outlives the shading it came from and keeps the
        // earlier entry in the cache, as a pending draw item would.
        drawn = earlier.getFBOKey(&chart);
    }
    const vx::Reference<vxImage::Image> next = new vxImage::ImageRGBA;
    // Half the width and a fill of 44 tell the new image from the earlier one by both size and
    // content.
    next->resize(read->width() / 2, read->height());
    std::fill_n(static_cast<unsigned char*>(next->rawData()), next->width() * next->height() * 4, 44);
    // Swapping the image inside the same texture object gives the address of the earlier texture
    // with new content, without relying on the allocator to reuse memory.
    chart.mTexture->mImage.mImage = next;
    {
        akDMG::SculptMeshDrawShading later(mesh());
        ASSERT_TRUE(later.readPixels(&chart, read));
        EXPECT_EQ(read->width(), next->width());
        EXPECT_EQ(static_cast<const unsigned char*>(read->rawData())[0], 44);
    }
    // Releases the last key to the earlier framebuffer. The later shading is gone too, so the
    // count must return to the baseline; a higher one would mean that an entry outlived its keys.
    drawn = akGR::FBOKey();
    EXPECT_EQ(services.cache.numEntries(), entries);
}

TEST_F(ChartTextures, TheModellingPolicyShadesWithTheChartTexture)
{
    vx::Reference<akDMG::DefaultSculptMeshDrawPolicy> policy(new akDMG::DefaultSculptMeshDrawPolicy);
    EXPECT_TRUE(policy->symmetryPlaneIntersection());
    policy->enableSymmetryPlaneIntersection(false);
    EXPECT_FALSE(policy->symmetryPlaneIntersection());
    setUpSculptView();
    const akGR::FBOKey key = shading().getFBOKey(front);
    vx::Reference<akGR::Shader> shader = policy->shade(key);
    auto* sculptShader = dynamic_cast<akGR::SculptShader*>(shader.get());
    ASSERT_NE(sculptShader, nullptr);
    // Comparing the shims shows that the shader samples the very cache entry it was given, not
    // another texture with equal content.
    EXPECT_EQ(sculptShader->mTexture.getSampler2DKey().shim(), key.shim());
}

}  // namespace
