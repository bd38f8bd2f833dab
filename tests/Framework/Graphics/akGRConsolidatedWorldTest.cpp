/*
 * Checks the way from a draw item to pixels: a DrawObject wraps an item and answers the render
 * engine's questions about bounds, meshes, transform and shading, and a ConsolidatedWorld draws
 * the items added to it. Between the two come the shading algorithm chosen from an item's
 * material, the passes of layered materials, and the draw context that watches materials for
 * changes. The rendering tests read pixels back from a small framebuffer, and place their items so
 * that a chosen pixel shows which of them were drawn.
 */
#include "Framework/Graphics/Scene/akGRConsolidatedWorld.h"
#include "Components/Render/gl/vxRenDeviceCaches.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRBlinnMaterialAlg.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRLayeredMaterialAlg.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRMapShadingAlg.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRSolidMaterialAlg.h"
#include "Framework/Graphics/Materials/ShadingAlgs/akGRSolidTextureMaterialAlg.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"
#include "Framework/Graphics/akGRDrawObject.h"
#include "Framework/Graphics/akGRShadedDrawContext.h"
#include "Framework/Materials/akMATBlinn.h"
#include "Framework/Materials/akMATFlat.h"
#include "Framework/Materials/akMATLayered.h"
#include "Framework/Materials/akMATTexture.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace akGR;
using grtest::near;

class DrawObjects : public grtest::GraphicsTest {
protected:
    /// An unfiled item over a square from -s to s at height z.
    vx::Reference<DrawItem> item(const vxUtil::Color& color, float z = 0, double s = 1)
    {
        vx::Reference<DrawItem> made = unfiledItem(grtest::square(-s, -s, s, s), color);
        vxLinear::AffineMatrix at(1.0);
        at.translate(0, 0, z);
        made->setTransform(at);
        return made;
    }
};

TEST_F(DrawObjects, PresentTheirItemToTheRenderEngine)
{
    vx::Reference<DrawItem> plain = item({1, 1, 1, 1});
    plain->mDebugString = "plain";
    DrawObject object(*plain);
    EXPECT_EQ(object.getBBoxCenter(), vxLinear::Point(0, 0, 0));
    // Six values, the lowest corner before the highest: box[0] is the least x and box[3] the
    // greatest.
    float box[6];
    object.getBBox(box);
    EXPECT_EQ(box[0], -1);
    EXPECT_EQ(box[3], 1);
    EXPECT_STREQ(object.getName(), "plain");
    EXPECT_TRUE(object.canPrepareUVs());
    vx::vector<const vxGeom::CompactMesh*> meshes;
    object.getMeshes(meshes);
    ASSERT_EQ(meshes.size(), 1);

    // Three vertices with none of the optional arrays, so there are no texture coordinates to
    // prepare; prepareUVs must say so and must not make any up.
    const vxGeom::MeshVertex corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    vx::Reference<vxGeom::CompactMesh> bare(new vxGeom::CompactMesh(3, corners, nullptr, nullptr, nullptr));
    // The DrawObject was built before this change and is not rebuilt, so its later answers have to
    // come from the item as it is now.
    plain->setGeometry(new CompactMeshGeometry(bare));
    EXPECT_FALSE(object.prepareUVs());
    EXPECT_EQ(bare->getUVs(), nullptr);

    vxLinear::AffineMatrix mirror(1.0);
    // The determinant is -1 * 2 * 1 = -2; its negative sign marks a transform that mirrors the
    // mesh.
    mirror.scale(-1, 2, 1);
    plain->setTransform(mirror);
    EXPECT_EQ(object.getModelToWorldDet(), -2);
    EXPECT_EQ(object.getModelToWorldMatrix().m[0][0], -1.0f);
}

