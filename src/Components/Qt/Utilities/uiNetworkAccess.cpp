#include "Components/Qt/Utilities/uiNetworkAccess.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

QNetworkAccessManager& uiNetworkAccess()
{
    static QNetworkAccessManager* client = [] {
        auto* made = new QNetworkAccessManager(QCoreApplication::instance());
        made->setTransferTimeout(30000);
        auto* cache = new QNetworkDiskCache(made);
        cache->setCacheDirectory(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                 QStringLiteral("/Plasmor"));
        made->setCache(cache);
        return made;
    }();
    return *client;
}
