/*
 * Finds and makes the application's folders and judges whether the network is up. Each folder
 * function keeps its path in its own static string, and downloadDirectory builds its path on the
 * one from applicationDirectory.
 */
#include "Components/Qt/Utilities/uiApplicationUtilities.h"

#include <QDir>
#include <QHostInfo>
#include <QNetworkInformation>
#include <QSettings>
#include <QStandardPaths>

namespace {

// `folder` made with its parents and kept in `remembered` once that worked;
// later calls answer what was kept, made again if it has gone meanwhile.
QString applicationRememberedFolder(QString& remembered, const QString& folder)
{
    // Once a path is remembered, folder is ignored, so a data location that changes during the run
    // has no effect.
    if (remembered.isEmpty() && !folder.isEmpty() && QDir().mkpath(folder))
        remembered = folder;
    else if (!remembered.isEmpty())
        QDir().mkpath(remembered);
    return remembered;
}

}  // namespace

QString uiApplicationUtilities::applicationDirectory()
{
    static QString remembered;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return applicationRememberedFolder(remembered, data.isEmpty() ? QString() : data + QStringLiteral("/Plasmor"));
}

QString uiApplicationUtilities::downloadDirectory()
{
    static QString remembered;
    const QString application = applicationDirectory();
    return applicationRememberedFolder(remembered,
                                       application.isEmpty() ? QString() : application + QStringLiteral("/Downloads"));
}

bool uiApplicationUtilities::haveInternetConnection(const QString& host)
{
    if (host.isEmpty())
        return false;
    // Only Disconnected counts as offline; an unknown or merely local reachability answers true.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
    return QHostInfo::fromName(host).error() == QHostInfo::NoError;
}

bool uiApplicationUtilities::haveInternetConnection(const QSettings& settings)
{
    // The default stands in only for an absent key: a host name stored empty stays empty and
    // answers false.
    return haveInternetConnection(
        settings.value(QLatin1String(communityDomainKey), QLatin1String(defaultCommunityDomain)).toString());
}
