// Drawing HUD trees: retained emission by modification flags, one viewport
// per view in paint order, read back from a headless framebuffer.
#include "Framework/HUD/akHUDDrawAlg.h"

#include <gtest/gtest.h>

#include "Framework/Graphics/akGRDrawData.h"
#include "Framework/Graphics/akGRViewport.h"
#include "Framework/HUD/akHUDDrawTestSupport.h"

namespace {

using namespace hudtest;

// Puts small trees of filled boxes through the HUD's drawing and checks pixels, emission counts,
// attached viewports and draw data. frame() first lets the manager bring layout and draw data up
// to date, then clears the framebuffer and renders the scene; tests that need no pixels call
// manager->draw() alone. Pixel rows count from the bottom while HUD rows count from the top, so on
// the 12 pixel high target HUD row r is read at screen row 11 - r. Several checks sit between a
// change and the next frame on purpose, because hiding and removing must take effect before
// anything is drawn again.
TEST_F(DrawAlgTest, ViewsAreDrawnWhereTheyAreLaidOutInPaintOrder)
{
    grtest::Framebuffer target(16, 12);
    // HUD rows 3 to 8 are screen rows 4 to 8 from the bottom.
    vx::Reference<BoxView> red = box(2, 3, 4, 5, kRedColor), green = box(4, 1, 4, 4, kGreenColor);
    manager->addView(red);
    manager->addView(green);
    frame();
    // Red covers columns 2 to 5 and screen rows 4 to 8, so the four black probes below each lie
    // one pixel outside a different edge.
    EXPECT_EQ(target.pixel(2, 4), kRed);
    EXPECT_EQ(target.pixel(3, 8), kRed);
    EXPECT_EQ(target.pixel(3, 3), kBlack);
    EXPECT_EQ(target.pixel(3, 9), kBlack);
    EXPECT_EQ(target.pixel(1, 5), kBlack);
    EXPECT_EQ(target.pixel(6, 5), kBlack);
    // The later sibling covers the earlier one (HUD rows 1 to 4).
    EXPECT_EQ(target.pixel(4, 7), kGreen);
    // HUD row 5 is just below the green box, which ends at HUD row 4, so red shows here again.
    EXPECT_EQ(target.pixel(5, 6), kRed);
    EXPECT_EQ(target.pixel(7, 10), kGreen);
    // One viewport for each of the two boxes, and one for the root.
    EXPECT_EQ(attachedViewports(), 3);
}

TEST_F(DrawAlgTest, TheRootCameraCoversTheViewport)
{
    // The view is a single pixel, so the 16 by 12 found below can only come from the viewport.
    manager->addView(box(0, 0, 1, 1, kRedColor));
    manager->draw();
    vxGeom::Viewport rectangle;
    alg().findDrawData(manager->root())->viewport->getCamera().getViewport(rectangle);
    double x, y, width, height;
    rectangle.getOrigin(x, y);
    rectangle.getSize(width, height);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 12);
}

TEST_F(DrawAlgTest, UnchangedItemsAreRetained)
{
    grtest::Framebuffer target(16, 12);
    vx::Reference<BoxView> red = box(2, 3, 4, 5, kRedColor);
    manager->addView(red);
    frame();
    ASSERT_EQ(red->emissions, 1);

    // Holding a reference keeps the old scene alive, so a new scene could not take its address and
    // compare equal.
    vx::Reference<akGR::Scene> before = drawSystem->getActiveScene();
    manager->setModified();
    frame();
    EXPECT_EQ(red->emissions, 1);
    EXPECT_EQ(drawSystem->getActiveScene(), before);
    // frame() clears the framebuffer, so red here means that the retained emission was rendered
    // again.
    EXPECT_EQ(target.pixel(3, 5), kRed);
}

TEST_F(DrawAlgTest, RedrawReEmitsTheItemAndMovingReEmitsTheSubtree)
{
    vx::Reference<BoxView> parent = box(0, 0, 10, 10, kRedColor), child = box(1, 1, 2, 2, kGreenColor),
                           sibling = box(12, 0, 2, 2, kGreenColor);
    manager->addView(parent);
    manager->addView(sibling);
    parent->addSubView(child);
    frame();

    child->redraw();
    frame();
    // The parent only learns that something below it changed, which does not make it emit.
    EXPECT_EQ(parent->emissions, 1);
    EXPECT_EQ(child->emissions, 2);
    EXPECT_EQ(sibling->emissions, 1);

    parent->setLeft({0, 3, true});
    grtest::Framebuffer target(16, 12);
    frame();
    EXPECT_EQ(parent->emissions, 2);
    EXPECT_EQ(child->emissions, 3);
    EXPECT_EQ(sibling->emissions, 1);
    // The child now spans HUD x 4 to 6, rows 1 to 3.
    EXPECT_EQ(target.pixel(4, 9), kGreen);
    // The moved parent starts at column 3 and its child at 3 + 1 = 4, so column 3 is still the
    // parent's.
    EXPECT_EQ(target.pixel(3, 9), kRed);
}

