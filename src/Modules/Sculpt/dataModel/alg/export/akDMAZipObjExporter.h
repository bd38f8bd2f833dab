// akDMA::ZipObjExporter, the files of one OBJ export and the archive that
// collects them.
#pragma once

#include "Components/Base/OS/vxOSTemporaryNames.h"
#include "Components/Base/String/vxStringIString.h"
#include "Components/Zip/vxZipWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace akSCP {
class Mesh;
}
namespace vxGeom {
class CompactMesh;
}
namespace vxUtil {
class Progress;
}

namespace akDMA {

/// Writes the export's files to temporary files, then adds them to the
/// archive in the order written. The first failed step, or a cancellation of
/// the caller's progress, makes every later step and the result false.
///
/// Progress: the file writing covers the caller's next 0.5, adding the OBJ
/// entry the next 0.45.
///
/// The archive is put in place only by a successful finish(); destroying the
/// exporter discards an unfinished one and removes the temporary files.
/// Those are private files in the temporary folder, named for the archive
/// (vxOS::TemporaryNames) and held while the exporter lives, so the next
/// export to the same archive removes what a killed one left.
class ZipObjExporter {
public:
    /// Starts the archive at `zipPath`.
    ZipObjExporter(const vxString::IString& name, const vxString::IString& zipPath, vxUtil::Progress& progress);
    ~ZipObjExporter();
    ZipObjExporter(const ZipObjExporter&) = delete;
    ZipObjExporter& operator=(const ZipObjExporter&) = delete;

    /// The OBJ, MTL and PNG files of the sculpt mesh.
    bool writeSculptMesh(const akSCP::Mesh& mesh);
    /// The OBJ file of a plain mesh.
    bool writeMesh(const vxGeom::CompactMesh& mesh);
    /// Adds the written files and completes the archive.
    bool finish();
    /// Why the archive could not be made, when that was the failure.
    const vxUtil::Error& failure() const { return mWriter.failure(); }

private:
    /// A new, empty temporary file, removed with the exporter; empty when none
    /// could be made.
    std::string temporary();
    void written(const char* suffix, const std::string& path);
    bool proceed() const;

    vxString::IString mName;
    vxUtil::Progress& mProgress;
    vxZip::Writer mWriter;
    bool mOk;
    vxOS::TemporaryNames mTemporaryNames;
    /// The descriptor that holds each temporary file, and its path.
    std::vector<std::pair<int, std::string>> mTemporaries;
    /// Entry name and source file, in archive order.
    std::vector<std::pair<vxString::IString, std::string>> mEntries;
};

}  // namespace akDMA
