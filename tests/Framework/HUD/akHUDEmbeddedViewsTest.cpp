// Embedded 3D views: drawn offscreen over the default 3D scene and shown as
// a textured rectangle, and picked through into their 3D objects.
#include <gtest/gtest.h>

#include "Framework/Graphics/akGRDraw.h"
#include "Framework/HUD/akHUDDrawTestSupport.h"
#include "Framework/HUD/akHUDEmbeddedView3d.h"
#include "Framework/HUD/akHUDView3d.h"

namespace {

using akHUD::HitItem;
using namespace hudtest;

/// A square of the 3D view's plane z = 0, drawn on top in flat colour.
class SquareObject : public akHUD::Object3d {
public:
    SquareObject(akHUD::View3d* view, vxLinear::Range2d range, const vxUtil::Color& color, int label)
        : Object3d(view), mRange(range), mColor(color), mLabel(label)
    {
    }
    void onDraw(akGR::Draw& draw) const override
    {
        draw.setDepthInteraction(akGR::kDepthOnTop);
        draw.setColor(mColor);
        draw.setLabel(mLabel);
        draw.setMesh(grtest::square(mRange.mMin[0], mRange.mMin[1], mRange.mMax[0], mRange.mMax[1]));
        draw.emit();
    }

private:
    vxLinear::Range2d mRange;
    vxUtil::Color mColor;
    int mLabel;
};

/// An 8 by 6 embedded view at HUD (4, 2) over a full-size back view; its 3D
/// view sees x and y from -1 to 1 and holds a red left half (label 1) and a
/// green top-right quarter (label 2).
class EmbeddedView3dTest : public DrawAlgTest {
protected:
    void SetUp() override
    {
        DrawAlgTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        back = box(0, 0, 16, 12, vxUtil::Color{0, 0, 1, 1});
        back->mName = "back";
        embedded = new akHUD::EmbeddedView3d;
        embedded->mName = "embedded";
        embedded->setLeft({0, 4, true});
        embedded->setTop({0, 2, true});
        embedded->setRight({0, 12, true});
        embedded->setBottom({0, 8, true});
        view3d.setCamera(grtest::orthoCamera(8, 6, -1, 1));
        root = new akHUD::Object3d(&view3d);
        red = new SquareObject(&view3d, vxLinear::Range2d(-1, -1, 0, 1), kRedColor, 1);
        green = new SquareObject(&view3d, vxLinear::Range2d(0, 0, 1, 1), kGreenColor, 2);
        root->addSubObject(red);
        root->addSubObject(green);
        view3d.setRoot(root);
        embedded->setView(&view3d);
        manager->addView(back);
        manager->addView(embedded);
    }
    void TearDown() override
    {
        if (manager)
            embedded->remove();
        embedded = nullptr;
        view3d.setRoot(nullptr);
        back = nullptr;
        root = nullptr;
        red = green = nullptr;
        DrawAlgTest::TearDown();
    }
    HitItem hitAt(int x, int y)
    {
        manager->draw();
        vx::vector<HitItem> result;
        alg().hitTest(vxLinear::Point2(x, 11 - y), result);
        return result.empty() ? HitItem() : result[0];
    }

    akHUD::View3d view3d;
    vx::Reference<BoxView> back;
    vx::Reference<akHUD::EmbeddedView3d> embedded;
    vx::Reference<akHUD::Object3d> root;
    vx::Reference<SquareObject> red, green;
};

TEST_F(EmbeddedView3dTest, TheThreeDViewIsRenderedOffscreenAndShownInItsRectangle)
{
    grtest::Framebuffer target(16, 12);
    frame();
    // Screen rows 4 to 9 are the embedded view's HUD rows 7 down to 2.
    // Where the 3D view holds nothing its texture is clear, and the back
    // view shows through.
    const std::vector<int> blue{0, 0, 255, 255};
    struct Case {
        const char* what;
        int x, y;
        std::vector<int> expected;
    } const cases[] = {
        {"left half, bottom", 5, 4, kRed},          {"left half, top", 7, 9, kRed},
        {"top-right quarter", 10, 9, kGreen},       {"bottom-right quarter, nothing drawn", 10, 4, blue},
        {"outside, left of it", 3, 6, blue},        {"outside, above it", 6, 10, blue},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(grtest::near(target.pixel(c.x, c.y), c.expected, 2)) << c.what;

    // Unchanged, the offscreen target is not rendered again but its texture
    // still shows; a change below the view renders it again.
    manager->setModified();
    frame();
    EXPECT_TRUE(grtest::near(target.pixel(5, 4), kRed, 2));
    red->setVisible(false);
    frame();
    EXPECT_TRUE(grtest::near(target.pixel(5, 4), blue, 2));
}

TEST_F(EmbeddedView3dTest, TheBufferHasTheViewsWholePixelSize)
{
    struct Case {
        double width, height;
        int bufferWidth, bufferHeight;
    } const cases[] = {{300.7, 200.2, 300, 200}, {300.9, 200.2, 300, 200}, {301.0, 200.2, 301, 200}};
    embedded->setRight({0, 4 + 300.7, true});
    embedded->setBottom({0, 2 + 200.2, true});
    manager->draw();
    akGR::FBOKey first = alg().findDrawData(embedded.get())->fboKey;
    for (const Case& c : cases) {
        embedded->setRight({0, 4 + c.width, true});
        embedded->setBottom({0, 2 + c.height, true});
        manager->draw();
        const akGR::FBOKey& key = alg().findDrawData(embedded.get())->fboKey;
        EXPECT_EQ(key->info().width, c.bufferWidth) << c.width;
        EXPECT_EQ(key->info().height, c.bufferHeight) << c.width;
        EXPECT_EQ(key.compare(first) == 0, c.bufferWidth == 300) << c.width;
    }
}

TEST_F(EmbeddedView3dTest, APickOnTheViewContinuesInItsThreeDScene)
{
    // The view does not clip: the point reaches the 3D view in pixels of the
    // view's own rectangle, not of the root's.
    EXPECT_EQ(hitAt(5, 7), HitItem(red.get(), 1));
    EXPECT_EQ(hitAt(10, 3), HitItem(green.get(), 2));
    // Nothing of the 3D view there: the search goes on behind the view.
    EXPECT_EQ(hitAt(10, 7), HitItem(back.get(), 0));
    red->setEnabled(false);
    EXPECT_EQ(hitAt(5, 7), HitItem(back.get(), 0));
}

}  // namespace
