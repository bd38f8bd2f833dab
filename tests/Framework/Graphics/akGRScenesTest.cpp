/*
 * Checks how scenes order, file and bound their draw items. Typically a test makes a scene, sets
 * it active, emits squares through a Draw, and then either draws the scene and reads pixels or
 * asks its worlds what they hold. The Draw's third argument makes it replace what the same owner
 * emitted before, so an empty replacing Draw serves to remove items. Colours at half alpha make
 * the drawing order visible, since blending in another order gives another result.
 */
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Geometry/akGRMesh.h"
#include "Framework/Graphics/Scene/akGRConsolidatedWorld.h"
#include "Framework/Graphics/Scene/akGRDefault3DScene.h"
#include "Framework/Graphics/Scene/akGRDefault3DSceneImpl.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace akGR;
using grtest::blend;
using grtest::near;

/// A 3D scene whose draw only counts; its worlds are open to the tests.
class TestScene : public Default3DScene {
public:
    using Default3DScene::Default3DScene;
    void draw(const vxGeom::Camera&) override
    {
        ++draws;
        drawnWith = getDrawSettings();
    }
    using Default3DScene::impl;

    int draws = 0;
    DrawSettings drawnWith;
};

class Scenes : public grtest::GraphicsTest {
protected:
    void TearDown() override
    {
        // The scenes are local to the tests, so the draw system lets go of the last one before the
        // base teardown. After a failed or skipped SetUp there may be no draw system.
        if (drawSystem)
            drawSystem->setActiveScene(nullptr);
        grtest::GraphicsTest::TearDown();
    }

    /// Emits squares at heights `z` in the colours given, in order, into the
    /// active scene.
    void emitSquares(std::initializer_list<std::pair<float, vxUtil::Color>> squares, bool replace = true)
    {
        Draw draw(context, &owner, replace);
        draw.setDepthInteraction(kDepthTested);
        for (const auto& [z, color] : squares) {
            // translate adds to the current transform; without this reset the heights 2 then 1
            // would put the second square at 3.
            draw.setTransform(vxLinear::AffineMatrix(1.0));
            draw.translate(0, 0, z);
            draw.setColor(color);
            draw.setMesh(grtest::square(-1, -1, 1, 1));
            draw.emit();
        }
    }

    DrawContext context{nullptr, 1};
    int owner = 0;

    void SetUp() override
    {
        grtest::GraphicsTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        context = DrawContext(drawSystem.get(), drawSystem->allocateID());
    }
};

TEST_F(Scenes, AnEmptyListWorldLeavesTheMatricesAlone)
{
    ListWorld world(true);
    vxLinear::AffineMatrix moved(1.0);
    moved.translate(1, 2, 3);
    // A matrix unlike the camera's, so that an empty world loading the camera before noticing it
    // has nothing to draw would be caught below.
    machine().loadMatrix(moved);
    world.render(grtest::orthoCamera(4, 4), &device(), materialMapping, nullptr, false);
    vxLinear::AffineMatrix now;
    machine().getModelViewMatrix(now);
    EXPECT_EQ(now, moved);
}

TEST_F(Scenes, TranslucentItemsAreDrawnBackToFrontAfterTheOpaqueOnes)
{
    vx::Reference<SimpleScene> scene(new SimpleScene(&device(), true));
    drawSystem->setActiveScene(scene);
    const vxUtil::Color nearest{1, 0, 0, 0.5f}, middle{0, 1, 0, 0.5f}, far{0, 0, 1, 0.5f}, ground{1, 1, 1, 1};
    // Nearest first, the opaque one last: drawn opaque, far, middle, nearest.
    emitSquares({{2, nearest}, {1, middle}, {0, far}, {-1, ground}});
    grtest::Framebuffer target(4, 4);
    scene->draw(grtest::orthoCamera(4, 4));
    // Worked out from the bottom up: the white ground, then far, middle and nearest laid over it.
    const std::vector<int> expected = blend(blend(blend({255, 255, 255, 255}, far), middle), nearest);
    EXPECT_TRUE(near(target.pixel(1, 1), expected));
}

