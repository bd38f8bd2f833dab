/*
 * Writes a mesh to temporary OBJ, MTL and PNG files and then packs them into a zip archive. The
 * constructor opens the archive, one write method makes the files and lists them as entries, and
 * finish adds the entries and closes the archive; the destructor deletes the temporaries, so
 * finish has to run before it. Success so far is carried in mOk, which proceed combines with the
 * caller's cancellation.
 */
#include "Modules/Sculpt/dataModel/alg/export/akDMAZipObjExporter.h"

#include "Components/Base/OS/vxOSTemp.h"
#include "Components/Base/OS/vxOSTextFileWriter.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshWriteObj.h"
#include "Components/Image/alg/vxImagePack.h"
#include "Components/Image/alg/vxImagePacking.h"
#include "Components/Image/io/vxImageSaveImage.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"
#include "Modules/Sculpt/geom/akSCPTexture.h"

#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace akDMA {

namespace {

constexpr const char* kMaterial = "SculptMaterial";

// The local time as ctime writes it, newline included. ctime_r: the export
// runs on its own thread, and ctime's buffer is shared with every other
// caller in the process.
std::string localTimeText()
{
    // The 26 bytes are what ctime_r needs: 24 characters, the newline and the terminator. Callers
    // add another newline, which leaves a blank line after the date.
    const std::time_t now = std::time(nullptr);
    char text[26];
    return ::ctime_r(&now, text) ? text : "\n";
}

// Sets a pass's share after every tenth chart, counting the chart just done.
void reportChart(vxUtil::Progress& pass, int chart, int numCharts)
{
    // With 25 charts, chart 10 sets 11/25 = 0.44 and chart 20 sets 0.84; the pass itself sets 1 at
    // its end.
    if (chart != 0 && chart % 10 == 0)
        pass.set(double(chart + 1) / numCharts);
}

const akSCP::LocalIndex* faceCorners(const akSCP::Chart& chart, int face)
{
    return chart.mElementType == akSCP::Chart::kQuads ? chart.mQuads[face].mV : chart.mTriangles[face].mV;
}

int numFaces(const akSCP::Chart& chart)
{
    return chart.mElementType == akSCP::Chart::kQuads ? int(chart.mQuads.size()) : int(chart.mTriangles.size());
}

// The OBJ file's vertex, texture coordinate and face passes. Vertex lines go
// out once per surface point, at its canonical copy, which comes first in
// chart order; texture coordinates stay per chart copy.
class ObjWriter {
public:
    ObjWriter(const akSCP::Mesh& mesh, vxOS::TextFileWriter& obj, vxUtil::Progress& cancel)
        : mMesh(mesh), mObj(obj), mCancel(cancel), mChartStarts(mesh.mNumCharts + 1, 0)
    {
        // Running totals: charts of 4, 3 and 5 vertices give starts 0, 4, 7 and 12, the last being
        // the size of mObjVertex.
        for (int c = 0; c < mesh.mNumCharts; ++c)
            mChartStarts[c + 1] = mChartStarts[c] + mesh.mCharts[c]->mNumVertices;
        mObjVertex.resize(mChartStarts.back());
    }

    bool vertices(vxUtil::Progress& pass)
    {
        int written = 0;
        for (int c = 0; c < mMesh.mNumCharts; ++c) {
            if (mCancel.cancelled())
                return false;
            const akSCP::Chart& chart = *mMesh.mCharts[c];
            int* numbers = &mObjVertex[mChartStarts[c]];
            for (int i = 0; i < chart.mNumVertices; ++i) {
                // Only the first mNumBoundary vertices of a chart can be copies of a point in
                // another chart; interior ones always get lines of their own.
                if (i < chart.mNumBoundary) {
                    const akSCP::GlobalIndex canonical = mMesh.getCanonical(akSCP::GlobalIndex(c, i));
                    if (canonical != akSCP::GlobalIndex(c, i)) {
                        // Takes over a number that is already assigned. If the canonical copy came
                        // later in the order, this would read the initial 0 and tie the face to
                        // the wrong point.
                        numbers[i] = mObjVertex[mChartStarts[canonical.mChart] + canonical.mLocal];
                        continue;
                    }
                }
                const akSCP::Vertex& p = chart.mVertexData[i];
                const akSCP::Normal& n = chart.mNormalData[i];
                mObj << "v " << p.mX << " " << p.mY << " " << p.mZ << "\n";
                mObj << "vn " << n.mX << " " << n.mY << " " << n.mZ << "\n";
                // The v and vn lines go out in pairs, so one number serves for both position and
                // normal.
                numbers[i] = written++;
            }
            reportChart(pass, c, mMesh.mNumCharts);
        }
        pass.set(1);
        mObj << "# " << written << " vertices\n\n";
        return true;
    }

