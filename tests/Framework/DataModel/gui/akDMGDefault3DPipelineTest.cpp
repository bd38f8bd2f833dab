/*
 * Exercises a document view's render pipeline: its ordinary drawing, and overdraw, in which new
 * items are laid over a stored image of the document. Squares are emitted into whichever scene is
 * active, so pushing and popping the overdraw scene decides where they go. The expected order is
 * begin, draw to store the image, push, emit, pop, draw, end. Pixels, viewport names and the
 * number of pooled buffers in use show what each step did, and calls out of that order are checked
 * for their messages and for leaving the state alone.
 */
#include "Framework/DataModel/gui/akDMGDefault3DPipeline.h"

#include "Framework/DataModel/gui/akDMGOverdrawScene.h"
#include "Framework/Graphics/akGRDefault3DViewport.h"
#include "Framework/Graphics/akGRFBOPool.h"
#include "Framework/Graphics/akGRRenderTarget.h"
#include "akDMGTestSupport.h"

#include <gtest/gtest.h>

namespace {

using dmgtest::DebugLog;

// The view's own clear colour, about 0.7 in each channel; seeing it means that no item covers the
// pixel.
const std::vector<int> kGreyBytes{179, 179, 179, 255};

// Keeps the target's order, so comparing whole lists also catches a viewport added twice or left
// behind.
std::vector<std::string> viewportNames(const akGR::RenderTarget& target)
{
    std::vector<std::string> names;
    for (const vx::Reference<akGR::Viewport>& viewport : target.getViewports())
        names.push_back(viewport->mName.asUTF8());
    return names;
}

class Pipeline : public dmgtest::DocumentViewTest {
protected:
    /// One opaque square of the owner, of the colour, over the range.
    void emitSquare(const void* owner, const vxUtil::Color& color, double x0, double y0, double x1, double y1)
    {
        akGR::DrawContext context(drawSystem.get(), 1);
        // The owner serves as an identity by which deleteDrawData later finds the items. The cast
        // only fits the parameter's type.
        akGR::Draw draw(context, const_cast<void*>(owner), false);
        draw.setType(0);
        draw.setDepthInteraction(akGR::kDepthTested);
        draw.setColor(color);
        draw.setMesh(grtest::square(x0, y0, x1, y1));
        draw.emit();
    }
    void TearDown() override
    {
        // Items are deleted while the draw system still exists, before the base class takes the
        // view down. Owners that emitted nothing, or whose items are gone already, are included
        // without harm.
        for (const void* owner : {&backdrop, &later, &stroke})
            drawSystem->deleteDrawData(owner);
        dmgtest::DocumentViewTest::TearDown();
    }

