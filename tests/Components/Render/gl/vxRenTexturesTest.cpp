/*
 * Loads, draws and releases textures and framebuffer textures on a live GL context, then reads
 * texels, bindings and object names back from GL. Images come from one helper whose red channel
 * numbers the pixels, so a single byte tells which pixel landed where. Much of what is checked is
 * what a call must leave alone: the unpack alignment, the active unit and the framebuffer that was
 * bound before. Tests that change such shared state put a fixed value back at their end.
 */
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Image/defn/vxImageTypedImage.h"
#include "Components/Render/gl/vxRenGLFBOTexture2D.h"
#include "Components/Render/gl/vxRenGLMachine.h"
#include "Components/Render/gl/vxRenTexture2D.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vxRen;
using vxTest::glInteger;
using Textures = vxTest::GLTest;

vx::Reference<vxImage::Image> rgbaImage(int width, int height, unsigned char seed)
{
    auto* pixels = new vxImage::Byte4[width * height];
    // Red is the seed plus the pixel's index, counted row by row, and wraps past 255. With seed 50
    // and width 3, the pixel at column 1 of row 1 has red 54.
    for (int i = 0; i < width * height; ++i)
        pixels[i] = {static_cast<unsigned char>(seed + i), 10, 20, 255};
    return new vxImage::TypedImage<vxImage::Byte4>(pixels, width, height);
}

