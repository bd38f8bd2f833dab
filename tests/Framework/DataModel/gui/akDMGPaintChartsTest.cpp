// Filling charts on the GPU, the read-back into their images, the texture
// preparation, and a read-back that fails.
#include "Framework/DataModel/gui/akDMGPaintCharts.h"
#include "Framework/DataModel/gui/akDMGFillSculptMesh.h"
#include "Framework/DataModel/gui/akDMGPrepareTextures.h"

#include "Components/Render/gl/vxRenGLFBOTexture2D.h"
#include "Framework/DataModel/gui/akDMGSculptMeshDrawShading.h"
#include "Framework/Graphics/Materials/Shaders/akGRFillChartShader.h"
#include "Modules/Sculpt/geom/akSCPPixelClones.h"
#include "akDMGSculptTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<unsigned char>;

class PaintCharts : public dmgtest::SculptViewTest {
protected:
    void SetUp() override
    {
        SculptViewTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        setUpSculptView();
        // The fixture builds the document in an open transaction; each
        // paint here is an undo step of its own.
        while (services.txn.isTransacting())
            services.txn.commitTransaction();
        mesh().mSigModified.addCallback(
            new vxRTB::FunctionArgMember<const akSCP::Modification&, PaintCharts>(this, &PaintCharts::onModified),
            client);
    }
    void TearDown() override
    {
        // The fixture takes the document down in a transaction.
        services.txn.startTransaction();
        SculptViewTest::TearDown();
    }
    void onModified(const akSCP::Modification& modification) { sent.push_back(modification.modifiedTextures()); }

    akDMG::SculptMeshDrawShading& shading() { return sculptDraw().shading(); }
    static Bytes imageBytes(const vxImage::Image& image)
    {
        const auto* bytes = static_cast<const unsigned char*>(image.rawData());
        return Bytes(bytes, bytes + image.width() * image.height() * 4);
    }
    Bytes chartImage(int chart) const { return imageBytes(*mesh().mCharts[chart]->mTexture->image()); }
    Bytes chartTexture(int chart)
    {
        vx::Reference<vxImage::Image> image = new vxImage::ImageRGBA;
        EXPECT_TRUE(shading().readPixels(mesh().mCharts[chart], image));
        return imageBytes(*image);
    }
    std::vector<Bytes> allImages() const
    {
        std::vector<Bytes> images;
        for (int c = 0; c < mesh().mNumCharts; ++c)
            images.push_back(chartImage(c));
        return images;
    }
    vxUtil::BitField only(int chart) const
    {
        vxUtil::BitField charts(mesh().mNumCharts);
        charts.setBit(chart, true);
        return charts;
    }
    /// The fill inside a transaction of its own; its state.
    vx::Reference<akTXN::State> fill(const vxUtil::BitField& charts, const vxUtil::Color& color, bool alphaOnly,
                                     bool gutters)
    {
        services.txn.startTransaction();
        akDMG::fillSculptMesh(sculpt, charts, color, alphaOnly, gutters);
        return services.txn.commitTransaction();
    }

    std::vector<vxUtil::BitField> sent;
    vxRTB::SignalClient client;
};

TEST_F(PaintCharts, AFillChangesTheCoveredTexelsOnTheGPUAndInTheImageAsOneUndoStep)
{
    const std::vector<Bytes> start = allImages();
    const vx::Reference<akTXN::State> before = services.txn.getCurrentState();
    const int c = front->mIndex;

    const vx::Reference<akTXN::State> filled = fill(only(c), vxUtil::Color{0, 0, 1, 1}, false, false);
    const Bytes painted = chartImage(c);
    int covered = 0;
    for (std::size_t i = 0; i < painted.size(); i += 4) {
        const bool changed = std::memcmp(&painted[i], &start[c][i], 4) != 0;
        covered += changed;
        if (changed) {
            EXPECT_EQ(Bytes(&painted[i], &painted[i] + 4), (Bytes{0, 0, 255, 255})) << i / 4;
        }
    }
    EXPECT_GT(covered, int(painted.size() / 8));
    EXPECT_LT(covered, int(painted.size() / 4));
    EXPECT_EQ(chartTexture(c), painted);
    for (int other = 0; other < mesh().mNumCharts; ++other)
        EXPECT_TRUE(other == c || chartImage(other) == start[other]) << other;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], only(c));
    EXPECT_EQ(shading().texturesModified().numBitsSet(), 0);

    services.txn.rollToState(before.get());
    EXPECT_EQ(allImages(), start);
    services.txn.rollToState(filled.get());
    EXPECT_EQ(chartImage(c), painted);

    // Alpha only: the covered texels' alpha goes, their colour stays.
    fill(only(c), vxUtil::Color{0.2f, 0.4f, 0.6f, 0.0f}, true, false);
    const Bytes cleared = chartImage(c);
    for (std::size_t i = 0; i < cleared.size(); i += 4) {
        EXPECT_EQ(Bytes(&cleared[i], &cleared[i] + 3), Bytes(&painted[i], &painted[i] + 3));
        EXPECT_EQ(cleared[i + 3], painted[i] == 0 && painted[i + 2] == 255 ? 0 : 255) << i / 4;
    }
}

