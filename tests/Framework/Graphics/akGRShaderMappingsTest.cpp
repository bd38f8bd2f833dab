/*
 * Checks which shader each mapping function answers for a draw item, and which colour, texture
 * key, alpha multiplier and render states it leaves on that shader. Nothing is drawn: a test gives
 * an item a shader, a material or a key, calls the mapping and reads the shader's uniforms. An
 * item's own shader comes back as the same object, so what one mapping writes there stays for the
 * next call; otherwise a dynamic_cast tells the class of the answer. The reference returned is
 * held in a local for as long as the raw pointer from the cast is used.
 */
#include "Framework/Graphics/Materials/akGRShaderMappings.h"
#include "Framework/Graphics/Geometry/akGRCompactMeshGeometry.h"
#include "Framework/Graphics/Materials/Shaders/akGRSolidColorShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRUVTextureShader.h"
#include "Framework/Graphics/Materials/Shaders/akGRVarianceMapShader.h"
#include "Framework/Graphics/Resources/akGRTextureKeyData.h"
#include "Framework/Graphics/Scene/akGRSimpleScene.h"
#include "Framework/Materials/akMATBlinn.h"
#include "Framework/Materials/akMATTexture.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace akGR;

class Mappings : public grtest::GraphicsTest {
protected:
    void SetUp() override
    {
        grtest::GraphicsTest::SetUp();
        // A return or skip inside the base SetUp does not end this one, and without the cache it
        // makes there are no image keys to create.
        if (HasFatalFailure() || IsSkipped())
            return;
        image = grtest::imageKey(grtest::rgbaImage(2, 2, [](int, int) { return vxImage::Byte4{1, 2, 3, 4}; }));
        otherImage = grtest::imageKey(grtest::rgbaImage(2, 2, [](int, int) { return vxImage::Byte4{5, 6, 7, 8}; }));
    }
    /// An item of colour (0.2, 0.4, 0.6, 0.5) over a textured square, not filed.
    vx::Reference<DrawItem> item()
    {
        // Alpha 0.5 lets a multiplier taken from the item be told from the plain 1.
        return unfiledItem(grtest::square(0, 0, 1, 1), vxUtil::Color{0.2f, 0.4f, 0.6f, 0.5f});
    }

    static bool sameKey(const vxKRCache::Key<Sampler2DKeyData>& key, const akRES::ImageKey& image)
    {
        // Compares with a key made afresh from the image, so two keys match by what they stand for
        // and not by being the same object.
        return key.compare(vxKRCache::Key<TextureKeyData>::create(image, false)) == 0;
    }

    akRES::ImageKey image, otherImage;
};

