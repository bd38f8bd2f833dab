// akGR::Sampler2DUniform, a sampler2D input bound to a texture on a texture
// unit fixed when its shader is made.
#pragma once

#include "Components/Render/defn/vxRenSampler2D.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRUniform.h"
#include "Framework/Graphics/Resources/akGRSampler2DKeyData.h"
#include "Framework/Resources/akRESImageKeyData.h"

namespace akGR {

using Sampler2DKey = vxKRCache::Key<Sampler2DKeyData>;

/// The texture's resource is locked from setInProgram until clear. A sampler
/// without a key, or one the program lacks, binds nothing.
class Sampler2DUniform : public Uniform {
public:
    Sampler2DUniform(const vxString::CString& name, int unit) : Uniform(name), mUnit(unit) {}

    /// The image as a texture, made with or without mipmaps; no texture for
    /// a key without data.
    void setImageKey(const akRES::ImageKey& image, bool mipmap);
    /// A texture, framebuffer texture or image framebuffer.
    void setSampler2DKey(const Sampler2DKey& key) { mKey = key; }
    const Sampler2DKey& getSampler2DKey() const { return mKey; }
    /// Forwarded to the sampler, made when needed; a key must be set.
    void setFilterMethod(vxRen::MinificationFilter minification, vxRen::MagnificationFilter magnification);
    int unit() const { return mUnit; }

    /// Its record holds the unit.
    ProgramUniform* generateProgramUniform(int location) const override;
    /// Uploads the unit when the program's record differs, then binds the
    /// texture to the unit, clamped to its edges.
    void setInProgram(const ShaderProgramKey& key) const override;
    /// Unbinds what setInProgram bound.
    void clear() override;

private:
    Sampler2DKey mKey;
    const int mUnit;
    // The key bound by setInProgram, until clear.
    mutable Sampler2DKey mBound;
};

}  // namespace akGR