TEST_F(DrawObjects, ChooseTheirShadingFromTheItemsMaterial)
{
    const akRES::ImageKey image =
        grtest::imageKey(grtest::rgbaImage(2, 2, [](int, int) { return vxImage::Byte4{1, 2, 3, 255}; }));
    akRES::ImageKey dropped =
        grtest::imageKey(grtest::rgbaImage(2, 2, [](int, int) { return vxImage::Byte4{1, 2, 3, 255}; }));
    // Taken before the removal, so this key outlives the image it stood for. The "image gone" case
    // gives it to an item, which must then fall back to its solid colour.
    const akRES::ImageKey copyOfDropped = dropped;
    dropped.remove();
    // Each case changes a fresh opaque white item through `set`, then names the algorithm
    // expected, with null for no shading at all. An alpha of 0.999 is already enough to count as
    // transparent, and the texture material counts as transparent here although its image has
    // alpha 255 throughout. Items without a material have per-object shading; those with one do
    // not.
    struct Case {
        const char* name;
        std::function<void(DrawItem&)> set;
        const std::type_info* alg;
        bool transparent, perObject;
    } const cases[] = {
        {"opaque", [](DrawItem&) {}, &typeid(SolidMaterialAlg), false, true},
        {"translucent", [](DrawItem& i) { i.mColor.alpha = 0.999f; }, &typeid(SolidMaterialAlg), true, true},
        {"image", [&](DrawItem& i) { i.mImageKey = image; }, &typeid(SolidTextureMaterialAlg), false, true},
        {"image gone", [&](DrawItem& i) { i.mImageKey = copyOfDropped; }, &typeid(SolidMaterialAlg), false, true},
        {"texture", [&](DrawItem& i) { i.setMaterial(new akMAT::Texture(image, true)); },
         &typeid(SolidTextureMaterialAlg), true, false},
        {"blinn", [](DrawItem& i) { i.setMaterial(new akMAT::Blinn(false)); }, &typeid(BlinnMaterialAlg), false,
         false},
        {"layered", [](DrawItem& i) { i.setMaterial(new akMAT::Layered); }, &typeid(LayeredMaterialAlg), false,
         false},
        {"flat", [](DrawItem& i) { i.setMaterial(new akMAT::Flat(false)); }, nullptr, false, false},
    };
    for (const Case& c : cases) {
        vx::Reference<DrawItem> made = item({1, 1, 1, 1});
        c.set(*made);
        DrawObject object(*made);
        vxRen::ShadingAlg* alg = object.shadingAlg();
        // A flat material yields no algorithm, and the checks below would dereference the null
        // pointer.
        if (!c.alg) {
            EXPECT_EQ(alg, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(alg, nullptr) << c.name;
        EXPECT_EQ(typeid(*alg), *c.alg) << c.name;
        EXPECT_EQ(alg->hasTransparency(), c.transparent) << c.name;
        EXPECT_EQ(alg->hasPerObjectShading(), c.perObject) << c.name;
        // Asking again gives the same pointer: the algorithm is kept by the object, not made anew
        // on each call.
        EXPECT_EQ(object.shadingAlg(), alg);
    }
    // Items without a material share their algorithm's material, so they batch.
    vx::Reference<DrawItem> a = item({1, 0, 0, 1}), b = item({0, 1, 0, 1});
    // One item is red and the other green, yet the algorithms compare as equivalent: the colour
    // belongs to the object, not to the shared material.
    DrawObject first(*a), second(*b);
    EXPECT_TRUE(first.shadingAlg()->equivalent(*second.shadingAlg()));
}

TEST_F(DrawObjects, AnItemWithItsOwnImageShowsItInAConsolidatedWorld)
{
    const akRES::ImageKey image =
        grtest::imageKey(grtest::rgbaImage(2, 2, [](int, int) { return vxImage::Byte4{255, 128, 0, 255}; }));
    ConsolidatedWorld world;
    // White leaves the image's colours as they are, so the pixel must read the image's own 255,
    // 128, 0.
    vx::Reference<DrawItem> textured = item({1, 1, 1, 1});
    textured->mImageKey = image;
    world.add(*textured);
    grtest::Framebuffer target(4, 4);
    world.render(grtest::orthoCamera(4, 4), &device(), nullptr, nullptr, false);
    EXPECT_TRUE(near(target.pixel(1, 2), {255, 128, 0, 255}));
    world.remove(*textured);
}

TEST(LayeredMaterialAlg, RunsTheLayersThatHavePasses)
{
    vx::Reference<akMAT::Layered> empty(new akMAT::Layered), layered(new akMAT::Layered);
    vx::Reference<akMAT::Blinn> base(new akMAT::Blinn(false)), stamps(new akMAT::Blinn(false));
    layered->addLayer(base);
    layered->addLayer(empty);
    layered->addLayer(new akMAT::Flat(false));
    layered->addLayer(stamps);
    LayeredMaterialAlg none(empty);
    none.reset(nullptr);
    EXPECT_FALSE(none.morePasses());
    LayeredMaterialAlg alg(layered);
    int passes = 0;
    // Four layers go in, but the empty layered material and the flat one add no pass: 1 + 0 + 0 +
    // 1 = 2. reset has to come first, as it puts the algorithm at its first pass.
    for (alg.reset(nullptr); alg.morePasses(); alg.nextPass())
        passes += alg.getPass() != nullptr;
    EXPECT_EQ(passes, 2);
    EXPECT_TRUE(alg.multipass());
}

TEST_F(DrawObjects, TheContextWatchesLayeredMaterialsAndTheirLayers)
{
    ShadedDrawContext context;
    context.setDeviceContext(&device());
    vx::Reference<akMAT::Layered> outer(new akMAT::Layered), inner(new akMAT::Layered);
    vx::Reference<akMAT::Blinn> nested(new akMAT::Blinn(false));
    inner->addLayer(nested);
    outer->addLayer(inner);
    context.connectToMaterial(outer.get());
    // Connecting a second time must not add a second connection, even to the material two levels
    // down, or a single change would be signalled twice.
    context.connectToMaterial(outer.get());
    EXPECT_EQ(nested->modifiedSignal().numConnections(), 1);
    nested->setColor(vxUtil::Color{1, 0, 0, 1});
    EXPECT_TRUE(context.wasModified(nested.get()));
    // The mark stays on the material that changed and is not passed up to those that hold it.
    EXPECT_FALSE(context.wasModified(outer.get()));
    context.clearModified();
    EXPECT_FALSE(context.wasModified(nested.get()));

    // A material's framebuffer goes with it.
    device().fboCache()->setFBO(vxString::IString("nested", vxString::UTF8), new vxGL::FrameBufferObject(2, 4, 4, false, false));
    context.addResource(nested.get(), vxString::IString("nested", vxString::UTF8));
    // The layer list and the test's own variable both refer to the nested material, so both must
    // let go before it is destroyed. The lookup below then finds nothing, which also shows that
    // the context does not keep the material alive.
    inner->clear();
    nested = nullptr;
    EXPECT_EQ(device().fboCache()->getFBO(vxString::IString("nested", vxString::UTF8)), nullptr);
}

TEST_F(DrawObjects, AConsolidatedWorldDrawsItemsByMaterialOpaqueFirst)
{
    ConsolidatedWorld world;
    // Material-less: a solid colour; the translucent one nearer, drawn after.
    vx::Reference<DrawItem> opaque = item({0, 0, 1, 1}, 0), translucent = item({1, 0, 0, 0.5f}, 1, 0.5);
    // The view spans -1 to 1, so each of the 8 pixels is 0.25 wide. This square covers only the
    // four centre pixels, the translucent one reaches half way out, and pixel (0, 0) sees the
    // opaque item alone.
    vx::Reference<DrawItem> lit = item({1, 1, 1, 1}, 0, 0.25);
    vx::Reference<akMAT::Blinn> blinn(new akMAT::Blinn(false));
    blinn->setColor(vxUtil::Color{0.9f, 0.9f, 0.9f, 1});
    vx::Reference<akMAT::Layered> layered(new akMAT::Layered);
    layered->addLayer(blinn);
    lit->setMaterial(layered);
    vxLinear::AffineMatrix raised(1.0);
    raised.translate(0, 0, 2);
    lit->setTransform(raised);
    world.add(*opaque);
    world.add(*translucent);
    world.add(*lit);
    grtest::Framebuffer target(8, 8);
    machine().clearColorBuffer(vxUtil::Color{0, 0, 0, 1});
    vxRen::BlendState blending;
    blending.blendEnable(true);
    blending.blendFactors(vxRen::kSrcAlpha, vxRen::kOneMinusSrcAlpha);
    machine().applySet(blending);
    const vxGeom::Camera camera = grtest::orthoCamera(8, 8);
    world.preFrame(&device(), nullptr);
    world.render(camera, &device(), nullptr, nullptr, false);
    EXPECT_TRUE(near(target.pixel(0, 0), {0, 0, 255, 255}));
    // Half red over blue: red and blue are each 0.5 * 255, about 128, and alpha is 0.5 * 0.5 + 1 *
    // 0.5 = 0.75, about 191. Drawn in the other order, the pixel would not mix this way.
    EXPECT_TRUE(near(target.pixel(2, 5), {128, 0, 128, 191}));
    // Lit grey, above everything: green is no other item's.
    const std::vector<int> centre = target.pixel(4, 4);
    EXPECT_GT(centre[1], 60);
    // The states pushed are popped.
    EXPECT_TRUE(machine().blendState().blendEnable());
    EXPECT_TRUE(machine().depthStencilState().depthWrite());

    // The passes leave the state stacks as they found them.
    machine().pushState(vxRen::kRasterizerState);
    vxRen::RasterizerState culling;
    culling.culling(true);
    machine().applySet(culling);
    world.render(camera, &device(), nullptr, nullptr, false);
    machine().popState(vxRen::kRasterizerState);
    EXPECT_FALSE(machine().rasterizerState().culling());

    // Removed, drawn no more.
    world.remove(*translucent);
    machine().clearColorBuffer(vxUtil::Color{0, 0, 0, 1});
    world.render(camera, &device(), nullptr, nullptr, false);
    // The pixel that was half red now shows the plain blue of the item beneath.
    EXPECT_TRUE(near(target.pixel(2, 5), {0, 0, 255, 255}));
    world.remove(*opaque);
    world.remove(*lit);
    // Blending was switched on above without a push, so no pop will undo it and the test has to
    // turn it off itself.
    machine().applySet(vxRen::BlendState());
    vxRen::BlendState off;
    off.blendEnable(false);
    machine().applySet(off);
}

}  // namespace
