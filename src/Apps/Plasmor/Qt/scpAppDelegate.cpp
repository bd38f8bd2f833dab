#include "Apps/Plasmor/Qt/scpAppDelegate.h"

#include "Apps/Plasmor/Qt/scpMainViewController.h"
#include "Apps/Plasmor/Qt/scpPropertyToolbarDelegate.h"
#include "Apps/Plasmor/Qt/ui/FileIO.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>

#include <cstdlib>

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
    const QString library = FileIO::getLibraryAppDir();
    if (!libraryAppDirCreated()) {
        if (!QDir().mkpath(library))
            qWarning() << "The library folder" << library << "cannot be made";
        setLibraryAppDirCreated();
    }
    return library;
}

QString scpAppDelegate::generateNewFileName()
{
    return generateNewFileName(QDateTime::currentDateTime(), FileIO::contentsOfDirectory(FileIO::FormFolder));
}

QString scpAppDelegate::generateNewFileName(const QDateTime& time, const QStringList& taken)
{
    const int offsetMinutes = time.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offsetMinutes < 0 ? QStringLiteral("-") : QString())
                             .arg(std::abs(offsetMinutes) / 60, 2, 10, QLatin1Char('0'))
                             .arg(std::abs(offsetMinutes) % 60, 2, 10, QLatin1Char('0'));
    const QString stem = time.toString(QStringLiteral("yyyyMMddHHmmss")) + zone;
    QString name = stem + QLatin1String(".kpf");
    for (int copy = 2; taken.contains(name); ++copy)
        name = QStringLiteral("%1_%2.kpf").arg(stem).arg(copy);
    return name;
}
