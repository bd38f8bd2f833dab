/*
 * Exports the current figure as an OBJ archive on a background thread. The calling thread picks
 * the source, the sculpt mesh or else the skeleton's tessellation, and files an operation holding
 * it in the temporary keys. The operation's thread then writes the archive and records the outcome
 * in two members, which finalizing reads to build its answer.
 */
#include "Modules/Sculpt/ui/akUISculptExportObjAsync.h"

#include "Components/Base/Utility/vxUtilError.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Sculpt/dataModel/alg/akDMAFindSculptMesh.h"
#include "Modules/Sculpt/dataModel/alg/export/akDMASculptObjExport.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

namespace akUI {

namespace {

/// The export as the screens hold it. Main thread only, but for onThreadFunc.
class ExportObjAsync : public AsyncOperation {
public:
    ExportObjAsync(const akDMD::SculptMesh* sculpt, const akDMD::ImpTessellation* tessellation,
                   const vxString::IString& path)
        : mSculpt(sculpt), mTessellation(tessellation), mPath(path)
    {
    }
    // The work is stopped here because mPath and mFailure, which the thread uses, are destroyed as
    // soon as this body ends.
    ~ExportObjAsync() override { stopWork(); }

protected:
    void onThreadFunc() override;
    akPLST::ItemRef onFinalize() override;

private:
    // At most one of the two sources is set, since the tessellation is looked up only when there
    // is no sculpt mesh. Neither is owned.
    const akDMD::SculptMesh* mSculpt;
    const akDMD::ImpTessellation* mTessellation;
    const vxString::IString mPath;
    // Stays false on each early return of onThreadFunc, so a cancel or a missing source finalizes
    // as not written.
    bool mWritten = false;
    vxUtil::Error mFailure;
};

void ExportObjAsync::onThreadFunc()
{
    vxUtil::Progress& progress = *this->progress();
    if (mSculpt) {
        mWritten = akDMA::sculptObjExportZip(mSculpt, L"SculptShape", mPath, progress, &mFailure);
        return;
    }
    if (!mTessellation)
        return;
    vxUtil::Progress body;
    // Tessellating gets 0.6 of the progress and writing the file 0.4, which together make the
    // whole.
    progress.subPhase(0.6, body);
    const vx::Reference<vxGeom::CompactMesh> mesh =
        mTessellation->getFullTessellation(static_cast<double>(mTessellation->getFieldRes()), false, body);
    // A cancel during the tessellation leaves before the archive is begun.
    if (progress.cancelled())
        return;
    vxUtil::Progress file;
    progress.subPhase(0.4, file);
    mWritten = akDMA::meshObjExportZip(mesh.get(), L"SkeletonShape", mPath, file, &mFailure);
}

akPLST::ItemRef ExportObjAsync::onFinalize()
{
    progress()->set(1.0);
    // A cancel is not reported as a failure. With neither source set, mFailure has no message and
    // the fallback text is printed.
    if (!mWritten && !progress()->cancelled()) {
        const char* why = mFailure.hasMessage() ? mFailure.message() : "nothing to export";
        std::fprintf(stderr, "Export to %s failed: %s\n", mPath.asUTF8(), why);
    }
    return new akPLST::Bool(mWritten);
}

}  // namespace

vxString::CString sculptExportObjAsync(const vxString::IString& path)
{
    akSupport::CallInfo& info = akSupport::ci();
    Application* application = info.get<Application>();
    // Without an application or a document the answer is an empty name and no operation is made.
    if (!application || !info.get<akDMD::Document>())
        return vxString::CString();
    const akDMD::SculptMesh* sculpt = akDMA::findSculptMesh();
    const akDMD::ImpTessellation* tessellation = nullptr;
    // A skeleton with 0 vertices leaves the tessellation null; the operation is still filed and
    // finalizes to false.
    if (!sculpt)
        if (const akDMD::Skeleton* skeleton = akDMD::findSkeleton(); skeleton && skeleton->numVertices() > 0)
            tessellation = skeleton->owner()->findAttribute<akDMD::ImpTessellation>();
    return application->getTemporaryKeys()->addOperation(new ExportObjAsync(sculpt, tessellation, path));
}

}  // namespace akUI
