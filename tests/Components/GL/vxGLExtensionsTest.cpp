/*
 * Checks how GL entry points and capabilities are chosen from a context's version and extension
 * list. The lookup and capability cases describe a context with a ContextOffer and a fake loader,
 * so they need no GL. The GLExtensions cases run on the fixture's context and derive their
 * expectations from what that driver lists, which lets them hold on ES 2 and ES 3 alike. Messages
 * on the debug channel are captured to see which path was taken.
 */
#include "Components/GL/vxGLExtensions.h"
#include "Components/GL/GLES/vxGLESFunctionLookup.h"
#include "Components/GL/vxGLDebug.h"
#include "Components/GL/vxGLTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The plain name counts as offered from version 3 on; the extensions that offer the suffixed forms
// follow in the order they are tried: OES, APPLE, EXT.
const vxGL::FunctionForms kTexStorage = {"glTexStorage2D", 3, "GL_OES_texture_storage", "GL_APPLE_texture_storage",
                                         "GL_EXT_texture_storage"};
const char* const kAllStorage = "GL_OES_texture_storage GL_APPLE_texture_storage GL_EXT_texture_storage";

// Each exported name answers with its own address, so the result tells which
// form was taken.
std::string resolved(const vxGL::ContextOffer& offer, std::set<std::string> exported)
{
    // The loader lambda captures nothing, so the names it searches have to be static. The address
    // it returns points into this set and stays valid until the next call assigns new names; the
    // text is copied out before that.
    static std::set<std::string> names;
    names = exported;
    void* f = vxGL::resolveFunction(kTexStorage, offer, [](const char* name) -> void* {
        auto it = names.find(name);
        return it == names.end() ? nullptr : const_cast<std::string*>(&*it);
    });
    // The pointer is the fake loader's own string, not a function, so it is read back and never
    // called.
    return f ? *static_cast<std::string*>(f) : "";
}

TEST(GLFunctionLookup, TakesTheFirstOfferedFormThatIsFound)
{
    // Two conditions must both hold for a form: the context offers it and the loader finds it. In
    // the first row OES and APPLE are listed but not exported, so the search goes on to EXT; in
    // the second OES is found first and EXT is not reached.
    struct Case {
        int version;
        const char* extensions;
        std::set<std::string> exported;
        const char* expected;
    } cases[] = {
        {2, kAllStorage, {"glTexStorage2DEXT"}, "glTexStorage2DEXT"},
        {2, kAllStorage, {"glTexStorage2DOES", "glTexStorage2DEXT"}, "glTexStorage2DOES"},
        {3, kAllStorage, {"glTexStorage2D", "glTexStorage2DOES", "glTexStorage2DEXT"}, "glTexStorage2D"},
        // The plain name is not core before ES 3, whatever the loader answers.
        {2, kAllStorage, {"glTexStorage2D", "glTexStorage2DAPPLE"}, "glTexStorage2DAPPLE"},
        // A form whose extension the context does not list is never taken.
        {2, "GL_EXT_texture_storage", {"glTexStorage2D", "glTexStorage2DOES"}, ""},
        {2, "", {"glTexStorage2D", "glTexStorage2DOES", "glTexStorage2DAPPLE", "glTexStorage2DEXT"}, ""},
        {3, kAllStorage, {}, ""},
    };
    for (const Case& c : cases) {
        vxGL::ContextOffer offer{c.version, c.extensions};
        EXPECT_EQ(resolved(offer, c.exported), c.expected) << "ES " << c.version << " [" << c.extensions << "]";
    }
}

TEST(GLFunctionLookup, ExtensionNamesMatchWhole)
{
    // "GL_EXT_texture_rg" and "GL_OES_map" are mere beginnings of listed names, which a plain
    // substring search would accept. The wanted names stand in the middle and at the end, so the
    // match must work with and without a space after it.
    vxGL::ContextOffer offer{2, "GL_EXT_texture_rg_extra GL_OES_mapbuffer GL_EXT_texture_storage"};
    EXPECT_TRUE(offer.hasExtension("GL_OES_mapbuffer"));
    EXPECT_TRUE(offer.hasExtension("GL_EXT_texture_storage"));
    EXPECT_FALSE(offer.hasExtension("GL_EXT_texture_rg"));
    EXPECT_FALSE(offer.hasExtension("GL_OES_map"));
}

