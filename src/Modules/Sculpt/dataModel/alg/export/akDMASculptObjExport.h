// akDMA::sculptObjExportZip and akDMA::meshObjExportZip, a model exported as
// a zip archive of Wavefront OBJ, MTL and PNG files.
#pragma once

#include "Components/Base/String/vxStringIString.h"

namespace akDMD {
class SculptMesh;
}
namespace akSCP {
class Mesh;
}
namespace vxGeom {
class CompactMesh;
}
namespace vxUtil {
class Error;
class Progress;
}  // namespace vxUtil

namespace akDMA {

/// Writes the archive at `zipPath` with the entries name.obj (one vertex and
/// normal per surface point, texture coordinates per chart copy), name.mtl
/// (the material "SculptMaterial") and name.png (the chart images packed
/// into one atlas). Runs on the export's thread; the mesh must not change
/// meanwhile.
///
/// The archive is saved as a project is: a link at `zipPath` is saved
/// through to its target, and anything there but a regular file is refused.
/// True when every file was written and added and the archive put in place.
/// On failure or cancellation nothing is left at `zipPath` that was not there
/// before, and no temporary file remains. When the archive itself could not
/// be made or put in place, `failure`, when given, receives why
/// (vxZip::Writer::failure).
bool sculptObjExportZip(const akSCP::Mesh& mesh, const vxString::IString& name, const vxString::IString& zipPath,
                        vxUtil::Progress& progress, vxUtil::Error* failure = nullptr);

/// The export of the attribute's mesh; false for no attribute or mesh.
bool sculptObjExportZip(const akDMD::SculptMesh* attribute, const vxString::IString& name,
                        const vxString::IString& zipPath, vxUtil::Progress& progress, vxUtil::Error* failure = nullptr);

/// The archive with the single entry name.obj for a plain triangle mesh; false
/// for no mesh, otherwise as above.
bool meshObjExportZip(const vxGeom::CompactMesh* mesh, const vxString::IString& name, const vxString::IString& zipPath,
                      vxUtil::Progress& progress, vxUtil::Error* failure = nullptr);

}  // namespace akDMA
