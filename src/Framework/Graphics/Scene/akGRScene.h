// akGR::Scene, what a viewport draws.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/String/vxStringIString.h"

namespace vxGeom {
class Camera;
}

namespace akGR {

class DeviceContext;

class Scene : public vx::ReferenceCount {
public:
    /// `context` is not owned.
    explicit Scene(DeviceContext* context) : mDeviceContext(context) {}

    /// Draws into the bound render target and viewport.
    virtual void draw(const vxGeom::Camera& camera) = 0;
    /// "Scene: <debug string>" on "Graphics Draw".
    virtual void log() const;

    void setDebugString(const vxString::IString& text) { mDebugString = text; }
    DeviceContext* getDeviceContext() const { return mDeviceContext; }

private:
    DeviceContext* mDeviceContext;
    vxString::IString mDebugString;
};

}  // namespace akGR
