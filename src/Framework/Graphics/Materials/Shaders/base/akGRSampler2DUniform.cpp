/*
 * Binds a texture to a fixed unit while a shader's uniforms are set up. setInProgram enables the
 * key and remembers it in mBound; clear disables that remembered key, even if mKey was replaced in
 * between.
 */
#include "Framework/Graphics/Materials/Shaders/base/akGRSampler2DUniform.h"

#include "Framework/Graphics/Resources/akGRTextureKeyData.h"

namespace akGR {

void Sampler2DUniform::setImageKey(const akRES::ImageKey& image, bool mipmap)
{
    mKey = image.hasData() ? vxKRCache::Key<TextureKeyData>::create(image, mipmap) : Sampler2DKey();
}

void Sampler2DUniform::setFilterMethod(vxRen::MinificationFilter minification,
                                       vxRen::MagnificationFilter magnification)
{
    if (vxRen::Sampler2D* sampler = mKey.access()->getSampler2D())
        sampler->setFilterMethod(minification, magnification);
}

ProgramUniform* Sampler2DUniform::generateProgramUniform(int location) const
{
    return new ProgramUniformT<int>(mName, mUnit, location);
}

void Sampler2DUniform::setInProgram(const ShaderProgramKey& key) const
{
    // The cast holds because generateProgramUniform makes this uniform's record with that very
    // type.
    auto& record = static_cast<ProgramUniformT<int>&>(programUniform(key, mIndex));
    // Optimised away by the driver, or given no texture: nothing to bind.
    if (record.mLocation == -1 || !mKey.hasData())
        return;
    // The record belongs to the program, not to this shader, so a unit already uploaded by another
    // shader counts as current.
    if (record.mValue != mUnit) {
        record.mValue = mUnit;
        record.mChanged = true;
    }
    record.setInProgram(key);
    if (vxRen::Sampler2D* sampler = mKey.access()->getSampler2D()) {
        sampler->setUnit(mUnit);
        sampler->setRepeat(false, false);
    }
    // Bound again before a clear: the previous binding's lock goes first.
    if (mBound.hasData())
        mBound->disable();
    mKey->enable();
    mBound = mKey;
}

void Sampler2DUniform::clear()
{
    if (mBound.hasData())
        mBound->disable();
    // Emptied so that a second clear does nothing.
    mBound = Sampler2DKey();
}

}  // namespace akGR
