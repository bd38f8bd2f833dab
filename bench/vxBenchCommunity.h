// What the benchmarks of the community's answers and pictures set up before
// the application is made, and the community client they speak through.
#pragma once

#include "Components/Qt/MarketPlace/vxMarketplace.h"

#include <QString>
#include <QTemporaryDir>

namespace vxBench {

/// The delegate keeps its settings and folders in `home`, a place of its
/// own, and the screens are drawn offscreen.
inline void useFoldersIn(const QTemporaryDir& home)
{
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

/// The community client speaking to `host` for a signed-in member, trusting
/// the authorities of `caBundle`, with answers up to `answerLimit`.
inline void speakToCommunityAt(const QString& host, const QString& caBundle, qint64 answerLimit)
{
    vxMarketplace& client = vxMarketplace::sharedInstance();
    client.setDomain(host);
    client.setPlasticDomain(host);
    client.setSessionID(QStringLiteral("m-1"));
    client.setUserID(QStringLiteral("42"));
    client.setCABundle(caBundle);
    client.setAnswerLimit(answerLimit);
}

}  // namespace vxBench
