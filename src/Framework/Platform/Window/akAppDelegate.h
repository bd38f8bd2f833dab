// akAppDelegate, the application's root on the platform: the engine, its
// platform services and the window.
#pragma once

#include "Framework/Platform/Image/akImageIO.h"
#include "Framework/Platform/Window/akPlatformFactory.h"
#include "Framework/UI/akUIApplication.h"

#include <memory>

class QWidget;
class RTBNotificationCenter;
class akGLView;
class akTimers;

/// Makes the engine application with the platform's timers, factory and
/// image reader and makes it the platform's application; at launch gives
/// it the first document and shows the one window of 768 x 1024 points with
/// the GL view. The QApplication must exist first. Main thread only.
class akAppDelegate {
public:
    /// `startModules` files the modules' tools and functions (akUI::initialize
    /// for the application). Without `createDocument` the launch makes no
    /// first document and no notification relay.
    explicit akAppDelegate(akUI::Application::ModuleStartup startModules, bool createDocument = true);
    ~akAppDelegate();
    akAppDelegate(const akAppDelegate&) = delete;
    akAppDelegate& operator=(const akAppDelegate&) = delete;

    void didFinishLaunching();

    akUI::Application& uiApp() const { return *mApplication; }
    /// Null before the launch.
    QWidget* window() const { return mWindow.get(); }
    akGLView* glView() const { return mGLView; }

private:
    bool mCreateDocument;
    akImageIO mImageIO;
    akPlatformFactory mFactory;
    akTimers* mTimers;  // the application's
    std::unique_ptr<akUI::Application> mApplication;
    std::unique_ptr<RTBNotificationCenter> mNotifCenter;
    std::unique_ptr<QWidget> mWindow;
    akGLView* mGLView = nullptr;  // the window's
};
