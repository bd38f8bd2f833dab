// vxRen::FBOTexture2D, a sampler whose texture is an attachment of an
// off-screen buffer that can also be bound as render destination.
#pragma once

#include "Components/Render/defn/vxRenFBOInfo.h"
#include "Components/Render/defn/vxRenSampler2D.h"

namespace vxRen {

class FBOTexture2D : public Sampler2D {
public:
    enum Attachment { kColor = 0, kDepth = 1 };

    explicit FBOTexture2D(const FBOInfo& info)
        : Sampler2D(info.width, info.height, info.wrapS, info.wrapT, info.mipmap), mInfo(info)
    {
    }

    /// Enables the colour attachment.
    void enable() override { enable(kColor); }
    virtual void enable(Attachment attachment) = 0;
    /// Binds the buffer as render destination until unbind.
    virtual void bind() = 0;
    virtual void unbind() = 0;
    /// As unbind, leaving a multisampled buffer unresolved until resolve()
    /// or the buffer's next use.
    virtual void unbindUnresolved() = 0;
    virtual void resolve() = 0;
    /// RGBA bytes into the texture bound on the active unit: enable the
    /// colour attachment first.
    virtual void writePixels(int x, int y, int width, int height, char* data) = 0;

    const FBOInfo& info() const { return mInfo; }

protected:
    FBOInfo mInfo;
};

}  // namespace vxRen
