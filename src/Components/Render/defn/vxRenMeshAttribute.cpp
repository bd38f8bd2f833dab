/*
 * Defines mesh attribute names as constant strings; the spelling inside the quotes counts, and its
 * first letter is not always a capital.
 */
#include "Components/Render/defn/vxRenMeshAttribute.h"

namespace vxRen {

const vxString::CString MeshAttrTex1D("tex1D");
const vxString::CString MeshAttrUTangents("UTangents");
const vxString::CString MeshAttrVTangents("VTangents");
const vxString::CString MeshAttrChordalUVs("ChordalUVs");
const vxString::CString MeshAttrOcclusion("Occlusion");
const vxString::CString MeshAttrDisplacementVert("displacementVert");
const vxString::CString MeshAttrDisplacementNorm("displacementNorm");

}  // namespace vxRen
