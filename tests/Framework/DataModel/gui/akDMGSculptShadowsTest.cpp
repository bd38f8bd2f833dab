#include "Framework/DataModel/gui/akDMGSculptShadows.h"

#include "Framework/Graphics/Materials/Shaders/akGRGroundPlaneShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRRenderShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRSculptShader.h"
#include "akDMGSculptTestSupport.h"

#include <gtest/gtest.h>

namespace {

using dmgtest::DebugLog;

class SculptLights : public dmgtest::SculptViewTest {
protected:
    /// How many slices of shadow maps the block drew.
    template <class F>
    int depthPasses(F&& block)
    {
        DebugLog log(akSupport::kDebugGraphicsDraw);
        block();
        int passes = 0;
        for (std::size_t at = log.text().find("DepthMap"); at != std::string::npos;
             at = log.text().find("DepthMap", at + 1))
            ++passes;
        return passes;
    }
    /// Steps the rig until its maps are up to date; how many steps it took.
    static int prepare(akDMG::SculptShadows& rig)
    {
        int steps = 1;
        for (; !rig.update(); ++steps) {
        }
        return steps;
    }
    static int mapSize(const akDMG::SculptDirectionalLight& light) { return light.shadowMap().access()->width(); }
    static int brightness(const std::vector<int>& rgba) { return rgba[0] + rgba[1] + rgba[2]; }
};

TEST_F(SculptLights, EachLightRendersItsMapOnlyAfterASettingChanged)
{
    setUpSculptView();
    frame();
    vx::Reference<akDMG::SculptShadows> rig(new akDMG::SculptShadows);
    EXPECT_FALSE(rig->getLight(0)->shadowMap());
    EXPECT_FALSE(rig->upToDate());
    // Each light: a slice of its depth pass at least, then its blurs.
    EXPECT_GE(depthPasses([&] { EXPECT_GE(prepare(*rig), 6); }), 3);
    EXPECT_TRUE(rig->upToDate());
    EXPECT_EQ(depthPasses([&] { EXPECT_TRUE(rig->update()); }), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mapSize(*rig->getLight(i)), 512) << i;
        const vxLinear::Normal up = rig->getLight(i)->direction();
        EXPECT_NEAR(up.mZ, 1, 1e-9) << "a default light shines from +z";
    }

    // The same tilt twice renders once; intensity and shadow factor never.
    rig->setRigTilt(20);
    rig->setRigTilt(20);
    rig->getLight(1)->setIntensity(0);
    rig->getLight(1)->setShadowFactor(0.5);
    EXPECT_GE(depthPasses([&] { prepare(*rig); }), 3);
    EXPECT_EQ(depthPasses([&] { rig->update(); }), 0);
    EXPECT_EQ(rig->getLight(1)->colorWithIntensity().red, 0);
    EXPECT_EQ(rig->getLight(1)->colorWithIntensity().alpha, 1);

    // Interactive quality: 256 maps; back to 512 on a new map FBO.
    const vx::Reference<vxKRCache::Shim> before = rig->getLight(0)->shadowMap().shim();
    rig->setInteractive(true);
    rig->setInteractive(true);
    EXPECT_GE(depthPasses([&] { prepare(*rig); }), 3);
    EXPECT_EQ(mapSize(*rig->getLight(0)), 256);
    rig->setInteractive(false);
    prepare(*rig);
    EXPECT_EQ(mapSize(*rig->getLight(0)), 512);
    EXPECT_NE(rig->getLight(0)->shadowMap().shim(), before);

    // The shaders get every light's map and values.
    vx::Reference<akGR::GroundPlaneShader> ground(new akGR::GroundPlaneShader);
    rig->apply(ground);
    vx::Reference<akGR::RenderShader> render(new akGR::RenderShader);
    rig->apply(render);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ground->mLights[i].mShadowMap.getSampler2DKey().shim(), rig->getLight(i)->shadowMap().shim());
        EXPECT_EQ(render->mLights[i].mClipRange.mValue, rig->getLight(i)->clipRange());
        EXPECT_GT(rig->getLight(i)->clipRange(), 0);
    }
    EXPECT_EQ(render->mLights[1].mShadowFactor.mValue, 0.5f);
    EXPECT_EQ(render->mColors[1].mValue.green, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    DebugLog log(akSupport::kDebugGraphicsDraw);
    EXPECT_EQ(rig->getLight(3), nullptr);
    EXPECT_TRUE(log.has("no light 3"));
}

