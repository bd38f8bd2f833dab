/*
 * Exercises the keys that stand for GL resources: framebuffers, textures, buffers, shader objects
 * and programs. Creating a key describes the resource, and access() reaches the object itself, so
 * two keys are shown to share by comparing what access() returns. The tests check which
 * descriptions share, the sizes reported, the GL bindings made by bind and enable, and that
 * removing a key frees its buffer. Sizes from getPredeterminedSize are read from the key data
 * without going through access().
 */
#include "Components/Geometry/defn/mesh/vxGeomMeshSequence.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Render/gl/vxRenVBO.h"
#include "Framework/Graphics/Resources/akGRBufferKeyData.h"
#include "Framework/Graphics/Resources/akGRFBOKeyData.h"
#include "Framework/Graphics/Resources/akGRShaderKeyData.h"
#include "Framework/Graphics/Resources/akGRTextureKeyData.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/Graphics/akGRTextureRenderTarget.h"
#include "akGRTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace akGR;

/// A pool-style FBO key: identity by description.
class PoolFBOKeyData : public FBOKeyData {
public:
    using FBOKeyData::FBOKeyData;
    // Compares the descriptions, so two keys with equal infos are one key. onHash uses the same
    // info and has to stay in step: equal keys must hash alike. The cast relies on being compared
    // with its own kind.
    int onCompare(const KeyData* other) const override
    {
        return vxRen::compare(info(), static_cast<const PoolFBOKeyData&>(*other).info());
    }
    std::uint32_t onHash() const override { return vxRen::hashValue(info()); }
};

class Resources : public grtest::GraphicsTest {};

using grtest::imageKey;

// At four bytes a pixel, 256 x 256 gives 262144. The three flags set in the first example raise it
// above the plain 512 x 512 x 4 = 1048576. 32768 x 32768 x 4 is 2^32, which a 32-bit count would
// wrap to 0.
TEST(FBOKeyData, PredeterminedSizeFollowsTheWorkedExamples)
{
    EXPECT_EQ(PoolFBOKeyData(vxRen::FBOInfo(512, 512, true, true, true, vxRen::FBOInfo::kRGBA8)).getPredeterminedSize(),
              3669491u);
    EXPECT_EQ(
        PoolFBOKeyData(vxRen::FBOInfo(256, 256, false, false, false, vxRen::FBOInfo::kRGBA8)).getPredeterminedSize(),
        262144u);
    // Past 32 bits the size is counted, not wrapped.
    EXPECT_EQ(PoolFBOKeyData(vxRen::FBOInfo(32768, 32768, false, false, false, vxRen::FBOInfo::kRGBA8))
                  .getPredeterminedSize(),
              4294967296u);
}

TEST_F(Resources, FBOKeysBindTheirFramebuffer)
{
    FBOKey key =
        vxKRCache::Key<PoolFBOKeyData>::create(vxRen::FBOInfo(8, 8, false, false, false, vxRen::FBOInfo::kRGBA8));
    key->bind();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(vxTest::glPixel(3, 3), (std::vector<int>{0, 255, 0, 255}));
    key->unbind();
    EXPECT_EQ(key.access()->getSizeInBytes(), 256u);

    // Its texture as a sampler keeps the framebuffer locked while it exists.
    using TextureKey = vxKRCache::Key<FBOTextureKeyData>;
    TextureKey texture = TextureKey::create(key, vxRen::FBOTexture2D::kColor);
    EXPECT_EQ(TextureKey::create(key, vxRen::FBOTexture2D::kColor).access(), texture.access());
    // The framebuffer object itself acts as the sampler; no separate texture object is made for
    // it.
    EXPECT_EQ(texture.access()->getSampler2D(), key.access()->getFBO());
    texture->enable();
    EXPECT_NE(vxTest::glInteger(GL_TEXTURE_BINDING_2D), 0);
    texture->disable();
    EXPECT_EQ(texture.access()->width(), 8);
}

