// The workspace's bake of the skeleton into a sculpt mesh.
#include "Apps/Plasmor/Qt/analytics/AnalyticsEvent.h"
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpResources.h"
#include "Apps/Plasmor/Qt/ui/Help/uiHelpViewController.h"
#include "Framework/Platform/Bridge/akAsyncOperation.h"
#include "Framework/Platform/Bridge/akContext.h"
#include "Framework/Platform/Bridge/akDynamicDispatch.h"
#include "Framework/Platform/Bridge/akProgress.h"
#include "Framework/Platform/Bridge/akProperty.h"
#include "Framework/Platform/Bridge/akTemporaryObjects.h"

#include <QVariant>

void scpMainViewController::convertToSculpt()
{
    if (!mBake.expired())
        return;
    scpAppDelegate& app = *scpAppDelegate::appDelegate();
    const std::shared_ptr<akAsyncOperation> operation =
        akTemporaryObjects::callForAsyncOperation(akContext::InteractionStart, QStringLiteral("ImpToSculptAsync"), {});
    if (!operation) {
        // Nothing to follow: the overlay says so and goes, instead of staying up.
        app.showAlertOverlay(QStringLiteral("Converting To Sculpt..."), false, true, geometry(), true);
        app.dismissAlertOverlay(QStringLiteral("Conversion failed"), 1.0);
        return;
    }
    akProgress& progress = operation->progress();
    progress.addClient(
        [&app](const QVariant& value) {
            if (value.typeId() == QMetaType::QString)
                app.updateAlertOverlayMessage(value.toString());
            else
                app.updateAlertOverlayProgress(float(value.toDouble()));
        },
        {});
    std::weak_ptr<akAsyncOperation> weak = operation;
    // Until the bake has ended nothing of the workspace takes a touch: the
    // figure, a corner button or a tool would change the document the bake
    // is to replace, and clicks that wait while the window is busy with the
    // press would reach them before the overlay holds any. Its Cancel stands
    // above.
    blockTouches(true);
    app.showAlertOverlay(QStringLiteral("Converting To Sculpt..."), false, true, geometry(), true, [weak] {
        if (const std::shared_ptr<akAsyncOperation> running = weak.lock())
            running->progress().cancel();
    });
    mBake = operation;
    // A bake cancelled as the screen goes finishes nothing on it.
    operation->startWithFinalizer([this, weak] {
        if (const std::shared_ptr<akAsyncOperation> finished = weak.lock(); finished && !mBake.expired())
            onDoneConvertToSculpt(*finished);
    });
}

void scpMainViewController::onDoneConvertToSculpt(akAsyncOperation& operation)
{
    scpAppDelegate& app = *scpAppDelegate::appDelegate();
    QVariantList result;
    {
        akContext call(akContext::InteractionEnd);
        app.updateAlertOverlayCancelAvailability(false);
        result = operation.finalizeOp().toList();
    }
    blockTouches(false);
    if (result.isEmpty() || !result.front().toBool()) {
        app.dismissAlertOverlay(operation.progress().wasCancelled() ? QStringLiteral("Conversion cancelled")
                                                                    : QStringLiteral("Conversion failed"),
                                1.0);
        return;
    }
    app.updateAlertOverlayProgress(1.0f);
    akDynamicDispatch::tryCallFunction(QStringLiteral("updateSculptConversionTime"), {result.value(1)});
    akDynamicDispatch::tryCallFunction(QStringLiteral("invokeTool"), {QStringLiteral("Empty")});
    akDynamicDispatch::tryCallFunction(QStringLiteral("eraseCurrentDocumentUndo"));
    akDynamicDispatch::tryCallFunction(QStringLiteral("lookAt"), {false});
    const akProperty::Map session = akProperty::getSessionProperties();
    if (const auto symmetry = session.find(QStringLiteral("ak.sculpt.symmetry")); symmetry != session.end())
        symmetry->second->setBool(true);
    mCurrentMode = SculptMode;
    removeRooms();
    updateUIOverlay();
    AnalyticsEvent::sendConvertedSkeleton();
    app.dismissAlertOverlay(QStringLiteral("Conversion finished"), 1.0);
    uiHelpViewController::showPromptWithMessage(
        QStringLiteral("Vexling ready for detailing. From below, select Sculpt, Paint, or Render to continue refining "
                       "your vexling."),
        uiHelpResources::image(QStringLiteral("Help_Sculpt.png")), this,
        [this] { uiHelpViewController::presentHelpTopicWithId(QStringLiteral("AllSculptBrushes"), this); });
}
