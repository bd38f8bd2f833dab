#include "Framework/Graphics/akGRDrawSystem.h"

#include "Components/GL/vxGLExtensions.h"
#include "Components/Render/gl/vxRenVBO.h"
#include "Framework/Support/akSupportCallInfo.h"

namespace akGR {

DrawSystem::~DrawSystem()
{
    if (mDeviceContext.initialized())
        mDeviceContext.release();
}

void DrawSystem::initialize()
{
    if (!vxGL::isInitialized())
        vxGL::initializeExtensions();
    if (mDeviceContext.initialized())
        return;
    mDeviceContext.initialize();
    vxRen::getVBOMgr().setLimits(vxRen::drawSystemVBOLimits());
}

DrawSystem* currentDrawSystem()
{
    return akSupport::ci().get<DrawSystem>();
}

}  // namespace akGR