TEST_F(Resources, ImageFBOStartsWithTheImage)
{
    auto* image = new vxImage::ImageRGBA;
    image->resize(2, 2);
    auto* pixels = static_cast<unsigned char*>(image->rawData());
    // Red, green, blue and grey, row by row. Pixel (1, 0) then reads green and (0, 1) blue, so the
    // image's first row ends up at y = 0, unflipped.
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    std::copy(std::begin(rgba), std::end(rgba), pixels);
    FBOKey key = vxKRCache::Key<ImageFBOKeyData>::create(imageKey(image));
    EXPECT_EQ(key.shim()->keyData()->getPredeterminedSize(), 16u);
    key->bind();
    EXPECT_EQ(vxTest::glPixel(1, 0), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(vxTest::glPixel(0, 1), (std::vector<int>{0, 0, 255, 255}));
    key->unbind();
}

TEST_F(Resources, TextureRenderTargetWritesTheImageOverItsFramebuffer)
{
    FBOKey key =
        vxKRCache::Key<PoolFBOKeyData>::create(vxRen::FBOInfo(2, 2, false, false, false, vxRen::FBOInfo::kRGBA8));
    vx::Reference<TextureRenderTarget> target = drawSystem->createTextureRenderTarget(key);
    EXPECT_EQ(target->deviceContext(), drawSystem->getRenDeviceContext());
    EXPECT_FALSE(target->isBound());

    auto* image = new vxImage::ImageRGBA;
    image->resize(2, 2);
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
    std::copy(std::begin(rgba), std::end(rgba), static_cast<unsigned char*>(image->rawData()));
    target->writePixels(image);

    // An image smaller than the framebuffer would be read past its end.
    auto* small = new vxImage::ImageRGBA;
    // The 1 x 1 write has to be ignored: the pixels checked below are still those of the first
    // image.
    small->resize(1, 1);
    target->writePixels(small);

    target->bind();
    EXPECT_TRUE(target->isBound());
    EXPECT_EQ(vxTest::glPixel(1, 0), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(vxTest::glPixel(0, 1), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(vxTest::glPixel(1, 1), (std::vector<int>{9, 9, 9, 255}));
    target->unbind();
    EXPECT_FALSE(target->isBound());
}

TEST_F(Resources, TexturesAreSharedByImageAndMipmap)
{
    auto* rgba = new vxImage::ImageRGBA;
    rgba->resize(100, 50);
    akRES::ImageKey image = imageKey(rgba);
    using TextureKey = vxKRCache::Key<TextureKeyData>;
    TextureKey mipmapped = TextureKey::create(image, true);
    TextureKey again = TextureKey::create(image, true);
    TextureKey plain = TextureKey::create(image, false);
    EXPECT_EQ(mipmapped.access(), again.access());
    EXPECT_NE(mipmapped.access(), plain.access());
    // 100 x 50 x 4 is 20000 bytes, and the mipmapped size is 1.333 times that, to allow for the
    // smaller levels.
    EXPECT_EQ(mipmapped.access()->getSizeInBytes(), 26660u);
    EXPECT_EQ(plain.access()->getSizeInBytes(), 20000u);
    EXPECT_NE(mipmapped.access()->getSampler2D(), nullptr);

    auto* grey = new vxImage::TypedImage<unsigned char>;
    grey->resize(10, 3);
    // One byte a pixel here, so 10 x 3 is 30.
    TextureKey greyKey = TextureKey::create(imageKey(grey), false);
    EXPECT_EQ(greyKey.access()->getSizeInBytes(), 30u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Resources, BufferKeysAreTheirOwnIdentityAndFreeTheirBuffers)
{
    // Four 16-bit indices make the 8 bytes expected below.
    vxGeom::MeshSequenceShort sequence({{0, 1, 2, 3}});
    using SequenceKey = vxKRCache::Key<MeshSequenceKeyData>;
    SequenceKey first = SequenceKey::create(&sequence);
    SequenceKey second = SequenceKey::create(&sequence);
    // The same sequence given twice still makes two keys with two buffers: nothing is shared by
    // content or by address.
    EXPECT_NE(first.shim(), second.shim());
    EXPECT_EQ(first.shim()->keyData()->getPredeterminedSize(), 8u);
    ASSERT_NE(first.access()->buffer(), second.access()->buffer());
    first->bind();
    EXPECT_EQ(vxTest::glInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), GLint(first.access()->buffer()->glName()));
    first->unbind();

    const float values[6] = {1, 2, 3, 4, 5, 6};
    using AttributeKey = vxKRCache::Key<VertexAttributeKeyData>;
    AttributeKey attribute = AttributeKey::create(values, sizeof values);
    // The name is noted while the buffer exists, so that it can still be looked up after the key
    // is removed. remove() frees the buffer straight away.
    const unsigned int name = attribute.access()->buffer()->glName();
    EXPECT_TRUE(glIsBuffer(name));
    EXPECT_EQ(attribute.access()->getSizeInBytes(), 24u);
    attribute.remove();
    EXPECT_FALSE(glIsBuffer(name));
}

TEST_F(Resources, ShaderKeysCompileLinkAndOrder)
{
    static const char* const vertex = "attribute vec3 vertices;\nvoid main() { gl_Position = vec4(vertices, 1.0); }\n";
    static const char* const fragment = "precision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    // The same text at another address: the keys compare unequal although their hashes agree,
    // which a hash permits. Sharing a shader object therefore takes the same string constant, not
    // just equal text.
    const std::string copy = vertex;
    ShaderObjectKeyData a(ShaderObjectKeyData::kVertex, vertex, nullptr);
    ShaderObjectKeyData b(ShaderObjectKeyData::kVertex, copy.c_str(), nullptr);
    EXPECT_NE(a.onCompare(&b), 0);
    EXPECT_EQ(a.hash(), b.hash());
    const vxString::CString clipping("#define CLIPPING\n");
    EXPECT_EQ(ShaderObjectKeyData(ShaderObjectKeyData::kVertex, vertex, &clipping).prefixText(),
              "#define VX_GLAPI_ES\n#define CLIPPING\n");

    vx::list<ShaderObjectKey> two;
    two.push_back(ShaderObjectKey::create(ShaderObjectKeyData::kVertex, vertex, nullptr));
    two.push_back(ShaderObjectKey::create(ShaderObjectKeyData::kFragment, fragment, nullptr));
    vx::list<ShaderObjectKey> three = two;
    // An empty key makes the list longer while its first two entries match, so length alone
    // decides and the shorter list sorts first.
    three.push_back(ShaderObjectKey());
    const vx::Reference<ShaderProgramKeyData> longer(new ShaderProgramKeyData(three));
    EXPECT_LT(ShaderProgramKeyData(two).onCompare(longer.get()), 0);

    using ProgramKey = vxKRCache::Key<ShaderProgramKeyData>;
    ProgramKey program = ProgramKey::create(two);
    EXPECT_EQ(ProgramKey::create(two).access(), program.access());
    ASSERT_TRUE(program.access()->program()->linked());
    EXPECT_EQ(program.access()->inputs(), nullptr);
    // Inputs start out null and are kept by the program resource, so keys that share the program
    // see the same ones.
    vx::Reference<ProgramInputs> inputs(new ProgramInputs);
    program.access()->setInputs(inputs);
    EXPECT_EQ(program.access()->inputs(), inputs);
}

}  // namespace
