// vxRen::MeshAttribute, one vertex input of a shading pass, and the names of
// the engine's optional per-vertex arrays.
#pragma once

#include "Components/Base/String/vxStringCString.h"

namespace vxGeom {
class MeshAttributes;
}

namespace vxRen {

class MeshAttribute {
public:
    MeshAttribute(const vxString::CString& name, int location, int value)
        : mName(name), mLocation(location), mValue(value)
    {
    }
    MeshAttribute(const MeshAttribute&) = default;
    MeshAttribute& operator=(const MeshAttribute&) = default;

    /// The mesh array that feeds the input ("vertices", "normals", ...).
    vxString::CString mName;
    int mLocation;
    /// Filled in by the shaded draw just before a mesh is drawn; null when
    /// the mesh lacks the array.
    const vxGeom::MeshAttributes* mSource = nullptr;
    /// The shader side's; kept and copied, never read here.
    int mValue;
};

extern const vxString::CString MeshAttrTex1D;
extern const vxString::CString MeshAttrUTangents;
extern const vxString::CString MeshAttrVTangents;
extern const vxString::CString MeshAttrChordalUVs;
extern const vxString::CString MeshAttrOcclusion;
extern const vxString::CString MeshAttrDisplacementVert;
extern const vxString::CString MeshAttrDisplacementNorm;

}  // namespace vxRen
