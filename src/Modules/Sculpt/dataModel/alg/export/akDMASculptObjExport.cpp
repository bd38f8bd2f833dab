#include "Modules/Sculpt/dataModel/alg/export/akDMASculptObjExport.h"

#include "Modules/Sculpt/dataModel/alg/export/akDMAZipObjExporter.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"

namespace akDMA {

bool sculptObjExportZip(const akSCP::Mesh& mesh, const vxString::IString& name, const vxString::IString& zipPath,
                        vxUtil::Progress& progress)
{
    ZipObjExporter exporter(name, zipPath, progress);
    return exporter.writeSculptMesh(mesh) && exporter.finish();
}

bool sculptObjExportZip(const akDMD::SculptMesh* attribute, const vxString::IString& name,
                        const vxString::IString& zipPath, vxUtil::Progress& progress)
{
    return attribute && attribute->mesh() && sculptObjExportZip(*attribute->mesh(), name, zipPath, progress);
}

bool meshObjExportZip(const vxGeom::CompactMesh* mesh, const vxString::IString& name, const vxString::IString& zipPath,
                      vxUtil::Progress& progress)
{
    if (!mesh)
        return false;
    ZipObjExporter exporter(name, zipPath, progress);
    return exporter.writeMesh(*mesh) && exporter.finish();
}

}  // namespace akDMA
