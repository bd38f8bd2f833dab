// Hit testing HUD trees: exact to what each view drew, front to back.
#include <gtest/gtest.h>

#include <functional>

#include "Framework/HUD/akHUDDrawTestSupport.h"

namespace {

using akHUD::HitItem;
using namespace hudtest;

/// A view of a fixed size that draws labelled patches (in its own
/// coordinates), each maybe textured.
class PatchView : public View2d {
public:
    struct Patch {
        vxLinear::Range2d range;
        int label;
        akRES::ImageKey image;
    };
    PatchView(const char* name, double width, double height, std::vector<Patch> patches)
        : mWidth(width), mHeight(height), mPatches(std::move(patches))
    {
        mName = name;
    }
    double computeWidth() const override { return mWidth; }
    double computeHeight() const override { return mHeight; }
    void onDraw(akGR::Draw& draw) const override
    {
        for (const Patch& patch : mPatches) {
            draw.setLabel(patch.label);
            if (patch.image)
                draw.setImageKey(patch.image);
            else
                draw.clearImageKey();
            draw.setQuad(patch.range);
            draw.emit();
        }
    }

private:
    double mWidth, mHeight;
    std::vector<Patch> mPatches;
};

/// A patch view placed at (left, top) in its parent.
vx::Reference<PatchView> patchView(const char* name, double left, double top, double width, double height,
                                   std::vector<PatchView::Patch> patches)
{
    vx::Reference<PatchView> view = new PatchView(name, width, height, std::move(patches));
    view->setLeft({0, left, true});
    view->setTop({0, top, true});
    return view;
}

/// The whole view as one patch of that label.
std::vector<PatchView::Patch> filled(double width, double height, int label = 0)
{
    return {{vxLinear::Range2d(0, 0, width, height), label, {}}};
}

class HUDHitTest : public DrawAlgTest {
protected:
    /// What the root test finds at the HUD pixel (x, y) (y down) after the
    /// tree was drawn.
    HitItem at(int x, int y)
    {
        manager->draw();
        vx::vector<HitItem> result;
        alg().hitTest(vxLinear::Point2(x, 11 - y), result);
        EXPECT_LE(result.size(), 1u);
        return result.empty() ? HitItem() : result[0];
    }
};

TEST_F(HUDHitTest, TheFrontMostEnabledViewDrawnThereIsHit)
{
    vx::Reference<PatchView> back = patchView("back", 0, 0, 10, 10, filled(10, 10, 4));
    vx::Reference<PatchView> front = patchView("front", 2, 2, 4, 4, filled(4, 4, 5));
    vx::Reference<PatchView> child = patchView("child", 1, 1, 2, 2, filled(2, 2, 6));
    manager->addView(back);
    manager->addView(front);
    back->addSubView(child);

    struct Case {
        const char* what;
        int x, y;
        HitItem expected;
    } const cases[] = {
        {"the later sibling over the earlier", 3, 3, HitItem(front.get(), 5)},
        {"the sub-view over its parent", 1, 1, HitItem(child.get(), 6)},
        {"the earlier sibling where the later one is not", 8, 8, HitItem(back.get(), 4)},
        {"nothing drawn there", 12, 5, HitItem()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.x, c.y), c.expected) << c.what;

    front->setEnabled(false);
    EXPECT_EQ(at(3, 3), HitItem(back.get(), 4)) << "a disabled view lets the pick through";
    back->setVisible(false);
    EXPECT_EQ(at(1, 1), HitItem()) << "an invisible view and its sub-views are never hit";
}

TEST_F(HUDHitTest, TheLabelIsThatOfThePartDrawnLastAndTransparentTexelsAreNoHit)
{
    // Transparent on the left half, opaque on the right.
    akRES::ImageKey halfClear = grtest::imageKey(grtest::rgbaImage(
        2, 1, [](int x, int) { return vxImage::Byte4{255, 255, 255, std::uint8_t(x == 0 ? 0 : 255)}; }));
    vx::Reference<PatchView> back = patchView("back", 0, 0, 16, 12, filled(16, 12, 9));
    vx::Reference<PatchView> parts =
        patchView("parts", 0, 0, 8, 8,
                      {{vxLinear::Range2d(0, 0, 8, 8), 1, {}}, {vxLinear::Range2d(0, 0, 4, 4), 2, {}},
                       {vxLinear::Range2d(4, 4, 8, 8), 3, halfClear}});
    manager->addView(back);
    manager->addView(parts);
    EXPECT_EQ(at(2, 2), HitItem(parts.get(), 2));
    EXPECT_EQ(at(6, 2), HitItem(parts.get(), 1));
    EXPECT_EQ(at(7, 6), HitItem(parts.get(), 3));
    // The clear half of the image lets the view's own patch below show; the
    // view is hit through it.
    EXPECT_EQ(at(4, 6), HitItem(parts.get(), 1));
}

TEST_F(HUDHitTest, AViewTransparentAtThePointLetsTheSearchGoOnBehindIt)
{
    akRES::ImageKey clear =
        grtest::imageKey(grtest::rgbaImage(1, 1, [](int, int) { return vxImage::Byte4{255, 255, 255, 0}; }));
    vx::Reference<PatchView> back = patchView("back", 0, 0, 16, 12, filled(16, 12, 9));
    vx::Reference<PatchView> glass =
        patchView("glass", 2, 2, 6, 6, {{vxLinear::Range2d(0, 0, 6, 6), 1, clear}});
    manager->addView(back);
    manager->addView(glass);
    EXPECT_EQ(at(4, 4), HitItem(back.get(), 9));
}

TEST_F(HUDHitTest, APointOutsideTheRootOrAnEmptyHUDHitsNothing)
{
    EXPECT_EQ(at(3, 3), HitItem());
    manager->addView(patchView("back", 0, 0, 16, 12, filled(16, 12)));
    vx::vector<HitItem> result{HitItem(manager->root(), 0)};
    alg().hitTest(vxLinear::Point2(20, 5), result);
    EXPECT_TRUE(result.empty());
}

}  // namespace
