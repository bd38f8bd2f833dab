// The application: one window on the first document.
#include "Framework/Platform/Window/akAppDelegate.h"
#include "Framework/Platform/Window/akGLView.h"
#include "Framework/UI/startup/akUIStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    akGLView::requestGLES2();
    QApplication application(argc, argv);
    akAppDelegate delegate(&akUI::initialize);
    delegate.didFinishLaunching();
    return application.exec();
}
