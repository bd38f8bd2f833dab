// Keys and resources of shader objects and programs: equal requests share
// one compiled shader or linked program.
#pragma once

#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/GL/vxGLShaderObject.h"
#include "Components/GL/vxGLShaderProgram.h"
#include "Components/KRCache/vxKRCacheKey.h"
#include "Framework/Graphics/Materials/Shaders/base/akGRProgramInputs.h"

namespace akGR {

/// Put before every source compiled here: the sources choose GL ES code by it.
inline constexpr const char* kESDefine = "#define VX_GLAPI_ES\n";

class ShaderObjectResource : public vxKRCache::Resource {
public:
    /// Compiles the prefix text, then the source.
    ShaderObjectResource(vxGL::ShaderObject::Type type, const vxString::CString& prefix, const char* source);

    unsigned long onGetSize() const override { return 0; }
    const vx::Reference<vxGL::ShaderObject>& shader() const { return mShader; }
    bool compiled() const { return mCompiled; }
    /// The compiler's messages; empty when it had none.
    const vxString::CString& log() const { return mLog; }

private:
    vx::Reference<vxGL::ShaderObject> mShader;
    bool mCompiled;
    vxString::CString mLog;
};

class ShaderObjectKeyData : public vxKRCache::KeyData {
public:
    using ResourceType = ShaderObjectResource;
    enum Type { kVertex = 0, kFragment = 1 };

    /// `source` is not copied and must outlive the key; `prefix` (may be
    /// null) follows the GL ES define in the prefix text.
    ShaderObjectKeyData(Type type, const char* source, const vxString::CString* prefix);

    /// Type, then prefix text, then source by address: equal texts at two
    /// addresses are two keys.
    int onCompare(const KeyData* other) const override;
    std::uint32_t onHash() const override;
    vx::Reference<vxKRCache::Resource> onCreateResource() const override;

    const vxString::CString& prefixText() const { return mPrefix; }

private:
    Type mType;
    vxString::CString mPrefix;
    const char* mSource;
};

using ShaderObjectKey = vxKRCache::Key<ShaderObjectKeyData>;

class ShaderProgramResource : public vxKRCache::Resource {
public:
    /// Attaches each key's shader in order and links; a failed link is only
    /// reported on the GL channel.
    explicit ShaderProgramResource(const vx::list<ShaderObjectKey>& shaders);

    unsigned long onGetSize() const override { return 0; }
    const vx::Reference<vxGL::ShaderProgram>& program() const { return mProgram; }
    const vx::Reference<ProgramInputs>& inputs() const { return mInputs; }
    void setInputs(vx::Reference<ProgramInputs> inputs) { mInputs = std::move(inputs); }
    /// When the link failed: the messages of the shaders that did not
    /// compile, then the linker's.
    const vxString::CString& log() const { return mLog; }
    /// Whether a failure has been told, so that it is told once.
    bool mFailureReported = false;

private:
    vx::Reference<vxGL::ShaderProgram> mProgram;
    vx::Reference<ProgramInputs> mInputs;
    vxString::CString mLog;
};

class ShaderProgramKeyData : public vxKRCache::KeyData {
public:
    using ResourceType = ShaderProgramResource;

    explicit ShaderProgramKeyData(const vx::list<ShaderObjectKey>& shaders) : mShaders(shaders) {}

    void onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const override;
    /// Fewer keys first, then the keys pairwise.
    int onCompare(const KeyData* other) const override;
    std::uint32_t onHash() const override;
    vx::Reference<vxKRCache::Resource> onCreateResource() const override;

private:
    vx::list<ShaderObjectKey> mShaders;
};

using ShaderProgramKey = vxKRCache::Key<ShaderProgramKeyData>;

}  // namespace akGR