    // Only the addresses matter, as three distinct owners; the values are not read.
    int backdrop = 0, later = 0, stroke = 0;
};

TEST_F(Pipeline, BuildsOneClearedDocumentViewOverTheActiveDataModelScene)
{
    // A target attached before the pipeline's draws after it, so its clear
    // is what shows when the pipeline's target comes first.
    vx::Reference<akGR::RenderTarget> other = drawSystem->createRenderTarget();
    other->mClearColor = vxUtil::Color{0, 0, 1, 1};
    drawSystem->attachRenderTarget(other, false);
    setUpView();
    EXPECT_EQ(drawSystem->getActiveScene().get(), pipeline->getScene().get());
    EXPECT_EQ(pipeline->getRenderTarget()->mName.asUTF8(), std::string("Document"));
    EXPECT_EQ(viewportNames(*pipeline->getRenderTarget()), (std::vector<std::string>{"Document"}));
    drawSystem->draw();
    // Blue shows that the other target cleared last. Once it is detached, the same pixel shows the
    // pipeline's own grey.
    EXPECT_EQ(target->pixel(3, 3), (std::vector<int>{0, 0, 255, 255}));

    drawSystem->detachRenderTarget(other);
    drawSystem->draw();
    EXPECT_TRUE(grtest::near(target->pixel(3, 3), kGreyBytes));

    // Settings read and written back change nothing; the scene draws.
    pipeline->setDrawSettings(akGR::DrawSettings(pipeline->getDrawSettings()));
    emitSquare(&backdrop, vxUtil::Color{1, 0, 0, 1}, -1, -1, 1, 1);
    drawSystem->draw();
    EXPECT_EQ(pixel(0.5, 0.5), (std::vector<int>{255, 0, 0, 255}));
    vxGeom::BoundingBox box;
    // getBoundingBox extends the box it is given, so the box has to start out empty.
    box.setInvalid();
    pipeline->getBoundingBox(box);
    EXPECT_LE(box.mMin[0], -1);
    EXPECT_GE(box.mMax[1], 1);
}

TEST_F(Pipeline, OverdrawRedrawsOnlyTheItemsLaidOverTheStoredImage)
{
    setUpView();
    const vxUtil::Color red{1, 0, 0, 1};
    emitSquare(&backdrop, red, -1, -1, 1, 1);
    drawSystem->draw();

    pipeline->beginOverdraw();
    EXPECT_EQ(viewportNames(*pipeline->getRenderTarget()), (std::vector<std::string>{"Document", "Overdraw Viewport"}));
    // The target's own clear is off during overdraw and comes back with endOverdraw.
    EXPECT_FALSE(pipeline->getRenderTarget()->mClear);
    // The first draw after beginOverdraw stores the image. What the document's scene gains
    // afterwards stays unseen until overdraw ends.
    drawSystem->draw();
    // The document scene changes, but its stored image is what shows.
    emitSquare(&later, vxUtil::Color{0, 0, 1, 1}, 0, -1, 1, 1);
    // Kept so that the pop can be checked to bring back this very scene.
    const vx::Reference<akGR::Scene> dataModel = drawSystem->getActiveScene();
    pipeline->pushOverdrawScene();
    EXPECT_EQ(drawSystem->getActiveScene().get(), pipeline->getOverdrawScene().get());
    emitSquare(&stroke, vxUtil::Color{0, 1, 0, 1}, -0.5, -0.5, 0, 0);
    pipeline->popOverdrawScene();
    EXPECT_EQ(drawSystem->getActiveScene(), dataModel);
    drawSystem->draw();
    // The three points lie in the stroke, in the half covered by the later blue square, and
    // outside both. Green, red and red mean that the stroke is drawn and the blue square is not.
    EXPECT_EQ(pixel(-0.25, -0.25), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(pixel(0.5, 0.5), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(-0.75, 0.75), (std::vector<int>{255, 0, 0, 255}));

    pipeline->endOverdraw();
    EXPECT_EQ(viewportNames(*pipeline->getRenderTarget()), (std::vector<std::string>{"Document"}));
    EXPECT_TRUE(pipeline->getRenderTarget()->mClear);
    drawSystem->draw();
    // The document is drawn afresh: the blue square appears at last. The stroke is gone from view
    // although its items are not yet deleted, because they belong to the overdraw scene.
    EXPECT_EQ(pixel(0.5, 0.5), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(-0.25, -0.25), (std::vector<int>{255, 0, 0, 255}));
}

TEST_F(Pipeline, TheStoredImageStaysInUseUntilTheItemsOverItAreGone)
{
    setUpView();
    emitSquare(&backdrop, vxUtil::Color{1, 0, 0, 1}, -1, -1, 1, 1);
    pipeline->beginOverdraw();
    // The buffer for the stored image is in use only once a frame has been drawn, so the count is
    // taken after this.
    drawSystem->draw();
    akGR::FBOPool& pool = drawSystem->getFBOPool();
    const int inUse = pool.numInUse();
    ASSERT_GE(inUse, 1);
    pipeline->pushOverdrawScene();
    emitSquare(&stroke, vxUtil::Color{0, 1, 0, 1}, -0.5, -0.5, 0, 0);
    pipeline->popOverdrawScene();

    // A stroke ends overdraw before it deletes its items.
    pipeline->endOverdraw();
    // The stroke's items still refer to the stored image, so its buffer must not return to the
    // pool yet; deleting them lowers the count by one.
    EXPECT_EQ(pool.numInUse(), inUse);
    drawSystem->deleteDrawData(&stroke);
    EXPECT_EQ(pool.numInUse(), inUse - 1);

    // Without items, the image goes at once.
    pipeline->beginOverdraw();
    drawSystem->draw();
    pipeline->endOverdraw();
    // The second round took a buffer and gave it back, so the count is the same as before it.
    EXPECT_EQ(pool.numInUse(), inUse - 1);
}

TEST_F(Pipeline, OverdrawCallsOutOfOrderChangeNothingAndSaySo)
{
    setUpView();
    const vx::Reference<akGR::Scene> dataModel = drawSystem->getActiveScene();
    {
        // The log lives in a block of its own, so each group of messages is matched against its
        // own calls.
        DebugLog log(akSupport::kDebugGraphicsDraw);
        pipeline->popOverdrawScene();
        EXPECT_TRUE(log.has("Ignored: no overdraw scene is pushed."));
    }
    EXPECT_EQ(drawSystem->getActiveScene(), dataModel);

    pipeline->beginOverdraw();
    {
        DebugLog log(akSupport::kDebugGraphicsDraw);
        pipeline->beginOverdraw();
        pipeline->pushOverdrawScene();
        pipeline->pushOverdrawScene();
        EXPECT_TRUE(log.has("Ignored: overdraw has begun already."));
        EXPECT_TRUE(log.has("Ignored: the overdraw scene is pushed already."));
    }
    // The repeated begin added no second overdraw viewport.
    EXPECT_EQ(viewportNames(*pipeline->getRenderTarget()), (std::vector<std::string>{"Document", "Overdraw Viewport"}));
    // One pop after two pushes brings the document's scene back.
    pipeline->popOverdrawScene();
    EXPECT_EQ(drawSystem->getActiveScene(), dataModel);
    pipeline->endOverdraw();

    // Outside overdraw, emitted items land nowhere until the pop.
    {
        DebugLog log(akSupport::kDebugGraphicsDraw);
        // A push without a begin still changes the active scene, to one that makes no items. The
        // stroke is therefore lost, and the box stays invalid.
        pipeline->pushOverdrawScene();
        emitSquare(&stroke, vxUtil::Color{0, 1, 0, 1}, -1, -1, 1, 1);
        vxGeom::BoundingBox box;
        box.setInvalid();
        pipeline->getBoundingBox(box);
        EXPECT_FALSE(box.isValid());
        pipeline->popOverdrawScene();
        pipeline->endOverdraw();
        EXPECT_TRUE(log.has("Outside overdraw: nothing is drawn until the pop."));
        EXPECT_TRUE(log.has("Outside overdraw: only the stored image and the clear are reset."));
        EXPECT_TRUE(log.has("No box: the active scene makes no draw items."));
    }
    EXPECT_EQ(drawSystem->getActiveScene(), dataModel);
    // Grey at the centre shows both that the stroke reached no scene and that the stray
    // endOverdraw left the clear switched on.
    drawSystem->draw();
    EXPECT_TRUE(grtest::near(pixel(0, 0), kGreyBytes));
}

}  // namespace
