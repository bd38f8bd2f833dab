// akGR::ProgramInputs, the attribute and uniform locations of one linked
// program, kept with the program's cache resource.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/String/vxStringCString.h"

namespace akGR {

class ProgramInputs : public vx::ReferenceCount {
public:
    /// -1 for a name not recorded, as GL answers for an unknown input.
    int attribute(const vxString::CString& name) const { return find(mAttributes, name); }
    int uniform(const vxString::CString& name) const { return find(mUniforms, name); }
    void setAttribute(const vxString::CString& name, int location) { mAttributes[name] = location; }
    void setUniform(const vxString::CString& name, int location) { mUniforms[name] = location; }

private:
    static int find(const vx::map<vxString::CString, int>& map, const vxString::CString& name)
    {
        auto it = map.find(name);
        return it == map.end() ? -1 : it->second;
    }

    vx::map<vxString::CString, int> mAttributes;
    vx::map<vxString::CString, int> mUniforms;
};

}  // namespace akGR