TEST_F(Textures, AMipmappedTextureLoadsAndReloadsUnderOneName)
{
    GLMachine machine;
    std::unique_ptr<Texture2D> texture(machine.createTexture2D(true));
    auto image = rgbaImage(4, 4, 0);
    texture->loadImage(image.get());
    const unsigned int name = texture->name();
    ASSERT_NE(name, 0u);
    EXPECT_EQ(texture->width(), 4);
    texture->enable();
    EXPECT_EQ(vxTest::glTexParameter(name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(vxTest::glTextureBytes(name, 4, 4)[0], 0);

    // Gives the load a setting to preserve: reading 4 afterwards shows that it leaves the
    // alignment as it found it. Rows of four RGBA pixels take 16 bytes, so the alignment does not
    // change which bytes are read.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    auto other = rgbaImage(4, 4, 100);
    texture->loadImage(other.get());
    EXPECT_EQ(texture->name(), name);
    EXPECT_EQ(glInteger(GL_UNPACK_ALIGNMENT), 4);
    // The first red was 0 before and is 100 now, so the second image replaced the first in the
    // same GL texture.
    EXPECT_EQ(vxTest::glTextureBytes(name, 4, 4)[0], 100);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

TEST_F(Textures, LoadSubImageWritesRowByRowAndStaysInsideTheImage)
{
    Texture2D texture(0, false);
    // Zero everywhere, so any texel the partial load does not reach still reads 0.
    std::vector<unsigned char> blank(16 * 16 * 4, 0);
    texture.loadData(blank.data(), 16, 16, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    auto image = rgbaImage(3, 2, 50);  // rows of 3 pixels: 50 51 52 / 53 54 55
    glBindTexture(GL_TEXTURE_2D, texture.name());
    texture.loadSubImage(image.get(), 5, 7, 3, 2);
    std::vector<unsigned char> bytes = vxTest::glTextureBytes(texture.name(), 16, 16);
    // Four bytes per texel in rows of 16: red(5, 7) is byte (7 * 16 + 5) * 4 = 468.
    auto red = [&](int x, int y) { return bytes[(y * 16 + x) * 4]; };
    EXPECT_EQ(red(5, 7), 50);
    EXPECT_EQ(red(7, 7), 52);
    EXPECT_EQ(red(5, 8), 53);
    EXPECT_EQ(red(7, 8), 55);
    // Row 9 lies just below the two rows written at 7 and 8.
    EXPECT_EQ(red(5, 9), 0);

    // More rows than the image holds: nothing is read past it.
    texture.loadSubImage(image.get(), 0, 0, 3, 3);
    // Three rows of three need 9 pixels and the image has 6. The corner still reads 0 and not 50,
    // so the load is refused as a whole and not cut down to the two rows that exist.
    EXPECT_EQ(vxTest::glTextureBytes(texture.name(), 16, 16)[0], 0);
}

TEST_F(Textures, EnableOnAnotherUnitLeavesTheActiveUnit)
{
    Texture2D texture(2, false);
    auto image = rgbaImage(2, 2, 0);
    // The texture belongs to unit 2, so loading and enabling it while unit 1 is active shows
    // whether the active unit is put back.
    glActiveTexture(GL_TEXTURE1);
    texture.loadImage(image.get());
    texture.enable();
    EXPECT_EQ(glInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    // GL reports the 2D binding of the active unit, so unit 2 has to be made active before it can
    // be asked.
    glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(glInteger(GL_TEXTURE_BINDING_2D), GLint(texture.name()));
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(Textures, ReleasedTexturesAndFramebuffersAreDeleted)
{
    GLMachine machine;
    // The names are kept outside the block so that GL can still be asked about them once their
    // owners are gone.
    GLuint textureName = 0, framebuffer = 0, colour = 0;
    {
        std::unique_ptr<Texture2D> texture(machine.createTexture2D(false));
        auto image = rgbaImage(2, 2, 0);
        texture->loadImage(image.get());
        textureName = texture->name();
        std::unique_ptr<FBOTexture2D> target(
            machine.createFBOTexture2D(FBOInfo(8, 8, true, false, false, FBOInfo::kRGBA8)));
        target->bind();
        target->unbind();
        // The cast is unchecked and relies on GLMachine creating its framebuffer textures as
        // GLFBOTexture2D.
        auto& fbo = static_cast<GLFBOTexture2D&>(*target).frameBufferObject();
        framebuffer = fbo.framebuffer();
        colour = fbo.colorTexture();
        // GL answers true only for names that have been bound, not merely generated. Without this
        // check, the false answers below could come from objects that never existed.
        EXPECT_TRUE(glIsTexture(textureName) && glIsFramebuffer(framebuffer) && glIsTexture(colour));
    }
    EXPECT_FALSE(glIsTexture(textureName));
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsTexture(colour));
}

TEST_F(Textures, FramebufferTextureFlagsFollowTheDescription)
{
    using vxGL::FrameBufferObject;
    // The depth attachment is a texture only when the description asks for it; otherwise it is a
    // renderbuffer, with or without multisampling.
    struct {
        bool depthAsTexture;
        bool multisample;
        GLenum depthType;
    } cases[] = {{true, false, GL_TEXTURE}, {false, false, GL_RENDERBUFFER}, {false, true, GL_RENDERBUFFER}};
    for (const auto& c : cases) {
        FBOInfo info(16, 16, true, false, c.multisample, FBOInfo::kRGBA8);
        info.depthAsTexture = c.depthAsTexture;
        GLFBOTexture2D target(info);
        target.bind();
        GLint type = 0;
        // The attachment query reads whichever framebuffer is bound, so the one named by
        // framebuffer() is bound explicitly, whatever bind() chose.
        glBindFramebuffer(GL_FRAMEBUFFER, target.frameBufferObject().framebuffer());
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        EXPECT_EQ(GLenum(type), c.depthType);
        // A multisample request counts only where the driver offers a way to resolve it. With
        // ResolveMethod::None the target has to report no resolve.
        EXPECT_EQ(target.frameBufferObject().multisampleResolve(),
                  c.multisample && vxGL::multisampleResolveMethod() != vxGL::ResolveMethod::None);
        target.unbind();
    }
}

// Bound over another framebuffer, drawn into, unbound: the other binding is
// back and the drawing reads back and samples as the colour texture.
TEST_F(Textures, AFramebufferTextureDrawsAndRestoresTheBinding)
{
    GLMachine machine;
    vxGL::FrameBufferObject outer(vxGL::FrameBufferObject::kColorTexture, 4, 4, false, false);
    ASSERT_TRUE(outer.init());
    // Stands for a caller's own target. Unbinding to the default framebuffer, 0, would be caught
    // because this name is not 0.
    glBindFramebuffer(GL_FRAMEBUFFER, outer.framebuffer());
    for (bool multisample : {false, true}) {
        std::unique_ptr<FBOTexture2D> target(
            machine.createFBOTexture2D(FBOInfo(8, 8, false, false, multisample, FBOInfo::kRGBA8)));
        target->bind();
        machine.setViewport(0, 0, 8, 8);
        machine.clearColorBuffer(vxUtil::Color{0, 1, 0, 1});
        target->unbind();
        EXPECT_EQ(glInteger(GL_FRAMEBUFFER_BINDING), GLint(outer.framebuffer()));
        unsigned char rgba[4] = {};
        // Reads after the unbind, with the outer framebuffer bound: green can only come from the
        // target's own colour, and the check after it shows that the read restores the binding
        // too.
        target->readPixels(3, 3, 1, 1, reinterpret_cast<char*>(rgba));
        EXPECT_EQ(std::vector<int>(rgba, rgba + 4), (std::vector<int>{0, 255, 0, 255})) << multisample;
        EXPECT_EQ(glInteger(GL_FRAMEBUFFER_BINDING), GLint(outer.framebuffer()));

        target->enable();
        unsigned char red[16];
        std::fill(std::begin(red), std::end(red), 0);
        for (int i = 0; i < 4; ++i)
            red[i * 4] = red[i * 4 + 3] = 255;
        target->writePixels(0, 0, 2, 2, reinterpret_cast<char*>(red));
        // Texel (1, 1) is the far corner of the 2 by 2 block just written, so it is red only if
        // both the second row and the second column arrived. Before the write it was green.
        target->readPixels(1, 1, 1, 1, reinterpret_cast<char*>(rgba));
        EXPECT_EQ(std::vector<int>(rgba, rgba + 4), (std::vector<int>{255, 0, 0, 255}));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace
