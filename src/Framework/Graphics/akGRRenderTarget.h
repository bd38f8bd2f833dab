// akGR::RenderTarget, a destination of a frame with the viewports drawn
// into it.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Base/Utility/vxUtilColor.h"

namespace vxRen {
class DeviceContext;
}

namespace akGR {

class Viewport;

/// The base draws into whatever framebuffer is bound.
class RenderTarget : public vx::ReferenceCount {
public:
    RenderTarget();
    ~RenderTarget() override;

    /// Appends, holding a reference.
    void addViewport(Viewport* viewport);
    /// Removes the first occurrence.
    void removeViewport(Viewport* viewport);
    const vx::list<vx::Reference<Viewport>>& getViewports() const { return mViewports; }

    /// Binds, clears, draws each active viewport in order, unbinds.
    void draw(vxRen::DeviceContext& context);

    /// "RenderTarget: <name>" on "Graphics Draw".
    virtual void log() const;
    virtual void bind() {}
    virtual void unbind() {}
    /// Never called by the frame.
    virtual void onDraw() {}
    /// With the clear flag: the colour to the clear colour, depth to 1.
    virtual void clear(vxRen::DeviceContext& context);

    vxString::IString mName;
    bool mClear = true;
    vxUtil::Color mClearColor{0, 0, 0, 0};

private:
    vx::list<vx::Reference<Viewport>> mViewports;
};

}  // namespace akGR