TEST(GLCapabilities, UintIndicesAndFloatTexturesOnlyWhenOffered)
{
    // Version 3 is enough for both without any extension, while version 2 needs the exact name for
    // each.
    struct Case {
        int version;
        const char* extensions;
        bool uintIndices;
        bool floatTextures;
    } cases[] = {
        {2, "", false, false},
        {2, "GL_OES_element_index_uint", true, false},
        {2, "GL_OES_texture_float", false, true},
        // Near names are not the extension.
        {2, "GL_OES_element_index_uint8 GL_OES_texture_float_linear GL_OES_texture_half_float", false, false},
        {3, "", true, true},
    };
    for (const Case& c : cases) {
        const vxGL::ContextOffer offer{c.version, c.extensions};
        EXPECT_EQ(vxGL::offersUintIndices(offer), c.uintIndices) << "ES " << c.version << " [" << c.extensions << "]";
        EXPECT_EQ(vxGL::offersFloatTextures(offer), c.floatTextures)
            << "ES " << c.version << " [" << c.extensions << "]";
    }
}

using GLExtensions = vxTest::GLTest;

TEST_F(GLExtensions, CapabilitiesComeFromTheContext)
{
    const std::string extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool rg = extensions.find("GL_EXT_texture_rg") != std::string::npos ||
                    extensions.find("GL_OES_texture_rg") != std::string::npos ||
                    extensions.find("GL_ARB_texture_rg") != std::string::npos;
    // Multitexturing and vertex buffers are core in ES 2, so they are expected whatever the
    // extension string says.
    EXPECT_TRUE(vxGL::extensionExists(vxGL::kMultiTexture));
    EXPECT_TRUE(vxGL::extensionExists(vxGL::kVertexBufferObjects));
    EXPECT_EQ(vxGL::extensionExists(vxGL::kTextureRG), rg);
    EXPECT_FALSE(vxGL::extensionExists(vxGL::kMultisampledTextureAttachments));
    // Either source is enough: glBlitFramebuffer in ES 3, or the extension on ES 2.
    EXPECT_EQ(vxGL::extensionExists(vxGL::kMultisampleResolve),
              vxTest::glIsES3() || vxTest::glHasExtension("GL_APPLE_framebuffer_multisample"));
}

TEST_F(GLExtensions, InitialisingAgainResolvesTheSameAndSaysHowMultisamplingResolves)
{
    const vxGL::ResolveMethod first = vxGL::multisampleResolveMethod();
    // Has to be in place before initializeExtensions(), which sends the message looked for below.
    vxTest::ChannelCapture capture(vxGL::debugChannel());
    vxGL::initializeExtensions();
    EXPECT_TRUE(vxGL::isInitialized());
    EXPECT_EQ(vxGL::multisampleResolveMethod(), first);

    // Mesa has no resolve extension: ES 3 blits, ES 2 draws without multisampling.
    const bool es3 = vxTest::glIsES3();
    EXPECT_EQ(first, es3 ? vxGL::ResolveMethod::Blit : vxGL::ResolveMethod::None);
    const char* said = es3 ? "resolve with glBlitFramebuffer" : "draw without multisampling";
    EXPECT_NE(capture.text().find(said), std::string::npos) << capture.text();
}

TEST_F(GLExtensions, AnUnresolvedFunctionIsSkippedAndReported)
{
    // With the extension present the call would reach the driver, and there would be no report to
    // check.
    if (vxTest::glHasExtension("GL_APPLE_framebuffer_multisample"))
        GTEST_SKIP() << "the driver has the resolve extension";
    vxTest::ChannelCapture capture(vxGL::debugChannel());
    // Nothing stands behind this entry point here, so the call has to end in a message instead of
    // a jump through a null pointer, and must leave no GL error behind.
    vx_glResolveMultisampleFramebuffer();
    EXPECT_NE(capture.text().find("glResolveMultisampleFramebuffer is not offered"), std::string::npos);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLExtensions, DiscardingDepthIsPassedOnOnlyWhereOffered)
{
    GLuint framebuffer = 0, depthBuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    // The depth buffer gives the framebuffer a real attachment to discard; its 4 x 4 size is of no
    // importance.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    vxTest::ChannelCapture capture(vxGL::debugChannel());
    const GLenum depth = GL_DEPTH_ATTACHMENT;
    // The count 1 goes with the single attachment name that depth holds.
    vx_glDiscardFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    // The default framebuffer is bound again before the objects go, so the next test does not
    // start on this one.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteFramebuffers(1, &framebuffer);
    const bool reported = capture.text().find("glDiscardFramebuffer is not offered") != std::string::npos;
    // Exactly one of the two must be true: the driver lists the extension and nothing is reported,
    // or it does not and the skipped call is.
    EXPECT_EQ(reported, !vxTest::glHasExtension("GL_EXT_discard_framebuffer")) << capture.text();
    // Covers the setup and clean-up calls as well, since GL keeps an error until it is asked for.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
