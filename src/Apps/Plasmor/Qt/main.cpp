// The application: one window on the first document, or on the project it
// parked when it last went away.
#include "Apps/Plasmor/Qt/scpAppDelegate.h"
#include "Framework/Platform/Window/akGLView.h"
#include "Framework/Platform/Window/akTerminationSignals.h"
#include "Framework/UI/startup/akUIStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    akGLView::requestGLES2();
    QApplication application(argc, argv);
    akQuitOnTerminationSignals();
    scpAppDelegate delegate(&akUI::initialize);
    delegate.didFinishLaunching();
    return application.exec();
}