// A new map is made over several steps; until it is done the light keeps
// the map and camera it had, and a change meanwhile starts it again.
TEST_F(SculptLights, ALightKeepsItsMapAndCameraUntilItsNewMapIsDone)
{
    setUpSculptView();
    frame();
    vx::Reference<akDMG::SculptDirectionalLight> light(new akDMG::SculptDirectionalLight);
    while (!light->updateShadows()) {
    }
    const vxLinear::Normal before = light->direction();
    const vxLinear::ProjMatrixFlt clip = light->worldToLightClip();

    light->setRigTilt(60);
    EXPECT_FALSE(light->updateShadows()) << "the depth pass's first slice";
    EXPECT_NEAR(light->direction().mZ, before.mZ, 1e-9);
    EXPECT_TRUE(light->worldToLightClip() == clip);
    // Back to the tilt the map was made for: the new map is made anew.
    light->setRigTilt(0);
    EXPECT_FALSE(light->shadowsUpToDate());
    int steps = 1;
    for (; !light->updateShadows(); ++steps) {
    }
    EXPECT_GE(steps, 2) << "the depth pass, then its blurs";
    EXPECT_NEAR(light->direction().mZ, before.mZ, 1e-9);

    light->setRigTilt(60);
    while (!light->updateShadows()) {
    }
    EXPECT_LT(light->direction().mZ, 0.6) << "tilted 60 degrees once its map is done";
    EXPECT_FALSE(light->worldToLightClip() == clip);
}

TEST_F(SculptLights, ThePhotoRoomDrawsTheFigureWithItsLightsUntilTheModellingPolicyIsBack)
{
    akSupport::set<bool>(symmetry, true, akSupport::ModComplete);
    setUpSculptView();
    vx::Reference<akGR::DrawPolicy> modelling = documentDraw->getDrawPolicy(typeid(akDMG::SculptMeshDraw));

    // Lights from above and 45 degrees to the side, each at 0.3.
    vx::Reference<akDMG::SculptShadows> rig(new akDMG::SculptShadows);
    rig->setRigTilt(45);
    for (int i = 0; i < 3; ++i)
        rig->getLight(i)->setIntensity(0.3);
    while (!rig->update()) {
    }
    documentDraw->setDrawPolicy(typeid(akDMG::SculptMeshDraw), new akDMG::SculptRenderDrawPolicy(rig));
    frame();
    for (akGR::DrawItem* chart : itemsNamed("SculptMesh"))
        EXPECT_NE(dynamic_cast<akGR::RenderShader*>(chart->getShader().get()), nullptr);
    EXPECT_TRUE(itemsNamed("Sculpt Cross Section").empty());
    // The front face: ambient 0.2 plus three lights at 0.3 × cos 45°.
    const double lit = 0.2 + 3 * 0.3 * std::sqrt(0.5);
    std::vector<int> expected = chartColor(front->mIndex);
    for (int c = 0; c < 3; ++c)
        expected[c] = grtest::byteOf(expected[c] / 255.0 * lit);
    EXPECT_TRUE(grtest::near(pixel(-0.25, 0.3), expected, 2));
    EXPECT_TRUE(grtest::near(pixel(0.25, -0.3), expected, 2));

    // The ground plane below the document's surfaces (the figure and the
    // two quads around it, all within y from -0.5 to 0.5), drawn with the
    // rig's maps: dark on the side their shadows reach out to along y, one
    // way or the other, untouched on the other side.
    vx::Reference<vxGeom::CompactMesh> ground = grtest::square(-1, -1, 1, 1);
    for (int v = 0; v < ground->getNumVertices(); ++v)
        ground->getVertices()[v].mZ = -0.6f;
    vx::Reference<akGR::GroundPlaneShader> shader(new akGR::GroundPlaneShader);
    rig->apply(shader);
    const std::vector<int> background = pixel(0, 0.75);
    grtest::drawWith(*shader, *ground, camera, *drawSystem->getDeviceContext());
    const int shadowed = std::min(brightness(pixel(0, 0.75)), brightness(pixel(0, -0.75)));
    const int unshadowed = std::max(brightness(pixel(0, 0.75)), brightness(pixel(0, -0.75)));
    EXPECT_LT(shadowed, brightness(background) / 4);
    EXPECT_NEAR(unshadowed, brightness(background), 6);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The render tool ends: the modelling policy is registered again.
    documentDraw->setDrawPolicy(typeid(akDMG::SculptMeshDraw), modelling);
    frame();
    for (akGR::DrawItem* chart : itemsNamed("SculptMesh"))
        EXPECT_NE(dynamic_cast<akGR::SculptShader*>(chart->getShader().get()), nullptr);
    EXPECT_EQ(itemsNamed("Sculpt Cross Section").size(), 1u);
    EXPECT_TRUE(grtest::near(pixel(-0.25, 0.3), chartColor(front->mIndex)));
}

}  // namespace
