/*
 * Compiles shader fragments under names and links programs from sets of those names, keeping both
 * in maps. Fragments have to be registered with usingCodeFragment before getProgram asks for them;
 * a repeated request for a linked set is answered from the map without linking again.
 */
#include "Components/Render/gl/vxRenShaderProgramCache.h"

#include "Components/Render/defn/vxRenDiagnostics.h"

#include <vector>

namespace vxRen {

bool CombinationLess::operator()(const vx::set<vxString::CString>& a, const vx::set<vxString::CString>& b) const
{
    // For example, {b} sorts before {a, c} by size, and {a, c} before {a, d} because the first
    // names tie and c is less than d.
    if (a.size() != b.size())
        return a.size() < b.size();
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (vxString::less(*i, *j))
            return true;
        if (vxString::less(*j, *i))
            return false;
    }
    return false;
}

ShaderProgramCache::~ShaderProgramCache()
{
    debugChannelCache().print("ShaderProgramCache::clear\n");
}

void ShaderProgramCache::usingCodeFragment(vxGL::ShaderObject::Type type, const vxString::CString& name,
                                           const vx::list<vxString::CString>& sources)
{
    if (mFragments.count(name))
        return;
    std::vector<const char*> texts;
    for (const vxString::CString& source : sources)
        texts.push_back(source.asChar());
    vx::Reference<vxGL::ShaderObject> shader = new vxGL::ShaderObject(type);
    shader->compile(int(texts.size()), texts.data(), name.asChar());
    mFragments[name] = shader;
}

vxGL::ShaderProgram* ShaderProgramCache::getProgram(const vx::set<vxString::CString>& names)
{
    auto found = mPrograms.find(names);
    if (found != mPrograms.end())
        return found->second.get();
    vx::Reference<vxGL::ShaderProgram> program = new vxGL::ShaderProgram;
    for (const vxString::CString& name : names) {
        auto fragment = mFragments.find(name);
        if (fragment == mFragments.end()) {
            debugChannelCache().print("Failed to find shader object '%s'.\n", name.asChar());
            return nullptr;
        }
        program->attach(*fragment->second);
    }
    program->link("");
    // Stored only after each name was found, so an incomplete set is tried afresh on the next
    // request. The map's reference keeps the returned pointer valid.
    mPrograms[names] = program;
    return program.get();
}

}  // namespace vxRen
