/*
 * Renders small scenes of flat squares off screen and compares single pixels with expected
 * colours, to pin down how the scene's passes treat depth, shadows and selection. A test adjusts
 * the fixture's settings, files squares through square(), calls frame() to clear and draw, and
 * reads colours back with at(). Squares stay filed between frames, so a test can change a setting
 * and draw the same scene again. The camera looks down on x and y, so a greater z is nearer and
 * hides what lies below. Some tests also read the scene's internal shadow state or its debug
 * output.
 */
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"

#include "Framework/Graphics/Materials/Shaders/akGRSolidColorShader.h"
#include "Framework/Graphics/Scene/akGRDefault3DSceneImpl.h"
#include "Framework/Support/akSupportDebug.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace akGR;
using grtest::blend;
using grtest::byteOf;
using grtest::near;

/// Gives its item a fixed transform at draw time, as a billboard's would be.
class Lift : public Transformer {
public:
    // With z = -1, a square emitted at height 0 is drawn at height -1.
    explicit Lift(double z) { mMatrix.translate(0, 0, z); }
    vxLinear::AffineMatrix evaluate() const override { return mMatrix; }

private:
    vxLinear::AffineMatrix mMatrix;
};

// Makes impl() callable from the tests, which read shadow map sizes, cache entries and the ground
// frame that pixels alone would not show.
class Scene3D : public Default3DScene {
public:
    using Default3DScene::Default3DScene;
    using Default3DScene::impl;
};

const vxUtil::Color kBlue{0, 0, 1, 1};
const std::vector<int> kBlueBytes{0, 0, 255, 255};

/// One frame of a 3D scene into a 64 × 64 target with depth and stencil,
/// through an orthographic camera looking down on x and y from -4 to 4
/// (8 pixels a unit), over a blue background.
class Default3DFrames : public grtest::GraphicsTest {
protected:
    void SetUp() override
    {
        grtest::GraphicsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked again before drawSystem is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        context = DrawContext(drawSystem.get(), drawSystem->allocateID());
        scene = new Scene3D(Default3DScene::kListScene, &device());
        drawSystem->setActiveScene(scene);
        vx::Reference<SolidColorShader> background(new SolidColorShader);
        background->mColor.mValue = kBlue;
        settings.setBackground(background);
        target = std::make_unique<grtest::Framebuffer>(64, 64, true);
        ASSERT_TRUE(target->complete());
    }
    // Runs even when SetUp stopped early, hence the test of drawSystem. Emitters, items and the
    // framebuffer are let go before the base fixture is torn down.
    void TearDown() override
    {
        draws.clear();
        bare = nullptr;
        target.reset();
        if (drawSystem)
            drawSystem->setActiveScene(nullptr);
        scene = nullptr;
        grtest::GraphicsTest::TearDown();
    }

    /// Emits one square over x0..x1, y0..y1 at height z, facing +z unless
    /// `down`, set up by `set` (which starts from a depth-tested, inactive,
    /// type-0 item).
    void square(double x0, double y0, double x1, double y1, double z, const vxUtil::Color& color,
                const std::function<void(Draw&)>& set = nullptr, bool down = false)
    {
        // The owner index is read before the entry is added, so the first square uses owners[0]
        // and the next owners[1]. Separate owners keep squares from replacing each other, while
        // the replace flag drops what an earlier Draw filed under the same owner. There are owners
        // for 16 squares between two clears of draws.
        draws.push_back(std::make_unique<Draw>(context, &owners[draws.size()], true));
        Draw& draw = *draws.back();
        draw.setType(0);
        draw.setDepthInteraction(kDepthTested);
        draw.setColor(color);
        draw.translate(0, 0, z);
        if (down) {
            // Half a turn about x makes the square face -z and negates y. preMult works on the
            // local side, so vertices are turned first and lifted to z afterwards.
            vxLinear::AffineMatrix flip;
            flip.rotateX(std::numbers::pi);
            draw.preMult(flip);
        }
        // The y range is negated beforehand to cancel the turn: for y from -3 to -1 the mesh spans
        // 1 to 3 and lands on -3 to -1.
        draw.setMesh(down ? grtest::square(x0, -y1, x1, -y0) : grtest::square(x0, y0, x1, y1));
        // Runs after the defaults and the mesh are set, so it can override either.
        if (set)
            set(draw);
        draw.emit();
    }
    /// Clears the target (colour to transparent black) and draws a frame.
    void frame()
    {
        // glClear leaves depth untouched while the depth mask is off, so old depths could survive
        // without this.
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        scene->setDrawSettings(settings);
        scene->draw(grtest::orthoCamera(64, 64, -4, 4));
    }
    // Scene units become truncated pixel indices: x = -1.1 gives 2.9 * 8 = 23.2, so column 23.
    // Coordinates must be at least -4 and below 4, because 4 itself would give index 64.
    std::vector<int> at(double x, double y) const { return target->pixel(int((x + 4) * 8), int((y + 4) * 8)); }

