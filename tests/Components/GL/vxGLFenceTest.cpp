#include "Components/GL/vxGLFence.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/GL/vxGLFrameBufferObject.h"
#include "Components/GL/vxGLTestSupport.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace {

using FenceTest = vxTest::GLTest;

TEST_F(FenceTest, PassesOnceTheDriverHasDoneWhatCameBeforeIt)
{
    EXPECT_EQ(vxGL::offersFences(), vxTest::glIsES3() || vxTest::glHasExtension("GL_APPLE_sync"));
    vxGL::FrameBufferObject fbo(vxGL::FrameBufferObject::kColorTexture, 256, 256, false, false);
    ASSERT_TRUE(fbo.init());
    fbo.enable();
    glViewport(0, 0, 256, 256);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    fbo.disable();
    vxGL::Fence fence;
    if (!vxGL::offersFences()) {
        EXPECT_TRUE(fence.passed()) << "without sync objects the mark counts as passed";
    } else {
        // The driver's threads were handed the clear by the mark; they finish
        // it without anything more from this thread.
        while (!fence.passed())
            sched_yield();
    }
    EXPECT_TRUE(fence.passed()) << "a passed mark stays passed";
    unsigned char rgba[4] = {};
    fbo.readPixels(128, 128, 1, 1, reinterpret_cast<char*>(rgba));
    EXPECT_EQ(rgba[1], 255);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
