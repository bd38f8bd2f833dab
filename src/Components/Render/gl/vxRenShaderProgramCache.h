// vxRen::ShaderProgramCache, named GLSL ES fragments compiled once and the
// programs linked once from each set of them.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/GL/vxGLShaderObject.h"
#include "Components/GL/vxGLShaderProgram.h"

namespace vxRen {

/// Smaller sets first; sets of one size by their names in ascending order.
struct CombinationLess {
    bool operator()(const vx::set<vxString::CString>& a, const vx::set<vxString::CString>& b) const;
};

/// Fragments and programs are only added until the cache goes; failed
/// compiles and links stay registered (they show on the GL channel), so a
/// caller gets the same program for the same set every time.
class ShaderProgramCache {
public:
    ShaderProgramCache() = default;
    ~ShaderProgramCache();
    ShaderProgramCache(const ShaderProgramCache&) = delete;
    ShaderProgramCache& operator=(const ShaderProgramCache&) = delete;

    /// Compiles and registers the fragment unless the name is registered
    /// already, whatever type and sources the later call gives. Callers put
    /// "#define VX_GLAPI_ES\n" first.
    void usingCodeFragment(vxGL::ShaderObject::Type type, const vxString::CString& name,
                           const vx::list<vxString::CString>& sources);

    /// The program linked from the named fragments (owned by the cache), or
    /// null, registering nothing, when a name is not registered.
    vxGL::ShaderProgram* getProgram(const vx::set<vxString::CString>& names);

    int numFragments() const { return mFragments.size(); }
    int numPrograms() const { return mPrograms.size(); }

private:
    vx::map<vxString::CString, vx::Reference<vxGL::ShaderObject>> mFragments;
    vx::map<vx::set<vxString::CString>, vx::Reference<vxGL::ShaderProgram>, CombinationLess> mPrograms;
};

}  // namespace vxRen
