#include "Components/Render/gl/vxRenDrawSlices.h"

#include "Components/GL/vxGLTestDraw.h"
#include "Components/GL/vxGLTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using vxTest::glPixel;

// A 3 × 1 framebuffer of its own, and a pass that clears it and paints it
// red, then its right two thirds green, then its right third blue: a clear
// or a paint issued twice, or skipped, shows in its columns.
class DrawSlicesTest : public vxTest::GLTest {
protected:
    void SetUp() override
    {
        vxTest::GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glViewport(0, 0, 3, 1);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        flat = std::make_unique<vxTest::FlatProgram>();
    }
    void TearDown() override
    {
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
    }

    void pass()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClearColor(0, 0, 0, 1);
        vxRen::clear(GL_COLOR_BUFFER_BIT);
        paint(-1, vxUtil::Color{1, 0, 0, 1});
        paint(-1.0f / 3, vxUtil::Color{0, 1, 0, 1});
        paint(1.0f / 3, vxUtil::Color{0, 0, 1, 1});
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // From `left` to the right edge, in clip coordinates.
    void paint(float left, const vxUtil::Color& color)
    {
        const float corners[12] = {left, -1, 1, -1, 1, 1, left, -1, 1, 1, left, 1};
        flat->program->enable();
        flat->program->setUniform("transform", vxLinear::ProjMatrixFlt::Identity);
        flat->program->setUniform("color", color);
        const int position = flat->program->getAttributeLocation("position");
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, corners);
        vxRen::drawArrays(GL_TRIANGLES, 0, 6);
        glDisableVertexAttribArray(position);
        flat->program->disable();
    }
    std::vector<std::vector<int>> columns()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        std::vector<std::vector<int>> pixels{glPixel(0, 0), glPixel(1, 0), glPixel(2, 0)};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return pixels;
    }

    // Made once the context is current.
    std::unique_ptr<vxTest::FlatProgram> flat;
    GLuint texture = 0;
    GLuint framebuffer = 0;
};

const std::vector<std::vector<int>> kPainted = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

TEST_F(DrawSlicesTest, APassDrawnACallPerSliceEndsAsOneDrawnAtOnce)
{
    vxRen::DrawSlices atOnce(vxRen::DrawSlices::Clock::duration::max());
    EXPECT_TRUE(atOnce.drawSlice([&] { pass(); }));
    EXPECT_EQ(columns(), kPainted);

    // Without time each slice issues the one call that follows the last.
    vxRen::DrawSlices sliced(vxRen::DrawSlices::Clock::duration::zero());
    const std::vector<std::vector<int>> black(3, {0, 0, 0, 255});
    const std::vector<std::vector<std::vector<int>>> afterEach = {
        black,
        {kPainted[0], kPainted[0], kPainted[0]},
        {kPainted[0], kPainted[1], kPainted[1]},
        kPainted,
    };
    for (std::size_t slice = 0; slice < afterEach.size(); ++slice) {
        EXPECT_EQ(sliced.drawSlice([&] { pass(); }), slice + 1 == afterEach.size()) << slice;
        EXPECT_EQ(columns(), afterEach[slice]) << slice;
    }
    EXPECT_TRUE(sliced.done());
    EXPECT_TRUE(sliced.drawSlice([&] { pass(); })) << "a pass done draws nothing more";
    EXPECT_EQ(columns(), kPainted);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A slice's time is its budget when it comes on time; after a turn that held
// the thread, as long as the turn, up to six budgets.
TEST_F(DrawSlicesTest, ASliceThatComesLateTakesTheTimeItWaited)
{
    using Clock = vxRen::DrawSlices::Clock;
    using std::chrono::milliseconds;
    const auto hold = [](Clock::duration time) {
        for (const Clock::time_point end = Clock::now() + time; Clock::now() < end;) {
        }
    };
    // Each of its calls holds the thread a millisecond.
    int issued = 0;
    const auto pass = [&] {
        for (int call = 0; call < 1000; ++call)
            if (vxRen::DrawSlices::admit()) {
                ++issued;
                hold(milliseconds(1));
            }
    };
    vxRen::DrawSlices slices(milliseconds(5));
    const auto slice = [&] {
        issued = 0;
        const Clock::time_point start = Clock::now();
        slices.drawSlice(pass);
        return Clock::now() - start;
    };
    slice();
    hold(milliseconds(20));
    EXPECT_GE(slice(), milliseconds(20)) << "as long as it waited";
    hold(milliseconds(100));
    slice();
    EXPECT_LE(issued, 30) << "a call admitted only within six budgets";
    EXPECT_FALSE(slices.done());
}

// A pass that throws once its slice's time is up: what is drawn after it,
// outside any slicer, is drawn, and does not ask the slicer its caller
// freed on the way out.
TEST_F(DrawSlicesTest, APassThatThrowsHoldsNothingBackAfterIt)
{
    auto sliced = std::make_unique<vxRen::DrawSlices>(vxRen::DrawSlices::Clock::duration::zero());
    EXPECT_THROW(sliced->drawSlice([&] {
        pass();
        throw std::runtime_error("the pass failed");
    }),
                 std::runtime_error);
    EXPECT_TRUE(vxRen::DrawSlices::admit()) << "outside a sliced pass";
    sliced.reset();
    pass();
    EXPECT_EQ(columns(), kPainted);
}

}  // namespace
