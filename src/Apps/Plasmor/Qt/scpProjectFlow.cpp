// The workspace as the launcher of projects: saving, new, open, restore and
// the revert to the skeleton.
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/scpWorkspaceRooms.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"
#include "Components/Qt/OverlayView/AlertOverlay.h"
#include "Components/Qt/OverlayView/BlockAlertView.h"
#include "Components/Qt/ZelkDashboard/CollectionView.h"
#include "Components/Qt/ZelkDashboard/DashboardViewController.h"
// The browser frame keeps its flying cell by a guarded pointer, which needs the whole class.
#include "Components/Qt/ZelkDashboard/GalleryCell.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akProperty.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <utility>

namespace {

akProperty* flowSymmetry(const akProperty::Map& session)
{
    const auto found = session.find(QStringLiteral("ak.sculpt.symmetry"));
    return found == session.end() ? nullptr : found->second.get();
}

// What the parked project is to come back with.
const QString kParkedRoomKey = QStringLiteral("ParkedRoom");
const QString kParkedSymmetryKey = QStringLiteral("ParkedSymmetry");

const QString kRenderTool = QStringLiteral("SculptRender");

}  // namespace

void scpMainViewController::saveFile(std::function<void(bool)> saved)
{
    if (!akDynamicDispatch::tryCallFunction(QStringLiteral("isDocumentModified")).toBool()) {
        if (saved)
            saved(true);
        return;
    }
    const QString previous = QFileInfo(scpAppDelegate::appDelegate()->getCurrentDocumentFilename()).fileName();
    // The previous file goes only once the new one is safely written.
    saveAsAction([this, previous, saved = std::move(saved)](bool written) {
        if (!written)
            showSaveError();
        else if (!previous.isEmpty() && previous != mCurrentAsset.filename())
            FileIO::deleteFileinDir(FileIO::FormFolder, previous);
        if (saved)
            saved(written);
    });
}

void scpMainViewController::showSaveError()
{
    showBlockAlertView(this, QStringLiteral("Save Error"),
                       QStringLiteral("The project could not be saved; its previous version is kept"),
                       QStringLiteral("OK"));
}

// The workspace lives as long as the delegate, which ends its save as it goes.
void scpMainViewController::saveAsAction(std::function<void(bool)> saved)
{
    scpAppDelegate* delegate = scpAppDelegate::appDelegate();
    // A name is new only among the files written.
    delegate->finishSaveInBackground();
    const QString name = scpAppDelegate::generateNewFileName();
    const akProperty::Map session = akProperty::getSessionProperties();
    akProperty* symmetry = flowSymmetry(session);
    const bool symmetryWas = symmetry && symmetry->boolValue();
    if (symmetry)
        symmetry->setBool(false);
    delegate->saveDocumentInBackground(FileIO::getPathInDir(FileIO::FormFolder, name),
                                       [this, name, saved = std::move(saved)](bool written) {
                                           if (written) {
                                               mCurrentAsset = scpLocalAsset(name);
                                               if (mProjectCard)
                                                   mProjectCard->setAsset(mCurrentAsset);
                                           }
                                           if (saved)
                                               saved(written);
                                       });
    if (symmetry)
        symmetry->setBool(symmetryWas);
}

namespace {

scpMainViewController::DashboardMaker& flowDashboardMaker()
{
    static scpMainViewController::DashboardMaker maker;
    return maker;
}

}  // namespace

void scpMainViewController::setDashboardMaker(DashboardMaker maker)
{
    flowDashboardMaker() = std::move(maker);
}

void scpMainViewController::showDashboard(std::function<void()> completion)
{
    if (!mDashboard && flowDashboardMaker())
        mDashboard = flowDashboardMaker()(*this);
    if (mDashboard) {
        mDashboard->setParent(this);
        mDashboard->setGeometry(rect());
        mDashboard->show();
        mDashboard->raise();
    }
    // Without a browser the workspace is the first screen.
    if (scpAppDelegate* delegate = scpAppDelegate::appDelegate())
        delegate->dismissSplashView();
    if (!completion)
        return;
    CollectionView* gallery = nullptr;
    if (auto* browser = dynamic_cast<DashboardViewController*>(mDashboard.data())) {
        browser->showLocalProjects();
        gallery = browser->projectsCollectionView();
        if (gallery && gallery->numberOfItemsInSection(0) > 0)
            gallery->scrollToItemAtIndexPath({0, 0}, false);
    }
    // A gallery this low, or none yet, is still opening.
    performBlockAfterDelay(this, std::move(completion), !gallery || gallery->height() < 250 ? 1.0 : 0.0);
}

void scpMainViewController::dismissDashboard()
{
    // Out of sight at once: its deletion waits for the event loop.
    if (mDashboard) {
        mDashboard->hide();
        mDashboard->deleteLater();
    }
    mDashboard = nullptr;
    akNotificationCenter::defaultCenter().post(QStringLiteral("DashboardDismissed"));
}

