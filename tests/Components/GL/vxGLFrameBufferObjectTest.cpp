/*
 * Takes framebuffer objects through creation, drawing, resolving, reading back and destruction in
 * a live GL ES context, and compares the pixels and GL's own bindings with what is expected. The
 * usual path is init, enable, draw, disable, then a read through the object, which settles any
 * multisampled drawing still pending. What the context offers decides the expected result in
 * several tests, so they hold on contexts with and without the optional features. The context is
 * shared by the whole process, so bindings left behind by one step are seen by the next.
 */
#include "Components/GL/vxGLFrameBufferObject.h"
#include "Components/GL/vxGLDebug.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/GL/vxGLTestDraw.h"
#include "Components/GL/vxGLTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vxGL::FrameBufferObject;
using FrameBuffer = vxTest::GLTest;

// Tests ask this to choose between the expectations for a multisampled twin and those for a plain
// framebuffer, or to skip.
bool multisampleOffered()
{
    return vxGL::multisampleResolveMethod() != vxGL::ResolveMethod::None;
}

// Has to bind the framebuffer to query it, and leaves 0 bound rather than what was bound before. A
// caller in the middle of drawing must bind its target again.
GLint attachmentName(GLuint framebuffer, GLenum attachment)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Stays 0 if GL answers the query with an error, as it may for an attachment point with
    // nothing on it.
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return name;
}

