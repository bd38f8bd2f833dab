#include "Framework/Graphics/akGRDrawSystem.h"
#include "Components/GL/vxGLTestSupport.h"
#include "Components/Render/gl/vxRenVBO.h"
#include "Framework/Support/akSupportCallInfo.h"

#include <gtest/gtest.h>

namespace {

using DrawSystemTest = vxTest::GLTest;

TEST_F(DrawSystemTest, InitializeReadiesTheDeviceAndTheBufferLimits)
{
    akGR::DrawSystem system;
    EXPECT_FALSE(system.getDeviceContext().initialized());
    system.initialize();
    ASSERT_TRUE(system.getDeviceContext().initialized());
    vxRen::StateMachine* machine = system.getDeviceContext().stateMachine();
    system.initialize();
    EXPECT_EQ(system.getDeviceContext().stateMachine(), machine);

    vxRen::VBOMgr& manager = vxRen::getVBOMgr();
    EXPECT_TRUE(manager.limitsSet());
    EXPECT_EQ(manager.allocateVBO(23068673, nullptr, vxRen::VBO::kVertexAttributes, "too large"), nullptr);
    vxRen::VBO* largest = manager.allocateVBO(23068672, nullptr, vxRen::VBO::kVertexAttributes, "largest");
    ASSERT_NE(largest, nullptr);
    manager.releaseVBO(largest);
}

TEST(DrawSystem, IsFoundInTheCurrentCallInfo)
{
    akGR::DrawSystem system;
    akSupport::CallInfo info;
    info.add(&system);
    akSupport::setCallInfoFunc([&info]() -> akSupport::CallInfo& { return info; });
    EXPECT_EQ(akGR::currentDrawSystem(), &system);
    akSupport::CallInfo empty;
    akSupport::setCallInfoFunc([&empty]() -> akSupport::CallInfo& { return empty; });
    EXPECT_EQ(akGR::currentDrawSystem(), nullptr);
    akSupport::setCallInfoFunc(nullptr);
}

}  // namespace