TEST_F(Scenes, TranslucentItemsAtOneDepthKeepTheirOrder)
{
    vx::Reference<SimpleScene> scene(new SimpleScene(&device(), true));
    drawSystem->setActiveScene(scene);
    const vxUtil::Color first{1, 0, 0, 0.5f}, second{0, 0, 1, 0.5f};
    // Equal depths leave the sort nothing to go by, so it has to be stable: red first, blue over
    // it.
    emitSquares({{0, first}, {0, second}});
    grtest::Framebuffer target(4, 4);
    scene->draw(grtest::orthoCamera(4, 4));
    EXPECT_TRUE(near(target.pixel(2, 2), blend(blend({0, 0, 0, 0}, first), second)));
}

TEST_F(Scenes, WithoutSortingTranslucentItemsGoInTheirOrder)
{
    // The false turns sorting off, and the farther blue square is blended over the nearer red one
    // because it was emitted later.
    vx::Reference<SimpleScene> scene(new SimpleScene(&device(), false));
    drawSystem->setActiveScene(scene);
    const vxUtil::Color nearest{1, 0, 0, 0.5f}, far{0, 0, 1, 0.5f};
    emitSquares({{2, nearest}, {0, far}});
    grtest::Framebuffer target(4, 4);
    scene->draw(grtest::orthoCamera(4, 4));
    EXPECT_TRUE(near(target.pixel(2, 2), blend(blend({0, 0, 0, 0}, nearest), far)));
}

TEST_F(Scenes, TranslucentItemsWriteDepthOnlyWhenAsked)
{
    vx::Reference<SimpleScene> scene(new SimpleScene(&device(), true));
    drawSystem->setActiveScene(scene);
    emitSquares({{2, {1, 0, 0, 0.5f}}, {0, {0, 0, 1, 1}}});
    // The list is in order of emission here, so the front is the translucent square at height 2
    // and the back the opaque one at 0.
    DrawItem* translucent = scene->getItemsInDrawOrder().front();
    DrawItem* behind = scene->getItemsInDrawOrder().back();
    grtest::Framebuffer target(4, 4);
    const vxGeom::Camera camera = grtest::orthoCamera(4, 4);
    auto onlyAndThen = [&](bool depthWrite) {
        // Two worlds of its own let the test draw the translucent square first, an order the scene
        // itself would not use.
        ListWorld translucentWorld(true), opaqueWorld(true);
        translucentWorld.add(*translucent);
        opaqueWorld.add(*behind);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Drawn for the GL states it sets, which the two worlds rely on; the clear after it wipes
        // the picture.
        scene->draw(camera);  // the scene's states
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        translucentWorld.render(camera, &device(), materialMapping, nullptr, depthWrite);
        opaqueWorld.render(camera, &device(), materialMapping, nullptr, false);
        std::vector<int> pixel = target.pixel(2, 2);
        // The items still belong to the scene, so they are taken out before these local worlds are
        // destroyed.
        translucentWorld.remove(*translucent);
        opaqueWorld.remove(*behind);
        return pixel;
    };
    // Without depth writes the opaque square behind covers it.
    EXPECT_EQ(onlyAndThen(false), (std::vector<int>{0, 0, 255, 255}));
    // With depth written at height 2, the blue square at 0 fails the depth test and cannot cover
    // the red.
    EXPECT_NE(onlyAndThen(true), (std::vector<int>{0, 0, 255, 255}));
}

TEST_F(Scenes, AnItemWhoseShaderDoesNotBuildIsLeftOut)
{
    vx::Reference<SimpleScene> scene(new SimpleScene(&device(), true));
    drawSystem->setActiveScene(scene);
    {
        Draw draw(context, &owner, false);
        draw.setColor(0, 1, 0, 1);
        draw.setMesh(grtest::square(-1, -1, 0, 1));
        draw.emit();
        draw.setShader(new grtest::BrokenShader);
        draw.setMesh(grtest::square(0, -1, 1, 1));
        draw.emit();
    }
    grtest::Framebuffer target(4, 4);
    testing::internal::CaptureStderr();
    // glGetError hands out one recorded error at a time, so earlier ones are drained before the
    // check that the draw raised none.
    while (glGetError() != GL_NO_ERROR) {
    }
    scene->draw(grtest::orthoCamera(4, 4));
    // Its program is never used.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("BrokenShader"), std::string::npos);
    EXPECT_EQ(target.pixel(0, 2), (std::vector<int>{0, 255, 0, 255}));
    // Still empty, so the broken item was skipped rather than drawn with the program left from the
    // green one.
    EXPECT_EQ(target.pixel(3, 2), (std::vector<int>{0, 0, 0, 0}));
    drawSystem->deleteDrawData(&owner);
}

