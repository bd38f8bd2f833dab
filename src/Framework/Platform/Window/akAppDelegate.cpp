#include "Framework/Platform/Window/akAppDelegate.h"

#include "Components/Base/OS/vxOSClock.h"
#include "Components/Base/OS/vxOSTemp.h"
#include "Framework/Platform/Bridge/RTBNotificationCenter.h"
#include "Framework/Platform/Bridge/akPlatformApplication.h"
#include "Framework/Platform/Bridge/akString.h"
#include "Framework/Platform/Bridge/akTimers.h"
#include "Framework/Platform/Window/akGLView.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace {

double delegateDisplayScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace

akAppDelegate::akAppDelegate(akUI::Application::ModuleStartup startModules, bool createDocument)
    : mCreateDocument(createDocument), mFactory(delegateDisplayScale()), mTimers(new akTimers(vxOS::Clock::monotonic()))
{
    mApplication = std::make_unique<akUI::Application>(&mImageIO, &mFactory, mTimers, akUI::PlatformQt, vxOS::sysInfo(),
                                                       startModules);
    mTimers->setApplication(*mApplication);
    mFactory.setApplication(mApplication.get());
    akSetPlatformApplication(mApplication.get());
}

// The window and the relay go before the engine they listen to.
akAppDelegate::~akAppDelegate()
{
    mWindow.reset();
    mNotifCenter.reset();
    akSetPlatformApplication(nullptr);
}

void akAppDelegate::didFinishLaunching()
{
    qDebug("application didFinishLaunching");
    vxOS::setTempDirectory(asIString(QDir::tempPath()));

    mWindow = std::make_unique<QWidget>();
    mWindow->setWindowTitle(QStringLiteral("Plasmor"));
    mWindow->setStyleSheet(QStringLiteral("background: black"));
    mWindow->resize(768, 1024);

    if (mCreateDocument) {
        mApplication->newDocument();
        mNotifCenter = std::make_unique<RTBNotificationCenter>(*mApplication);
    }

    mGLView = new akGLView(*mApplication, mWindow.get());
    auto* layout = new QVBoxLayout(mWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mGLView);
    mGLView->enableDrawing(true);
    mWindow->show();
    mGLView->drawView();
}
