/*
 * Checks the device context and the caches it hands out, on the GL context of the GLTest fixture.
 * That fixture has two aliases, so the tests report under two suite names. Shader fragments are
 * registered by name first, and a program is then asked for by the set of names it links, so the
 * order in which a caller lists them does not matter.
 */
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/GL/vxGLTestDraw.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Render/defn/vxRenDiagnostics.h"
#include "Components/Render/gl/vxRenDeviceCaches.h"
#include "Components/Render/gl/vxRenShaderProgramCache.h"

#include <gtest/gtest.h>

namespace {

using namespace vxRen;
using vxString::CString;
using ProgramCache = vxTest::GLTest;
using Device = vxTest::GLTest;

vx::set<CString> names(std::initializer_list<const char*> list)
{
    vx::set<CString> set;
    for (const char* name : list)
        set.insert(CString(name));
    return set;
}

vx::list<CString> sources(const char* body)
{
    vx::list<CString> list;
    // The define goes in ahead of the body because it affects only the source text that follows
    // it.
    list.push_back("#define VX_GLAPI_ES\n");
    list.push_back(body);
    return list;
}

// Size decides first, so {"z"} comes before {"a", "b"}. With equal sizes the first differing name
// in sorted order decides. Equal sets are not less than each other, which an ordered container
// needs to treat them as one key.
TEST(CombinationLess, SmallerSetsFirstThenByNames)
{
    CombinationLess less;
    EXPECT_TRUE(less(names({"z"}), names({"a", "b"})));
    EXPECT_TRUE(less(names({"a", "z"}), names({"b", "c"})));
    EXPECT_FALSE(less(names({"b", "c"}), names({"a", "z"})));
    EXPECT_FALSE(less(names({"a", "b"}), names({"b", "a"})));
    EXPECT_TRUE(less(names({}), names({"a"})));
}

TEST_F(ProgramCache, FragmentsCompileOnceAndProgramsLinkOnce)
{
    ShaderProgramCache cache;
    cache.usingCodeFragment(vxGL::ShaderObject::kVertex, "vp_blur_frame", sources(vxTest::kFlatVertex));
    cache.usingCodeFragment(vxGL::ShaderObject::kFragment, "fp_blur_frame", sources(vxTest::kFlatFragment));
    // The second registration keeps the first sources: a broken one would fail the link.
    cache.usingCodeFragment(vxGL::ShaderObject::kFragment, "fp_blur_frame", sources("not GLSL"));
    EXPECT_EQ(cache.numFragments(), 2);

    vxGL::ShaderProgram* program = cache.getProgram(names({"vp_blur_frame", "fp_blur_frame"}));
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->linked());
    EXPECT_EQ(cache.getProgram(names({"fp_blur_frame", "vp_blur_frame"})), program);
    EXPECT_EQ(cache.numPrograms(), 1);

    // An empty combination is a valid key too: it gets a program of its own and is counted.
    vxGL::ShaderProgram* empty = cache.getProgram(names({}));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(cache.numPrograms(), 2);
}

TEST_F(ProgramCache, AnUnknownFragmentGivesNoProgram)
{
    ShaderProgramCache cache;
    cache.usingCodeFragment(vxGL::ShaderObject::kVertex, "vp", sources(vxTest::kFlatVertex));
    // The capture has to exist before the lookup, as the message is written during getProgram. One
    // missing name is enough to refuse the whole combination, and the failure adds no entry to the
    // cache.
    vxTest::ChannelCapture capture(debugChannelCache());
    EXPECT_EQ(cache.getProgram(names({"vp", "fp_missing"})), nullptr);
    EXPECT_NE(capture.text().find("Failed to find shader object 'fp_missing'.\n"), std::string::npos);
    EXPECT_EQ(cache.numPrograms(), 0);
}

TEST_F(Device, InitializeAndReleaseMakeAndDropTheServices)
{
    DeviceContext device;
    EXPECT_FALSE(device.initialized());
    vxTest::ChannelCapture capture(debugChannelDraw());
    // The second round shows that a released device can be initialized again.
    for (int round = 0; round < 2; ++round) {
        device.initialize();
        EXPECT_TRUE(device.initialized());
        ASSERT_NE(device.stateMachine(), nullptr);
        ASSERT_NE(device.shaderProgramCache(), nullptr);
        ASSERT_NE(device.fboCache(), nullptr);
        ASSERT_NE(device.textureCache(), nullptr);
        device.release();
        EXPECT_FALSE(device.initialized());
        EXPECT_EQ(device.stateMachine(), nullptr);
        EXPECT_EQ(device.shaderProgramCache(), nullptr);
        EXPECT_EQ(device.fboCache(), nullptr);
    }
    // release() logs itself as finalize. The text matches only if nothing else was written to the
    // channel between the two messages.
    EXPECT_NE(capture.text().find("DeviceContext::initialize\nDeviceContext::finalize\n"), std::string::npos);
}

// setFBO takes ownership, so the test never deletes fbo itself. The GL name is copied out
// beforehand because releaseFBO destroys the object, and the pointer must not be used to ask for
// it afterwards.
TEST_F(Device, TheFramebufferCacheOwnsWhatItHolds)
{
    FBOCache cache;
    const vxString::IString name("blur", vxString::UTF8);
    EXPECT_EQ(cache.getFBO(name), nullptr);
    cache.releaseFBO(name);  // unknown: nothing happens
    auto* fbo = new vxGL::FrameBufferObject(vxGL::FrameBufferObject::kColorTexture, 4, 4, false, false);
    ASSERT_TRUE(fbo->init());
    const GLuint framebuffer = fbo->framebuffer();
    cache.setFBO(name, fbo);
    EXPECT_EQ(cache.getFBO(name), fbo);
    cache.releaseFBO(name);
    EXPECT_EQ(cache.getFBO(name), nullptr);
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
}

}  // namespace