void scpMainViewController::startNewProject()
{
    mCurrentMode = SkeletonMode;
    removeRooms();
    // The figure's tool lets go of it first: the history that kept the
    // replaced figure alive is erased next.
    akDynamicDispatch::tryCallFunction(QStringLiteral("invokeTool"), {QStringLiteral("Empty")});
    akDynamicDispatch::tryCallFunction(QStringLiteral("initializeWithStartingSkeleton"));
    akDynamicDispatch::tryCallFunction(QStringLiteral("eraseCurrentDocumentUndo"));
    // The new project is one of the projects from the start.
    saveAsAction();
    scpAppDelegate::appDelegate()->finishSaveInBackground();
    updateUIOverlay();
    dismissDashboard();
}

// The stage follows whether the project has a sculpt mesh.
void scpMainViewController::followEngineStage()
{
    mCurrentMode =
        akDynamicDispatch::tryCallFunction(QStringLiteral("sculptCheckIfBaked")).toBool() ? SculptMode : SkeletonMode;
    updateUIOverlay();
}

bool scpMainViewController::loadExistingProject(const scpLocalAsset& asset)
{
    removeRooms();
    const QString path = FileIO::getPathInDir(FileIO::FormFolder, asset.filename());
    if (!scpAppDelegate::appDelegate()->openDocumentWithFilename(path)) {
        showBlockAlertView(this, QStringLiteral("File Error"), QStringLiteral("The document could not be loaded"),
                           QStringLiteral("OK"));
        return false;
    }
    mCurrentAsset = asset;
    followEngineStage();
    dismissDashboard();
    akDynamicDispatch::tryCallFunction(QStringLiteral("setModifiedState"), {false});
    return true;
}

// The platform delegate has already given the reopened project its name and
// modified state. The rooms its reopening built were the first document's.
void scpMainViewController::loadRestoredProject()
{
    scpAppDelegate* app = scpAppDelegate::appDelegate();
    mCurrentAsset = scpLocalAsset(QFileInfo(app->getCurrentDocumentFilename()).fileName());
    const QVariant symmetryWas = app->userDefaults().value(kParkedSymmetryKey);
    const akProperty::Map session = akProperty::getSessionProperties();
    if (akProperty* symmetry = flowSymmetry(session); symmetry && symmetryWas.isValid())
        symmetry->setBool(symmetryWas.toBool());
    removeRooms();
    followEngineStage();
    // The launch arms the introductions only after this: asked now, the
    // room's own would be skipped in a start that plays them.
    mHeldRoomSlide.emplace();
    if (scpWorkspaceRooms* rooms = scpWorkspaceRooms::installed())
        rooms->openRoom(app->userDefaults().value(kParkedRoomKey).toString());
}

void scpMainViewController::parkWorkspace()
{
    QSettings& defaults = scpAppDelegate::appDelegate()->userDefaults();
    const scpWorkspaceRooms* rooms = scpWorkspaceRooms::installed();
    defaults.setValue(kParkedRoomKey, rooms ? rooms->currentRoom() : QString());
    const akProperty::Map session = akProperty::getSessionProperties();
    if (const akProperty* symmetry = flowSymmetry(session))
        defaults.setValue(kParkedSymmetryKey, symmetry->boolValue());
    else
        defaults.remove(kParkedSymmetryKey);
    defaults.sync();
    mRenderToolParked =
        akDynamicDispatch::tryCallFunction(QStringLiteral("getCurrentTool")).toString() == kRenderTool;
    if (mRenderToolParked)
        akDynamicDispatch::tryCallFunction(QStringLiteral("invokeTool"), {QStringLiteral("Empty")});
}

void scpMainViewController::resumeAfterParking()
{
    if (std::exchange(mRenderToolParked, false))
        akDynamicDispatch::tryCallFunction(QStringLiteral("invokeTool"), {kRenderTool});
}

void scpMainViewController::loadProjectForSkeletonRevert(const scpLocalAsset& asset, const QString& copy)
{
    if (!scpAppDelegate::appDelegate()->openDocumentWithFilename(copy)) {
        showBlockAlertView(this, QStringLiteral("Conversion Error"), QStringLiteral("Couldn't Revert to Skeleton"),
                           QStringLiteral("OK"));
        return;
    }
    removeRooms();
    mCurrentAsset = asset;
    mCurrentMode = SkeletonMode;
    updateUIOverlay();
    akDynamicDispatch::tryCallFunction(QStringLiteral("sculptRevertToSkeleton"));
    akDynamicDispatch::tryCallFunction(QStringLiteral("lookAt"), {false});
    saveAsAction();
    scpAppDelegate::appDelegate()->finishSaveInBackground();
}
