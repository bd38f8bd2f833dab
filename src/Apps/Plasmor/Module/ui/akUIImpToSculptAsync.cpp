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

#include <exception>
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

// The worker's share of the progress; the main thread's steps take the rest.
constexpr double kWorkShare = 0.85;
// About how long each of the main thread's steps works: a turn of the
// window's event loop comes between two of them.
constexpr double kStepSeconds = 0.010;

/// The bake as the screens hold it. Main thread only, but for onThreadFunc.
///
/// Its main-thread steps, inside the interaction it was made in: the first
/// adds the sculpt object (the join), the others prepare its textures a few
/// charts at a time. Finalizing keeps them and suppresses the skeleton's
/// body, or, for a bake cancelled or failed meanwhile, rolls the
/// interaction's changes back (the body's suppression is no change undo
/// would take back).
class ImpToSculptMeshConversionAsync : public AsyncOperation {
public:
    explicit ImpToSculptMeshConversionAsync(Document& document)
        : AsyncOperation(true), mDocument(document), mStageHook(stageHook())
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
    bool onFinishStep() override;
    akPLST::ItemRef onFinalize() override;

private:
    /// Adds the sculpt object; null without a mesh.
    akDMD::SculptMesh* join();
    /// Once the bake is kept: the skeleton's body gives way to the mesh.
    void suppressBody();
    void onCaption(vxUtil::Progress& progress) { mStageHook(progress.getCaption()); }

    Document& mDocument;
    // What the bake's thread reads of the document, copied as the bake is made.
    std::optional<akDMA::ImpBakeSkeleton> mSkeleton;
    const std::function<void(const char*)> mStageHook;
    akDMA::ImpToSculptMesh mBake;
    vxOS::StopWatch mStopwatch;
    vxRTB::SignalClient mSignalClient;
    // The main thread's steps.
    bool mJoined = false;
    bool mPrepared = false;
    bool mFailed = false;
    vx::Reference<akDMG::PrepareTexturesAsyncAlg> mTextures;
    vxUtil::Progress mTexturesProgress;
};

void ImpToSculptMeshConversionAsync::onThreadFunc()
{
    mStopwatch.start();
    vxOS::AppOutput& output = *vxOS::AppOutput::getInstance();
    {
        vxUtil::Progress work;
        progress()->subPhase(kWorkShare, work);
        if (mSkeleton)
            mBake.body(output, *mSkeleton, work);
        mBake.charts(output, work);
    }
    mStopwatch.stop();
    if (mStageHook)
        mStageHook("");
}

bool ImpToSculptMeshConversionAsync::onFinishStep()
{
    mStopwatch.start();
    try {
        if (!mJoined) {
            mJoined = true;
            if (akDMD::SculptMesh* sculpt = join()) {
                progress()->subPhase(1.0 - kWorkShare, mTexturesProgress);
                mTextures = new akDMG::PrepareTexturesAsyncAlg(sculpt, mTexturesProgress);
            }
        } else {
            mPrepared = mTextures->runStep(kStepSeconds);
        }
    } catch (const std::exception& error) {
        (*vxOS::AppOutput::getInstance())[0]("The bake could not join the document: %s\n", error.what());
        mFailed = true;
    }
    mStopwatch.stop();
    return mFailed || mPrepared || !mTextures;
}

akPLST::ItemRef ImpToSculptMeshConversionAsync::onFinalize()
{
    mDocument.enableDrawing(true);
    const bool kept = mPrepared && !mFailed && !progress()->cancelled();
    // Cancelled or failed during the steps: the interaction's changes go.
    if (mJoined && !kept)
        if (UndoManager* undo = akSupport::ci().get<UndoManager>())
            undo->rollbackTransaction();
    if (kept) {
        suppressBody();
        progress()->set(1.0);
    }
    vx::Reference<akPLST::Array> result = new akPLST::Array;
    result->insert(new akPLST::Bool(kept));
    result->insert(new akPLST::Double(mStopwatch.check() / 60.0));
    return result;
}

akDMD::SculptMesh* ImpToSculptMeshConversionAsync::join()
{
    akDMD::TxnManager* manager = akSupport::ci().get<akDMD::TxnManager>();
    akDMD::Document* model = mDocument.model();
    if (!manager || !bakeSkeletonOf(*model))
        return nullptr;
    vx::Reference<akSCP::Mesh> mesh = mBake.takeMesh(manager->get());
    if (!mesh)
        return nullptr;
    akDMD::SculptMesh* sculpt = akDMD::createSculptMesh(std::move(mesh));
    model->addObject(sculpt->owner());
    // The textures are painted on the GPU, possibly before the first frame.
    if (akGR::DrawSystem* drawSystem = akSupport::ci().get<akGR::DrawSystem>())
        drawSystem->initialize();
    return sculpt;
}

void ImpToSculptMeshConversionAsync::suppressBody()
{
    akDMD::Skeleton* skeleton = bakeSkeletonOf(*mDocument.model());
    if (!skeleton)
        return;
    akDMD::Object* skeletonObject = skeleton->owner();
    if (auto* tessellation = skeletonObject->findAttribute<akDMD::ImpTessellation>()) {
        akDMD::TypedMod<akDMD::ImpTessellation> modification(tessellation);
        tessellation->setSupress(true);
        modification.send();
    }
    if (akDMG::DocumentDraw* draws = akSupport::ci().get<akDMG::DocumentDraw>())
        if (akDMG::ObjectDraw* draw = draws->getDraw(skeletonObject))
            draw->setModified();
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
