/*
 * Orders shading algorithms by class and then by material, so that like objects can be grouped,
 * and runs a shader pass's uniforms. In a pass, enableShader comes first, setupUniforms may follow
 * many times, and disableShader ends the round and readies the flag for the next.
 */
#include "Framework/Graphics/Materials/ShadingAlgs/akGRShadingAlg.h"

#include "Components/Render/gl/vxRenShadedDraw.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"

#include <typeinfo>

namespace akGR {
namespace {

bool materialBefore(const akMAT::Material* a, const akMAT::Material* b)
{
    // Null sorts before a material, and two nulls are equal: neither comes before the other.
    if (!a || !b)
        return !a && b;
    return *a < *b;
}

// Of the same class as `alg`, else null.
const ShadingAlg* sameClass(const ShadingAlg& alg, const vxRen::ShadingAlg& other)
{
    // The exact class is compared, so a derived algorithm never matches its base; the match also
    // makes the static cast valid.
    return typeid(alg) == typeid(other) ? static_cast<const ShadingAlg*>(&other) : nullptr;
}

}  // namespace

bool ShadingAlg::equivalent(const vxRen::ShadingAlg& other) const
{
    const ShadingAlg* same = sameClass(*this, other);
    return same && !materialBefore(material(), same->material()) && !materialBefore(same->material(), material());
}

bool ShadingAlg::operator<(const vxRen::ShadingAlg& other) const
{
    const ShadingAlg* same = sameClass(*this, other);
    if (!same)
        return typeid(*this).before(typeid(other));
    return materialBefore(material(), same->material());
}

void ShaderPass::getAttributes(vxRen::DeviceContext& context, vx::list<vxRen::MeshAttribute>& attributes)
{
    for (const vxRen::MeshAttribute& attribute : shader().getAttributes(context))
        attributes.push_back(attribute);
}

bool ShaderPass::enableShader()
{
    return shader().enable(*mContext->deviceContext());
}

void ShaderPass::disableShader()
{
    // Clearing is the counterpart of the first setup, so a pass that drew nothing skips it.
    if (mUniformsSet)
        shader().clearUniforms(*mContext->deviceContext());
    mUniformsSet = false;
    shader().disable(*mContext->deviceContext());
}

void ShaderPass::setupUniforms()
{
    vxRen::DeviceContext& context = *mContext->deviceContext();
    if (mUniformsSet) {
        shader().uploadUniforms(*mContext->getCamera(), context);
        return;
    }
    shader().setupUniforms(*mContext->getCamera(), context);
    mUniformsSet = true;
}

}  // namespace akGR
