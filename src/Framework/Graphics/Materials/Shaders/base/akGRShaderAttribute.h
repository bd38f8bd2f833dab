// akGR::ShaderAttribute, a vertex input of a shader and the mesh array that
// feeds it.
#pragma once

#include "Components/Base/String/vxStringCString.h"
#include "Components/Geometry/defn/mesh/vxGeomPointMesh.h"
#include "Framework/Graphics/Geometry/akGRVertexAttribute.h"

namespace akGR {

struct ShaderAttribute {
    /// `meshName` is the array ("vertices", "normals", "uvs", "colours"),
    /// `name` the GLSL attribute; without an identifier the array is found
    /// by name.
    ShaderAttribute(const vxString::CString& meshName, const vxString::CString& name,
                    VertexAttribute::ID id = VertexAttribute::kNone)
        : mMeshName(meshName), mName(name), mID(id)
    {
    }

    vxString::CString mMeshName;
    vxString::CString mName;
    VertexAttribute::ID mID;
};

}  // namespace akGR
