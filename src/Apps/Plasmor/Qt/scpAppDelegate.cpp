#include "Apps/Plasmor/Qt/scpAppDelegate.h"

#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/scpPropertyToolbarDelegate.h"
#include "Framework/Platform/Bridge/akString.h"

#include <QDir>

QWidget* scpAppDelegate::mainViewControllerWithApp(akUI::Application& application)
{
    mMainVC = new scpMainViewController(application);
    return mMainVC;
}

std::unique_ptr<akPropertyToolbarDelegate> scpAppDelegate::createPropertyToolbarDelegate()
{
    return std::make_unique<scpPropertyToolbarDelegate>();
}

QString scpAppDelegate::getLibraryAppDir()
{
    const QString library = asQString(imageIO().getAppSupportDirectory());
    if (!libraryAppDirCreated()) {
        if (!QDir().mkpath(library))
            qWarning() << "The library folder" << library << "cannot be made";
        setLibraryAppDirCreated();
    }
    return library;
}