TEST_F(Scenes, AWorldsKeptBoxIsItsOwn)
{
    vx::Reference<SimpleScene> scene(new SimpleScene(&device(), true));
    drawSystem->setActiveScene(scene);
    emitSquares({{3, {1, 1, 1, 1}}});
    // A caller's box reaching far away must not stay in the world's box.
    vxGeom::BoundingBox callers{{-50, -50, -50}, {-40, -40, -40}};
    // The call widens the box it is given: the caller's -50 stays and the square's height 3
    // becomes the new maximum.
    scene->getBoundingBox(callers, nullptr);
    EXPECT_EQ(callers.mMin[0], -50);
    EXPECT_EQ(callers.mMax[2], 3);
    vxGeom::BoundingBox fresh;
    // An invalid box adds nothing of its own, so the result is the world's box alone: x from -1 to
    // 1, z at 3.
    fresh.setInvalid();
    scene->getBoundingBox(fresh, nullptr);
    EXPECT_EQ(fresh.mMin[0], -1);
    EXPECT_EQ(fresh.mMin[2], 3);
    EXPECT_EQ(fresh.mMax[0], 1);
}

TEST_F(Scenes, ASimpleSceneIgnoresUnknownModifications)
{
    vx::Reference<SimpleScene> scene(new SimpleScene(&device(), true));
    drawSystem->setActiveScene(scene);
    emitSquares({{0, {1, 1, 1, 1}}});
    DrawItem& item = *scene->getItemsInDrawOrder().front();
    scene->modified(item, DrawItemScene::ModificationType(3));
    scene->modified(item, DrawItemScene::kShadingChanged);
    EXPECT_EQ(scene->getItemsInDrawOrder().size(), 1);
}

TEST_F(Scenes, TheConsolidatedWorldLeavesABoxAlone)
{
    ConsolidatedWorld world;
    vxGeom::BoundingBox box{{1, 2, 3}, {4, 5, 6}};
    world.getBoundingBox(box, nullptr);
    EXPECT_EQ(box.mMin[1], 2);
    EXPECT_EQ(box.mMax[2], 6);
}

/// Which worlds of a 3D scene hold an item.
std::string worldsHolding(const Default3DSceneImpl& d, int items)
{
    // Finds worlds by their item count rather than by the item, so it suits a scene with a single
    // item. The names are joined in this table's order, which the expected strings have to follow:
    // "main caster selected", not "selected main caster".
    const std::pair<const char*, const ListWorld*> worlds[] = {
        {"other", d.otherGeometryWorld.get()},     {"main", static_cast<ListWorld*>(d.mainWorld.get())},
        {"plain", d.plainSurfaceWorld.get()},      {"typed", d.typedSurfaceWorld.get()},
        {"caster", d.shadowCasterWorld.get()},     {"selected", d.selectedWorld.get()},
        {"xray", d.xrayWorld.get()},               {"ontop", d.onTopWorld.get()},
        {"background", d.backgroundWorld.get()},   {"billboard", d.billboardWorld.get()},
        {"overlay", d.overlayWorld.get()}};
    std::string names;
    for (const auto& [name, world] : worlds)
        if (world->size() == items)
            names += std::string(names.empty() ? "" : " ") + name;
    return names;
}

class StillTransformer : public Transformer {
public:
    vxLinear::AffineMatrix evaluate() const override { return vxLinear::AffineMatrix(1.0); }
};

