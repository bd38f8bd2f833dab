/*
 * Checks projected images from the choice of algorithm down to the pixels drawn. A material gives
 * an algorithm, whose pass first renders a depth map of the scene context's world from the
 * projector in preFrame, then colours the surfaces that are nearest to the projector and inside
 * its image. The depth map sits in the device's framebuffer cache under a name made from the
 * material's address, so algorithms of one material share it. A world that counts its renders
 * shows when the map is redrawn.
 */
#include "Framework/Graphics/Materials/ShadingAlgs/akGRPlanarProjectionAlg.h"

#include "Components/Render/gl/vxRenDeviceCaches.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRLayeredMaterialAlg.h"
#include "Framework/Graphics/Scene/akGRConsolidatedWorld.h"
#include "Framework/Graphics/Scene/akGRListWorld.h"
#include "Framework/Graphics/akGRDrawObject.h"
#include "Framework/Graphics/akGRShadedDrawContext.h"
#include "Framework/Materials/akMATLayered.h"
#include "Framework/Support/akSupportDebug.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace akGR;
using grtest::near;

/// A list world that counts its renders.
class CountedWorld : public ListWorld {
public:
    CountedWorld() : ListWorld(false) {}
    // The call is still passed on, so the depth map gets its contents; the count tells how often
    // it was drawn.
    void render(const vxGeom::Camera& camera, DeviceContext* context, ShaderMapping mapping, ItemFilter filter,
                bool transparentDepthWrite) override
    {
        ++renders;
        ListWorld::render(camera, context, mapping, filter, transparentDepthWrite);
    }
    int renders = 0;
};

/// Projections of a 4 × 4 image of four colours (red, green / blue, white
/// by quadrant from the bottom up) scaled by 2, so that it covers x and y from -1 to 1, from a
/// projector at z = 0.5 looking down.
class PlanarProjections : public grtest::GraphicsTest {
protected:
    void SetUp() override
    {
        grtest::GraphicsTest::SetUp();
        // A fatal failure or skip in the base SetUp returns only from that function, so it has to
        // be tested here before the device is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        material = projection();
        context.setDeviceContext(&device());
    }
    vx::Reference<akMAT::PlanarProjection> projection()
    {
        // Indexed by y / 2 * 2 + x / 2 in whole numbers: texel (3, 0) gives 1, green, and texel
        // (0, 3) gives 2, blue.
        static const vxImage::Byte4 quadrants[4] = {
            {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        vx::Reference<akMAT::PlanarProjection> made(new akMAT::PlanarProjection);
        made->setImage(
            grtest::imageKey(grtest::rgbaImage(4, 4, [](int x, int y) { return quadrants[y / 2 * 2 + x / 2]; })));
        made->setScale(vxLinear::Vector(2, 2, 1));
        return made;
    }
    /// A type-0 surface over x0..x1, y0..y1 at height z.
    vx::Reference<DrawItem> surface(double x0, double y0, double x1, double y1, double z)
    {
        vx::Reference<DrawItem> made = unfiledItem(grtest::square(x0, y0, x1, y1), {1, 1, 1, 1});
        made->mType = 0;
        // The height goes into the transform, as the square itself lies in a plane, so the drawing
        // must apply the item's transform to get its depth right.
        vxLinear::AffineMatrix at(1.0);
        at.translate(0, 0, z);
        made->setTransform(at);
        return made;
    }
    /// The uniform's 16 floats as the current program holds them.
    static std::vector<float> uniform(const char* name)
    {
        // Reads whichever program is current, so the pass has to be enabled at the time of the
        // call.
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // A uniform that is not found leaves these values untouched, and -99 then fails the
        // comparison, where zeros could pass for real entries.
        std::vector<float> values(16, -99.0f);
        glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
        return values;
    }

    vx::Reference<akMAT::PlanarProjection> material;
    ShadedDrawContext context;
};

// The tolerance is 1e-6 for entries up to 1 in size and grows with larger ones: 12 may be off by
// 1.2e-5.
testing::AssertionResult matrixNear(const std::vector<float>& actual, const std::vector<double>& expected)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(actual[i] - expected[i]) > 1e-6 * std::max(1.0, std::fabs(expected[i])))
            return testing::AssertionFailure() << "entry " << i << ": " << actual[i] << " instead of " << expected[i];
    return testing::AssertionSuccess();
}

