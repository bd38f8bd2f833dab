/*
 * Turns the sources and inputs a concrete shader declares into a linked program, and brackets
 * drawing with it. enable and getAttributes both go through setupProgram, which makes whatever is
 * still missing: the key, the input lists and the locations kept with the program. uploadUniforms
 * relies on the indexes and records made there, so it must come after one of them. setupUniforms
 * adds three state pushes to the upload, and clearUniforms undoes them.
 */
#include "Framework/Graphics/Materials/Shaders/base/akGRShader.h"

#include "Components/Render/gl/vxRenDeviceContext.h"
#include "Components/Render/gl/vxRenStateMachine.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRProgramInputs.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace akGR {

namespace {

// Falls back to the raw type name when demangling fails. The demangled text comes from malloc,
// hence free as the deleter.
std::string className(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? name.get() : type.name();
}

// getAttributes returns a reference, so its empty answer needs a list that outlives the call.
const vx::list<vxRen::MeshAttribute> kNoAttributes;

// Made once: shaders are made per item at every emission of their owner.
const vxString::CString& colorMultName()
{
    static const vxString::CString name("colorMult");
    return name;
}

}  // namespace

Shader::Shader() : mColorMult(colorMultName(), vxUtil::Color{1, 1, 1, 1}) {}

Shader::~Shader() = default;

void Shader::addShaderObject(ShaderObjectKeyData::Type type, const char* source) const
{
    static const vxString::CString kClipping("#define CLIPPING\n");
    // Read while the key is being made, and a key with data is kept, so planes must be in place
    // before the first use of the program.
    const bool clipping = type == ShaderObjectKeyData::kVertex && mClippingPlanes.numPlanes() > 0;
    mObjects.push_back(ShaderObjectKey::create(type, source, clipping ? &kClipping : nullptr));
}

const ShaderProgramKey& Shader::programKey() const
{
    if (!mProgram.hasData()) {
        // onGenerateKey appends, so a key made again would otherwise hold its sources twice.
        mObjects.clear();
        onGenerateKey();
        mProgram = ShaderProgramKey::create(mObjects);
    }
    return mProgram;
}

ShaderProgramResource& Shader::setupProgram()
{
    const ShaderProgramKey& key = programKey();
    // Both lists are emptied together because onSetupProgramInputs appends to both. A shader
    // without any uniform, or without any attribute, comes through here at each call and still
    // gets no duplicates.
    if (mUniforms.empty() || mAttributes.empty()) {
        mUniforms.clear();
        mAttributes.clear();
        onSetupProgramInputs();
        // The position in the list becomes the slot in the program's records: for
        // SolidColorShader, mColor gets 0, mMVP 1 and mColorMult 2.
        for (int i = 0; i < int(mUniforms.size()); ++i)
            mUniforms[i]->mIndex = i;
    }
    ShaderProgramResource& resource = *key.access();
    // A second shader with an equal key finds the inputs here and skips the lookups. It then uses
    // the first shader's records by position, which is why both must declare the same order.
    if (!resource.inputs()) {
        vxGL::ShaderProgram& program = *resource.program();
        // A program that did not link has no inputs to look up.
        const bool linked = program.linked();
        vx::Reference<ProgramInputs> inputs(new ProgramInputs);
        for (const Uniform* uniform : mUniforms)
            inputs->mUniforms.push_back(
                uniform->generateProgramUniform(linked ? program.getUniformLocation(uniform->mName.asChar()) : -1));
        for (const ShaderAttribute* attribute : mAttributes)
            inputs->mAttributes.push_back(vxRen::MeshAttribute(
                attribute->mMeshName, linked ? program.getAttributeLocation(attribute->mName.asChar()) : -1,
                attribute->mID));
        resource.setInputs(inputs);
    }
    if (!resource.program()->linked())
        reportFailure(resource);
    return resource;
}

void Shader::reportFailure(ShaderProgramResource& resource) const
{
    if (resource.mFailureReported)
        return;
    // The flag sits on the shared resource, so many shaders with one broken program give one
    // message.
    resource.mFailureReported = true;
    std::fprintf(stderr, "Shader %s does not build; its items are not drawn:\n%s\n", className(typeid(*this)).c_str(),
                 resource.log().asChar());
}

bool Shader::enable(vxRen::DeviceContext&)
{
    ShaderProgramResource& resource = setupProgram();
    if (!resource.program()->linked())
        return false;
    // Locked only after the link check, so a failed enable leaves nothing to unlock.
    mProgram.lockResource();
    resource.program()->enable();
    mEnabled = true;
    return true;
}

void Shader::disable(vxRen::DeviceContext&)
{
    if (!mEnabled)
        return;
    // The program is reached through the resource, so the lock is given up last.
    mProgram.access()->program()->disable();
    mProgram.unlockResource();
    mEnabled = false;
}

const vx::list<vxRen::MeshAttribute>& Shader::getAttributes(vxRen::DeviceContext&)
{
    ShaderProgramResource& resource = setupProgram();
    return resource.program()->linked() ? resource.inputs()->mAttributes : kNoAttributes;
}

void Shader::uploadUniforms(const vxGeom::Camera& camera, vxRen::DeviceContext& context)
{
    // Runs before the loop so that values set by the concrete shader go up in the same pass.
    onSetupUniforms(camera, context);
    const ShaderProgramKey& key = programKey();
    for (Uniform* uniform : mUniforms) {
        // update refreshes the value that setInProgram then uploads; the other order would draw
        // with the previous item's matrices.
        uniform->update(camera, context);
        uniform->setInProgram(key);
    }
}

void Shader::setupUniforms(const vxGeom::Camera& camera, vxRen::DeviceContext& context)
{
    uploadUniforms(camera, context);
    vxRen::StateMachine& machine = *context.stateMachine();
    machine.pushState(vxRen::kBlendState);
    machine.applySet(mBlendState);
    machine.pushState(vxRen::kDepthStencilState);
    machine.applySet(mDepthStencilState);
    machine.pushState(vxRen::kRasterizerState);
    machine.applySet(mRasterizerState);
    if (mColorMask.mActive)
        machine.setColorMask(mColorMask.mRed, mColorMask.mGreen, mColorMask.mBlue, mColorMask.mAlpha);
}

void Shader::clearUniforms(vxRen::DeviceContext& context)
{
    for (Uniform* uniform : mUniforms)
        uniform->clear();
    onClearUniforms();
    vxRen::StateMachine& machine = *context.stateMachine();
    machine.popState(vxRen::kBlendState);
    machine.popState(vxRen::kDepthStencilState);
    machine.popState(vxRen::kRasterizerState);
    // The mask in force before is not restored.
    if (mColorMask.mActive)
        machine.setColorMask(true, true, true, true);
}

vx::Reference<ShaderProgramResource> Shader::resource()
{
    return programKey().access();
}

bool Shader::shareProgram(const Shader& other) const
{
    // The class is compared too, since two classes may select the same sources. It comes first, so
    // shaders of different classes get no key made here.
    return typeid(*this) == typeid(other) && programKey().compare(other.programKey()) == 0;
}

}  // namespace akGR
