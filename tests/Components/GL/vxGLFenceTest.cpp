#include "Components/GL/vxGLFence.h"
#include "Components/GL/vxGLExtensions.h"
#include "Components/GL/vxGLFrameBufferObject.h"
#include "Components/GL/vxGLTestDraw.h"
#include "Components/GL/vxGLTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sched.h>

namespace {

using FenceTest = vxTest::GLTest;

TEST_F(FenceTest, PassesOnceTheDriverHasDoneWhatCameBeforeIt)
{
    EXPECT_EQ(vxGL::offersFences(), vxTest::glIsES3() || vxTest::glHasExtension("GL_APPLE_sync"));
    // So many layers blended over the whole target that the driver cannot
    // have drawn them all by the time the mark is first asked about; each
    // adds 2 to green, so only all of them make it full.
    constexpr int kSide = 512, kLayers = 128;
    vxGL::FrameBufferObject fbo(vxGL::FrameBufferObject::kColorTexture, kSide, kSide, false, false);
    ASSERT_TRUE(fbo.init());
    fbo.enable();
    glViewport(0, 0, kSide, kSide);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    vxTest::FlatProgram flat;
    const float wholeTarget[6] = {-1, -1, 3, -1, -1, 3};
    for (int i = 0; i < kLayers; ++i)
        flat.draw(wholeTarget, vxUtil::Color{0, 2 / 255.0f, 0, 0});
    glDisable(GL_BLEND);
    fbo.disable();
    vxGL::Fence fence;
    if (!vxGL::offersFences()) {
        EXPECT_TRUE(fence.passed()) << "without sync objects the mark counts as passed";
    } else {
        EXPECT_FALSE(fence.passed()) << "asked at once, while the driver still draws";
        // The driver's threads were handed the drawing by the mark; they
        // finish it without anything more from this thread.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!fence.passed() && std::chrono::steady_clock::now() < giveUp)
            sched_yield();
    }
    EXPECT_TRUE(fence.passed()) << "a mark passes, and stays passed";
    unsigned char rgba[4] = {};
    fbo.readPixels(kSide / 2, kSide / 2, 1, 1, reinterpret_cast<char*>(rgba));
    EXPECT_EQ(rgba[1], 255);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