TEST_F(PlanarProjections, MaterialsChooseTheAlgorithmAloneAndAsALayer)
{
    vx::Reference<DrawItem> projected = surface(-1, -1, 1, 1, 0);
    projected->setMaterial(material);
    DrawObject object(*projected);
    ASSERT_NE(dynamic_cast<PlanarProjectionAlg*>(object.shadingAlg()), nullptr);
    EXPECT_FALSE(object.shadingAlg()->hasTransparency());
    EXPECT_FALSE(object.shadingAlg()->hasPerObjectShading());
    EXPECT_FALSE(object.shadingAlg()->multipass());
    EXPECT_EQ(object.shadingAlg()->mName, "PlanarProjectionAlg");

    vx::Reference<akMAT::Layered> layered(new akMAT::Layered);
    layered->addLayer(material);
    LayeredMaterialAlg alg(layered);
    // reset() starts the passes over and comes before morePasses(). One projection layer must give
    // exactly one pass.
    alg.reset(&context);
    ASSERT_TRUE(alg.morePasses());
    EXPECT_NE(alg.getPass(), nullptr);
    alg.nextPass();
    EXPECT_FALSE(alg.morePasses());

    vxTest::OutputCapture output;
    // The message comes from the constructor, so the debug flag is needed only round it, and the
    // capture must already be running.
    akSupport::Debug::getInstance().enable(akSupport::kDebugGraphicsDraw);
    PlanarProjectionAlg imageless(new akMAT::PlanarProjection);
    akSupport::Debug::getInstance().disable(akSupport::kDebugGraphicsDraw);
    EXPECT_FALSE(imageless.getPass()->wantDraw());
    EXPECT_NE(output.text().find("a projection without an image draws nothing"), std::string::npos) << output.text();
}

TEST_F(PlanarProjections, UniformsCarryTheProjectorsWorkedMatrices)
{
    // Model-view a move by (1, 2, 3), projection diag(2, 3, 4, 1).
    machine().matrixMode(vxRen::kProjection);
    vxLinear::ProjMatrix projection(1.0);
    projection.m[0][0] = 2;
    projection.m[1][1] = 3;
    projection.m[2][2] = 4;
    machine().loadMatrix(projection);
    machine().matrixMode(vxRen::kModelView);
    vxLinear::AffineMatrix modelView(1.0);
    modelView.translate(1, 2, 3);
    machine().loadMatrix(modelView);

    PlanarProjectionAlg alg(material);
    // reset() hands over the device context and enable() makes the program current; only then can
    // the uniforms be set and read back.
    alg.reset(&context);
    alg.getPass()->enable();
    alg.getPass()->preObject(nullptr, nullptr, 0);
    // The material's world-to-eye scales by 2 and moves by (-1, -1, 0.5);
    // the projector looks by its inverse. Its window is (0, 0) to (1, 1),
    // depths n = 0.0001 to f = 100, here biased to 0..1: x and y stay, the
    // depth becomes (-z - n) / (f - n).
    const double range = 100 - 0.0001;
    // Entries run column by column, so the translation is in entries 12 to 14: the move (1, 2, 3)
    // scaled by (2, 3, 4) gives (2, 6, 12).
    EXPECT_TRUE(matrixNear(uniform("mvp"), {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1}));
    // The inverse maps x to 0.5 x + 0.5, taking -1..1 to the window's 0..1, and z to z - 0.5, so
    // the projector's own height becomes 0.
    EXPECT_TRUE(matrixNear(uniform("projv"), {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1, 0, 0.5, 0.5, -0.5, 1}));
    // Entry 10 scales the depth and entry 14 shifts it. A surface at z = 0 is at -0.5 for the
    // projector and gets (0.5 - 0.0001) / 99.9999, about 0.005.
    EXPECT_TRUE(matrixNear(uniform("projpn"), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1 / range, 0, 0, 0, -0.0001 / range, 1}));
    // The samplers start at -1 so that a failed query cannot pass for unit 0. The image is read
    // from unit 0 and the depth map from unit 1.
    GLint program = 0, colour = -1, depth = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetUniformiv(program, glGetUniformLocation(program, "color"), &colour);
    glGetUniformiv(program, glGetUniformLocation(program, "depth"), &depth);
    EXPECT_EQ(colour, 0);
    EXPECT_EQ(depth, 1);
    alg.getPass()->disable();
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