// Widens the bytes to int so that they compare with plain number lists and a failure prints
// numbers, not characters. It reads through the object, not the current binding, so a pending
// resolve is done first.
std::vector<int> readPixel(FrameBufferObject& fbo, int x, int y)
{
    unsigned char rgba[4] = {};
    fbo.readPixels(x, y, 1, 1, reinterpret_cast<char*>(rgba));
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Black, and white over the triangle below the bound 16 x 16 target's
// diagonal.
void drawHalfTriangle()
{
    glViewport(0, 0, 16, 16);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    vxTest::FlatProgram flat;
    // The long edge runs from the lower right to the upper left corner, through the centres of the
    // pixels where x + y is 15. Pixel (2, 2), sum 4, is well inside the white; (13, 13), sum 26,
    // is well inside the black.
    flat.draw({-1, -1, 1, -1, -1, 1}, vxUtil::Color{1, 1, 1, 1});
}

// One object is cleared twice, so the second colour also shows that nothing of the first read
// sticks.
TEST_F(FrameBuffer, AClearedFramebufferReadsBackItsColour)
{
    const struct {
        float rgba[4];
        std::vector<int> expected;
    } cases[] = {{{1, 0, 0, 1}, {255, 0, 0, 255}}, {{0, 0.5f, 1, 0.25f}, {0, 128, 255, 64}}};
    FrameBufferObject fbo(FrameBufferObject::kColorTexture | FrameBufferObject::kDepthRenderbuffer, 16, 8, false,
                          false);
    ASSERT_TRUE(fbo.init());
    for (const auto& c : cases) {
        fbo.enable();
        glViewport(0, 0, 16, 8);
        glClearColor(c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        fbo.disable();
        // Opposite corners of a target that is wider than high, so a swapped width and height
        // would show.
        EXPECT_EQ(readPixel(fbo, 0, 0), c.expected);
        EXPECT_EQ(readPixel(fbo, 15, 7), c.expected);
    }
    EXPECT_EQ(vxTest::glInteger(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(FrameBuffer, ColourAndDepthStencilTextures)
{
    // ES 3 has packed depth-stencil textures in its core; ES 2 needs both extensions, one for the
    // packed format and one for depth in a texture.
    const bool offered = vxTest::glIsES3() || (vxTest::glHasExtension("GL_OES_packed_depth_stencil") &&
                                               vxTest::glHasExtension("GL_OES_depth_texture"));
    FrameBufferObject fbo(FrameBufferObject::kColorTexture | FrameBufferObject::kDepthStencilTexture, 1024, 1024, false,
                          false);
    // The answer must match the context's abilities in both directions, while the colour texture
    // has to exist either way.
    ASSERT_EQ(fbo.init(), offered);
    ASSERT_NE(fbo.colorTexture(), 0u);
    EXPECT_EQ(vxTest::glTexParameter(fbo.colorTexture(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(vxTest::glTexParameter(fbo.colorTexture(), GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(vxTest::glTexParameter(fbo.depthStencilTexture(), GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(vxTest::glTexParameter(fbo.depthStencilTexture(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(attachmentName(fbo.framebuffer(), GL_COLOR_ATTACHMENT0), GLint(fbo.colorTexture()));
    // One packed texture serves both attachment points, so the depth and the stencil query must
    // give the same name.
    EXPECT_EQ(attachmentName(fbo.framebuffer(), GL_DEPTH_ATTACHMENT), GLint(fbo.depthStencilTexture()));
    EXPECT_EQ(attachmentName(fbo.framebuffer(), GL_STENCIL_ATTACHMENT), GLint(fbo.depthStencilTexture()));
    EXPECT_EQ(fbo.multisampleFramebuffer(), 0u);
}

TEST_F(FrameBuffer, UnsupportedKindsMakeNothing)
{
    // A refused combination must fail in init and leave the names at 0, so that callers can tell
    // nothing was made.
    for (int flags : {0x01 | 0x02, 0x20 | 0x02}) {
        FrameBufferObject fbo(flags, 8, 8, false, false);
        EXPECT_FALSE(fbo.init()) << flags;
        EXPECT_EQ(fbo.framebuffer(), 0u);
        EXPECT_EQ(fbo.colorTexture(), 0u);
    }
}

// A triangle over half of the target: with multisampling the pixels its edge
// crosses resolve to blends of the two colours; without it they are one or
// the other.
TEST_F(FrameBuffer, AMultisampledTargetResolves)
{
    vxTest::ChannelCapture capture(vxGL::debugChannel());
    FrameBufferObject fbo(FrameBufferObject::kColorTexture | FrameBufferObject::kSamples4, 16, 16, false, true);
    ASSERT_TRUE(fbo.init());
    if (multisampleOffered()) {
        // The request for 4 samples is capped by the context: with a limit of 2 the object must
        // report 2.
        EXPECT_EQ(fbo.samples(), std::min(4, vxTest::glInteger(GL_MAX_SAMPLES_APPLE)));
        EXPECT_NE(fbo.multisampleFramebuffer(), 0u);
    } else {
        EXPECT_EQ(fbo.samples(), 0);
        EXPECT_EQ(fbo.multisampleFramebuffer(), 0u);
        // Falling back is not an error, since init succeeded above, but it has to be reported on
        // the debug channel.
        EXPECT_NE(capture.text().find("drawing without it"), std::string::npos);
    }

    fbo.enable();
    // Drawing goes to the twin where there is one, otherwise straight to the framebuffer that is
    // read.
    EXPECT_EQ(vxTest::glInteger(GL_FRAMEBUFFER_BINDING),
              GLint(fbo.multisampleFramebuffer() ? fbo.multisampleFramebuffer() : fbo.framebuffer()));
    drawHalfTriangle();
    fbo.disable();

    std::vector<unsigned char> pixels(16 * 16 * 4);
    fbo.readPixels(0, 0, 16, 16, reinterpret_cast<char*>(pixels.data()));
    // Counts the pixels whose red is neither 0 nor 255. Red alone is enough because the drawing is
    // white on black, so all three colour channels blend alike.
    int blended = 0;
    for (int i = 0; i < 16 * 16; ++i)
        blended += pixels[i * 4] > 0 && pixels[i * 4] < 255;
    // These two lie far from the edge, so they must be pure white and pure black with or without
    // multisampling.
    EXPECT_EQ(readPixel(fbo, 2, 2), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(readPixel(fbo, 13, 13), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(blended > 0, multisampleOffered()) << blended;
}

// Left unresolved, the twin is resolved when asked, with whatever another
// drawing has bound left bound, or by the next read.
TEST_F(FrameBuffer, ATwinLeftUnresolvedIsResolvedWhenAskedOrRead)
{
    if (!multisampleOffered())
        GTEST_SKIP() << "no multisampling offered";
    FrameBufferObject fbo(FrameBufferObject::kColorTexture | FrameBufferObject::kSamples4, 16, 16, false, true);
    FrameBufferObject other(FrameBufferObject::kColorTexture, 4, 4, false, false);
    ASSERT_TRUE(fbo.init());
    ASSERT_TRUE(other.init());
    fbo.enable();
    drawHalfTriangle();
    fbo.disableUnresolved();
    EXPECT_EQ(vxTest::glInteger(GL_FRAMEBUFFER_BINDING), 0);

    // Gives resolve a foreign binding to preserve. Draw and read bindings are checked separately
    // because a resolve copies from one framebuffer to another and may have to set both.
    other.enable();
    fbo.resolve();
    EXPECT_EQ(vxTest::glInteger(GL_DRAW_FRAMEBUFFER_BINDING_APPLE), GLint(other.framebuffer()));
    EXPECT_EQ(vxTest::glInteger(GL_READ_FRAMEBUFFER_BINDING_APPLE), GLint(other.framebuffer()));
    other.disable();
    EXPECT_EQ(readPixel(fbo, 2, 2), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(readPixel(fbo, 13, 13), (std::vector<int>{0, 0, 0, 255}));

    // The second round makes no call to resolve, so red can reach the pixel only if the read
    // itself resolves. Without that, (13, 13) would still be the black of the first round.
    fbo.enable();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    fbo.disableUnresolved();
    EXPECT_EQ(readPixel(fbo, 13, 13), (std::vector<int>{255, 0, 0, 255})) << "resolved by the read";
}

// Bound again for more drawing, a twin left unresolved stays so: one
// resolve, at the read, takes all of it, and no drawing waits for an
// earlier one's resolve.
TEST_F(FrameBuffer, ATwinBoundAgainStaysUnresolvedUntilRead)
{
    if (!multisampleOffered())
        GTEST_SKIP() << "no multisampling offered";
    FrameBufferObject fbo(FrameBufferObject::kColorTexture | FrameBufferObject::kSamples4, 16, 16, false, true);
    ASSERT_TRUE(fbo.init());
    // Leaves the target enabled, so the caller decides by the way it disables whether the colour
    // is resolved.
    const auto fill = [&](float red, float green, float blue) {
        fbo.enable();
        glClearColor(red, green, blue, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    // Green is resolved at once and becomes the marker in the single-sample framebuffer. Red and
    // then blue stay in the twin, so a resolve made when binding again for blue would replace the
    // green with red.
    fill(0, 1, 0);
    fbo.disable();
    fill(1, 0, 0);
    fbo.disableUnresolved();
    fill(0, 0, 1);
    fbo.disableUnresolved();
    // The single-sample framebuffer itself, read without resolving.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer());
    // Reads with plain GL because the object's own read would resolve first and hide the state
    // being checked.
    EXPECT_EQ(vxTest::glPixel(5, 5), (std::vector<int>{0, 255, 0, 255})) << "nothing resolved since the green";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(readPixel(fbo, 5, 5), (std::vector<int>{0, 0, 255, 255})) << "the last drawing, resolved by the read";
}

TEST_F(FrameBuffer, TheMultisampledTwinTakesNoStencilRenderbuffer)
{
    FrameBufferObject fbo(FrameBufferObject::kColorTexture | FrameBufferObject::kStencilRenderbuffer, 8, 8, false,
                          true);
    // With multisampling offered the combination is refused; without it no twin is wanted and init
    // succeeds. In both cases there is no twin, and enable must still bind the single-sample
    // framebuffer.
    EXPECT_EQ(fbo.init(), !multisampleOffered());
    EXPECT_EQ(fbo.multisampleFramebuffer(), 0u);
    fbo.enable();
    EXPECT_EQ(vxTest::glInteger(GL_FRAMEBUFFER_BINDING), GLint(fbo.framebuffer()));
    fbo.disable();
}

// Where the context cannot make the texture the failure is reported and the
// next framebuffer still works.
TEST_F(FrameBuffer, TwoChannelHalfFloatColour)
{
    const bool es3 = vxTest::glIsES3();
    vxTest::ChannelCapture capture(vxGL::debugChannel());
    {
        FrameBufferObject fbo(FrameBufferObject::kColorTexture, 8, 8, false, false);
        // Has to come before init, whose outcome depends on the format.
        fbo.setColorBufferFormat(vxGL::kColorRG16F);
        EXPECT_EQ(fbo.init(), es3);
        // Colour textures of the default format are filtered linearly, as tested above; this one
        // must be nearest, even where init has failed.
        EXPECT_EQ(vxTest::glTexParameter(fbo.colorTexture(), GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    }
    if (!es3) {
        EXPECT_NE(capture.text().find("glTexStorage2D is not offered"), std::string::npos) << capture.text();
    }
    // Clears the errors the failed attempt may have left. GL can hold several and hands out one
    // per call, hence the loop.
    while (glGetError() != GL_NO_ERROR) {
    }
    FrameBufferObject next(FrameBufferObject::kColorTexture, 4, 4, false, false);
    EXPECT_TRUE(next.init());
}

TEST_F(FrameBuffer, IncompleteFramebuffersSayWhy)
{
    vxTest::ChannelCapture capture(vxGL::debugChannel());
    // An attached image of zero width and height makes a framebuffer incomplete by GL's rules.
    // Only the common start of the reason is matched below.
    FrameBufferObject fbo(FrameBufferObject::kColorTexture, 0, 0, false, false);
    EXPECT_FALSE(fbo.init());
    EXPECT_NE(capture.text().find("GL_FRAMEBUFFER_INCOMPLETE_"), std::string::npos) << capture.text();
}

TEST_F(FrameBuffer, UseTextureBindsTheDepthTextureLast)
{
    FrameBufferObject fbo(FrameBufferObject::kColorTexture | FrameBufferObject::kDepthTexture, 8, 8, true, false);
    fbo.init();
    fbo.useTexture(0x0A);
    // Has to be read before the filter check, because that helper binds the texture it asks about
    // and would replace the binding left by useTexture.
    EXPECT_EQ(vxTest::glInteger(GL_TEXTURE_BINDING_2D), GLint(fbo.depthTexture()));
    EXPECT_EQ(vxTest::glTexParameter(fbo.colorTexture(), GL_TEXTURE_MIN_FILTER), GL_LINEAR);
}

// Every texture, renderbuffer and framebuffer goes with the object, the
// multisampled twin's included, so that a long session does not leak them.
TEST_F(FrameBuffer, DestructionDeletesEveryGLObject)
{
    const int kinds[] = {
        FrameBufferObject::kColorTexture | FrameBufferObject::kDepthStencilTexture,
        FrameBufferObject::kColorTexture | FrameBufferObject::kDepthRenderbuffer | FrameBufferObject::kSamples4,
        FrameBufferObject::kColorTexture | FrameBufferObject::kDepthTexture | FrameBufferObject::kSamples4,
        FrameBufferObject::kColorTexture | FrameBufferObject::kStencilRenderbuffer |
            FrameBufferObject::kDepthRenderbuffer,
    };
    for (int flags : kinds) {
        std::vector<GLuint> textures, renderbuffers, framebuffers;
        {
            FrameBufferObject fbo(flags, 8, 8, false, true);
            // The result is ignored on purpose of coverage: the last kind is refused where
            // multisampling is offered, and what was made by then must be deleted too.
            fbo.init();
            fbo.enable();  // left enabled: destruction disables it first
            // The names are gathered while the object lives, since they cannot be asked of it
            // afterwards. A twin that does not exist reports 0 and is passed over.
            for (GLuint framebuffer : {fbo.framebuffer(), fbo.multisampleFramebuffer()}) {
                if (!framebuffer)
                    continue;
                framebuffers.push_back(framebuffer);
                for (GLenum attachment : {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}) {
                    // Bound again on each round because attachmentName leaves 0 bound, and the
                    // type query would then go to the default framebuffer.
                    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
                    // Stays 0 for an empty attachment point, which matches neither kind below, so
                    // no name is recorded.
                    GLint type = 0;
                    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
                    const GLuint name = attachmentName(framebuffer, attachment);
                    if (type == GL_TEXTURE)
                        textures.push_back(name);
                    if (type == GL_RENDERBUFFER)
                        renderbuffers.push_back(name);
                }
            }
            // With empty lists the loops below would check nothing and the test would pass without
            // proving anything.
            ASSERT_FALSE(textures.empty());
        }
        EXPECT_EQ(vxTest::glInteger(GL_FRAMEBUFFER_BINDING), 0);
        // GL answers false for a deleted name. A packed depth-stencil texture is in the list
        // twice, which does no harm.
        for (GLuint name : textures)
            EXPECT_FALSE(glIsTexture(name)) << flags;
        for (GLuint name : renderbuffers)
            EXPECT_FALSE(glIsRenderbuffer(name)) << flags;
        for (GLuint name : framebuffers)
            EXPECT_FALSE(glIsFramebuffer(name)) << flags;
    }
}

}  // namespace
