// akGR::Shader, the base of every GLSL ES program the graphics framework
// draws with.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Render/defn/vxRenRenderStates.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRClippingPlanes.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRColorMask.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRShaderAttribute.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRUniform.h"

namespace akGR {

/// A shader describes its program by the sources it selects (its program
/// key), declares the uniforms and attributes the program reads and carries
/// the render states that apply while it draws. The compiled objects and the
/// linked program are resources of the keyed cache, shared by every shader
/// whose key is equal.
///
/// Drawing with it: enable, getAttributes (enable the arrays), per item
/// setupUniforms, draw, clearUniforms, then disable the arrays and disable.
/// Every setupUniforms is matched by one clearUniforms: the two push and pop
/// the render-state stacks.
///
/// A program that does not build is reported once on the application output
/// with the shader's class and the compiler's messages; enable then answers
/// false and the caller leaves its items out.
///
/// Main thread, with the GL context current.
class Shader : public vx::ReferenceCount {
public:
    Shader();
    ~Shader() override;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    /// Sets the program up if needed, locks it in the cache and makes it
    /// current; false, with nothing current, when it does not build.
    bool enable(vxRen::DeviceContext& context);
    /// Makes no program current and unlocks it; nothing after a failed enable.
    void disable(vxRen::DeviceContext& context);
    /// The program's mesh attributes; empty when it does not build.
    const vx::list<vxRen::MeshAttribute>& getAttributes(vxRen::DeviceContext& context);
    /// Uploads the uniforms that changed and applies the render states.
    void setupUniforms(const vxGeom::Camera& camera, vxRen::DeviceContext& context);
    /// Only the uploads of setupUniforms, for drawing code that sets the
    /// uniforms up again between one setupUniforms and its clearUniforms (per
    /// object or mesh) and so must not push the states again.
    void uploadUniforms(const vxGeom::Camera& camera, vxRen::DeviceContext& context);
    /// Unbinds the samplers and pops the render states.
    void clearUniforms(vxRen::DeviceContext& context);

    /// The program's resource, made (compiled and linked) when needed.
    vx::Reference<ShaderProgramResource> resource();
    /// Same class and equal program keys: one program stays current for both.
    bool shareProgram(const Shader& other) const;

    vxRen::BlendState mBlendState;
    vxRen::DepthStencilState mDepthStencilState;
    vxRen::RasterizerState mRasterizerState;
    ColorMask mColorMask;
    ClippingPlanes mClippingPlanes;
    /// A concrete shader that multiplies its colour by it lists it.
    UniformT<vxUtil::Color> mColorMult;

protected:
    /// Adds the sources, vertex and fragment, through addShaderObject. The
    /// key is a cache of what the shader selects, hence const.
    virtual void onGenerateKey() const = 0;
    /// Adds the uniforms and attributes.
    virtual void onSetupProgramInputs() = 0;
    /// Sets values or uploads what the uniform list does not hold.
    virtual void onSetupUniforms(const vxGeom::Camera&, vxRen::DeviceContext&) {}
    virtual void onClearUniforms() {}

    /// `source` is kept by address and must be static text.
    void addShaderObject(ShaderObjectKeyData::Type type, const char* source) const;
    /// Not owned: members of the concrete shader.
    void addUniform(Uniform* uniform) { mUniforms.push_back(uniform); }
    void addAttribute(ShaderAttribute* attribute) { mAttributes.push_back(attribute); }
    /// The program key, made when empty or gone from the cache.
    const ShaderProgramKey& programKey() const;

private:
    // Makes the key, the input lists and the program's inputs when missing.
    ShaderProgramResource& setupProgram();
    void reportFailure(ShaderProgramResource& resource) const;

    mutable vx::list<ShaderObjectKey> mObjects;
    mutable ShaderProgramKey mProgram;
    vx::vector<Uniform*> mUniforms;
    vx::vector<ShaderAttribute*> mAttributes;
    bool mEnabled = false;
};

}  // namespace akGR