TEST_F(PaintCharts, PreparingTexturesComputesClonesAndLeavesImagesEqualToTheirTextures)
{
    ASSERT_FALSE(akSCP::havePixelClones(mesh()));
    services.txn.startTransaction();
    vxUtil::Progress progress;
    EXPECT_TRUE(akDMG::prepareTextures(sculpt, progress));
    services.txn.commitTransaction();
    EXPECT_TRUE(akSCP::havePixelClones(mesh()));
    for (int c = 0; c < mesh().mNumCharts; ++c) {
        const Bytes image = chartImage(c);
        EXPECT_EQ(chartTexture(c), image) << c;
        for (std::size_t i = 3; i < image.size(); i += 4)
            ASSERT_EQ(image[i], 255) << c << " " << i / 4;
    }
}

// A fill whose gutter copy writes into other charts uploads those too and
// names them in its modification, so no chart keeps a texture older than
// its image (a later stroke would read it back over the image).
TEST_F(PaintCharts, AFillThatChangesOtherChartsGuttersUploadsAndSendsThem)
{
    services.txn.startTransaction();
    akDMG::prepareTextures(sculpt);
    services.txn.commitTransaction();
    const std::vector<Bytes> start = allImages();
    sent.clear();

    fill(only(front->mIndex), vxUtil::Color{1, 0, 0, 1}, false, true);
    int gutterCharts = 0;
    for (int c = 0; c < mesh().mNumCharts; ++c) {
        if (c == front->mIndex || chartImage(c) == start[c])
            continue;
        ++gutterCharts;
        EXPECT_EQ(chartTexture(c), chartImage(c)) << c;
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_TRUE(sent[0].getBit(c)) << c;
        EXPECT_FALSE(shading().texturesModified().getBit(c)) << c;
    }
    EXPECT_GE(gutterCharts, 4);
}

TEST_F(PaintCharts, AChartThatCannotBeReadBackKeepsItsImageAndItsUndo)
{
    const int c = front->mIndex;
    const Bytes start = chartImage(c);
    const vxUtil::BitField charts = only(c);
    akDMG::lockChartTextures(*sculpt, charts);
    vx::Reference<akGR::FillChartShader> shader(new akGR::FillChartShader(false));
    akDMG::rasterizeCharts(*sculpt, charts, shader.get(), this);
    drawSystem->deleteDrawData(this);
    // As a lost context leaves it: the framebuffer no longer holds its texture.
    auto* gl = dynamic_cast<vxRen::GLFBOTexture2D*>(shading().getFBOKey(front).access()->getFBO());
    ASSERT_NE(gl, nullptr);
    const GLuint name = gl->frameBufferObject().framebuffer();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));

    const vx::Reference<akTXN::State> before = services.txn.getCurrentState();
    services.txn.startTransaction();
    testing::internal::CaptureStderr();
    {
        akDMD::TypedMod<akDMD::SculptMesh> mod(sculpt);
        akDMG::commitChartTextures(*sculpt, charts, true);
        mod.send();
    }
    const std::string output = testing::internal::GetCapturedStderr();
    const vx::Reference<akTXN::State> after = services.txn.commitTransaction();
    EXPECT_NE(output.find("could not be read back"), std::string::npos) << output;
    EXPECT_EQ(chartImage(c), start);
    // Still marked: the next draw rebuilds the texture from the image.
    EXPECT_TRUE(shading().texturesModified().getBit(c));
    services.txn.rollToState(before.get());
    EXPECT_EQ(chartImage(c), start);
    services.txn.rollToState(after.get());
    EXPECT_EQ(chartImage(c), start);
}

TEST_F(PaintCharts, AFillThatThrowsLeavesNoChartTextureLocked)
{
    // A draw system that never drew has no device: painting a chart throws.
    akGR::DrawSystem bare(loader);
    services.table.remove(drawSystem.get());
    services.table.add(&bare);
    EXPECT_ANY_THROW(akDMG::fillSculptMesh(sculpt, only(front->mIndex), vxUtil::Color(1, 0, 0, 1), false, false));
    services.table.remove(&bare);
    services.table.add(drawSystem.get());
    EXPECT_FALSE(shading().getFBOKey(front).shim()->isLocked());
}

}  // namespace
