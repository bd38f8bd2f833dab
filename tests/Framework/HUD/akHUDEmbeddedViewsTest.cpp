// Embedded 3D views: drawn offscreen over the default 3D scene and shown as
// a textured rectangle, and picked through into their 3D objects.
#include <gtest/gtest.h>

#include "Framework/Graphics/akGRDraw.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "Framework/HUD/akHUDDrawTestSupport.h"
#include "Framework/HUD/akHUDEmbeddedView2d.h"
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

/// A view of a fixed size that fills itself with one label.
class FilledView : public akHUD::View2d {
public:
    FilledView(double width, double height, int label) : mWidth(width), mHeight(height), mLabel(label) {}
    double computeWidth() const override { return mWidth; }
    double computeHeight() const override { return mHeight; }
    void onDraw(akGR::Draw& draw) const override
    {
        draw.setLabel(mLabel);
        draw.setQuad(size());
        draw.emit();
    }

private:
    double mWidth, mHeight;
    int mLabel;
};

TEST_F(EmbeddedView3dTest, APickOnAnEmbeddedTwoDViewContinuesInItsTreeThroughTheMeshTexture)
{
    // A 20 by 10 view on the 3D view's bottom-right quarter (texture
    // coordinates 0 to 1 across it), its right half filled by a sub-view.
    vx::Reference<akHUD::View2d> shown = new akHUD::View2d;
    shown->mName = "shown";
    shown->setLeft({0, 0, true});
    shown->setRight({0, 20, true});
    shown->setTop({0, 0, true});
    shown->setBottom({0, 10, true});
    vx::Reference<FilledView> right = new FilledView(10, 10, 7);
    right->setLeft({0, 10, true});
    right->setTop({0, 0, true});
    shown->addSubView(right);
    vx::Reference<akHUD::EmbeddedView2d> onMesh = new akHUD::EmbeddedView2d(&view3d);
    onMesh->setMesh(grtest::square(0, -1, 1, 0));
    onMesh->setView(shown);
    root->addSubObject(onMesh);

    // HUD (11, 6) is pixel (7, 1) of the 3D view, whose ray at x 0.75 meets
    // the mesh at u 0.75: x 15 in the shown view.
    EXPECT_EQ(hitAt(11, 6), HitItem(right.get(), 7));
    // u 0.25: the shown view draws nothing there, so the search goes on
    // behind the embedded 3D view.
    EXPECT_EQ(hitAt(9, 6), HitItem(back.get(), 0));
}

TEST_F(EmbeddedView3dTest, AnEmbeddedTwoDViewRendersItsWholeTreeIntoItsTexture)
{
    // A 20 by 10 view filled red over its left half by itself and green
    // over its right half by a sub-view.
    vx::Reference<BoxView> shown = box(0, 0, 20, 10, kRedColor);
    vx::Reference<BoxView> right = box(10, 0, 10, 10, kGreenColor);
    shown->addSubView(right);
    vx::Reference<akHUD::EmbeddedView2d> onMesh = new akHUD::EmbeddedView2d(&view3d);
    onMesh->setMesh(grtest::square(0, -1, 1, 0));
    onMesh->setView(shown);
    root->addSubObject(onMesh);
    grtest::Framebuffer target(16, 12);
    frame();

    auto* texture = dynamic_cast<akGR::TextureRenderTarget*>(alg().findDrawData(shown.get())->offscreenTarget.get());
    ASSERT_NE(texture, nullptr);
    vx::Reference<vxImage::ImageRGBA> pixels = new vxImage::ImageRGBA;
    texture->readPixels(pixels);
    ASSERT_EQ(pixels->width(), 20);
    ASSERT_EQ(pixels->height(), 10);
    auto at = [&](int x, int y) {
        const vxImage::Byte4& p = static_cast<const vxImage::Byte4*>(pixels->rawData())[y * 20 + x];
        return std::vector<int>{p.r, p.g, p.b, p.a};
    };
    EXPECT_EQ(at(3, 5), kRed);
    EXPECT_EQ(at(15, 5), kGreen);
}

}  // namespace
