#include "Framework/Graphics/Resources/akGRShaderKeyData.h"

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

#include <cstdint>
#include <cstring>

namespace akGR {

namespace {

constexpr const char* kESDefine = "#define VX_GLAPI_ES\n";

}  // namespace

ShaderObjectResource::ShaderObjectResource(vxGL::ShaderObject::Type type, const vxString::CString& prefix,
                                           const char* source)
    : mShader(new vxGL::ShaderObject(type))
{
    const char* sources[] = {prefix.asChar(), source};
    mShader->compile(2, sources, "shader resource");
}

ShaderObjectKeyData::ShaderObjectKeyData(Type type, const char* source, const vxString::CString* prefix)
    : mType(type), mPrefix(kESDefine), mSource(source)
{
    if (prefix)
        mPrefix.append(*prefix);
}

int ShaderObjectKeyData::onCompare(const KeyData* other) const
{
    const auto& that = static_cast<const ShaderObjectKeyData&>(*other);
    if (mType != that.mType)
        return mType < that.mType ? -1 : 1;
    if (mPrefix != that.mPrefix)
        return mPrefix < that.mPrefix ? -1 : 1;
    return mSource < that.mSource ? -1 : mSource > that.mSource ? 1 : 0;
}

std::uint32_t ShaderObjectKeyData::onHash() const
{
    vx::Hasher hasher;
    hasher.add(getTypeHash());
    hasher.add(static_cast<std::uint32_t>(mType));
    hasher.add(vx::hashfunction(mPrefix.asChar()));
    hasher.add(vx::hashfunction(mSource));
    return hasher.getHash();
}

vx::Reference<vxKRCache::Resource> ShaderObjectKeyData::onCreateResource() const
{
    return new ShaderObjectResource(mType == kVertex ? vxGL::ShaderObject::kVertex : vxGL::ShaderObject::kFragment,
                                    mPrefix, mSource);
}

ShaderProgramResource::ShaderProgramResource(const vx::list<ShaderObjectKey>& shaders)
    : mProgram(new vxGL::ShaderProgram)
{
    // Held until the link: the cache may clear a shader resource any time.
    vx::vector<vx::Reference<vxGL::ShaderObject>> attached;
    for (const ShaderObjectKey& key : shaders) {
        attached.push_back(key.access()->shader());
        mProgram->attach(*attached.back());
    }
    mProgram->link("program resource");
}

void ShaderProgramKeyData::onVisitSubKeys(vxKRCache::KeyVisitor& visitor) const
{
    for (const ShaderObjectKey& key : mShaders)
        if (key)
            visitor.visit(key.shim());
}

int ShaderProgramKeyData::onCompare(const KeyData* other) const
{
    const auto& that = static_cast<const ShaderProgramKeyData&>(*other);
    if (mShaders.size() != that.mShaders.size())
        return mShaders.size() < that.mShaders.size() ? -1 : 1;
    auto theirs = that.mShaders.begin();
    for (const ShaderObjectKey& key : mShaders) {
        if (const int order = key.compare(*theirs++))
            return order;
    }
    return 0;
}

std::uint32_t ShaderProgramKeyData::onHash() const
{
    vx::Hasher hasher;
    hasher.add(getTypeHash());
    for (const ShaderObjectKey& key : mShaders)
        hasher.add(key ? key.shim()->keyData()->hash() : 0);
    return hasher.getHash();
}

vx::Reference<vxKRCache::Resource> ShaderProgramKeyData::onCreateResource() const
{
    return new ShaderProgramResource(mShaders);
}

}  // namespace akGR
