// akGR::ShadingAlg, the base of the framework's shading algorithms: one
// class of algorithm over one material, so that objects batch by both; and
// the single-pass algorithm with its shader pass.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Render/defn/vxRenShading.h"
#include "Framework/Materials/akMATMaterial.h"

#include <memory>

namespace vxRen {
class DeviceContext;
class MeshAttribute;
}  // namespace vxRen

namespace akGR {

class Shader;

class ShadingAlg : public vxRen::ShadingAlg {
public:
    explicit ShadingAlg(vx::Reference<const akMAT::Material> material) : mMaterial(std::move(material)) {}

    /// Null for an algorithm over no material.
    const akMAT::Material* material() const { return mMaterial.get(); }

    /// Same class over materials that compare equal.
    bool equivalent(const vxRen::ShadingAlg& other) const override;
    /// By class, in an order fixed for the run, then by material; no material
    /// comes first.
    bool operator<(const vxRen::ShadingAlg& other) const override;
    bool hasShaderGlow() override { return false; }
    bool isHiddenGlowSource() override { return false; }

private:
    vx::Reference<const akMAT::Material> mMaterial;
};

/// A pass told the shaded draw context (camera and device) it is reset for.
class ContextPass : public vxRen::ShadingPass {
public:
    void setContext(vxRen::ShadedDrawContext* context) { mContext = context; }

protected:
    vxRen::ShadedDrawContext* mContext = nullptr;
};

/// A pass drawing through one shader with the camera and device context of
/// the shaded draw it is reset for.
class ShaderPass : public ContextPass {
public:
    /// The shader's attributes.
    void getAttributes(vxRen::DeviceContext& context, vx::list<vxRen::MeshAttribute>& attributes) override;

protected:
    virtual Shader& shader() = 0;
    /// Enables the shader on the draw's device context.
    bool enableShader();
    /// Clears the uniforms and disables the shader.
    void disableShader();
    /// Sets the uniforms up with the draw's camera. A pass sets them up again
    /// per chunk, object or mesh: only the first time pushes the shader's
    /// states, which the shaded draw changes on top (culling) until disable
    /// pops them, so the state stacks stay balanced.
    void setupUniforms();

private:
    bool mUniformsSet = false;
};

/// One pass, drawn once per reset.
class SinglePassShadingAlg : public ShadingAlg {
public:
    SinglePassShadingAlg(vx::Reference<const akMAT::Material> material, ContextPass* pass)
        : ShadingAlg(std::move(material)), mPass(pass)
    {
    }

    bool multipass() override { return false; }
    bool morePasses() override { return !mDone; }
    void nextPass() override { mDone = true; }
    vxRen::ShadingPass* getPass() override { return mPass.get(); }
    void reset(vxRen::ShadedDrawContext* context) override
    {
        mDone = false;
        mPass->setContext(context);
    }

private:
    std::unique_ptr<ContextPass> mPass;
    bool mDone = false;
};

}  // namespace akGR