    bool textureCoordinates(const vxImage::Packing& atlas, vxUtil::Progress& pass)
    {
        for (int c = 0; c < mMesh.mNumCharts; ++c) {
            if (mCancel.cancelled())
                return false;
            // Maps the chart's own coordinates into its atlas tile: with offset 0.25 and scale
            // 0.5, u = 1 becomes 0.75. Each chart must have one UV per vertex, as faces() finds
            // them by chart start plus local index.
            const vxUtil::Transform2d& tile = atlas.getTransforms()[c];
            for (const akSCP::UV& uv : mMesh.mCharts[c]->mUVs)
                mObj << "vt " << tile.mOffsetX + tile.mScaleX * uv.mU << " " << tile.mOffsetY + tile.mScaleY * uv.mV
                     << "\n";
            reportChart(pass, c, mMesh.mNumCharts);
        }
        pass.set(1);
        mObj << "# " << mChartStarts.back() << "texture coords\n\n";
        return true;
    }

    // Needs the numbers that vertices() stored, so that pass must have run to its end first.
    bool faces(vxUtil::Progress& pass)
    {
        mObj << "s " << 1 << "\n"
             << "usemtl " << kMaterial << "\n";
        int written = 0;
        for (int c = 0; c < mMesh.mNumCharts; ++c) {
            if (mCancel.cancelled())
                return false;
            const akSCP::Chart& chart = *mMesh.mCharts[c];
            const int corners = chart.mElementType == akSCP::Chart::kQuads ? 4 : 3;
            const int* numbers = &mObjVertex[mChartStarts[c]];
            for (int f = 0; f < numFaces(chart); ++f) {
                const akSCP::LocalIndex* face = faceCorners(chart, f);
                mObj << "f ";
                for (int k = 0; k < corners; ++k) {
                    // OBJ counts from 1. In a chart starting at 7, local vertex 2 with number 5 is
                    // written as 6/10/6.
                    const int v = numbers[face[k]] + 1;
                    mObj << v << "/" << mChartStarts[c] + face[k] + 1 << "/" << v << " ";
                }
                mObj << "\n";
            }
            written += numFaces(chart);
            reportChart(pass, c, mMesh.mNumCharts);
        }
        pass.set(1);
        mObj << "# " << written << " faces\n\n";
        return true;
    }

private:
    const akSCP::Mesh& mMesh;
    vxOS::TextFileWriter& mObj;
    const vxUtil::Progress& mCancel;
    /// The number of chart vertices before each chart, and the total.
    std::vector<int> mChartStarts;
    /// The OBJ vertex (from 0) of each chart vertex, charts one after another.
    std::vector<int> mObjVertex;
};

}  // namespace

ZipObjExporter::ZipObjExporter(const vxString::IString& name, const vxString::IString& zipPath,
                               vxUtil::Progress& progress)
    : mName(name), mProgress(progress), mTemporaryNames(vxOS::getTempDirectory().fullname().asUTF8(), zipPath.asUTF8())
{
    // Leftover files are cleared before this export creates its own.
    mTemporaryNames.removeStale();
    // If the archive cannot be opened, mOk starts false and the later steps give up on it.
    mOk = mWriter.openZipFile(zipPath);
}

ZipObjExporter::~ZipObjExporter()
{
    // Runs after success and failure alike, removing each file by its path before releasing the
    // descriptor that held it.
    for (const auto& [descriptor, path] : mTemporaries) {
        ::unlink(path.c_str());
        ::close(descriptor);
    }
}

bool ZipObjExporter::proceed() const
{
    // Cancellation stops the work without clearing mOk, so both have to be asked.
    return mOk && !mProgress.cancelled();
}

std::string ZipObjExporter::temporary()
{
    std::string path;
    // Opened only to hold it: the writers open it by its path.
    const int descriptor = mTemporaryNames.create(O_RDONLY | O_CLOEXEC, path);
    // An empty path tells the caller that no file was made; nothing is recorded for the destructor
    // to remove.
    if (descriptor < 0)
        return std::string();
    mTemporaries.emplace_back(descriptor, path);
    return path;
}

// Called only once a model's files are complete, so finish does not pack a partial set.
void ZipObjExporter::written(const char* suffix, const std::string& path)
{
    mEntries.emplace_back(mName + vxString::IString(suffix, vxString::UTF8), path);
}

