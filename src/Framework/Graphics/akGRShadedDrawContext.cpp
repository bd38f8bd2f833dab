/*
 * Tracks materials by address through their modified and destroyed signals. Connecting a material
 * subscribes to both; a change is then remembered until clearModified, and destruction removes
 * every trace of the material along with its named framebuffer.
 */
#include "Framework/Graphics/akGRShadedDrawContext.h"

#include "Components/Base/RuntimeBinding/vxRTBFunction.h"
#include "Components/Render/gl/vxRenDeviceCaches.h"
#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Framework/Materials/akMATLayered.h"

namespace akGR {

void ShadedDrawContext::connectToMaterial(const akMAT::Material* material)
{
    // The insert succeeds only the first time, so repeated calls add no second callback.
    if (mConnected.insert(material).second) {
        using Callback = vxRTB::FunctionArgMember<const akMAT::Material*, ShadedDrawContext>;
        material->modifiedSignal().addCallback(new Callback(this, &ShadedDrawContext::onMaterialModified),
                                               mMaterialClient);
        material->destroyedSignal().addCallback(new Callback(this, &ShadedDrawContext::onMaterialDestroyed),
                                                mMaterialClient);
    }
    // Walked even for a material already connected, so layers it has gained since the last call
    // are watched too.
    if (auto* layered = dynamic_cast<const akMAT::Layered*>(material))
        for (const vx::Reference<const akMAT::Material>& layer : layered->getLayers())
            connectToMaterial(layer.get());
}

void ShadedDrawContext::onMaterialDestroyed(const akMAT::Material* material)
{
    // A later material may get the same address; a stale entry would keep it from being connected.
    mConnected.erase(material);
    mModified.erase(material);
    auto found = mResources.find(material);
    if (found == mResources.end())
        return;
    if (deviceContext() && deviceContext()->fboCache())
        deviceContext()->fboCache()->releaseFBO(found->second);
    mResources.erase(found);
}

void ShadedDrawContext::addResource(const akMAT::Material* material, const vxString::IString& fboName)
{
    mResources[material] = fboName;
}

}  // namespace akGR
