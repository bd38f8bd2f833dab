/*
 * Checks where the application keeps its folders and how it judges whether a host can be reached.
 * The folder test steers the location through XDG_DATA_HOME inside a temporary user folder. Its
 * steps depend on their order, and on no folder having been found earlier in the same process,
 * because the first success is remembered.
 */
#include "Components/Qt/Utilities/uiApplicationUtilities.h"

#include "Framework/Platform/Window/akTestUserFolders.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QNetworkInformation>
#include <QSettings>

#include <gtest/gtest.h>

// The folders are remembered for the run, so one test follows them from a
// failure to their first success and beyond.
TEST(uiApplicationUtilities, FoldersAreMadeOnFirstSuccessAndRemembered)
{
    akTestUserFolders user;
    ASSERT_TRUE(user.isValid());
    // A plain file standing where a folder is needed: no directory can be made below it, which
    // forces the failure.
    QFile blocker(user.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));

    qputenv("XDG_DATA_HOME", user.filePath(QStringLiteral("blocker/data")).toUtf8());  // under a file
    EXPECT_TRUE(uiApplicationUtilities::applicationDirectory().isEmpty());
    EXPECT_TRUE(uiApplicationUtilities::downloadDirectory().isEmpty());

    qputenv("XDG_DATA_HOME", user.filePath(QStringLiteral("data")).toUtf8());
    const QString application = user.filePath(QStringLiteral("data/Plasmor"));
    EXPECT_EQ(uiApplicationUtilities::applicationDirectory(), application);
    EXPECT_EQ(uiApplicationUtilities::downloadDirectory(), application + QStringLiteral("/Downloads"));
    EXPECT_TRUE(QDir(application + QStringLiteral("/Downloads")).exists());

    // The variable now points elsewhere, but the folder found first stays in use, so files already
    // stored there do not drop out of sight.
    qputenv("XDG_DATA_HOME", user.filePath(QStringLiteral("other")).toUtf8());
    EXPECT_EQ(uiApplicationUtilities::applicationDirectory(), application);
    EXPECT_EQ(uiApplicationUtilities::downloadDirectory(), application + QStringLiteral("/Downloads"));

    // Removed while the application runs, the folder comes back for the next export.
    ASSERT_TRUE(QDir(application).removeRecursively());
    EXPECT_EQ(uiApplicationUtilities::downloadDirectory(), application + QStringLiteral("/Downloads"));
    EXPECT_TRUE(QDir(application + QStringLiteral("/Downloads")).exists());
}

TEST(uiApplicationUtilities, ReachabilityNeedsAHost)
{
    EXPECT_FALSE(uiApplicationUtilities::haveInternetConnection(QString()));

    akTestUserFolders user;
    // An ini file in the temporary folder keeps the user's own settings from being read or
    // changed.
    QSettings settings(user.filePath(QStringLiteral("Plasmor.ini")), QSettings::IniFormat);
    settings.setValue(QLatin1String(uiApplicationUtilities::communityDomainKey), QString());
    EXPECT_FALSE(uiApplicationUtilities::haveInternetConnection(settings));
}

TEST(uiApplicationUtilities, ReachabilityFollowsTheBackendElseTheNameLookUp)
{
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        // Everything but Disconnected counts as connected, including a state the backend reports
        // as unknown.
        const bool connected =
            QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
        // With a backend the host name has no say: even a name that cannot resolve gives the
        // backend's answer.
        EXPECT_EQ(uiApplicationUtilities::haveInternetConnection(QStringLiteral("name.invalid")), connected);
    } else {
        // Without a backend the name look-up decides. localhost resolves without a network, and
        // the top-level domain "invalid" is reserved so that it never resolves.
        EXPECT_TRUE(uiApplicationUtilities::haveInternetConnection(QStringLiteral("localhost")));
        EXPECT_FALSE(uiApplicationUtilities::haveInternetConnection(QStringLiteral("name.invalid")));
    }
}