bool ZipObjExporter::writeSculptMesh(const akSCP::Mesh& mesh)
{
    vxUtil::Progress text;
    // Shares nest: the files get 0.75 of this half and the image 0.25, so the vertex pass, 0.6 of
    // the files, is 0.5 * 0.75 * 0.6 = 0.225 of the export.
    mProgress.subPhase(0.5, text);
    vxUtil::Progress files;
    text.subPhase(0.75, files);

    const std::string objPath = temporary();
    const std::string mtlPath = temporary();
    const std::string pngPath = temporary();
    mOk = mOk && !objPath.empty() && !mtlPath.empty() && !pngPath.empty();
    if (!mOk)
        return false;
    vxOS::TextFileWriter obj(objPath.c_str());
    vxOS::TextFileWriter mtl(mtlPath.c_str());
    mOk = obj.isOpen() && mtl.isOpen();
    if (!mOk)
        return false;

    const std::string created = localTimeText();
    const vxString::IString mtlName = mName + vxString::IString(L".mtl");
    const vxString::IString pngName = mName + vxString::IString(L".png");
    obj << "# Plasmor Sculpt Exporter \n"
        << "# File Created : " << created << "\n";
    obj << "mtllib " << mtlName.asUTF8() << "\n";

    // A chart without a texture still adds a null, which keeps image and tile indices equal to
    // chart indices, as textureCoordinates() expects.
    vx::vector<vxImage::Image*> images;
    for (const akSCP::Chart* chart : mesh.mCharts)
        images.push_back(chart->mTexture ? chart->mTexture->image().get() : nullptr);
    // Sample offset 0.5 puts texture coordinates 0 and 1 on the tile's edges,
    // which is where the chart textures have them.
    vxImage::Packing atlas(images.size(), 1);
    vxImage::imagePack(atlas, images, 0.5f, false, false);

    ObjWriter writer(mesh, obj, mProgress);
    vxUtil::Progress pass;
    files.subPhase(0.6, pass);
    // The vertex pass goes first because the face pass reads its numbering. A failed pass skips
    // the ones after it through mOk.
    mOk = writer.vertices(pass);
    files.subPhase(0.18, pass);
    mOk = mOk && writer.textureCoordinates(atlas, pass);
    files.subPhase(0.22, pass);
    mOk = mOk && writer.faces(pass);
    files.set(1);
    // close() stands first in the condition so that the file is closed even when a pass has
    // failed.
    mOk = obj.close() && mOk;
    if (!proceed())
        return false;

    mtl << "# Plasmor Sculpt Obj Exporter material file \n"
        << "# File Created : " << created << "\n";
    mtl << "newmtl " << kMaterial << "\n"
        << "illum 1"
        << "\n";
    mtl << "Ka 1 1 1\n"
        << "Kd 1 1 1\n"
        << "Ks 0 0 0\n";
    // Both maps name the image as it will be called in the archive, not by its temporary path.
    mtl << "map_Kd " << pngName.asUTF8() << "\n"
        << "map_Ka " << pngName.asUTF8() << "\n";
    mOk = mtl.close();

    text.subPhase(0.25, pass);
    // Uses the same atlas as the texture coordinates, so the pixels land in the tiles the vt lines
    // refer to.
    mOk = mOk && vxImage::saveImage(vxString::IString(pngPath.c_str(), vxString::UTF8), images, atlas, pass);
    pass.set(1);
    if (!proceed())
        return false;
    // The OBJ is listed first because finish gives the caller's progress to entry 0.
    written(".obj", objPath);
    written(".mtl", mtlPath);
    written(".png", pngPath);
    return true;
}

bool ZipObjExporter::writeMesh(const vxGeom::CompactMesh& mesh)
{
    vxUtil::Progress text;
    mProgress.subPhase(0.5, text);
    const std::string objPath = temporary();
    // The mesh is written only if the archive opened and the temporary exists; the test that
    // follows also catches a cancellation during the write.
    mOk = mOk && !objPath.empty() && vxGeom::meshWriteObj(mesh, vxString::IString(objPath.c_str(), vxString::UTF8));
    if (!proceed())
        return false;
    written(".obj", objPath);
    return true;
}

bool ZipObjExporter::finish()
{
    vxUtil::Progress zip;
    mProgress.subPhase(0.45, zip);
    // The OBJ entry reports to the caller; cancellation is still seen after
    // each of the others.
    vxUtil::Progress unwatched;
    // proceed is asked before each entry, so a failed or cancelled addFile ends the loop with the
    // rest unadded.
    for (size_t i = 0; i < mEntries.size() && proceed(); ++i) {
        const vxString::IString source(mEntries[i].second.c_str(), vxString::UTF8);
        mOk = mWriter.addFile(mEntries[i].first, source, i == 0 ? zip : unwatched, true);
    }
    // Asked once more for the last entry; after a failure or cancellation the archive is not
    // closed as a finished one.
    return proceed() && mWriter.closeZipFile();
}

}  // namespace akDMA
