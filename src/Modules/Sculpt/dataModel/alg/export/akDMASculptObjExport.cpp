/*
 * Runs an export from start to end on a local ZipObjExporter: construct it, write the model's
 * files, then finish the archive. A failed write skips finish, and the exporter's destructor
 * removes the temporary files on every path.
 */
#include "Modules/Sculpt/dataModel/alg/export/akDMASculptObjExport.h"

#include "Modules/Sculpt/dataModel/alg/export/akDMAZipObjExporter.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"

namespace akDMA {

namespace {

// Called while the exporter still exists, after the writes have run as its argument, so the reason
// it copies is the final one. On success the caller's error is left untouched.
bool finished(const ZipObjExporter& exporter, bool done, vxUtil::Error* failure)
{
    if (!done && failure)
        *failure = exporter.failure();
    return done;
}

}  // namespace

bool sculptObjExportZip(const akSCP::Mesh& mesh, const vxString::IString& name, const vxString::IString& zipPath,
                        vxUtil::Progress& progress, vxUtil::Error* failure)
{
    ZipObjExporter exporter(name, zipPath, progress);
    return finished(exporter, exporter.writeSculptMesh(mesh) && exporter.finish(), failure);
}

bool sculptObjExportZip(const akDMD::SculptMesh* attribute, const vxString::IString& name,
                        const vxString::IString& zipPath, vxUtil::Progress& progress, vxUtil::Error* failure)
{
    // A missing attribute or mesh answers false before an exporter is made, so failure is not
    // filled in.
    return attribute && attribute->mesh() && sculptObjExportZip(*attribute->mesh(), name, zipPath, progress, failure);
}

bool meshObjExportZip(const vxGeom::CompactMesh* mesh, const vxString::IString& name, const vxString::IString& zipPath,
                      vxUtil::Progress& progress, vxUtil::Error* failure)
{
    if (!mesh)
        return false;
    ZipObjExporter exporter(name, zipPath, progress);
    return finished(exporter, exporter.writeMesh(*mesh) && exporter.finish(), failure);
}

}  // namespace akDMA