TEST_F(DrawAlgTest, AClippingViewOfZeroWidthIsNotShownUntilItHasAWidthAgain)
{
    grtest::Framebuffer target(16, 12);
    // A view that does not clip is seen through the rectangle of the first
    // clipping view above it, which its own width does not empty.
    vx::Reference<BoxView> red = box(2, 3, 4, 5, kRedColor);
    red->setClipping(true);
    manager->addView(red);
    red->setWidth(0);
    frame();
    // The draw data stays in place while the width is zero; only its viewport is switched off.
    EXPECT_FALSE(alg().findDrawData(red.get())->viewport->isActive());
    EXPECT_EQ(target.pixel(2, 5), kBlack);

    red->setWidth(4);
    frame();
    EXPECT_TRUE(alg().findDrawData(red.get())->viewport->isActive());
    EXPECT_EQ(target.pixel(2, 5), kRed);
}

TEST_F(DrawAlgTest, HiddenViewsLeaveTheSceneAtOnceAndTheFrameAfter)
{
    grtest::Framebuffer target(16, 12);
    vx::Reference<BoxView> red = box(2, 3, 4, 5, kRedColor);
    manager->addView(red);
    frame();
    ASSERT_EQ(red->drawData()->numItems(), 1);

    red->setVisible(false);
    // No frame lies between hiding and this check: setVisible() itself empties the draw data.
    EXPECT_EQ(red->drawData()->numItems(), 0);
    frame();
    EXPECT_EQ(attachedViewports(), 1);
    EXPECT_EQ(target.pixel(3, 5), kBlack);

    red->setVisible(true);
    frame();
    // Hiding dropped the emitted item, so showing the view needs a second emission.
    EXPECT_EQ(red->emissions, 2);
    EXPECT_EQ(attachedViewports(), 2);
    EXPECT_EQ(target.pixel(3, 5), kRed);
}

TEST_F(DrawAlgTest, RemovingAViewDropsTheDrawDataOfItsSubtreeOnly)
{
    grtest::Framebuffer target(16, 12);
    vx::Reference<BoxView> parent = box(0, 0, 10, 10, kRedColor), child = box(1, 1, 2, 2, kGreenColor),
                           other = box(12, 0, 2, 2, kGreenColor);
    manager->addView(parent);
    manager->addView(other);
    parent->addSubView(child);
    frame();
    EXPECT_EQ(attachedViewports(), 4);

    parent->remove();
    // The viewports of parent and child are gone before the next frame, leaving those of the root
    // and the other box.
    EXPECT_EQ(attachedViewports(), 2);
    EXPECT_EQ(parent->drawData()->numItems(), 0);
    EXPECT_EQ(child->drawData()->numItems(), 0);
    EXPECT_EQ(other->drawData()->numItems(), 1);
    frame();
    EXPECT_EQ(target.pixel(1, 5), kBlack);
    EXPECT_EQ(target.pixel(12, 11), kGreen);

    manager->addView(parent);
    frame();
    // The child stayed in its parent's tree, so adding the parent alone brings both viewports
    // back.
    EXPECT_EQ(attachedViewports(), 4);
    EXPECT_EQ(target.pixel(1, 5), kRed);
}

TEST_F(DrawAlgTest, TurningTheInterfaceLaysTheHUDOutAgainForTheTurnedViewport)
{
    // 2 by 2 from the top-right corner, 1 pixel in from both edges.
    vx::Reference<BoxView> corner = new BoxView(2, 2, kRedColor);
    // An edge is a fraction of the parent's size plus pixels: 1 * 16 - 1 = 15, so the box covers
    // columns 13 and 14.
    corner->setRight({1, -1, true});
    corner->setTop({0, 1, true});
    manager->addView(corner);
    {
        grtest::Framebuffer target(16, 12);
        frame();
        EXPECT_EQ(target.pixel(13, 9), kRed);
    }
    viewport.setSize(12, 16);
    manager->setOrientation(1);
    grtest::Framebuffer turned(12, 16);
    frame();
    EXPECT_EQ(corner->emissions, 2);
    // With a width of 12 the right edge is 12 - 1 = 11, giving columns 9 and 10; HUD rows 1 and 2
    // of 16 are screen rows 14 and 13.
    EXPECT_EQ(turned.pixel(9, 13), kRed);
    EXPECT_EQ(turned.pixel(9, 9), kBlack);
}

TEST_F(DrawAlgTest, NothingIsDrawnBeforeTheHUDIsShown)
{
    // The fixture has already shown the HUD, so it is hidden again before the view is added.
    manager->show(false);
    vx::Reference<BoxView> red = box(2, 3, 4, 5, kRedColor);
    manager->addView(red);
    manager->draw();
    EXPECT_EQ(red->emissions, 0);
    manager->show(true);
    manager->draw();
    EXPECT_EQ(red->emissions, 1);
}

TEST_F(DrawAlgTest, TheFirstDrawAlgorithmGetsIdentifierOne)
{
    // Other tests in the same process create managers too, so these values hold only if
    // identifiers do not add up from one test to the next.
    EXPECT_EQ(alg().drawID(), 1);
    EXPECT_EQ(manager->drawID(), 2);
}

}  // namespace
