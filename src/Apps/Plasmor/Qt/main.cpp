// The application: one window on the first document, or on the project it
// parked when it last went away.
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Apps/Plasmor/Qt/scpApplicationPalette.h"
#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/ui/Help/uiDebugOptionsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornComponentStyleManager.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDashboardViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornDetailsViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/VornProfileViewController.h"
#include "Apps/Plasmor/Qt/vorn-ui/photoroom/vornPhotoRoomImage.h"
#include "Apps/Plasmor/Qt/vorn-ui/subviewcontrollers/vornWorkspaceRooms.h"
#include "Components/Qt/Utilities/uiNavigationController.h"
#include "Framework/Platform/Bridge/akAppLog.h"
#include "Framework/Platform/Window/akGLView.h"
#include "Framework/Platform/Window/akTerminationSignals.h"
#include "Framework/UI/startup/akUIStartup.h"
#include "Zuvoroda/Classes/UI/ZuvorodaDesignDetailsViewController.h"
#include "Zuvoroda/Classes/UI/ZuvorodaStorefrontViewController.h"
#include "Zuvoroda/Screens/DetailsZuvorodaViewController.h"

#include <QApplication>
#include <QLoggingCategory>

int main(int argc, char** argv)
{
    // From the start, so that a tester's mailed log holds the whole run.
    akAppLog::install();
    // The web engine describes its set-up when the first page shows: nothing
    // the user asked to read. A developer's QT_LOGGING_RULES still can.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    akGLView::requestGLES2();
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(PLASMOR_VERSION));
    QApplication::setPalette(scpApplicationPalette());
    // The render room's image library loads its modules for about a second:
    // on a worker from the start, not on the window's thread when the first
    // baked project builds the rooms.
    vornPhotoRoomImage::startLibraryAway();
    akQuitOnTerminationSignals();
    VornComponentStyleManager::install();
    vornWorkspaceRooms rooms;
    scpWorkspaceRooms::install(&rooms);
    scpMainViewController::setDashboardMaker(
        [](scpMainViewController& presenter) { return new VornDashboardViewController(presenter); });
    scpMainViewController::setProjectCardMaker(
        [](scpMainViewController& presenter) { return new VornDetailsViewController(presenter); });
    scpMainViewController::setProfileMaker([](scpMainViewController&) { return new VornProfileViewController; });
    scpAppDelegate::setKeptSessionRefresher(&VornProfileViewController::refreshKeptMember);
    DetailsZuvorodaViewController::setStorefrontOpener(
        [](QWidget& presenter) { ZuvorodaStorefrontViewController::storefront()->present(&presenter, true); });
    ZuvorodaDesignDetailsViewController::installSegues();
    scpAppDelegate delegate(&akUI::initialize);
    delegate.didFinishLaunching();
    // The developer's way to the engine's debug channels and actions.
    if (QApplication::arguments().contains(QStringLiteral("--debug-controls")))
        uiDebugOptionsViewController::presentDebugInController(delegate.mainView());
    return application.exec();
}