TEST_F(PlanarProjections, OnlyTheFirstSurfaceInsideTheImageAndTheDepthRangeReceivesIt)
{
    // The receiver, the whole view; above it, where only the depth map sees
    // it, a surface over the lower right and, over the lower left, an item
    // that is not the document's (type 1), which hides nothing; above the
    // projector a surface over the upper right.
    vx::Reference<DrawItem> receiver = surface(-2, -2, 2, 2, 0), hiding = surface(0, -2, 2, 0, 0.3),
                            above = surface(0.25, 0.25, 1, 1, 0.7);
    vx::Reference<DrawItem> notTheDocuments = surface(-1, -1, 0, 0, 0.3);
    notTheDocuments->mType = 1;
    // Two worlds keep the roles apart: this one only fills the depth map, the other is what the
    // camera sees. The hiding surface is thus never drawn in the view, yet its shadow shows on the
    // receiver.
    CountedWorld depthWorld;
    depthWorld.add(*receiver);
    depthWorld.add(*hiding);
    depthWorld.add(*notTheDocuments);
    ConsolidatedWorld world;
    for (DrawItem* item : {receiver.get(), above.get()}) {
        item->setMaterial(material);
        world.add(*item);
    }
    SceneContext scene;
    scene.mWorld = &depthWorld;
    grtest::Framebuffer target(16, 16);
    const vxGeom::Camera camera = grtest::orthoCamera(16, 16, -2, 2);
    // Depth-tested, as a frame draws.
    vxRen::DepthStencilState depthTested;
    depthTested.depthTest(true);
    depthTested.depthWrite(true);
    depthTested.comparison(vxRen::kLessEqual);
    machine().pushState(vxRen::kDepthStencilState);
    machine().applySet(depthTested);
    // The depth map has to exist before render() samples it. The viewport is set after this call,
    // so the view does not depend on the one the map was drawn with.
    world.preFrame(&device(), &scene);
    setViewport(device(), camera);
    // Half grey differs from every expected colour, so (0, 0, 0, 0) below means that a surface was
    // drawn there without the image, not that nothing was drawn.
    machine().clearColorBuffer(vxUtil::Color{0.5f, 0.5f, 0.5f, 0.5f});
    world.render(camera, &device(), nullptr, nullptr, false);
    machine().popState(vxRen::kDepthStencilState);

    const struct Case {
        const char* what;
        double x, y;
        std::vector<int> expected;
    } cases[] = {
        {"lower left quadrant", -0.5, -0.5, {255, 0, 0, 255}}, {"upper left quadrant", -0.5, 0.5, {0, 0, 255, 255}},
        {"behind the first surface", 0.5, -0.5, {0, 0, 0, 0}}, {"above the projector", 0.5, 0.5, {0, 0, 0, 0}},
        {"outside the image", -1.5, 0.5, {0, 0, 0, 0}},
    };
    // The view spans -2 to 2 over 16 pixels, four to a unit: (-0.5, 0.5) is pixel (6, 10). Without
    // the depth tests the point behind the first surface would be green and the one above the
    // projector white.
    for (const Case& c : cases)
        EXPECT_TRUE(near(target.pixel(int((c.x + 2) * 4), int((c.y + 2) * 4)), c.expected, 2)) << c.what;
    // Both drawn items use one material, so one map serves them.
    EXPECT_EQ(depthWorld.renders, 1);
    world.remove(*receiver);
    world.remove(*above);
    depthWorld.remove(*receiver);
    depthWorld.remove(*hiding);
    depthWorld.remove(*notTheDocuments);
}

TEST_F(PlanarProjections, TheDepthMapIsSharedPerMaterialAndRedrawnOnlyOnChange)
{
    CountedWorld depthWorld;
    SceneContext scene;
    scene.mWorld = &depthWorld;
    // With no change reported, the first render below can come only from the map not existing yet.
    scene.mGeometryChanged = false;
    vx::Reference<akMAT::PlanarProjection> other = projection();
    PlanarProjectionAlg first(material), second(material);
    // Held by pointer so that the test can destroy it before the end and see its map go.
    auto third = std::make_unique<PlanarProjectionAlg>(other);
    auto frame = [&](PlanarProjectionAlg& alg) {
        alg.reset(&context);
        alg.getPass()->preFrame(&scene);
    };
    vx::vector<vxString::IString> names;
    for (const akMAT::PlanarProjection* m : {material.get(), other.get()}) {
        // The cache is searched by name, so this format must match the algorithm's own.
        names.push_back(vxString::IString());
        names.back().format("%p_depthMap", static_cast<const void*>(m));
    }

    frame(first);
    ASSERT_NE(device().fboCache()->getFBO(names[0]), nullptr);
    EXPECT_EQ(device().fboCache()->getFBO(names[0])->width(), 1024);
    const vxGL::FrameBufferObject* shared = device().fboCache()->getFBO(names[0]);
    frame(second);
    EXPECT_EQ(device().fboCache()->getFBO(names[0]), shared);
    EXPECT_EQ(depthWorld.renders, 1) << "an unchanged material over an unchanged scene";
    frame(*third);
    EXPECT_NE(device().fboCache()->getFBO(names[1]), nullptr);
    // The second material has a map of its own, which needs its own render.
    EXPECT_EQ(depthWorld.renders, 2);

    material->setTranslateZ(0.75);
    frame(first);
    EXPECT_EQ(depthWorld.renders, 3) << "a modified material";
    // Clears the material's change, so that the next redraw can be put down to the scene's flag
    // alone.
    context.clearModified();
    scene.mGeometryChanged = true;
    frame(first);
    EXPECT_EQ(depthWorld.renders, 4) << "a changed scene";

    // The map goes with its material.
    third.reset();
    // The algorithm and the test's own reference are both given up before the cache is asked for
    // the map.
    other = nullptr;
    EXPECT_EQ(device().fboCache()->getFBO(names[1]), nullptr);
}

}  // namespace