    DrawContext context{nullptr, 1};
    int owners[16] = {};
    std::vector<std::unique_ptr<Draw>> draws;
    vx::Reference<DrawItem> bare;
    vx::Reference<Scene3D> scene;
    DrawSettings settings;
    std::unique_ptr<grtest::Framebuffer> target;
};

std::vector<int> bytes(const vxUtil::Color& c)
{
    return {byteOf(c.red), byteOf(c.green), byteOf(c.blue), byteOf(c.alpha)};
}

TEST_F(Default3DFrames, EachPassDrawsItsItemsWithItsDepthRule)
{
    const vxUtil::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, yellow{1, 1, 0, 1}, white{1, 1, 1, 1},
        cyan{0, 1, 1, 1};
    vx::Reference<Lift> below(new Lift(-1));
    // A surface with an x-ray item partly behind it.
    square(-3, 1, -1, 3, 0, red);
    // Spans x from -2 to 0 while the surface ends at -1, so its left half is hidden and its right
    // half seen.
    square(-2, 1.5, 0, 2.5, -1, green, [](Draw& d) { d.setDepthInteraction(kDepthXRay); });
    // An on-top item behind a surface.
    square(0.5, 0.5, 3.5, 1.5, 0, white);
    square(1, 1, 3, 3, -1, yellow, [](Draw& d) { d.setDepthInteraction(kDepthOnTop); });
    // Billboards partly behind a white strip: an inactive depth-tested one
    // and an active one.
    square(-4, -2.5, 4, -1.5, 0, white);
    square(-3, -3, -2, -1, 0, cyan, [&](Draw& d) { d.setTransformer(below.get()); });
    square(2, -3, 3, -1, 0, cyan, [&](Draw& d) {
        d.setTransformer(below.get());
        d.setActive(true);
    });
    // An overlay square in the top right corner, in pixels.
    square(56, 56, 64, 64, 0, white, [](Draw& d) { d.setSpace(kSpaceScreen); });
    frame();

    // Hidden parts are expected at a quarter of their strength over the surface: green over red
    // leaves about 191 red and 64 green.
    const std::vector<int> xrayBehind = blend(bytes(red), {0, 1, 0, 0.25f});
    const std::vector<int> billboardBehind = blend(bytes(white), {0, 1, 1, 0.25f});
    struct Case {
        const char* what;
        double x, y;
        std::vector<int> expected;
    } const cases[] = {
        {"background", -3.5, -0.5, kBlueBytes},
        {"surface", -2.5, 2.8, bytes(red)},
        {"x-ray where hidden", -1.5, 2, xrayBehind},
        {"x-ray where seen", -0.5, 2, bytes(green)},
        {"on top over a surface", 2, 1, bytes(yellow)},
        {"inactive billboard where hidden", -2.5, -2, bytes(white)},
        {"billboard where seen", -2.5, -2.8, bytes(cyan)},
        {"active billboard where hidden", 2.5, -2, billboardBehind},
        {"overlay", 3.9, 3.9, bytes(white)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(at(c.x, c.y), c.expected, 2)) << c.what;
}

TEST_F(Default3DFrames, AFrameWithoutItemsToDrawShowsOnlyTheBackground)
{
    struct Case {
        const char* what;
        std::function<void()> emit;
    } const cases[] = {
        {"no items", [] {}},
        {"invisible items",
         [&] {
             square(-1, -1, 1, 1, 0, {1, 0, 0, 1}, [](Draw& d) { d.setVisible(false); });
             square(-1, -1, 1, 1, 0, {1, 0, 0, 1}, [](Draw& d) {
                 d.setVisible(false);
                 d.setActive(true);
             });
         }},
        {"an item without geometry",
         [&] {
             // Built through the scene, because square() always sets a mesh first. The member
             // holds the item until the frame is checked.
             bare = scene->createDrawItem(1, nullptr);
             bare->addToDrawSystem();
         }},
    };
    for (const Case& c : cases) {
        c.emit();
        frame();
        for (double x : {-3.5, 0.0, 0.5, 3.5})
            for (double y : {-3.5, 0.0, 3.5})
                EXPECT_TRUE(near(at(x, y), kBlueBytes)) << c.what << " at " << x << ", " << y;
        draws.clear();
        bare = nullptr;
    }
}

TEST_F(Default3DFrames, AnItemWithoutGeometryIsNotFiledAndSaysSo)
{
    vxTest::OutputCapture output;
    akSupport::Debug::getInstance().enable(akSupport::kDebugGraphicsDraw);
    vx::Reference<DrawItem> item = scene->createDrawItem(1, nullptr);
    item->mDebugString = "empty";
    item->addToDrawSystem();
    // The callback runs after setMesh, so it takes the geometry away again just before emit.
    square(-1, -1, 1, 1, 0, {1, 0, 0, 1}, [](Draw& d) { d.setGeometry(nullptr); });
    akSupport::Debug::getInstance().disable(akSupport::kDebugGraphicsDraw);
    const std::string& text = output.text();
    EXPECT_NE(text.find("item without geometry not filed: empty"), std::string::npos) << text;
    EXPECT_NE(text.find("nothing emitted: no geometry"), std::string::npos) << text;
    EXPECT_TRUE(scene->getItemsInDrawOrder().empty());
    item = nullptr;
}

TEST_F(Default3DFrames, TheGroundShowsTheShadowOfTheDocumentsSurfaces)
{
    // With the surfaces pass off, the caster itself is not drawn and the ground beneath it can be
    // sampled. Hard shadows give exact values on both sides of the edge.
    settings.setEnabled(DrawSettings::kSurfaces, false);
    settings.setEnabled(DrawSettings::kSoftShadows, false);
    square(-1, -1, 1, 1, 2, {1, 0, 0, 1});
    // Neither a type-1 surface nor curves cast shadows.
    square(-3.5, -3.5, -2.5, -2.5, 2, {1, 0, 0, 1}, [](Draw& d) { d.setType(1); });
    frame();
    const Default3DSceneImpl& d = scene->impl();
    EXPECT_EQ(d.groundZ, 0);
    EXPECT_EQ(d.shadowHalfWidth, 2);
    EXPECT_EQ(d.shadowHalfHeight, 2);
    EXPECT_EQ(d.shadowMapKey->info().width, 1024);
    // The ground leaves the alpha of the background alone.
    EXPECT_TRUE(near(at(0, 0), {0, 0, byteOf(0.37), 255}, 2));
    // Inside the shadow frame, whose half width is 2, but beyond the caster's edge at x = -1, so
    // it stays lit.
    EXPECT_TRUE(near(at(-1.5, 0), kBlueBytes));
    EXPECT_TRUE(near(at(-3, -3), kBlueBytes));
}

TEST_F(Default3DFrames, TheGroundShadowLiesUnderItsCasterNotMirrored)
{
    settings.setEnabled(DrawSettings::kSurfaces, false);
    settings.setEnabled(DrawSettings::kSoftShadows, false);
    // Placed off centre in both axes, since a centred square would look the same mirrored. The two
    // lit samples below are its reflections in x and in y.
    square(1, 1, 3, 2, 2, {1, 0, 0, 1});
    frame();
    EXPECT_TRUE(near(at(2, 1.5), {0, 0, byteOf(0.37), 255}, 2));
    EXPECT_TRUE(near(at(-2, 1.5), kBlueBytes));
    EXPECT_TRUE(near(at(2, -1.5), kBlueBytes));
}

TEST_F(Default3DFrames, TheShadowFrameOfASceneWithoutSurfacesIsTheUnitSquareAtTheOrigin)
{
    square(-3, -3, 3, 3, 2, {1, 0, 0, 1}, [](Draw& d) { d.setType(1); });
    frame();
    EXPECT_EQ(scene->impl().groundZ, 0);
    EXPECT_EQ(scene->impl().shadowHalfWidth, 1);
    EXPECT_EQ(scene->impl().shadowHalfHeight, 1);
}

TEST_F(Default3DFrames, SoftShadowsRedrawTheMapSmallerAndBlurIt)
{
    settings.setEnabled(DrawSettings::kSoftShadows, false);
    settings.setEnabled(DrawSettings::kSurfaces, false);
    square(-1, -1, 1, 1, 2, {1, 0, 0, 1});
    frame();
    EXPECT_EQ(scene->impl().shadowMapKey->info().width, 1024);
    // Column 23 is the last one outside the caster, whose edge at x = -1 falls on column 24. It is
    // lit with a hard edge and partly shaded once blurred.
    const std::vector<int> hardEdge = at(-1.1, 0);

    settings.setEnabled(DrawSettings::kSoftShadows, true);
    frame();
    const Default3DSceneImpl& d = scene->impl();
    EXPECT_EQ(d.shadowMapKey->info().width, 512);
    // Fatal, because the next line reads through the key.
    ASSERT_TRUE(d.blurredShadowKey.hasData());
    EXPECT_EQ(d.blurredShadowKey->info().width, 128);
    // The blur carries shadow past the caster's edge.
    EXPECT_TRUE(near(hardEdge, kBlueBytes));
    EXPECT_LT(at(-1.1, 0)[2], 250);
    EXPECT_GT(at(-1.1, 0)[2], byteOf(0.37));
}

TEST_F(Default3DFrames, AnUnchangedSceneKeepsItsShadowMap)
{
    square(-1, -1, 1, 1, 2, {1, 0, 0, 1});
    frame();
    EXPECT_FALSE(scene->shadowsDirty());
    EXPECT_TRUE(scene->shadowsFBOValid());
    // These addresses are only compared, never followed: an equal address means the same cache
    // entry is still in use.
    const vxKRCache::Shim* map = scene->impl().shadowMapKey.shim();
    const vxKRCache::Shim* blurred = scene->impl().blurredShadowKey.shim();
    frame();
    EXPECT_EQ(scene->impl().shadowMapKey.shim(), map);
    EXPECT_EQ(scene->impl().blurredShadowKey.shim(), blurred);
    // Refiling a surface draws the map again, into the same buffer.
    square(-1, -1, 1, 1, 2, {0, 1, 0, 1});
    // The second square has its own owner, so it joins the first, and filing it is enough to mark
    // the shadows dirty before a frame is drawn.
    EXPECT_TRUE(scene->shadowsDirty());
    frame();
    EXPECT_EQ(scene->impl().shadowMapKey.shim(), map);
    EXPECT_NE(scene->impl().blurredShadowKey.shim(), blurred);
}

TEST_F(Default3DFrames, TheGroundLeavesTheTargetsAlphaOverABackground)
{
    settings.setEnabled(DrawSettings::kSurfaces, false);
    vx::Reference<SolidColorShader> background(new SolidColorShader);
    background->mColor.mValue = vxUtil::Color{0, 0, 1, 0.5f};
    settings.setBackground(background);
    square(-1, -1, 1, 1, 2, {1, 0, 0, 1});
    frame();
    // The background is blended by its own alpha over a target cleared to 0, which gives 0.5 * 0.5
    // = 0.25. The ground must leave that value as it is.
    EXPECT_EQ(at(0, 0)[3], byteOf(0.25));
    settings.setEnabled(DrawSettings::kBackground, false);
    frame();
    EXPECT_GT(at(0, 0)[3], 0);
}

TEST_F(Default3DFrames, SurfacePassesFollowTheirSceneItems)
{
    const vxUtil::Color red{1, 0, 0, 1};
    auto typed = [](Draw& d) { d.setType(2); };
    struct Case {
        const char* what;
        std::vector<DrawSettings::SceneItem> on;
        bool up, down, typedUp;
    } const cases[] = {
        {"surfaces", {DrawSettings::kSurfaces}, true, true, false},
        {"back faces", {DrawSettings::kBackFaces}, false, true, false},
        {"typed surfaces alone", {DrawSettings::kTypedSurfaces}, false, false, false},
        {"typed surfaces with surfaces", {DrawSettings::kSurfaces, DrawSettings::kTypedSurfaces}, true, true, true},
    };
    for (const Case& c : cases) {
        settings.disableAll();
        settings.setEnabled(DrawSettings::kBackground, true);
        for (DrawSettings::SceneItem item : c.on)
            settings.setEnabled(item, true);
        square(-3, -3, -1, -1, 0, red);
        square(1, -3, 3, -1, 0, red, nullptr, true);
        square(-3, 1, -1, 3, 0, red, typed);
        frame();
        EXPECT_TRUE(near(at(-2, -2), c.up ? bytes(red) : kBlueBytes)) << c.what << ": facing the camera";
        EXPECT_TRUE(near(at(2, -2), c.down ? bytes(red) : kBlueBytes)) << c.what << ": facing away";
        EXPECT_TRUE(near(at(-2, 2), c.typedUp ? bytes(red) : kBlueBytes)) << c.what << ": type 2";
        // Puts the next case back on owners[0] to owners[2], where its squares replace these.
        // Without it the old squares would stay filed beside the new ones.
        draws.clear();
    }
}

TEST_F(Default3DFrames, ASelectedItemGlowsAroundItsWholeSilhouette)
{
    settings.setEnabled(DrawSettings::kGroundShadow, false);
    const vxUtil::Color green{0, 1, 0, 1}, red{1, 0, 0, 1};
    square(-2, -2, 2, 2, -1, green, [](Draw& d) { d.setActive(true); });
    // A surface hides the selected item's right half.
    square(0, -3, 3, 3, 0, red);
    frame();

    // The highlight: front mapping where seen, behind mapping where hidden.
    EXPECT_TRUE(near(at(-1, 0), blend(bytes(green), {0, 1, 0, 0.25f}), 2));
    // A tenth of green over the red surface, about 230 red and 26 green.
    EXPECT_TRUE(near(at(1, 0), blend(bytes(red), {0, 1, 0, 0.1f}), 2));
    // A white halo just outside the silhouette, hidden part included, fading
    // out further away; none over the item itself.
    const std::vector<int> halo = at(-2.2, 0);
    // The background has no red or green, so what appears there comes from the halo, and equal
    // amounts of both mean it is white.
    EXPECT_GT(halo[0], 40);
    EXPECT_EQ(halo[0], halo[1]);
    // Over the red surface the red channel is already full, so green shows the halo here.
    const std::vector<int> haloOverSurface = at(1, 2.2);
    EXPECT_GT(haloOverSurface[1], 40);
    EXPECT_LT(at(-3.8, 0)[0], halo[0]);
    // Green blended over green stays green, so white spilling onto the item would show up in the
    // red and blue channels.
    EXPECT_TRUE(near(at(-1, 0), blend(bytes(green), {0, 1, 0, 0.25f}), 2));
}

TEST_F(Default3DFrames, TheSelectionDebugCodeGlowsPinkInside)
{
    settings.setEnabled(DrawSettings::kGroundShadow, false);
    square(-2, -2, 2, 2, 0, {0, 1, 0, 1}, [](Draw& d) { d.setActive(true); });
    akSupport::Debug::getInstance().enable(akSupport::kDebugDrawSelection);
    frame();
    // The debug instance is shared beyond this test, so the code is switched off before anything
    // is checked.
    akSupport::Debug::getInstance().disable(akSupport::kDebugDrawSelection);
    // No highlight; inside, the glow's pink weighs by one minus its alpha,
    // the item by the glow's alpha; outside nothing.
    const std::vector<int> inside = at(0, 0);
    // The item alone would give red 0 and green 255, so both checks need the pink to have been
    // mixed in.
    EXPECT_GT(inside[0], 0);
    EXPECT_LT(inside[1], 255);
    EXPECT_TRUE(near(at(-3.8, 0), kBlueBytes));
}

}  // namespace
