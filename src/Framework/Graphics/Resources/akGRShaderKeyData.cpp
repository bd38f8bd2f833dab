/*
 * Compiles shader objects and links them into programs, each as a cached resource described by a
 * key. Creating a program resource accesses the resource of every shader key in its list, attaches
 * them and links. A failed compile or link raises no error here: the resource is still built and
 * keeps GL's messages, so a user has to look at its state or log. Program keys compare and hash
 * through their shader keys.
 */
#include "Framework/Graphics/Resources/akGRShaderKeyData.h"

#include "Components/Base/Root/vxHashFunction.h"
#include "Components/Base/Root/vxSTL/vxVector.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace akGR {

namespace {

// GL's message text for a shader or a program, without its final newline.
template <class GetLength, class GetLog>
vxString::CString infoLog(GLuint name, GetLength getLength, GetLog getLog)
{
    GLint length = 0;
    getLength(name, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating null in the length, so 1 means an empty message, just as 0 means
    // none. A log of "ab\n" reports 4, fills four chars and comes back as "ab".
    if (length <= 1)
        return vxString::CString();
    vx::vector<char> text(length);
    getLog(name, length, nullptr, text.data());
    std::string log(text.data());
    while (!log.empty() && log.back() == '\n')
        log.pop_back();
    return vxString::CString(log.c_str());
}

}  // namespace

ShaderObjectResource::ShaderObjectResource(vxGL::ShaderObject::Type type, const vxString::CString& prefix,
                                           const char* source)
    : mShader(new vxGL::ShaderObject(type))
{
    // GL joins the strings in order, so the prefix must come first for its definitions to apply to
    // the source.
    const char* sources[] = {prefix.asChar(), source};
    mShader->compile(2, sources, "shader resource");
    GLint compiled = 0;
    vx_glGetShaderiv(mShader->name(), GL_COMPILE_STATUS, &compiled);
    mCompiled = compiled;
    mLog = infoLog(mShader->name(), vx_glGetShaderiv, vx_glGetShaderInfoLog);
}

// The prefix starts with kESDefine whether or not the caller adds one; a caller's prefix goes
// after it.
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
    // Compares the source pointers, not the text: two copies of the same source at different
    // addresses make two keys. The hash takes the same pointer, so equal keys still hash equally.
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
    // Every type other than kVertex is compiled as a fragment shader.
    return new ShaderObjectResource(mType == kVertex ? vxGL::ShaderObject::kVertex : vxGL::ShaderObject::kFragment,
                                    mPrefix, mSource);
}

ShaderProgramResource::ShaderProgramResource(const vx::list<ShaderObjectKey>& shaders)
    : mProgram(new vxGL::ShaderProgram)
{
    // Held until the link: the cache may clear a shader resource any time.
    vx::vector<vx::Reference<ShaderObjectResource>> attached;
    for (const ShaderObjectKey& key : shaders) {
        attached.push_back(key.access());
        mProgram->attach(*attached.back()->shader());
    }
    // Success leaves the log empty, so text in it points to a failed link.
    if (mProgram->link("program resource"))
        return;
    std::string log;
    // Puts the messages of shaders that did not compile ahead of the linker's, in list order,
    // since a broken shader is often the cause of the failed link. Warnings from shaders that did
    // compile are left out.
    for (const vx::Reference<ShaderObjectResource>& shader : attached)
        if (!shader->compiled())
            log += std::string(shader->log().asChar()) + "\n";
    log += infoLog(mProgram->name(), vx_glGetProgramiv, vx_glGetProgramInfoLog).asChar();
    mLog = vxString::CString(log.c_str());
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
    // Equal lengths are settled first because the loop steps through both lists together and
    // checks the end of just one.
    if (mShaders.size() != that.mShaders.size())
        return mShaders.size() < that.mShaders.size() ? -1 : 1;
    auto theirs = that.mShaders.begin();
    // Position counts: the same two shaders listed in the opposite order make a different key.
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
    // An empty key adds 0 instead of being skipped, so it still takes part in the hash.
    for (const ShaderObjectKey& key : mShaders)
        hasher.add(key ? key.shim()->keyData()->hash() : 0);
    return hasher.getHash();
}

vx::Reference<vxKRCache::Resource> ShaderProgramKeyData::onCreateResource() const
{
    return new ShaderProgramResource(mShaders);
}

}  // namespace akGR