TEST_F(Scenes, The3DSceneFilesItemsByPlacement)
{
    vx::Reference<StillTransformer> mover(new StillTransformer);
    vx::Reference<vxGeom::CompactMesh> lines = grtest::square(0, 0, 1, 1);
    // Leaves a mesh with one line between vertices 0 and 1 and no triangles, for the curves case.
    lines->deleteTriangles();
    lines->resizeLineArray(1);
    lines->getLines()[0] = {{0, 1}};
    struct Case {
        const char* name;
        std::function<void(Draw&)> set;
        std::string worlds;
    } const cases[] = {
        {"background", [](Draw& d) { d.setSpace(kSpaceBackground); }, "background"},
        {"overlay", [](Draw& d) { d.setSpace(kSpaceScreen); }, "overlay"},
        {"billboard", [&](Draw& d) { d.setTransformer(mover.get()); }, "billboard"},
        {"surface", [](Draw& d) { d.setDepthInteraction(kDepthTested); }, "main caster"},
        {"active surface", [](Draw& d) { d.setDepthInteraction(kDepthTested); d.setActive(true); },
         "main caster selected"},
        {"typed surface", [](Draw& d) { d.setDepthInteraction(kDepthTested); d.setType(2); }, "typed caster"},
        {"mesh without strips",
         [](Draw& d) {
             d.setDepthInteraction(kDepthTested);
             d.setGeometry(new Mesh);
         },
         "other caster"},
        {"curves", [&](Draw& d) { d.setDepthInteraction(kDepthTested); d.setMesh(lines); }, "other caster"},
        {"x-ray", [](Draw&) {}, "xray"},
        {"active x-ray", [](Draw& d) { d.setActive(true); }, "selected"},
        {"on top", [](Draw& d) { d.setDepthInteraction(kDepthOnTop); }, "ontop"},
    };
    for (const Case& c : cases) {
        vx::Reference<TestScene> scene(new TestScene(Default3DScene::kListScene, &device()));
        drawSystem->setActiveScene(scene);
        {
            Draw draw(context, &owner, true);
            draw.setMesh(grtest::square(0, 0, 1, 1));
            // Runs after the default square is set, so a case may replace the geometry. An item
            // given no depth interaction is filed as x-ray, hence the empty function for that
            // case.
            c.set(draw);
            draw.emit();
        }
        EXPECT_EQ(worldsHolding(scene->impl(), 1), c.worlds) << c.name;
        EXPECT_EQ(scene->getItemsInDrawOrder().size(), 1);
        { Draw draw(context, &owner, true); }
        // The empty replacing Draw above must take the item out of every world it was filed in,
        // such as the three of the active surface.
        EXPECT_EQ(worldsHolding(scene->impl(), 1), "") << c.name << " removed";
        EXPECT_TRUE(scene->getItemsInDrawOrder().empty());
        drawSystem->setActiveScene(nullptr);
    }
}

TEST_F(Scenes, OnlyDocumentSurfacesDirtyTheShadows)
{
    vx::Reference<TestScene> scene(new TestScene(Default3DScene::kListScene, &device()));
    drawSystem->setActiveScene(scene);
    EXPECT_TRUE(scene->shadowsDirty());
    // Reset by hand, since no shadows are drawn here.
    scene->impl().shadowsDirty = false;
    auto emitType = [&](Type type) {
        Draw draw(context, &owner, true);
        draw.setDepthInteraction(kDepthTested);
        draw.setType(type);
        draw.setMesh(grtest::square(0, 0, 1, 1));
        draw.emit();
    };
    emitType(1);
    EXPECT_FALSE(scene->shadowsDirty());
    emitType(0);
    EXPECT_TRUE(scene->shadowsDirty());
    scene->impl().shadowsDirty = false;
    { Draw draw(context, &owner, true); }
    // Removing the surface dirties them too, as its shadow would otherwise remain.
    EXPECT_TRUE(scene->shadowsDirty());
}

bool filterAll(DrawItem&)
{
    return true;
}

TEST_F(Scenes, The3DScenesBoxHoldsTheOriginAndTheShadowFrame)
{
    TestScene scene(Default3DScene::kListScene, &device());
    vxGeom::BoundingBox box;
    scene.getBoundingBox(box, nullptr);
    EXPECT_EQ((std::vector<float>{box.mMin[0], box.mMin[1], box.mMin[2], box.mMax[0], box.mMax[1], box.mMax[2]}),
              (std::vector<float>{-10, -10, 0, 10, 10, 0}));
    // The box still holds the first call's -10 to 10, so the zeros show that this scene sets the
    // box instead of widening it. There are no items, so what falls away with a filter is the
    // shadow frame, leaving the origin.
    scene.getBoundingBox(box, filterAll);
    EXPECT_EQ((std::vector<float>{box.mMin[0], box.mMin[1], box.mMin[2], box.mMax[0], box.mMax[1], box.mMax[2]}),
              (std::vector<float>{0, 0, 0, 0, 0, 0}));
}

}  // namespace