// Exact comparison is right here: the colours are handed on or set from constants, not computed.
bool sameColor(const vxUtil::Color& a, const vxUtil::Color& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

TEST_F(Mappings, MaterialMappingAnswersTheItemsOwnShaderAndItsAlphaWhenInactive)
{
    // The calls below all write to the one shader, so each check has to follow its own mapping
    // call directly.
    vx::Reference<DrawItem> own = item();
    vx::Reference<Shader> shader(new SolidColorShader);
    own->setShader(shader);
    own->mActive = true;
    EXPECT_EQ(materialMapping(device(), *own), shader);
    EXPECT_EQ(shader->mColorMult.mValue.alpha, 1.0f);
    own->mActive = false;
    // The answer is the same shader as before, so only its multiplier is of interest.
    materialMapping(device(), *own);
    EXPECT_EQ(shader->mColorMult.mValue.alpha, 0.5f);
    // The x-ray mapping's quarter stays on the shader until a mapping sets it again.
    EXPECT_EQ(xrayBehindMapping(device(), *own), shader);
    EXPECT_EQ(shader->mColorMult.mValue.alpha, 0.25f);
    EXPECT_EQ(xrayFrontMapping(device(), *own), shader);
    EXPECT_EQ(shader->mColorMult.mValue.alpha, 0.5f);
}

TEST_F(Mappings, MaterialMappingByMaterialKeysAndColour)
{
    vx::Reference<DrawItem> textured = item();
    textured->setMaterial(new akMAT::Texture(image, false));
    // With a texture material the item's alpha goes into the multiplier whether the item is active
    // or not, unlike the item's own shader above, which gets 1 while active.
    for (bool active : {true, false}) {
        textured->mActive = active;
        const vx::Reference<Shader> shaderHeld = materialMapping(device(), *textured);
        auto* shader = dynamic_cast<UVTextureShader*>(shaderHeld.get());
        ASSERT_NE(shader, nullptr);
        EXPECT_TRUE(sameKey(shader->mTexture.getSampler2DKey(), image));
        EXPECT_TRUE(sameColor(shader->mColor.mValue, textured->getColor()));
        EXPECT_EQ(shader->mColorMult.mValue.alpha, 0.5f);
    }

    vx::Reference<DrawItem> blinn = item();
    blinn->setMaterial(new akMAT::Blinn(false));
    // A Blinn material has no shader in these mappings: the answer is null, and a caller has to
    // expect that.
    EXPECT_EQ(materialMapping(device(), *blinn), nullptr);
    EXPECT_EQ(xrayBehindMapping(device(), *blinn), nullptr);

    // Both keys with data: the image decides.
    vx::Reference<DrawItem> keyed = item();
    keyed->mImageKey = image;
    // The sampler key holds the other image, so the texture found on the shader shows which key
    // was used.
    keyed->mSamplerKey = vxKRCache::Key<TextureKeyData>::create(otherImage, false);
    const vx::Reference<Shader> fromImageHeld = materialMapping(device(), *keyed);
        auto* fromImage = dynamic_cast<UVTextureShader*>(fromImageHeld.get());
    ASSERT_NE(fromImage, nullptr);
    EXPECT_TRUE(sameKey(fromImage->mTexture.getSampler2DKey(), image));
    EXPECT_EQ(fromImage->mColorMult.mValue.alpha, 1.0f);
    // With the image key emptied, the sampler key that was passed over before is used.
    keyed->mImageKey = akRES::ImageKey();
    const vx::Reference<Shader> fromSamplerHeld = materialMapping(device(), *keyed);
        auto* fromSampler = dynamic_cast<UVTextureShader*>(fromSamplerHeld.get());
    ASSERT_NE(fromSampler, nullptr);
    EXPECT_TRUE(sameKey(fromSampler->mTexture.getSampler2DKey(), otherImage));

    // Neither material nor key: the item's colour alone makes a solid shader.
    vx::Reference<DrawItem> plain = item();
    const vx::Reference<Shader> solidHeld = materialMapping(device(), *plain);
        auto* solid = dynamic_cast<SolidColorShader*>(solidHeld.get());
    ASSERT_NE(solid, nullptr);
    EXPECT_TRUE(sameColor(solid->mColor.mValue, plain->getColor()));
    EXPECT_EQ(solid->mColorMult.mValue.alpha, 1.0f);
}

TEST_F(Mappings, SelectionMappingsTellTexturedItemsFromOthers)
{
    vx::Reference<DrawItem> textured = item(), plain = item();
    textured->mImageKey = image;
    vx::Reference<DrawItem> withoutUVs = item();
    withoutUVs->mImageKey = image;
    const vxGeom::MeshVertex corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The optional vertex arrays are null, so the mesh has no texture coordinates. An image key
    // alone must not lead to the texture shader.
    vx::Reference<vxGeom::CompactMesh> bare(new vxGeom::CompactMesh(3, corners, nullptr, nullptr, nullptr));
    const int triangle[] = {0, 1, 2};
    bare->copyTriangles(1, triangle);
    withoutUVs->setGeometry(new CompactMeshGeometry(bare));
    // One row is a mapping, an item and the expected answer. Behind other things a textured item
    // turns black while a plain one keeps its colour; the shadow mapping answers solid black even
    // for a textured item. The raw item pointers stay valid because the references above outlive
    // the table.
    struct Case {
        ShaderMapping mapping;
        DrawItem* item;
        bool uvTexture;
        vxUtil::Color color;
        float alpha;
    } const cases[] = {
        {selectedFrontMapping, textured.get(), true, textured->getColor(), 0.25f},
        {selectedFrontMapping, plain.get(), false, plain->getColor(), 0.25f},
        {selectedFrontMapping, withoutUVs.get(), false, withoutUVs->getColor(), 0.25f},
        {selectedBehindMapping, textured.get(), true, vxUtil::Color{0, 0, 0, 1}, 0.1f},
        {selectedBehindMapping, plain.get(), false, plain->getColor(), 0.1f},
        {shadowMapping, textured.get(), false, vxUtil::Color{0, 0, 0, 1}, 0.63f},
        {depthMapMapping, plain.get(), false, vxUtil::Color{1, 0, 0, 1}, 1.0f},
    };
    for (const Case& c : cases) {
        vx::Reference<Shader> shader = c.mapping(device(), *c.item);
        if (c.uvTexture) {
            auto* uv = dynamic_cast<UVTextureShader*>(shader.get());
            ASSERT_NE(uv, nullptr);
            EXPECT_TRUE(sameColor(uv->mColor.mValue, c.color));
            // The selection mappings choose the texture shader for the item but leave its sampler
            // without a key.
            EXPECT_FALSE(uv->mTexture.getSampler2DKey());
        } else {
            auto* solid = dynamic_cast<SolidColorShader*>(shader.get());
            ASSERT_NE(solid, nullptr);
            EXPECT_TRUE(sameColor(solid->mColor.mValue, c.color));
        }
        // Equal floats can be asked for, since both sides come from the same constants without
        // arithmetic.
        EXPECT_EQ(shader->mColorMult.mValue.alpha, c.alpha);
    }
    vx::Reference<Shader> depth = depthMapMapping(device(), *plain);
    // The pair tells an offset switched off on purpose from one never set: the state is given, and
    // its value is off.
    EXPECT_TRUE(depth->mRasterizerState.polygonOffsetSet());
    EXPECT_FALSE(depth->mRasterizerState.polygonOffset());
}

TEST_F(Mappings, TheVarianceMappingWritesWithoutBlendingIn)
{
    // The item is a temporary that ends with this statement; the checks below need only the
    // shader.
    vx::Reference<Shader> shader = varianceMapMapping(device(), *item());
    ASSERT_NE(dynamic_cast<VarianceMapShader*>(shader.get()), nullptr);
    vxRen::BlendFactor source, destination;
    // The cast to const picks the overload that reads the factors into the two variables.
    static_cast<const vxRen::BlendState&>(shader->mBlendState).blendFactors(source, destination);
    EXPECT_TRUE(shader->mBlendState.blendEnable());
    // One and zero with add give source × 1 + destination × 0, so 0.3 written over 0.9 leaves 0.3.
    // Blending is enabled, yet the values arrive unmixed, as a map of moments needs.
    EXPECT_EQ(source, vxRen::kOne);
    EXPECT_EQ(destination, vxRen::kZero);
    EXPECT_EQ(shader->mBlendState.blendOperation(), vxRen::kAdd);
    EXPECT_FALSE(shader->mRasterizerState.polygonOffset());
    EXPECT_TRUE(shader->mRasterizerState.polygonOffsetSet());
}

}  // namespace
