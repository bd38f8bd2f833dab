/*
 * Forwards enable and disable to a resource's sampler, doing nothing when it has none, and finds
 * the GL state machine that new GPU resources are made with.
 */
#include "Framework/Graphics/Resources/akGRSampler2DKeyData.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Components/Render/defn/vxRenSampler2D.h"
#include "Framework/Graphics/akGRDeviceContext.h"
#include "Framework/Graphics/akGRDrawSystem.h"

namespace akGR {

void Sampler2DResource::enable()
{
    if (vxRen::Sampler2D* sampler = getSampler2D())
        sampler->enable();
}

void Sampler2DResource::disable()
{
    if (vxRen::Sampler2D* sampler = getSampler2D())
        sampler->disable();
}

vxRen::StateMachine& currentStateMachine()
{
    DrawSystem* system = currentDrawSystem();
    // The device context is dereferenced without a null test, so a draw system must have one.
    if (!system || !system->getDeviceContext()->initialized())
        throw vxUtil::Error(1, "no initialised draw system among the services for a GPU resource");
    return *system->getDeviceContext()->stateMachine();
}

}  // namespace akGR
