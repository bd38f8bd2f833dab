// akGR::ShadedDrawContext, the camera and device of a consolidated world's
// shaded draw, and the materials its shading passes watch.
#pragma once

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Render/gl/vxRenShadedDraw.h"
#include "Framework/Materials/akMATMaterial.h"

namespace akGR {

/// Which watched materials changed since the last clearModified, and the
/// framebuffers of the device's FBO cache that belong to a material (they
/// go with it).
class ShadedDrawContext : public vxRen::ShadedDrawContext {
public:
    /// Watches the material and, for a layered one, its layers, recursively;
    /// each once.
    void connectToMaterial(const akMAT::Material* material);
    void onMaterialModified(const akMAT::Material* material) { mModified.insert(material); }
    /// Forgets it and releases its framebuffer, if it has one.
    void onMaterialDestroyed(const akMAT::Material* material);
    void clearModified() { mModified.clear(); }
    bool wasModified(const akMAT::Material* material) const { return mModified.count(material) > 0; }
    /// Records or replaces the name of the material's framebuffer.
    void addResource(const akMAT::Material* material, const vxString::IString& fboName);

private:
    vxRTB::SignalClient mMaterialClient;
    vx::set<const akMAT::Material*> mConnected;
    vx::set<const akMAT::Material*> mModified;
    vx::map<const akMAT::Material*, vxString::IString> mResources;
};

}  // namespace akGR
