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
    /// Detaches the chart's FBO from its texture, or attaches it again: with
    /// none attached the framebuffer is incomplete and reads nothing, as
    /// after a lost context.
    void breakReadBack(int chart, bool broken)
    {
        const akGR::FBOKey key = shading().getFBOKey(mesh().mCharts[chart]);
        auto* gl = dynamic_cast<vxRen::GLFBOTexture2D*>(key.access()->getFBO());
        ASSERT_NE(gl, nullptr);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, gl->frameBufferObject().framebuffer());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               broken ? 0 : gl->frameBufferObject().colorTexture(), 0);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    }
    /// Paints the chart blue on the GPU as a stroke does, then commits it
    /// while its framebuffer cannot be read; the application output.
    std::string paintUnreadably(int chart)
    {
        const vxUtil::BitField charts = only(chart);
        akDMG::lockChartTextures(*sculpt, charts);
        vx::Reference<akGR::FillChartShader> shader(new akGR::FillChartShader(false));
        shader->mColor.mValue = vxUtil::Color{0, 0, 1, 1};
        akDMG::rasterizeCharts(*sculpt, charts, shader.get(), this);
        drawSystem->deleteDrawData(this);
        breakReadBack(chart, true);
        services.txn.startTransaction();
        testing::internal::CaptureStderr();
        {
            akDMD::TypedMod<akDMD::SculptMesh> mod(sculpt);
            akDMG::commitChartTextures(*sculpt, charts, true);
            mod.send();
        }
        services.txn.commitTransaction();
        return testing::internal::GetCapturedStderr();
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

// Prepared a chart a step, as a window's turns spread it, the charts get the
// images and clones that the preparation at once gives them.
TEST_F(PaintCharts, PreparingTexturesInStepsGivesWhatPreparingThemAtOnceGives)
{
    const auto clones = [&] {
        std::vector<int> all;
        for (const akSCP::Chart* chart : mesh().mCharts)
            for (const akSCP::PixelClone& clone : chart->mTexture->clones())
                all.insert(all.end(), {int(chart->mIndex), clone.mPixel, int(clone.mTarget.mChart),
                                       clone.mTarget.mPixel});
        return all;
    };
    const vx::Reference<akTXN::State> before = services.txn.getCurrentState();
    services.txn.startTransaction();
    vxUtil::Progress progress;
    vx::Reference<akDMG::PrepareTexturesAsyncAlg> steps(new akDMG::PrepareTexturesAsyncAlg(sculpt, progress));
    int count = 1;
    while (!steps->runStep(0))
        ++count;
    EXPECT_TRUE(steps->computed());
    services.txn.commitTransaction();
    EXPECT_GT(count, 4 * mesh().mNumCharts) << "not a chart a step";
    const std::vector<Bytes> stepped = allImages();
    const std::vector<int> steppedClones = clones();
    ASSERT_FALSE(steppedClones.empty());
    for (int c = 0; c < mesh().mNumCharts; ++c)
        EXPECT_EQ(chartTexture(c), stepped[c]) << c;

    services.txn.rollToState(before.get());
    for (akSCP::Chart* chart : mesh().mCharts) {
        chart->mTexture->mClones.clear();
        chart->mTexture->mSeeds.clear();
    }
    services.txn.startTransaction();
    EXPECT_TRUE(akDMG::prepareTextures(sculpt, progress));
    services.txn.commitTransaction();
    EXPECT_EQ(allImages(), stepped);
    EXPECT_EQ(clones(), steppedClones);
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

// A read-back that fails leaves the chart's image as it was and the paint
// where it is shown: in the chart's texture, which the cache may not make
// again from the image, until a later commit reads it, undoably.
TEST_F(PaintCharts, PaintThatCannotBeReadBackStaysInTheTextureUntilItCanBe)
{
    const int c = front->mIndex;
    const Bytes start = chartImage(c);
    const vxUtil::BitField charts = only(c);
    const vx::Reference<akTXN::State> before = services.txn.getCurrentState();
    const std::string output = paintUnreadably(c);
    EXPECT_NE(output.find("could not be read back"), std::string::npos) << output;
    EXPECT_EQ(chartImage(c), start);
    EXPECT_EQ(shading().unreadPaint(), charts);
    EXPECT_FALSE(shading().texturesModified().getBit(c)) << "an upload would cover the paint";
    EXPECT_TRUE(shading().getFBOKey(front).shim()->isLocked());

    // Still unreadable: nothing changes.
    services.txn.startTransaction();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(akDMG::commitUnreadPaint(*sculpt));
    testing::internal::GetCapturedStderr();
    services.txn.commitTransaction();
    EXPECT_EQ(chartImage(c), start);

    breakReadBack(c, false);
    services.txn.startTransaction();
    EXPECT_TRUE(akDMG::commitUnreadPaint(*sculpt));
    const vx::Reference<akTXN::State> read = services.txn.commitTransaction();
    const Bytes painted = chartImage(c);
    EXPECT_NE(painted, start);
    EXPECT_EQ(chartTexture(c), painted);
    EXPECT_EQ(shading().unreadPaint().numBitsSet(), 0);
    EXPECT_FALSE(shading().getFBOKey(front).shim()->isLocked());
    services.txn.rollToState(before.get());
    EXPECT_EQ(chartImage(c), start);
    services.txn.rollToState(read.get());
    EXPECT_EQ(chartImage(c), painted);
}

// Seams copied from the other charts go into the image alone: uploaded, the
// image would cover the paint still to be read.
TEST_F(PaintCharts, CopiesIntoTheGuttersOfAChartWithUnreadPaintLeaveThePaint)
{
    services.txn.startTransaction();
    akDMG::prepareTextures(sculpt);
    services.txn.commitTransaction();
    const int c = front->mIndex;
    paintUnreadably(c);
    vxUtil::BitField others(mesh().mNumCharts);
    others.setAll();
    others.setBit(c, false);
    const Bytes before = chartImage(c);
    fill(others, vxUtil::Color{1, 0, 0, 1}, false, true);
    ASSERT_NE(chartImage(c), before) << "no seam of the chart was copied";
    EXPECT_TRUE(shading().unreadPaint().getBit(c));

    breakReadBack(c, false);
    services.txn.startTransaction();
    EXPECT_TRUE(akDMG::commitUnreadPaint(*sculpt));
    services.txn.commitTransaction();
    const Bytes painted = chartImage(c);
    int blue = 0;
    for (std::size_t i = 0; i < painted.size(); i += 4)
        blue += Bytes(&painted[i], &painted[i] + 4) == Bytes{0, 0, 255, 255};
    EXPECT_GT(blue, int(painted.size() / 16));
}

// The paint gives way to the image when the image is uploaded over it: after
// an undo the chart shows what its image holds.
TEST_F(PaintCharts, UnreadPaintGoesWhenTheImageIsUploadedOverIt)
{
    const int c = front->mIndex;
    const Bytes start = chartImage(c);
    paintUnreadably(c);
    breakReadBack(c, false);
    ASSERT_TRUE(shading().unreadPaint().getBit(c));

    shading().modified();
    frame();
    EXPECT_EQ(shading().unreadPaint().numBitsSet(), 0);
    EXPECT_FALSE(shading().getFBOKey(front).shim()->isLocked());
    EXPECT_EQ(chartTexture(c), start);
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
