#include "Apps/Plasmor/Module/ui/akUIImpToSculptAsync.h"

#include "Components/Base/OS/vxOSAppOutput.h"
#include "Components/Base/OS/vxOSStopWatch.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/DataModel/gui/akDMGDocumentDraw.h"
#include "Framework/DataModel/gui/akDMGObjectDraw.h"
#include "Framework/DataModel/gui/akDMGPrepareTextures.h"
#include "Framework/Graphics/akGRDrawSystem.h"
#include "Framework/PList/akPLSTArray.h"
#include "Framework/PList/akPLSTScalar.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/UI/akUIApplication.h"
#include "Framework/UI/akUIAsyncOperation.h"
#include "Framework/UI/akUIDocument.h"
#include "Framework/UI/akUITemporaryKeys.h"
#include "Framework/UI/akUIUndoManager.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpBakeSkeleton.h"
#include "Modules/Implicit/dataModel/alg/akDMAImpToSculptMesh.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMesh.h"
#include "Modules/Sculpt/dataModel/defn/akDMDSculptMeshClass.h"
#include "Modules/Skeleton/dataModel/defn/akDMDSkeleton.h"

#include <optional>

namespace akUI {

namespace {

std::function<void(const char*)>& stageHook()
{
    static std::function<void(const char*)> hook;
    return hook;
}

/// The first skeleton of the document, in object then attribute order.
akDMD::Skeleton* bakeSkeletonOf(const akDMD::Document& document)
{
    for (const akDMD::Object* object : document.getObjects())
        if (auto* skeleton = object->findAttribute<akDMD::Skeleton>())
            return skeleton;
    return nullptr;
}

/// The bake as the screens hold it. Main thread only, but for onThreadFunc.
class ImpToSculptMeshConversionAsync : public AsyncOperation {
public:
    explicit ImpToSculptMeshConversionAsync(Document& document) : mDocument(document), mStageHook(stageHook())
    {
        if (const akDMD::Skeleton* skeleton = bakeSkeletonOf(*document.model()))
            mSkeleton.emplace(*skeleton);
        if (mStageHook)
            progress()->getSigCaption().addCallback(
                new vxRTB::FunctionArgMember<vxUtil::Progress&, ImpToSculptMeshConversionAsync>(
                    this, &ImpToSculptMeshConversionAsync::onCaption),
                mSignalClient);
    }
    ~ImpToSculptMeshConversionAsync() override { stopWork(); }

protected:
    void onPreStart() override { mDocument.enableDrawing(false); }
    void onThreadFunc() override;
    akPLST::ItemRef onFinalize() override;

private:
    /// Suppresses the body, adds the sculpt object and prepares its
    /// textures, in the main thread's open call.
    bool join();
    void onCaption(vxUtil::Progress& progress) { mStageHook(progress.getCaption()); }

    Document& mDocument;
    // What the bake's thread reads of the document, copied as the bake is made.
    std::optional<akDMA::ImpBakeSkeleton> mSkeleton;
    const std::function<void(const char*)> mStageHook;
    akDMA::ImpToSculptMesh mBake;
    vxOS::StopWatch mStopwatch;
    vxRTB::SignalClient mSignalClient;
};

void ImpToSculptMeshConversionAsync::onThreadFunc()
{
    mStopwatch.start();
    vxUtil::Progress& progress = *this->progress();
    vxOS::AppOutput& output = *vxOS::AppOutput::getInstance();
    if (mSkeleton)
        mBake.body(output, *mSkeleton, progress);
    mBake.charts(output, progress);
    mStopwatch.stop();
    if (mStageHook)
        mStageHook("");
}

akPLST::ItemRef ImpToSculptMeshConversionAsync::onFinalize()
{
    mDocument.enableDrawing(true);
    // A bake cancelled before this step leaves the document as it was.
    const bool kept = !progress()->cancelled() && join();
    if (kept)
        progress()->set(1.0);
    vx::Reference<akPLST::Array> result = new akPLST::Array;
    result->insert(new akPLST::Bool(kept));
    result->insert(new akPLST::Double(mStopwatch.check() / 60.0));
    return result;
}

bool ImpToSculptMeshConversionAsync::join()
{
    akDMD::TxnManager* manager = akSupport::ci().get<akDMD::TxnManager>();
    akDMD::Document* model = mDocument.model();
    akDMD::Skeleton* skeleton = bakeSkeletonOf(*model);
    if (!manager || !skeleton)
        return false;
    vx::Reference<akSCP::Mesh> mesh = mBake.takeMesh(manager->get());
    if (!mesh)
        return false;
    mStopwatch.start();
    akDMD::Object* skeletonObject = skeleton->owner();
    if (auto* tessellation = skeletonObject->findAttribute<akDMD::ImpTessellation>()) {
        akDMD::TypedMod<akDMD::ImpTessellation> modification(tessellation);
        tessellation->setSupress(true);
        modification.send();
    }
    if (akDMG::DocumentDraw* draws = akSupport::ci().get<akDMG::DocumentDraw>())
        if (akDMG::ObjectDraw* draw = draws->getDraw(skeletonObject))
            draw->setModified();
    akDMD::SculptMesh* sculpt = akDMD::createSculptMesh(std::move(mesh));
    model->addObject(sculpt->owner());
    // The textures are painted on the GPU, possibly before the first frame.
    if (akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>())
        drawSystem->initialize();
    akDMG::prepareTextures(sculpt);
    // Only a cancel from another thread can arrive during the steps above.
    if (progress()->cancelled()) {
        if (UndoManager* undo = akSupport::ci().get<UndoManager>())
            undo->rollbackTransaction();
        mStopwatch.stop();
        return false;
    }
    mStopwatch.stop();
    return true;
}

}  // namespace

vxString::CString ImpToSculptAsync()
{
    Application* application = akSupport::ci().get<Application>();
    Document* document = application ? application->getCurrentDocument() : nullptr;
    if (!document)
        return vxString::CString();
    return application->getTemporaryKeys()->addOperation(new ImpToSculptMeshConversionAsync(*document));
}

void setImpToSculptStageHook(std::function<void(const char* stage)> hook)
{
    stageHook() = std::move(hook);
}

}  // namespace akUI
